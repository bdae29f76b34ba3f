// Shared widgets without a database: the classifier rows model and the
// danger-class editor.
#include "widgets/classifierrowsmodel.h"
#include "widgets/dangerclassdelegate.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace norva;

// Runs without a database: every model here is filled in memory, and the delegate works on a plain
// QStandardItemModel.
class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void classifierRowsKeepTheirCellsInOrder()
    {
        ClassifierRowsModel model({QStringLiteral("Код"), QStringLiteral("Наименование")});
        // The tester checks the model's signals and counts on each reset and insert, and fails
        // this test through QtTest when they disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The cells are flat, row after row, so with 2 columns text(1, 0) reads cell 1 * 2 + 0 =
        // 2, the second code.
        model.setRows({2, {QStringLiteral("45000000000"), QStringLiteral("Москва"),
                           QStringLiteral("46000000000"), QStringLiteral("Московская область")}});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.text(1, 0), QStringLiteral("46000000000"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Московская область"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Наименование"));
        // Row 2 is past the last row and column 2 past the last column; both give an empty text,
        // not a read past the vector.
        QCOMPARE(model.text(2, 0), QString());
        QCOMPARE(model.text(0, 2), QString());
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void dangerClassEditorShowsTheStoredClass_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("class") << QVariant(3) << QStringLiteral("3");
        // The stored text is trimmed before the lookup, so " 4 " finds the entry "4".
        QTest::newRow("padded text") << QVariant(QStringLiteral(" 4 ")) << QStringLiteral("4");
        // 7 and a null value are not among "0"…"5", findText gives -1 and the editor falls back to
        // its first entry.
        QTest::newRow("out of the list") << QVariant(7) << QStringLiteral("0");
        QTest::newRow("null") << QVariant() << QStringLiteral("0");
    }

    void dangerClassEditorShowsTheStoredClass()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), stored);
        QTableView grid;
        grid.setModel(&model);
        // The delegate only gets the grid for its painting rules; it is not installed as the
        // grid's delegate, so nothing listens to its signals.
        DangerClassDelegate delegate(&grid);
        QWidget parent;
        // The editor is declared after its parent, so it is destroyed first and leaves the
        // parent's children before the parent goes.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
        auto *list = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(list);
        delegate.setEditorData(list, model.index(0, 0));
        QCOMPARE(list->currentText(), shown);

        // Choosing an entry writes it at once.
        QSignalSpy committed(&delegate, &QAbstractItemDelegate::commitData);
        list->setCurrentIndex(5);
        // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so the test
        // emits it by hand.
        emit list->activated(5);
        QCOMPARE(committed.count(), 1);
        // With no view connected to commitData, the test writes the data itself, as a view would
        // on that signal.
        delegate.setModelData(list, &model, model.index(0, 0));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
