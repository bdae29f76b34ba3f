/*
 * Tests the organisation and year repositories against a freshly created work database seeded with
 * two organisations. Each slot builds its own Work, so rows added or deleted in one test never
 * reach another. Delete and add tests compare row counts of the six cascade tables before and
 * after the call. In the failing variant, a trigger that raises an exception on one chosen
 * statement must leave every count unchanged. Requisite tests write through updateRequisites and
 * read single columns back raw with scalar, to pin down how blanks, null texts, non-numeric
 * indexes and missing dates are stored.
 */
#include "store/database.h"
#include "store/keyedlist.h"
#include "store/orgrepository.h"
#include "store/yearrepository.h"
#include "support/dbfixture.h"

#include <QtTest>

using namespace norva;
using norva::test::DbFixture;

namespace {

/// A work database with two organisations (101 and 102), their years, annual
/// and quarterly rows, disposal objects and own wastes.
struct Work
{
    DbFixture f;
    // Opened only in the constructor body, after f has created the work file it points at.
    Database db{QStringLiteral("repository")};

    Work()
    {
        f.createWork();
        db.open(f.path(QStringLiteral("2TP_DATA.FDB")));
        // Seed layout: 101 owns year 10 (2022, annual row 100) and year 11 (2023, quarterly row
        // 100, object 100), and 102 owns year 20 with one row of each. Only 101 has an own waste,
        // so counts() starts as {2, 3, 2, 2, 2, 1}.
        for (const char *sql : {
                 "insert into Organizations (\"_ID_ORG\", NAME, OKPO, DIRECTOR, ADDJ_INDEX) values (101, 'Альфа', '123', 'Орлов', 603000)",
                 "insert into Organizations (\"_ID_ORG\", NAME) values (102, 'Бета')",
                 "insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (10, 101, 2022)",
                 "insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (11, 101, 2023)",
                 "insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (20, 102, 2023)",
                 "insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (100, 101, 10)",
                 "insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (200, 102, 20)",
                 "insert into \"2TP_QUARTERS\" (\"_ID_2TPQ\", ID_ORG, ID_YEAR, QUARTER) values (100, 101, 11, 1)",
                 "insert into \"2TP_QUARTERS\" (\"_ID_2TPQ\", ID_ORG, ID_YEAR, QUARTER) values (200, 102, 20, 1)",
                 "insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (100, 11, 1)",
                 "insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (200, 20, 1)",
                 "insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, NAME) values (100, 101, 'свой отход')"})
            db.exec(QString::fromUtf8(sql));
    }

    int count(const QString &sql) { return db.scalar(sql).toInt(); }
    /// Row counts of every table a cascade touches.
    QList<int> counts()
    {
        QList<int> c;
        // The order here is the order of every expected list below: organisations, years, annual,
        // quarterly, objects, wastes.
        for (const char *t : {"Organizations", "Years", "\"2TP\"", "\"2TP_QUARTERS\"", "ObjectsNV", "GARBAGE"})
            c << count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
        return c;
    }
    /// Makes the statement on \a table of kind \a when fail from now on.
    void failOn(const QString &table, const QString &when)
    {
        // The exception and a position-0 trigger are created under fixed names, so each Work can
        // arm only one table and event; the trigger aborts every matching statement that follows.
        db.exec(QStringLiteral("create exception E_STOP 'остановлено'"));
        db.exec(QStringLiteral("create trigger STOP_IT for %1 active %2 position 0 as begin exception E_STOP; end")
                    .arg(table, when));
    }
};

} // namespace

class TestOrgYearRepository : public QObject
{
    Q_OBJECT

private slots:
    void orgRequisitesRoundTrip()
    {
        Work w;
        OrgRepository orgs(w.db);
        // The single quote inside the name must come back unchanged from requisites.
        const QVariant id = orgs.add(QStringLiteral("ООО 'Новая'"));
        QVERIFY(id.isValid());
        QCOMPARE(orgs.requisites(id.toInt())->name, QStringLiteral("ООО 'Новая'"));
        // An id with no row gives an empty optional rather than a throw.
        QVERIFY(!orgs.requisites(999));
        // A second organisation of the same name gets its own id back.
        const QVariant twin = orgs.add(QStringLiteral("ООО 'Новая'"));
        QVERIFY(twin.isValid() && twin != id);
        QCOMPARE(orgs.requisites(twin.toInt())->name, QStringLiteral("ООО 'Новая'"));
        QCOMPARE(w.db.scalar(QStringLiteral("select count(*) from Organizations where \"_ID_ORG\" in (?, ?)"),
                             {id, twin}).toInt(), 2);

        OrgRequisites r;
        r.name = QStringLiteral("Новая");
        // Two spaces count as blank for the index column, as the first column check shows.
        r.index = QStringLiteral("  ");
        r.scale = 2;
        r.individ = true;
        r.okpo = QStringLiteral("0042");
        orgs.updateRequisites(id.toInt(), r);
        const QString read = QStringLiteral("select %1 from Organizations where \"_ID_ORG\" = ?");
        auto column = [&](const char *c) { return w.db.scalar(read.arg(QLatin1String(c)), {id}); };
        QVERIFY(column("ADDJ_INDEX").isNull());     // a blank index is NULL
        QVERIFY(!column("KPP").isNull());           // a null text is stored as ''
        QVERIFY(column("REG_DATE").isNull());       // no date chosen, none written
        QCOMPARE(column("FINDIVID").toInt(), 1);
        // Reading back through the repository must return the texts and numbers exactly as
        // written, including the leading zeros of "0042".
        const OrgRequisites back = *orgs.requisites(id.toInt());
        QCOMPARE(back.okpo, QStringLiteral("0042"));
        QCOMPARE(back.scale, 2);

        // A digit-only index is stored as a number, and a chosen date is written on this second
        // update.
        r.index = QStringLiteral("603000");
        r.regDate = QDate(2015, 3, 4);
        orgs.updateRequisites(id.toInt(), r);
        QCOMPARE(column("ADDJ_INDEX").toLongLong(), 603000);
        QCOMPARE(column("REG_DATE").toDate(), QDate(2015, 3, 4));
    }

    void orgDeleteCascadesOrChangesNothing_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("whole cascade") << false;
        QTest::newRow("last statement fails") << true;
    }
    void orgDeleteCascadesOrChangesNothing()
    {
        QFETCH(bool, failing);
        Work w;
        const QList<int> before = w.counts();
        if (failing) {
            w.failOn(QStringLiteral("Organizations"), QStringLiteral("before delete"));
            // The trigger fires on the organisation delete, the last step of the cascade, so every
            // earlier delete must be undone for the counts to match before.
            QVERIFY_THROWS_EXCEPTION(DbError, OrgRepository(w.db).remove(101));
            QCOMPARE(w.counts(), before);
            return;
        }
        OrgRepository(w.db).remove(101);
        // Own wastes are not part of the cascade; the other organisation is untouched.
        QCOMPARE(w.counts(), (QList<int>{1, 1, 1, 1, 1, 1}));
        QCOMPARE(w.count(QStringLiteral("select count(*) from Years where ID_ORG = 102")), 1);
    }

    void addYearCopiesRequisitesOrChangesNothing_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("failing");
        QTest::newRow("copy") << true << false;
        QTest::newRow("no copy") << false << false;
        QTest::newRow("copy fails") << true << true;
    }
    void addYearCopiesRequisitesOrChangesNothing()
    {
        QFETCH(bool, copy);
        QFETCH(bool, failing);
        Work w;
        YearRepository years(w.db);
        // exists is keyed by organisation and calendar year, not by year id: 2022 exists only for
        // 101.
        QVERIFY(years.exists(101, 2022));
        QVERIFY(!years.exists(102, 2022));
        if (failing) {
            // Only updates of Years are blocked, so the "copy fails" row (copy true) fails once
            // the new year is updated, and the 2024 insert must be gone as well.
            w.failOn(QStringLiteral("Years"), QStringLiteral("before update"));
            QVERIFY_THROWS_EXCEPTION(DbError, years.add(101, 2024, copy));
            QVERIFY(!years.exists(101, 2024));
            return;
        }
        const QVariant id = years.add(101, 2024, copy);
        QCOMPARE(id, w.db.scalar(QStringLiteral("select \"_ID_YEAR\" from Years where ID_ORG = 101 and \"YEAR\" = 2024")));
        const std::optional<YearRequisites> r = years.requisites(id.toInt());
        QVERIFY(r);
        // With copy, the values come from organisation 101's seed row; the numeric index 603000
        // reads back as the text "603000".
        QCOMPARE(r->okpo, copy ? QStringLiteral("123") : QString());
        QCOMPARE(r->director, copy ? QStringLiteral("Орлов") : QString());
        QCOMPARE(r->index, copy ? QStringLiteral("603000") : QString());
        // NULL organisation texts arrive as empty texts, not NULL.
        QCOMPARE(w.db.scalar(QStringLiteral("select OKVED from Years where \"_ID_YEAR\" = ?"), {id}).isNull(), !copy);
    }

    void yearDeleteCascadesOrChangesNothing_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("whole cascade") << false;
        QTest::newRow("last statement fails") << true;
    }
    void yearDeleteCascadesOrChangesNothing()
    {
        QFETCH(bool, failing);
        Work w;
        const QList<int> before = w.counts();
        if (failing) {
            w.failOn(QStringLiteral("Years"), QStringLiteral("before delete"));
            // The trigger blocks the year row's delete, so the already deleted dependent rows of
            // year 11 must come back.
            QVERIFY_THROWS_EXCEPTION(DbError, YearRepository(w.db).remove(11));
            QCOMPARE(w.counts(), before);
            return;
        }
        YearRepository(w.db).remove(11);
        // Worked: deleting year 11 drops it, quarterly 100 and object 100; annual 100 hangs on
        // year 10 and stays, so {2,3,2,2,2,1} becomes {2,2,2,1,1,1}.
        QCOMPARE(w.counts(), (QList<int>{2, 2, 2, 1, 1, 1}));
        QCOMPARE(w.count(QStringLiteral("select count(*) from \"2TP\" where ID_YEAR = 10")), 1);
    }

    void yearRequisitesBurialObjectsAndList()
    {
        Work w;
        YearRepository years(w.db);
        YearRequisites r;
        // An apostrophe in the address checks that texts with quotes are written intact.
        r.address = QStringLiteral("д. О'Нил");
        // A non-numeric index is not rejected; it is stored as 0, as checked below.
        r.index = QStringLiteral("x");
        r.office = QStringLiteral("УРПН");
        years.updateRequisites(10, r);
        const QString read = QStringLiteral("select %1 from Years where \"_ID_YEAR\" = 10");
        QCOMPARE(w.db.scalar(read.arg(QStringLiteral("ADDJ_INDEX"))).toLongLong(), 0); // not a number
        // The phone was never set, yet it is stored as an empty text, not NULL.
        QVERIFY(!w.db.scalar(read.arg(QStringLiteral("PHONENUMBER"))).isNull());
        QVERIFY(w.db.scalar(read.arg(QStringLiteral("DOCUMENTDATE"))).isNull());
        r.documentDate = QDate(2023, 12, 31);
        years.updateRequisites(10, r);
        const YearRequisites back = *years.requisites(10);
        QCOMPARE(back.address, r.address);
        QCOMPARE(back.office, r.office);
        QCOMPARE(back.documentDate, r.documentDate);

        // The three values map to number, numberNotStandard and area; the empty middle one must
        // read back unset.
        years.updateBurialObjects(10, {3.0, std::nullopt, 1.5});
        KeyedListModel list(w.db, QStringLiteral("_ID_YEAR"), QStringLiteral("YEAR"));
        // Organisation 101 has years 10 and 11, so two rows; row 0 is year 10, whose burial
        // objects were just written.
        years.openList(list, 101);
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.keyAt(0).toInt(), 10);
        // burialObjectsFromRecord reads the three values from the list's own record, not through
        // requisites.
        const BurialObjects b = burialObjectsFromRecord(list.record(0));
        QCOMPARE(b.number, std::optional<double>(3.0));
        QVERIFY(!b.numberNotStandard);
        QCOMPARE(b.area, std::optional<double>(1.5));
    }
};

QTEST_GUILESS_MAIN(TestOrgYearRepository)

#include "tst_orgyearrepository.moc"
