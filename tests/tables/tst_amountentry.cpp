// Amounts typed into the waste grids, run under a "." and a "," locale:
// both separators are taken, grouping blanks ignored, anything else refused
// visibly with the typed text kept in the open editor.
#include "store/tdm.h"
#include "tables/annualtable.h"
#include "tables/grouprowsproxy.h"
#include "tables/quarterlytable.h"
#include "tables/tablesworld.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace norva;

namespace {

/// The visible line editor of \a grid, if one is open.
QLineEdit *openEditor(QTableView *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>()) {
        if (e->isVisible())
            return e;
    }
    return nullptr;
}

} // namespace

class TestAmountEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The locale the test was started under (LC_ALL of the CTest run).
        qInfo("decimal point of the system locale: %s", qPrintable(QLocale::system().decimalPoint()));
    }

    void typedAmount_data()
    {
        QTest::addColumn<bool>("annual");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("stored");
        for (const bool annual : {true, false}) {
            const char *grid = annual ? "annual" : "quarterly";
            QTest::addRow("%s comma", grid) << annual << "1,5" << true << 1.5;
            QTest::addRow("%s point", grid) << annual << "1.5" << true << 1.5;
            QTest::addRow("%s grouped", grid) << annual << QString::fromUtf8("1\u00A0234,25") << true << 1234.25;
            QTest::addRow("%s letters", grid) << annual << "abc" << false << 2.5;
            QTest::addRow("%s two separators", grid) << annual << "1,234.5" << false << 2.5;
        }
    }

    void typedAmount()
    {
        QFETCH(bool, annual);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, stored);

        norva::test::TablesWorld w;
        const QString table = annual ? QStringLiteral("\"2TP\"") : QStringLiteral("\"2TP_QUARTERS\"");
        w.db().exec(QStringLiteral("insert into %1 (ID_ORG, ID_YEAR, %2 NAME, FKKO, DANGERCLASS, GarbageForPeriod) "
                                   "values (?, ?, %3 'A', '12345671004', 4, 2.5)")
                        .arg(table, annual ? QString() : QStringLiteral("QUARTER,"),
                             annual ? QString() : QStringLiteral("1,")),
                    {w.org, w.year});
        const GridOptions options{0, false, 0};
        std::unique_ptr<WasteTableView> view;
        if (annual) {
            auto *t = new AnnualTable(*w.dm, w.ctx, options);
            view.reset(t);
            t->loadTable2TP();
        } else {
            auto *t = new QuarterlyTable(*w.dm, w.ctx, options);
            view.reset(t);
            t->loadTable2TPQ();
        }
        view->resize(1200, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QSignalSpy refused(view.get(), &WasteTableView::inputRefused);

        QTableView *grid = view->grid();
        const QModelIndex cell = view->groups().mapFromSource(view->wasteModel().index(0, int(graphColumn(2))));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QLineEdit *editor = openEditor(grid);
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits an editor's Return queued

        const QVariant value = w.db().scalar(QStringLiteral("select GarbageForPeriod from %1").arg(table));
        QCOMPARE(value.toDouble(), stored);
        if (accepted) {
            QVERIFY(!openEditor(grid));
            QCOMPARE(refused.count(), 0);
        } else {
            // The editor stays, marked, with the text as typed and the reason.
            QLineEdit *still = openEditor(grid);
            QVERIFY(still);
            QCOMPARE(still->text(), typed);
            QVERIFY(still->toolTip().contains(typed.trimmed()));
            QCOMPARE(refused.count(), 1);
            QVERIFY(refused.at(0).at(0).toString().contains(QStringLiteral("не является числом")));
            // Leaving the cell another way is not a silent loss either.
            grid->setCurrentIndex(view->groups().mapFromSource(view->wasteModel().index(0, int(graphColumn(3)))));
            QCoreApplication::processEvents();
            QCOMPARE(w.db().scalar(QStringLiteral("select GarbageForPeriod from %1").arg(table)).toDouble(), stored);
            QVERIFY(refused.count() >= 2);
        }
    }
};

QTEST_MAIN(TestAmountEntry)
#include "tst_amountentry.moc"
