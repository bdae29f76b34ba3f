/*
 * Tests QuarterlyTableModel and QuarterlyTable against a seeded database. QuarterWorld writes
 * "2TP_QUARTERS" rows and ObjectsNV objects with plain SQL and reads counts and single stored
 * fields back, so each test can compare what the model shows with what was saved. A test opens a
 * model or a table for an organisation, year and quarter, then drives loads, edits, additions,
 * deletions, clears and quarter switches. ScriptedMessenger records every message shown and plays
 * its queued answers, so a confirmation can be cancelled once and accepted on the next call.
 */
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "tables/tablesworld.h"
#include "support/scriptedmessenger.h"
#include "tables/quarterlytable.h"
#include "tables/quarterlytablemodel.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

namespace {

struct QuarterWorld : norva::test::TablesWorld
{
    // Grid options passed to every QuarterlyTable built in these tests.
    GridOptions options{6, true, 8};

    // A null fkko or object is bound as a typed NULL, so the column stores SQL NULL rather than an
    // empty string or zero. The new row's id is read back as max("_ID_2TPQ"), which holds only
    // while each insert gets a larger id than those before it.
    int insertRow(int yearId, int quarter, const QString &fkko = QString(), QVariant object = QVariant())
    {
        db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, FKKO, ID_OBJECTNV) "
                                 "values (?, ?, ?, ?, ?)"),
                  {org, yearId, quarter, fkko.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(fkko),
                   object.isNull() ? QVariant(QMetaType::fromType<int>()) : object});
        return db().scalar(QStringLiteral("select max(\"_ID_2TPQ\") from \"2TP_QUARTERS\"")).toInt();
    }

    // Objects belong to one year and quarter, which is what lets objectName tell objects of
    // different quarters apart.
    void addObject(int id, int yearId, int quarter, const QString &name)
    {
        db().exec(QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", NAMENV, ID_YEAR, QUARTER) values (?, ?, ?, ?)"),
                  {id, name, yearId, quarter});
    }

    // Counts straight from the table, so clear and delete tests can check that only the intended
    // year and quarter lost rows.
    int rows(int yearId, int quarter)
    {
        return db().scalar(QStringLiteral("select count(*) from \"2TP_QUARTERS\" where ID_Year = ? and Quarter = ?"),
                           {yearId, quarter})
            .toInt();
    }
    int objects(int yearId, int quarter)
    {
        return db().scalar(QStringLiteral("select count(*) from ObjectsNV where ID_Year = ? and Quarter = ?"),
                           {yearId, quarter})
            .toInt();
    }
    // The field name is pasted into the SQL text and must be a real column name. The raw value
    // comes back, which is null for a stored NULL.
    QVariant stored(int id, const QString &field)
    {
        return db().scalar(QStringLiteral("select %1 from \"2TP_QUARTERS\" where \"_ID_2TPQ\" = ?").arg(field), {id});
    }
};

// Turns a graph number into the model column index that graph occupies.
int graphCol(int g) { return int(graphColumn(g)); }

} // namespace

class TestQuarterlyTable : public QObject
{
    Q_OBJECT

private slots:
    // The C locale makes numbers show as plain texts such as "5" and "0.3", with no grouping or
    // comma separators.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The tester checks the model's structural rules on every signal, so this walks it through
    // each kind of change in turn.
    void modelPassesTheTesterThroughLoadEditAddDeleteAndClear()
    {
        QuarterWorld w;
        w.addObject(7, w.year, 1, QStringLiteral("Полигон"));
        w.insertRow(w.year, 1, QStringLiteral("12345671"), 7);
        w.insertRow(w.year, 1, QStringLiteral("12345670"));
        QuarterlyTableModel model(*w.dm);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.open(w.org, w.year, 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 21);
        QCOMPARE(model.headerData(graphCol(15), Qt::Horizontal).toString(),
                 QStringLiteral("Наличие на предприятии на конец отчетного квартала (СПРАВОЧНО)\n15"));
        // Row 0 is the row linked to object 7 and shows its name. The row without an object shows
        // nothing.
        QCOMPARE(model.data(model.index(0, QuarterlyTableModel::ObjectNVColumn)).toString(), QStringLiteral("Полигон"));
        QCOMPARE(model.data(model.index(1, QuarterlyTableModel::ObjectNVColumn)).toString(), QString());
        // Graph 15 is derived, so writing 5 into graph 2 alone makes graph 15 show 5.
        QVERIFY(model.setData(model.index(0, graphCol(2)), QStringLiteral("5")));
        QCOMPARE(model.data(model.index(0, graphCol(15))).toString(), QStringLiteral("5"));
        model.addWaste(QStringLiteral("Новый"), QStringLiteral("22222223"), 3);
        QCOMPARE(model.rowCount(), 3);
        model.removeWasteRow(0);
        QCOMPARE(model.rowCount(), 2);
        model.clearQuarter();
        QCOMPARE(model.rowCount(), 0);
        model.close();
        QVERIFY(!model.isOpen());
    }

    // Each row gives the graphs to type into, their texts, the derived graph, its exact stored
    // double and its displayed text.
    void savingRecomputesWithQuarterlyRounding_data()
    {
        QTest::addColumn<QList<int>>("graphs");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("derived");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("shown");
        // Graph 7 keeps the double nearest to the exact sum.
        QTest::newRow("7 unrounded") << QList<int>{8, 9} << QStringList{"0.1", "0.2"} << 7 << 0.30000000000000004
                                     << QStringLiteral("0.3");
        // Graph 15 drops the floating-point residue.
        QTest::newRow("15 without residue") << QList<int>{2, 3, 5} << QStringList{"0.1", "0.2", "0.3"} << 15 << 0.0
                                            << QStringLiteral("0");
        // Rounding must not cut 1.0004 to fewer decimals.
        QTest::newRow("15 keeps precision") << QList<int>{2} << QStringList{"1.0004"} << 15 << 1.0004
                                            << QStringLiteral("1.0004");
    }

    // Each setData saves the row, so the derived graph is checked three ways: in the model, in the
    // column named by wasteFieldName, and as displayed.
    void savingRecomputesWithQuarterlyRounding()
    {
        QFETCH(QList<int>, graphs);
        QFETCH(QStringList, texts);
        QFETCH(int, derived);
        QFETCH(double, expected);
        QFETCH(QString, shown);
        QuarterWorld w;
        const int id = w.insertRow(w.year, 1, QStringLiteral("12345671"));
        QuarterlyTableModel model(*w.dm);
        model.open(w.org, w.year, 1);
        for (int i = 0; i < graphs.size(); ++i)
            QVERIFY(model.setData(model.index(0, graphCol(graphs.at(i))), texts.at(i)));

        // Exact comparisons: a fuzzy one would hide a rounding or a residue.
        QVERIFY(model.row(0).graph(derived).value() == expected);
        QVERIFY(w.stored(id, wasteFieldName(graphColumn(derived))).toDouble() == expected);
        QCOMPARE(model.data(model.index(0, graphCol(derived))).toString(), shown);
    }

    // Graphs 1, 7, 12 and 15 must refuse both the editable flag and setData. GarbageOnStartPeriod
    // stays NULL afterwards, which shows no refused write reached the row.
    void graphOneAndDerivedGraphsAreReadOnly()
    {
        QuarterWorld w;
        const int id = w.insertRow(w.year, 1, QStringLiteral("12345671"));
        QuarterlyTableModel model(*w.dm);
        model.open(w.org, w.year, 1);
        for (int g : {1, 7, 12, 15}) {
            const QModelIndex cell = model.index(0, graphCol(g));
            QVERIFY2(!(model.flags(cell) & Qt::ItemIsEditable), qPrintable(QString::number(g)));
            QVERIFY(!model.setData(cell, QStringLiteral("4")));
        }
        QVERIFY(w.stored(id, QStringLiteral("GarbageOnStartPeriod")).isNull());
        QVERIFY(model.flags(model.index(0, graphCol(2))) & Qt::ItemIsEditable);
        // The object is picked from a list.
        QVERIFY(model.flags(model.index(0, QuarterlyTableModel::ObjectNVColumn)) & Qt::ItemIsEditable);
    }

    // addWaste inserts before the current row. The new row takes the object of the row it is
    // inserted in front of, or 0 when the quarter is empty.
    void addingInsertsBeforeTheCurrentRowWithItsObject()
    {
        QuarterWorld w;
        w.insertRow(w.year, 2, QStringLiteral("11111111"), 4);
        w.insertRow(w.year, 2, QStringLiteral("22222222"), 7);
        QuarterlyTableModel model(*w.dm);

        // An empty quarter: the new row gets object 0.
        model.open(w.org, w.year, 3);
        model.addWaste(QStringLiteral("Первый"), QStringLiteral("33333333"), 3);
        QCOMPARE(model.row(0).idObjectNv, std::optional<int>(0));

        model.open(w.org, w.year, 2);
        // Row 1 holds object 7. After the insert, the current row stays 1 and now points at the
        // added row, which pushes 22222222 down to row 2.
        model.setCurrentRow(1);
        model.addWaste(QStringLiteral("Новый"), QStringLiteral("44444444"), 4);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.currentRow(), 1);
        const WasteRow &added = model.row(1);
        QCOMPARE(added.fkko, std::optional<QString>(QStringLiteral("44444444")));
        QCOMPARE(model.row(2).fkko, std::optional<QString>(QStringLiteral("22222222")));
        QVERIFY(added.id.has_value());
        QCOMPARE(w.stored(*added.id, QStringLiteral("QUARTER")).toInt(), 2);
        QCOMPARE(w.stored(*added.id, QStringLiteral("ID_OBJECTNV")).toInt(), 7);
        QCOMPARE(w.stored(*added.id, QStringLiteral("ID_ORG")).toInt(), w.org);
        // A freshly added row has GarbageOnStartPeriod stored as 0, not NULL.
        QCOMPARE(w.stored(*added.id, QStringLiteral("GarbageOnStartPeriod")).toDouble(), 0.0);
    }

    // hasWaste looks only inside the open year and quarter. The same FKKO in quarter 2, or in
    // another year, is not found from quarter 1.
    void duplicateLookUpIsPerQuarter()
    {
        QuarterWorld w;
        w.insertRow(w.year, 2, QStringLiteral("12345671"));
        w.insertRow(w.otherYear, 1, QStringLiteral("55555555"));
        QuarterlyTableModel model(*w.dm);
        QVERIFY(model.isQuarterly());
        model.open(w.org, w.year, 1);
        QVERIFY(!model.hasWaste(QStringLiteral("12345671")));
        QVERIFY(!model.hasWaste(QStringLiteral("55555555")));
        model.open(w.org, w.year, 2);
        QVERIFY(model.hasWaste(QStringLiteral("12345671")));
    }

    // loadTable2TPQ loads one row here, the single quarter-1 row. chooseQuarter writes the quarter
    // into ctx and reloads both the rows and the object names.
    void switchingTheQuarterLoadsItsRowsAndObjects()
    {
        QuarterWorld w;
        ScriptedMessenger messages;
        w.addObject(1, w.year, 1, QStringLiteral("Склад"));
        w.addObject(2, w.year, 2, QStringLiteral("Полигон"));
        w.insertRow(w.year, 1, QStringLiteral("11111111"), 1);
        w.insertRow(w.year, 2, QStringLiteral("22222222"), 2);
        w.insertRow(w.year, 2, QStringLiteral("33333333"), 1);
        QuarterlyTable table(*w.dm, w.ctx, w.options);
        table.loadTable2TPQ();
        QCOMPARE(table.model().rowCount(), 1);

        table.chooseQuarter(2);
        QCOMPARE(w.ctx.quarter, 2);
        QCOMPARE(table.model().rowCount(), 2);
        QCOMPARE(table.model().row(0).quarter, std::optional<int>(2));
        QCOMPARE(table.model().objectName(2), QStringLiteral("Полигон"));
        // Object 1 belongs to another quarter.
        QCOMPARE(table.model().objectName(1), QString());

        // The quarter already shown is not reloaded.
        w.insertRow(w.year, 2);
        table.chooseQuarter(2);
        QCOMPARE(table.model().rowCount(), 2);
        QVERIFY(messages.shown.isEmpty());

        // Without a year: a warning, the quarter stays.
        w.ctx.yearId = -1;
        table.chooseQuarter(3);
        QCOMPARE(w.ctx.quarter, 2);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Не выбран год отчетности.")});
    }

    // The database holds rows and objects in quarter 1, in quarter 2 and in another year, plus one
    // annual "2TP" row, so the clear can be shown to reach only year and quarter 1.
    void clearingRemovesOnlyTheQuartersRowsAndObjects()
    {
        QuarterWorld w;
        ScriptedMessenger messages;
        w.addObject(1, w.year, 1, QStringLiteral("Склад"));
        w.addObject(2, w.year, 2, QStringLiteral("Полигон"));
        w.addObject(3, w.otherYear, 1, QStringLiteral("Другой"));
        w.insertRow(w.year, 1);
        w.insertRow(w.year, 1);
        w.insertRow(w.year, 2);
        w.insertRow(w.otherYear, 1);
        w.db().exec(QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR) values (?, ?)"), {w.org, w.year});
        QuarterlyTable table(*w.dm, w.ctx, w.options);
        table.loadTable2TPQ();

        // The first confirmation is cancelled, which must leave both rows and the object in place.
        messages.answers = {MsgAnswer::Cancel};
        table.clearTable();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Очистить таблицу за текущий квартал?"));
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Сообщение"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Question);
        QCOMPARE(messages.shown.at(0).buttons, MsgButtons::OkCancel);
        QCOMPARE(w.rows(w.year, 1), 2);
        QCOMPARE(w.objects(w.year, 1), 1);

        // With no queued answer left, the second clear goes through.
        table.clearTable();
        QCOMPARE(table.model().rowCount(), 0);
        QCOMPARE(w.rows(w.year, 1), 0);
        QCOMPARE(w.objects(w.year, 1), 0);
        QCOMPARE(w.rows(w.year, 2), 1);
        QCOMPARE(w.objects(w.year, 2), 1);
        QCOMPARE(w.rows(w.otherYear, 1), 1);
        QCOMPARE(w.objects(w.otherYear, 1), 1);
        // The annual "2TP" row is untouched by a quarterly clear.
        QCOMPARE(w.db().scalar(QStringLiteral("select count(*) from \"2TP\"")).toInt(), 1);
    }

    // Deletion is confirmed before anything is removed. With no rows left, deleteCurrentRow shows
    // no message at all.
    void deletingAsksFirst()
    {
        QuarterWorld w;
        ScriptedMessenger messages;
        w.insertRow(w.year, 1);
        QuarterlyTable table(*w.dm, w.ctx, w.options);
        table.loadTable2TPQ();

        messages.answers = {MsgAnswer::Cancel};
        table.deleteCurrentRow();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Удалить вещество?")});
        QCOMPARE(w.rows(w.year, 1), 1);
        table.deleteCurrentRow();
        QCOMPARE(w.rows(w.year, 1), 0);
        QCOMPARE(table.model().rowCount(), 0);
        messages.shown.clear();
        table.deleteCurrentRow();
        QVERIFY(messages.shown.isEmpty());
    }

    // Three columns stay frozen, up to and including the danger class. The object id column is
    // hidden while its name column is shown. Graph 1 stays visible even though it is read-only.
    void gridKeepsTheLeadingColumnsAndHidesTheKeys()
    {
        QuarterWorld w;
        QuarterlyTable table(*w.dm, w.ctx, w.options);
        QCOMPARE(table.grid()->objectName(), QStringLiteral("DBGridEh2TPQuarters"));
        QCOMPARE(table.frozenCount(), 3); // through DANGERCLASS
        QVERIFY(table.grid()->isColumnHidden(QuarterlyTableModel::IdObjectNVColumn));
        // The object's pick list stands right after the class.
        QVERIFY(!table.grid()->isColumnHidden(QuarterlyTableModel::ObjectNVColumn));
        // The ObjectNV column is moved visually so it sits right after DangerClass, whatever its
        // model index is.
        QCOMPARE(table.grid()->horizontalHeader()->visualIndex(QuarterlyTableModel::ObjectNVColumn),
                 int(WasteColumn::DangerClass) + 1);
        QVERIFY(!table.grid()->isColumnHidden(graphCol(1)));
    }
};

QTEST_MAIN(TestQuarterlyTable)
#include "tst_quarterlytable.moc"
