/*
 * Exercises the disposal-object features of the quarterly table with Qt Test: choosing a row's
 * object from the grid's pick list, renaming and deleting objects in the objects dialog, and the
 * name editors' refusal of control characters. ObjectsWorld builds on TablesWorld. It adds objects
 * through the repository and adds rows straight into "2TP_QUARTERS" by SQL, then reads the stored
 * object back, so each check compares the database with what the grid shows. groupCaptions and
 * rowWithId translate between the grouping proxy, the source model and row identifiers. Each test
 * function builds a fresh ObjectsWorld for every data row it runs.
 */
#include "store/disposalobjectrepository.h"
#include "store/tdm.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"
#include "tables/disposalobjectsdialog.h"
#include "tables/disposalobjectsmodel.h"
#include "tables/grouprowsproxy.h"
#include "tables/ownwasteeditor.h"
#include "tables/quarterlytable.h"
#include "tables/tablesworld.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace norva;
using norva::test::ScriptedMessenger;

namespace {

// Test fixture that puts grid options and an object repository on the same data module that the
// tables and dialogs under test are built on.
struct ObjectsWorld : norva::test::TablesWorld
{
    GridOptions options{6, true, 8};
    DisposalObjectRepository objects{*dm};

    // Adds an object for the world's year in quarter 1 and returns the identifier the repository
    // assigned; the result of add() is dereferenced, so it must carry an id.
    int addObject(const QString &name)
    {
        DisposalObject o;
        o.name = name;
        o.yearId = year;
        o.quarter = 1;
        return *objects.add(o).id;
    }
    // Inserts a quarter-1 row of danger class 4 named after its FKKO code. An absent object is
    // written as a typed null int, so ID_OBJECTNV stays NULL. The new identifier is taken as the
    // largest _ID_2TPQ, which holds only while identifiers grow with each insert.
    int addRow(const QString &fkko, const QVariant &object = QVariant())
    {
        db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, DANGERCLASS, "
                                 "ID_OBJECTNV) values (?, ?, 1, ?, ?, 4, ?)"),
                  {org, year, QStringLiteral("Отход ") + fkko, fkko,
                   object.isNull() ? QVariant(QMetaType::fromType<int>()) : object});
        return db().scalar(QStringLiteral("select max(\"_ID_2TPQ\") from \"2TP_QUARTERS\"")).toInt();
    }
    QVariant objectOfRow(int id)
    {
        // Reads the object straight from the database rather than from the model, so the tests see
        // what was actually stored.
        return db().scalar(QStringLiteral("select ID_OBJECTNV from \"2TP_QUARTERS\" where \"_ID_2TPQ\" = ?"), {id});
    }
};

// Collects only the group rows' captions, in display order, and skips the data rows under them.
// Each caption reads "Объект НВ: <name> [<row count>]", with an empty name for rows without an
// object.
QStringList groupCaptions(const WasteTableView &table)
{
    QStringList captions;
    const GroupRowsProxy &groups = table.groups();
    for (int r = 0; r < groups.rowCount(); ++r) {
        if (groups.isGroupRow(r))
            captions << groups.index(r, 0).data().toString();
    }
    return captions;
}

/// Table row of the row with identifier \a id.
int rowWithId(const QuarterlyTable &table, int id)
{
    // Scans source rows, not proxy rows; the caller maps the result through the proxy itself.
    for (int r = 0; r < table.model().rowCount(); ++r) {
        if (table.model().row(r).id == id)
            return r;
    }
    return -1;
}

} // namespace

// Each _data slot supplies rows, and QTest runs the matching slot once per row.
class TestDisposalObjects : public QObject
{
    Q_OBJECT

private slots:
    // One choice in the grid's pick list puts the row on an object (or on
    // none), stores it, and the group rows follow.
    void pickListPutsTheRowOnAnObject_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("captions");
        // The pick list reads (без объекта), Карьер, Полигон, so Key_Down from the empty entry
        // lands on Карьер. The second row never gets an object and keeps the empty group at [1].
        QTest::newRow("none to the first object") << QString() << int(Qt::Key_Down) << QStringLiteral("Карьер")
                                                   << QStringList{QStringLiteral("Объект НВ:  [1]"),
                                                                  QStringLiteral("Объект НВ: Карьер [1]")};
        QTest::newRow("one object to another") << QStringLiteral("Карьер") << int(Qt::Key_Down)
                                               << QStringLiteral("Полигон")
                                               << QStringList{QStringLiteral("Объект НВ:  [1]"),
                                                              QStringLiteral("Объект НВ: Полигон [1]")};
        // Key_Up from Карьер goes back to the empty entry, so both rows fall into one group of 2.
        QTest::newRow("an object back to none") << QStringLiteral("Карьер") << int(Qt::Key_Up) << QString()
                                                << QStringList{QStringLiteral("Объект НВ:  [2]")};
    }
    void pickListPutsTheRowOnAnObject()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QFETCH(QStringList, captions);
        ObjectsWorld w;
        // Полигон is added first and gets the smaller id, yet the pick list puts Карьер at item 1,
        // which shows the list is sorted by name.
        QHash<QString, int> ids{{QStringLiteral("Полигон"), w.addObject(QStringLiteral("Полигон"))},
                                {QStringLiteral("Карьер"), w.addObject(QStringLiteral("Карьер"))}};
        const int picked = w.addRow(QStringLiteral("11111111114"), from.isEmpty() ? QVariant() : ids.value(from));
        w.addRow(QStringLiteral("22222222224"));
        QuarterlyTable table(*w.dm, w.ctx, w.options);
        table.resize(1000, 500);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.loadTable2TPQ();

        // The grid displays the grouping proxy, so the source cell must be mapped before it can be
        // made current and edited.
        const QModelIndex cell = table.groups().mapFromSource(
            table.model().index(rowWithId(table, picked), QuarterlyTableModel::ObjectNVColumn));
        table.grid()->setCurrentIndex(cell);
        table.grid()->edit(cell);
        auto *pick = table.grid()->viewport()->findChild<QComboBox *>(QStringLiteral("objectPick"));
        QVERIFY(pick);
        QCOMPARE(pick->currentText(), from.isEmpty() ? QStringLiteral("(без объекта)") : from);
        QCOMPARE(pick->count(), 3);
        QCOMPARE(pick->itemText(1), QStringLiteral("Карьер")); // by name
        // The checks follow the key press directly, so a single change of the combo's current item
        // must already store the value and regroup the rows.
        QTest::keyClick(pick, Qt::Key(key));

        QCOMPARE(w.objectOfRow(picked), to.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(ids.value(to)));
        QCOMPARE(groupCaptions(table), captions);
    }

    // Deleting an object that rows use asks first; on OK the rows are left
    // without an object, and the grid shows what the editor changed.
    void editorDeletesAnObjectInUseAfterAQuestion_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("OK") << true << QStringList{QStringLiteral("Объект НВ:  [2]")};
        QTest::newRow("Cancel") << false << QStringList{QStringLiteral("Объект НВ: Полигон ТБО [2]")};
    }
    void editorDeletesAnObjectInUseAfterAQuestion()
    {
        QFETCH(bool, agree);
        QFETCH(QStringList, captions);
        ObjectsWorld w;
        ScriptedMessenger messages;
        const int object = w.addObject(QStringLiteral("Полигон"));
        const int first = w.addRow(QStringLiteral("11111111114"), object);
        w.addRow(QStringLiteral("22222222224"), object);
        QuarterlyTable table(*w.dm, w.ctx, w.options);
        table.loadTable2TPQ();
        QCOMPARE(groupCaptions(table), QStringList{QStringLiteral("Объект НВ: Полигон [2]")});

        // Runs when editDisposalObjects opens its modal dialog. It drives the dialog and then
        // closes it with accept, so the call below returns.
        norva::test::onNextModal([&](QWidget *window) {
            auto *dialog = qobject_cast<DisposalObjectsDialog *>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->model().rowCount(), 1);
            DisposalObjectsModel &objects = dialog->model();
            QVERIFY(objects.setData(objects.index(0, DisposalObjectsModel::NameColumn), QStringLiteral("Полигон ТБО")));
            // A blank name is refused, leaving the rename above in place.
            QVERIFY(!objects.setData(objects.index(0, DisposalObjectsModel::NameColumn), QStringLiteral("  ")));
            // The answer must be queued before deleting, because the question is asked inside
            // deleteCurrentObject.
            messages.answers = {agree ? MsgAnswer::Ok : MsgAnswer::Cancel};
            dialog->deleteCurrentObject();
            QCOMPARE(messages.shown.size(), 1);
            // The question names the renamed object in guillemets and gives the number of rows
            // using it, here 2.
            QVERIFY2(messages.shown.at(0).text.contains(QStringLiteral("«Полигон ТБО»"))
                         && messages.shown.at(0).text.contains(QStringLiteral(": 2.")),
                     qPrintable(messages.shown.at(0).text));
            QCOMPARE(objects.rowCount(), agree ? 0 : 1);
            dialog->accept();
        });
        table.editDisposalObjects();

        QCOMPARE(w.objectOfRow(first), agree ? QVariant(QMetaType::fromType<int>()) : QVariant(object));
        // On Cancel the caption shows the new name, so the rename stands even though the delete
        // was declined.
        QCOMPARE(groupCaptions(table), captions);
        // The rows in the grid carry what is stored, so a later save keeps it.
        QVERIFY(table.model().setData(table.model().index(rowWithId(table, first), int(graphColumn(2))),
                                      QStringLiteral("1")));
        QCOMPARE(w.objectOfRow(first), agree ? QVariant(QMetaType::fromType<int>()) : QVariant(object));
    }

    // Names typed into the grids' text cells are one line of plain text.
    void nameCellsRefuseControlCharacters_data()
    {
        QTest::addColumn<bool>("ownWaste");
        QTest::newRow("own waste name") << true;
        QTest::newRow("disposal object name") << false;
    }
    void nameCellsRefuseControlCharacters()
    {
        QFETCH(bool, ownWaste);
        ObjectsWorld w;
        // Owns whichever top-level window the branch builds, so it is destroyed when the test
        // ends.
        std::unique_ptr<QWidget> window;
        QTableView *grid = nullptr;
        QModelIndex name;
        if (ownWaste) {
            w.db().exec(QStringLiteral("insert into GARBAGE (ID_ORG, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, 4)"),
                        {w.org, QStringLiteral("73310001724"), QStringLiteral("Свой отход")});
            // Opens the data set for the same organisation as the inserted GARBAGE row, so that
            // row is row 0 of the grid.
            w.dm->DataSetGarb.setCurrentOrg([&w] { return w.org; });
            w.dm->DataSetGarb.open(w.org);
            auto *editor = new OwnWasteEditor(*w.dm, false);
            window.reset(editor);
            grid = editor->DBGridEh2;
            name = grid->model()->index(0, w.dm->DataSetGarb.fieldIndex(QStringLiteral("NAME")));
        } else {
            w.addObject(QStringLiteral("Полигон"));
            auto *dialog = new DisposalObjectsDialog(*w.dm, w.year, 1);
            window.reset(dialog);
            grid = dialog->grid();
            name = dialog->model().index(0, DisposalObjectsModel::NameColumn);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        grid->setCurrentIndex(name);
        grid->edit(name);
        // The editor created by edit() is a child of the viewport; the first QLineEdit there is
        // taken to be it.
        auto *line = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(line);
        // Starting empty makes each refused insert visible: the whole insertion is rejected,
        // rather than just the control character being stripped.
        line->clear();
        for (const QString &text : {QStringLiteral("Шлам\tА"), QStringLiteral("Шлам\nА"), QStringLiteral("Шлам\rА")}) {
            line->insert(text); // as typed or pasted
            QCOMPARE(line->text(), QString());
        }
        // A plain space is accepted, so the refusal is not of whitespace in general.
        line->insert(QStringLiteral("Шлам А"));
        QCOMPARE(line->text(), QStringLiteral("Шлам А"));
    }
};

// Creates the application and runs every slot, once for each of its data rows.
QTEST_MAIN(TestDisposalObjects)
#include "tst_disposalobjects.moc"
