/*
 * Tests the disposal-object repository against a database built by the TablesWorld fixture.
 * Objects are added, listed per year and quarter, updated, removed and copied to the next quarter,
 * and quarterly rows that point at them are written and read with plain SQL. ObjectsWorld adds
 * small helpers to the fixture and shares its database handle and its org and year ids. Each test
 * builds its state through the repository, then checks it both through the repository and through
 * direct queries. The last test makes the database refuse one statement partway through a change
 * and checks that no part of that change remains and no transaction stays open.
 */
#include "store/disposalobjectrepository.h"
#include "store/tdm.h"
#include "tables/tablesworld.h"

#include <QtTest>

using namespace norva;

namespace {

// Fixture that extends TablesWorld with a repository and helpers. Every helper works in the
// fixture's year unless a test passes otherYear.
struct ObjectsWorld : norva::test::TablesWorld
{
    // Built on the fixture's data module. Base classes are constructed before members, so dm
    // already exists when this initialiser runs.
    DisposalObjectRepository repo{*dm};

    // Builds an object in the fixture's year with the given quarter and flags switched on. It
    // returns what repo.add returns, which the tests expect to carry the new id.
    DisposalObject add(const QString &name, int quarter = 1, std::initializer_list<ObjectFlag> on = {})
    {
        DisposalObject o;
        o.name = name;
        o.yearId = year;
        o.quarter = quarter;
        for (ObjectFlag f : on)
            o.setFlag(f, true);
        return repo.add(o);
    }

    /// A quarterly row of quarter 1 on object \a object (null for none); returns its id.
    int row(const QVariant &object)
    {
        // A null object is bound as a typed null int, so ID_OBJECTNV is stored as SQL NULL rather
        // than an untyped value. The FKKO code and the quarter are fixed because no test reads
        // them.
        db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, FKKO, ID_OBJECTNV) "
                                 "values (?, ?, 1, '12345678904', ?)"),
                  {org, year, object.isNull() ? QVariant(QMetaType::fromType<int>()) : object});
        // Treats the largest id as the row just inserted. This holds only while ids grow and
        // nothing else writes to the table during the test.
        return db().scalar(QStringLiteral("select max(\"_ID_2TPQ\") from \"2TP_QUARTERS\"")).toInt();
    }
    QVariant objectOfRow(int id)
    {
        // Returns the raw column value, which is null once the row no longer points at an object.
        return db().scalar(QStringLiteral("select ID_OBJECTNV from \"2TP_QUARTERS\" where \"_ID_2TPQ\" = ?"), {id});
    }
    QStringList names(int quarter)
    {
        QStringList n;
        // Keeps the order that repo.objects gives, because the tests compare whole lists.
        for (const DisposalObject &o : repo.objects(year, quarter))
            n << o.name;
        return n;
    }

    /// Statements of \a kind on ObjectsNV that meet \a condition fail from now on.
    void refuse(const QString &kind, const QString &condition = QStringLiteral("1 = 1"))
    {
        // Both the exception and the trigger have fixed names, so this can be called only once per
        // world.
        db().exec(QStringLiteral("CREATE EXCEPTION NORVA_REFUSED 'refused'"));
        // kind is the trigger event, such as DELETE or INSERT. condition is pasted into the
        // trigger body as SQL and may refer to NEW or OLD.
        db().exec(QStringLiteral("CREATE TRIGGER NORVA_REFUSE FOR ObjectsNV ACTIVE BEFORE %1 POSITION 9 AS "
                                 "BEGIN IF (%2) THEN EXCEPTION NORVA_REFUSED; END")
                      .arg(kind, condition));
    }
};

} // namespace

class TestDisposalObjectRepository : public QObject
{
    Q_OBJECT

private slots:
    void objectsRoundTripWithNameAndFlags()
    {
        ObjectsWorld w;
        const DisposalObject a = w.add(QStringLiteral("Полигон ТБО"), 1, {ObjectFlag::OwnBurial, ObjectFlag::Using});
        const DisposalObject b = w.add(QStringLiteral("Шламонакопитель"));
        // A quarter-2 object that must not appear in the quarter-1 listing below.
        w.add(QStringLiteral("Другой квартал"), 2);
        // Both ids are set and distinct.
        QVERIFY(a.id && b.id && *a.id != *b.id);

        // The listing follows insertion order, so a comes first and b second.
        QVector<DisposalObject> read = w.repo.objects(w.year, 1);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).id, a.id);
        QCOMPARE(read.at(0).name, QStringLiteral("Полигон ТБО"));
        QCOMPARE(read.at(0).flags, a.flags);
        // b was added with no flags.
        QVERIFY(!read.at(1).flag(ObjectFlag::OwnBurial));
        // The domain's one-character values.
        QCOMPARE(w.db().scalar(QStringLiteral("select ISOWNBURIAL || ISOWNSTORAGE from ObjectsNV where \"_ID_OBJECTNV\" = ?"),
                               {*a.id}).toString(),
                 QStringLiteral("TF"));

        // The update is found by the id carried in the object read back. Only the name and the
        // flags change.
        DisposalObject renamed = read.at(1);
        renamed.name = QStringLiteral("Шламохранилище № 2");
        renamed.setFlag(ObjectFlag::OtherStorage, true);
        w.repo.update(renamed);
        read = w.repo.objects(w.year, 1);
        QCOMPARE(read.at(1).name, renamed.name);
        QCOMPARE(read.at(1).flags, renamed.flags);
        // Updating b leaves a unchanged.
        QCOMPARE(read.at(0).name, QStringLiteral("Полигон ТБО"));
    }

    void deletingAnObjectLeavesItsRowsWithoutOne()
    {
        ObjectsWorld w;
        const int gone = *w.add(QStringLiteral("Полигон")).id;
        const int kept = *w.add(QStringLiteral("Карьер")).id;
        // Two rows point at the object to be removed, and one row points at the kept object.
        const int r1 = w.row(gone);
        const int r2 = w.row(gone);
        const int r3 = w.row(kept);
        QCOMPARE(w.repo.rowsOn(gone), 2);
        QCOMPARE(w.repo.rowsOn(kept), 1);

        // Removing the object detaches its rows by setting their object to null rather than
        // deleting them. The kept object's row still points at it.
        w.repo.remove(gone);
        QCOMPARE(w.names(1), QStringList{QStringLiteral("Карьер")});
        QVERIFY(w.objectOfRow(r1).isNull());
        QVERIFY(w.objectOfRow(r2).isNull());
        QCOMPARE(w.objectOfRow(r3).toInt(), kept);
        // No row refers to the removed id any more.
        QCOMPARE(w.repo.rowsOn(gone), 0);
    }

    void copyingToTheNextQuarterSkipsNamesItHas()
    {
        ObjectsWorld w;
        w.add(QStringLiteral("Полигон"), 1, {ObjectFlag::OwnBurial});
        w.add(QStringLiteral("Карьер"), 1, {ObjectFlag::Storage});
        // Differs from "Полигон" only in blanks and case, yet still blocks that object from being
        // copied. Only "Карьер" is copied, which gives the count of 1.
        w.add(QStringLiteral(" полигон "), 2);
        w.add(QStringLiteral("Склад"), 3);

        // Returns the number of objects copied into quarter 2.
        QCOMPARE(w.repo.copyToNextQuarter(w.year, 1), 1);
        QCOMPARE(w.names(2), (QStringList{QStringLiteral(" полигон "), QStringLiteral("Карьер")}));
        // The copy is listed after the existing object, keeps the Storage flag and takes quarter
        // 2.
        const DisposalObject copy = w.repo.objects(w.year, 2).at(1);
        QVERIFY(copy.flag(ObjectFlag::Storage));
        QCOMPARE(copy.quarter, 2);
        QCOMPARE(w.names(1).size(), 2); // the source stays
        // A second copy finds both names already present in quarter 2 and copies nothing.
        QCOMPARE(w.repo.copyToNextQuarter(w.year, 1), 0);

        QCOMPARE(w.repo.copyToNextQuarter(w.year, 3), 1);
        QCOMPARE(w.names(4), QStringList{QStringLiteral("Склад")});
        // Quarter 4 has no next quarter in the year.
        QCOMPARE(w.repo.copyToNextQuarter(w.year, 4), 0); // the year ends there
        // Copying never writes into another year.
        QVERIFY(w.repo.objects(w.otherYear, 1).isEmpty());
    }

    // A change of several statements that fails half-way leaves everything as it was.
    void failedChangeLeavesTheDataAsItWas_data()
    {
        QTest::addColumn<QString>("change");
        // Rows are detached first, then the object's DELETE is refused. The row must get its
        // reference back.
        QTest::newRow("delete: the object refused after its rows were moved") << QStringLiteral("remove");
        // The copy of "А" is inserted first. Then the insert of "Б" is refused, so the rollback
        // must also remove "А" from quarter 2.
        QTest::newRow("copy: the second object refused") << QStringLiteral("copy");
    }
    void failedChangeLeavesTheDataAsItWas()
    {
        QFETCH(QString, change);
        ObjectsWorld w;
        const int first = *w.add(QStringLiteral("А")).id;
        w.add(QStringLiteral("Б"));
        const int row = w.row(first);
        if (change == QLatin1String("remove")) {
            w.refuse(QStringLiteral("DELETE"));
            QVERIFY_THROWS_EXCEPTION(DbError, w.repo.remove(first));
        } else {
            w.refuse(QStringLiteral("INSERT"), QStringLiteral("NEW.NAMENV = 'Б'"));
            QVERIFY_THROWS_EXCEPTION(DbError, w.repo.copyToNextQuarter(w.year, 1));
        }
        // The exception path ends the transaction instead of leaving it open.
        QVERIFY(!w.db().inTransaction());
        QCOMPARE(w.objectOfRow(row).toInt(), first);
        QCOMPARE(w.names(1), (QStringList{QStringLiteral("А"), QStringLiteral("Б")}));
        QVERIFY(w.names(2).isEmpty());
    }
};

QTEST_MAIN(TestDisposalObjectRepository)
#include "tst_disposalobjectrepository.moc"
