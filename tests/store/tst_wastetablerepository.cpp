/*
 * Exercises WasteTableRepository over a work database from TablesWorld: rows written in either
 * grid come back with their NULL graphs kept apart from zeros, quarter rows sum into annual rows,
 * a previous year's annual rows feed carry-over, and clearing a quarter also removes its disposal
 * objects. Each test builds its own RepoWorld. refuse() and a hand-written trigger make the engine
 * reject one kind of statement, so the tests can check that a change made of several statements
 * either applies whole or leaves every table and the connection's transaction state as they were.
 */
#include "store/tdm.h"
#include "store/wastetablerepository.h"
#include "tables/tablesworld.h"

#include <QtTest>

using namespace norva;

namespace {

/// A work database whose engine refuses one kind of statement through a trigger.
struct RepoWorld : norva::test::TablesWorld
{
    // Works on the connection of the world's data module, so db() reads see what the repository
    // wrote.
    WasteTableRepository repo{*dm};

    // Builds a row for \a table with a fresh id from the repository, the world's org and year, and
    // only graph 2 set. Quarterly rows also get quarter 1 and object 7, which is why the tests
    // read quarter 1 back.
    WasteRow row(WasteGrid table, const QString &fkko, int dangerClass, double forPeriod)
    {
        WasteRow r;
        r.id = repo.newRowId(table);
        r.idOrg = org;
        r.idYear = year;
        r.name = QStringLiteral("Отход ") + fkko;
        r.fkko = fkko;
        r.dangerClass = dangerClass;
        r.graph(2) = forPeriod;
        if (table == WasteGrid::Quarterly) {
            r.quarter = 1;
            r.idObjectNv = 7;
        }
        return r;
    }

    // Reads the first column of the first row; a NULL result reads as 0.
    int count(const QString &sql) { return db().scalar(sql).toInt(); }

    /// Every statement of \a kind ("DELETE", "INSERT", "UPDATE") on \a table fails from now on.
    void refuse(const QString &table, const QString &kind)
    {
        // The exception and trigger have fixed names, so a world can take one refuse() call. The
        // trigger fires before each statement of \a kind, and the repository reports the failure
        // as DbError.
        db().exec(QStringLiteral("CREATE EXCEPTION NORVA_REFUSED 'refused'"));
        db().exec(QStringLiteral("CREATE TRIGGER NORVA_REFUSE FOR %1 ACTIVE BEFORE %2 POSITION 9 AS "
                                 "BEGIN EXCEPTION NORVA_REFUSED; END")
                      .arg(table, kind));
    }
};

} // namespace

class TestWasteTableRepository : public QObject
{
    Q_OBJECT

private slots:
    // Runs the round trip once for each grid.
    void rowsRoundTripWithTheirNulls_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("annual") << int(WasteGrid::Annual);
        QTest::newRow("quarterly") << int(WasteGrid::Quarterly);
    }
    void rowsRoundTripWithTheirNulls()
    {
        QFETCH(int, table);
        const auto kind = WasteGrid(table);
        RepoWorld w;
        WasteRow r = w.row(kind, QStringLiteral("11111111003"), 3, 2.5);
        w.repo.insertRow(kind, r);
        // Quarter 1 because row() puts quarterly rows there.
        auto read = [&] { return kind == WasteGrid::Annual ? w.repo.annualRows(w.year) : w.repo.quarterRows(w.year, 1); };

        QVector<WasteRow> rows = read();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).id, r.id);
        QCOMPARE(rows.at(0).fkko, r.fkko);
        QCOMPARE(rows.at(0).name, r.name);
        QCOMPARE(rows.at(0).dangerClass, std::optional<int>(3));
        QCOMPARE(rows.at(0).graph(2), std::optional<double>(2.5));
        QVERIFY(!rows.at(0).graph(1)); // NULL stays apart from 0
        QCOMPARE(rows.at(0).quarter, r.quarter);
        QCOMPARE(rows.at(0).idObjectNv, r.idObjectNv);
        // hasWaste is scoped to the year: the same code and quarter under otherYear is not found.
        QVERIFY(w.repo.hasWaste(kind, w.year, *r.fkko, 1));
        QVERIFY(!w.repo.hasWaste(kind, w.otherYear, *r.fkko, 1));

        // Clearing graph 2 must write NULL on update, not leave the old 2.5 or store 0.
        r.graph(2).reset();
        r.graph(5) = 1.0;
        w.repo.updateRow(kind, r);
        rows = read();
        QVERIFY(!rows.at(0).graph(2));
        QCOMPARE(rows.at(0).graph(5), std::optional<double>(1.0));

        w.repo.deleteRow(kind, *r.id);
        QVERIFY(read().isEmpty());
    }

    void buildSumsTheQuartersPerWaste()
    {
        RepoWorld w;
        // This annual row has no quarterly counterpart, so the single row expected after the build
        // shows that the build replaced the year's annual rows.
        w.repo.insertRow(WasteGrid::Annual, w.row(WasteGrid::Annual, QStringLiteral("99999999994"), 4, 100));
        w.repo.insertRow(WasteGrid::Quarterly, w.row(WasteGrid::Quarterly, QStringLiteral("11111111003"), 3, 0.0625));
        w.repo.insertRow(WasteGrid::Quarterly, w.row(WasteGrid::Quarterly, QStringLiteral("11111111003"), 3, 1));
        QCOMPARE(w.repo.quarterRowCount(w.year), 2);

        w.repo.buildAnnualFromQuarters(w.year);
        const QVector<WasteRow> rows = w.repo.annualRows(w.year);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).fkko, std::optional<QString>(QStringLiteral("11111111003")));
        // The two quarter rows sum to 1.0625, which comes back as 1.063.
        QCOMPARE(rows.at(0).graph(2), std::optional<double>(1.063)); // the engine rounds halves away from zero
    }

    void carryOverReadsThePreviousYear()
    {
        RepoWorld w;
        const int previous = w.addYear(2022);
        // yearId looks a year up by org and calendar year; a year the org lacks gives an empty
        // optional.
        QCOMPARE(w.repo.yearId(w.org, 2022), std::optional<int>(previous));
        QVERIFY(!w.repo.yearId(w.org, 2000));

        WasteRow old = w.row(WasteGrid::Annual, QStringLiteral("11111111003"), 3, 0);
        old.idYear = previous;
        old.graph(15) = 4.5;
        w.repo.insertRow(WasteGrid::Annual, old);
        const WasteRow current = w.row(WasteGrid::Annual, QStringLiteral("11111111003"), 3, 0);
        w.repo.insertRow(WasteGrid::Annual, current);

        // Candidates are the previous year's annual rows with the same code and danger class.
        const QVector<WasteRow> candidates = w.repo.annualRowsOf(previous, QStringLiteral("11111111003"), 3);
        QCOMPARE(candidates.size(), 1);
        WasteRow carried = current;
        // Carry-over copies the old row's graph 15 into graph 1 of the current row.
        carried.graph(1) = candidates.at(0).graph(15);
        w.repo.updateRows(WasteGrid::Annual, {carried});
        QCOMPARE(w.repo.annualRow(*current.id)->graph(1), std::optional<double>(4.5));
        // updateRows writes the whole row, so the 0 in graph 2 stays 0 rather than becoming NULL.
        QCOMPARE(w.repo.annualRow(*current.id)->graph(2), std::optional<double>(0));
        QVERIFY(!w.repo.annualRow(-1));
    }

    // A change of several statements that fails half-way leaves every row as it was.
    void failedChangeLeavesTheDataAsItWas_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("clear quarter: objects refused") << QStringLiteral("clearQuarter");
        QTest::newRow("build: insert refused") << QStringLiteral("build");
        QTest::newRow("derived graphs: second update refused") << QStringLiteral("derived");
        QTest::newRow("carry-over: second row refused") << QStringLiteral("carry");
    }
    void failedChangeLeavesTheDataAsItWas()
    {
        QFETCH(QString, change);
        RepoWorld w;
        WasteRow a = w.row(WasteGrid::Annual, QStringLiteral("99999999994"), 4, 100);
        WasteRow b = w.row(WasteGrid::Annual, QStringLiteral("88888888884"), 4, 200);
        w.repo.insertRow(WasteGrid::Annual, a);
        w.repo.insertRow(WasteGrid::Annual, b);
        w.repo.insertRow(WasteGrid::Quarterly, w.row(WasteGrid::Quarterly, QStringLiteral("11111111003"), 3, 1));
        w.db().exec(QStringLiteral("insert into ObjectsNV (NAMENV, ID_YEAR, QUARTER) values ('Полигон', ?, 1)"), {w.year});

        // Adding the row count to the sum makes both a changed value and a removed or added row
        // show up: with a at 100 and b at 200 this is 100 + 200 + 2 = 302.
        const QString annualSum = QStringLiteral("select coalesce(sum(GarbageForPeriod), 0) + count(*) from \"2TP\"");
        const int annualBefore = w.count(annualSum);
        if (change == QLatin1String("clearQuarter")) {
            w.refuse(QStringLiteral("ObjectsNV"), QStringLiteral("DELETE"));
            // Refusing the object delete must also undo the quarter-row delete, which the count of
            // 1 below checks.
            QVERIFY_THROWS_EXCEPTION(DbError, w.repo.clearQuarter(w.year, 1));
        } else if (change == QLatin1String("build")) {
            w.refuse(QStringLiteral("\"2TP\""), QStringLiteral("INSERT"));
            QVERIFY_THROWS_EXCEPTION(DbError, w.repo.buildAnnualFromQuarters(w.year));
        } else {
            // This trigger refuses only b's update, so a's update has already run and must be
            // rolled back.
            w.db().exec(QStringLiteral("CREATE EXCEPTION NORVA_REFUSED 'refused'"));
            w.db().exec(QStringLiteral("CREATE TRIGGER NORVA_REFUSE FOR \"2TP\" ACTIVE BEFORE UPDATE POSITION 9 AS "
                                       "BEGIN IF (NEW.\"_ID_2TP\" = %1) THEN EXCEPTION NORVA_REFUSED; END")
                            .arg(*b.id));
            a.graph(15) = 11;
            b.graph(15) = 22;
            if (change == QLatin1String("derived")) {
                QVERIFY_THROWS_EXCEPTION(DbError, w.repo.writeDerivedGraphs({a, b}));
            } else {
                // Had a's update survived, 1000 in graph 2 would change annualSum.
                a.graph(2) = 1000;
                QVERIFY_THROWS_EXCEPTION(DbError, w.repo.updateRows(WasteGrid::Annual, {a, b}));
            }
            QVERIFY(w.db().scalar(QStringLiteral("select GarbageOnEndPeriod from \"2TP\" where \"_ID_2TP\" = ?"),
                                  {*a.id})
                        .isNull());
        }
        // A failed change must not leave a transaction open on the connection.
        QVERIFY(!w.db().inTransaction());
        QCOMPARE(w.count(annualSum), annualBefore);
        QCOMPARE(w.count(QStringLiteral("select count(*) from \"2TP_QUARTERS\"")), 1);
        QCOMPARE(w.count(QStringLiteral("select count(*) from ObjectsNV")), 1);
    }

    // Clearing quarter 1 keeps the quarter 2 row and removes only the objects filed under quarter
    // 1.
    void clearQuarterTakesItsObjectsAlong()
    {
        RepoWorld w;
        w.repo.insertRow(WasteGrid::Quarterly, w.row(WasteGrid::Quarterly, QStringLiteral("11111111003"), 3, 1));
        WasteRow second = w.row(WasteGrid::Quarterly, QStringLiteral("11111111003"), 3, 1);
        second.quarter = 2;
        w.repo.insertRow(WasteGrid::Quarterly, second);
        w.db().exec(QStringLiteral("insert into ObjectsNV (NAMENV, ID_YEAR, QUARTER) values ('Полигон', ?, 1)"), {w.year});
        QCOMPARE(w.repo.disposalObjects(w.year, 1).size(), 1);

        w.repo.clearQuarter(w.year, 1);
        QVERIFY(w.repo.quarterRows(w.year, 1).isEmpty());
        QCOMPARE(w.repo.quarterRows(w.year, 2).size(), 1);
        QVERIFY(w.repo.disposalObjects(w.year, 1).isEmpty());
    }
};

QTEST_MAIN(TestWasteTableRepository)
#include "tst_wastetablerepository.moc"
