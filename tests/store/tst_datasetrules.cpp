/*
 * Checks the rules of the own-waste model, reached as the data module's DataSetGarb, and of
 * Registry, each on a fresh work database. WorkBase creates the database, opens the module's
 * connection, inserts two organisations and installs the model's callbacks for the current
 * organisation and the change setting. Tests insert rows with raw SQL, open the model for kOrg,
 * edit through setValue or setData and save with submitRow or by moving the current row. They then
 * read the results back with SQL and generator values. The rules covered are key assignment for
 * new rows only, default values, the danger-class lock driven by the FKKO code and the setting,
 * write-through on row change and delete, and FILES keys.
 */
#include "store/ownwastemodel.h"
#include "store/registry.h"
#include "store/tdm.h"
#include "support/dbfixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;

namespace {
// The organisation the model is opened for; kOrg + 1 also exists, so a row can be saved under a
// second organisation.
const int kOrg = 7;

/// A work database with the data module's work connection open on it.
struct WorkBase
{
    WorkBase()
    {
        f.createWork();
        dm = std::make_unique<TDM>(f.dir.path());
        dm->ConnectionData.open(f.path(TDM::kWorkFile));
        // Own wastes are written only under an organisation that exists.
        for (const int org : {kOrg, kOrg + 1})
            dm->ConnectionData.exec(QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (?, ?)"),
                                    {org, QStringLiteral("Организация %1").arg(org)});
        // The model asks for the current organisation through this callback; here it is always
        // kOrg.
        garb().setCurrentOrg([] { return kOrg; });
        // Captures this so a test can change enableChangeNotZero after construction and the model
        // sees the new value the next time it recomputes the lock.
        garb().setEnableChangeNotZero([this] { return enableChangeNotZero; });
    }

    OwnWasteModel &garb() { return dm->DataSetGarb; }

    int generator(const QString &name)
    {
        // gen_id with step 0 reads the generator's current value without advancing it, so the
        // reads themselves leave the counts unchanged.
        return dm->ConnectionData.scalar(QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(name)).toInt();
    }

    // Writes straight to GARBAGE with an explicit key, bypassing the model and its generator; the
    // row always belongs to kOrg and has danger class 3 unless told otherwise.
    void addOwnWaste(int id, const QVariant &fkko, int classDanger = 3)
    {
        dm->ConnectionData.exec(
            QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, ?, ?)"),
            {id, kOrg, fkko, QStringLiteral("Отход %1").arg(id), classDanger});
    }

    // Returns ID_ORG, CLASS_DANGER and NAME in that order, or an empty list when no row has the
    // key.
    QVariantList ownWasteRow(int id)
    {
        QSqlQuery q = dm->ConnectionData.exec(
            QStringLiteral("select ID_ORG, CLASS_DANGER, NAME from GARBAGE where \"_ID_GARBAGE\" = ?"), {id});
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2)};
    }

    // Finds the model row holding a key by linear search and returns -1 if none does; the tests
    // don't rely on the model's row order.
    int rowOf(int id)
    {
        for (int r = 0; r < garb().rowCount(); ++r)
            if (garb().value(r, OwnWasteModel::kKeyField).toInt() == id)
                return r;
        return -1;
    }

    DbFixture f;
    std::unique_ptr<TDM> dm;
    bool enableChangeNotZero = false;
};
} // namespace

class TestDatasetRules : public QObject
{
    Q_OBJECT

private slots:
    void newOwnWasteRowsGetIdentifierAndDefaults_data()
    {
        QTest::addColumn<QVariant>("classDanger");
        QTest::addColumn<QVariant>("org");
        QTest::addColumn<int>("savedClass");
        QTest::addColumn<int>("savedOrg");
        // With nothing set, the saved row gets class 0 and the organisation from the
        // current-organisation callback.
        QTest::newRow("nothing given") << QVariant() << QVariant() << 0 << kOrg;
        QTest::newRow("class and org given") << QVariant(4) << QVariant(kOrg + 1) << 4 << kOrg + 1;
    }
    void newOwnWasteRowsGetIdentifierAndDefaults()
    {
        QFETCH(QVariant, classDanger);
        QFETCH(QVariant, org);
        QFETCH(int, savedClass);
        QFETCH(int, savedOrg);
        WorkBase b;
        b.garb().open(kOrg);
        const int before = b.generator(QStringLiteral("GEN_ID_GARBAGE"));

        // Two rows, so consecutive keys can be checked.
        for (int i = 1; i <= 2; ++i) {
            const int row = b.garb().appendRow();
            // A new row has no key until it is saved.
            QVERIFY(b.garb().value(row, OwnWasteModel::kKeyField).isNull());
            QVERIFY(b.garb().setValue(row, QStringLiteral("NAME"), QStringLiteral("Новый %1").arg(i)));
            if (classDanger.isValid())
                QVERIFY(b.garb().setValue(row, QStringLiteral("CLASS_DANGER"), classDanger));
            if (org.isValid())
                QVERIFY(b.garb().setValue(row, QStringLiteral("ID_ORG"), org));
            b.garb().submitRow(row);

            // Consecutive identifiers: one generator step per saved new row.
            const int id = before + i;
            // For example, with the generator at 10 before the loop, the rows get keys 11 and 12.
            QCOMPARE(b.garb().value(row, OwnWasteModel::kKeyField).toInt(), id);
            QCOMPARE(b.garb().value(row, QStringLiteral("CLASS_DANGER")).toInt(), savedClass);
            QCOMPARE(b.garb().value(row, QStringLiteral("ID_ORG")).toInt(), savedOrg);
            // The saved database row must match the model row.
            QCOMPARE(b.ownWasteRow(id), (QVariantList{savedOrg, savedClass, QStringLiteral("Новый %1").arg(i)}));
        }
        // The generator advanced exactly once per saved row.
        QCOMPARE(b.generator(QStringLiteral("GEN_ID_GARBAGE")), before + 2);
    }

    void existingOwnWasteRowKeepsItsIdentifier()
    {
        WorkBase b;
        b.addOwnWaste(100, QStringLiteral("12345670"));
        b.garb().open(kOrg);
        const int before = b.generator(QStringLiteral("GEN_ID_GARBAGE"));
        QVERIFY(b.garb().setValue(0, QStringLiteral("NAME"), QStringLiteral("Переименован")));
        b.garb().submitRow(0);
        QCOMPARE(b.garb().value(0, OwnWasteModel::kKeyField).toInt(), 100);
        QCOMPARE(b.ownWasteRow(100), (QVariantList{kOrg, 3, QStringLiteral("Переименован")}));
        // Saving an existing row neither draws a key nor inserts; the count of 1 shows it was
        // updated in place.
        QCOMPARE(b.generator(QStringLiteral("GEN_ID_GARBAGE")), before);
        QCOMPARE(b.dm->ConnectionData.scalar(QStringLiteral("select count(*) from GARBAGE")).toInt(), 1);
    }

    void dangerClassLock_data()
    {
        QTest::addColumn<QVariant>("fkko");
        QTest::addColumn<bool>("enableChangeNotZero");
        QTest::addColumn<bool>("editable");
        // A null string value is stored as SQL NULL, which is a different case from the empty
        // string below.
        const QVariant none = QVariant(QMetaType::fromType<QString>());
        QTest::newRow("ends in 0") << QVariant(QStringLiteral("73310001720")) << false << true;
        QTest::newRow("ends in 5") << QVariant(QStringLiteral("73310001725")) << false << false;
        QTest::newRow("ends in 5, setting on") << QVariant(QStringLiteral("73310001725")) << true << true;
        QTest::newRow("no code") << none << false << true;
        QTest::newRow("empty code") << QVariant(QString(QLatin1String(""))) << false << false;
        QTest::newRow("empty code, setting on") << QVariant(QString(QLatin1String(""))) << true << true;
    }
    void dangerClassLock()
    {
        QFETCH(QVariant, fkko);
        QFETCH(bool, enableChangeNotZero);
        QFETCH(bool, editable);
        WorkBase b;
        b.enableChangeNotZero = enableChangeNotZero;
        // Its code ends in 5, so while it is current the class is editable only when the setting
        // is on.
        b.addOwnWaste(1, QStringLiteral("99999995")); // locked unless the setting is on
        b.addOwnWaste(2, fkko);
        b.garb().open(kOrg);
        const int row = b.rowOf(2);
        const int other = b.rowOf(1);
        b.garb().setCurrentRow(other);
        // The lock tracks the current row and is checked here before the tested row becomes
        // current.
        QCOMPARE(b.garb().isClassDangerEditable(), enableChangeNotZero);

        // After moving onto the row.
        b.garb().setCurrentRow(row);
        QCOMPARE(b.garb().isClassDangerEditable(), editable);
        const QModelIndex cls = b.garb().index(row, b.garb().fieldIndex(QStringLiteral("CLASS_DANGER")));
        QCOMPARE(bool(b.garb().flags(cls) & Qt::ItemIsEditable), editable);
        // A refused setData leaves the class at 3, the value addOwnWaste wrote.
        QCOMPARE(b.garb().setData(cls, 1), editable);
        QCOMPARE(b.garb().data(cls).toInt(), editable ? 1 : 3);

        // After saving it.
        QVERIFY(b.garb().setValue(row, QStringLiteral("NAME"), QStringLiteral("Сохранен")));
        b.garb().submitRow(row);
        QCOMPARE(b.garb().isClassDangerEditable(), editable);
        // Element 1 is CLASS_DANGER, so the stored value must agree with what the model accepted.
        QCOMPARE(b.ownWasteRow(2).value(1).toInt(), editable ? 1 : 3);
    }

    void lockFollowsTheCodeOnlyOnceTheRowIsSaved()
    {
        WorkBase b;
        b.addOwnWaste(1, QVariant(QMetaType::fromType<QString>()));
        b.garb().open(kOrg);
        // A row with no code starts unlocked.
        QVERIFY(b.garb().isClassDangerEditable());
        QVERIFY(b.garb().setValue(0, QStringLiteral("FKKO"), QStringLiteral("73310001725")));
        // Editing FKKO alone doesn't change the lock; only saving the row does.
        QVERIFY(b.garb().isClassDangerEditable());
        b.garb().submitRow(0);
        QVERIFY(!b.garb().isClassDangerEditable());
        // Once locked, setValue on the class is refused too.
        QVERIFY(!b.garb().setValue(0, QStringLiteral("CLASS_DANGER"), 1));
        // The setting is read at every recomputation.
        b.enableChangeNotZero = true;
        // Reopening makes the model recompute the lock with the setting now on.
        b.garb().open(kOrg);
        QVERIFY(b.garb().isClassDangerEditable());
    }

    void modelWritesThroughAndPassesTheTester()
    {
        WorkBase b;
        b.addOwnWaste(1, QStringLiteral("11111110"));
        b.addOwnWaste(2, QStringLiteral("22222220"));
        // The tester is attached before open, so it also checks the signals the model sends while
        // loading.
        QAbstractItemModelTester tester(&b.garb(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        b.garb().open(kOrg);
        QCOMPARE(b.garb().rowCount(), 2);
        QCOMPARE(b.garb().headerData(b.garb().fieldIndex(QStringLiteral("FKKO")), Qt::Horizontal).toString(),
                 QStringLiteral("FKKO"));
        // The key field cannot be written through the model.
        QVERIFY(!b.garb().setValue(0, OwnWasteModel::kKeyField, 50));

        // A changed row is saved when the current row leaves it; a new
        // untouched row is dropped when left.
        b.garb().setCurrentRow(b.rowOf(1));
        QVERIFY(b.garb().setValue(b.rowOf(1), QStringLiteral("NAME"), QStringLiteral("Изменен")));
        // Appending moves the current row to the new row, index 2 after the two loaded rows, which
        // saves the edited row 1.
        QCOMPARE(b.garb().appendRow(), 2);
        QCOMPARE(b.ownWasteRow(1).value(2).toString(), QStringLiteral("Изменен"));
        QCOMPARE(b.garb().rowCount(), 3);
        b.garb().setCurrentRow(0);
        // Leaving the untouched new row drops it, so the count returns to 2.
        QCOMPARE(b.garb().rowCount(), 2);

        // Deleting the current row removes it from the base at once; the
        // next row becomes current.
        b.garb().setCurrentRow(b.rowOf(1));
        const int removed = b.garb().currentRow();
        // The delete reaches the database at once; the count below is read with SQL, not from the
        // model.
        QVERIFY(b.garb().removeRows(removed, 1));
        QCOMPARE(b.garb().rowCount(), 1);
        // Row 0 is the only row left, so it becomes current.
        QCOMPARE(b.garb().currentRow(), 0);
        QCOMPARE(b.dm->ConnectionData.scalar(QStringLiteral("select count(*) from GARBAGE")).toInt(), 1);
        QVERIFY(b.ownWasteRow(1).isEmpty());

        b.garb().close();
        // Closing empties the model.
        QCOMPARE(b.garb().rowCount(), 0);
    }

    void filesRowsGetIdentifiersOnlyWhenNew()
    {
        WorkBase b;
        const int before = b.generator(QStringLiteral("GEN_ID_FILES"));
        const int rows = b.dm->ConnectionData.scalar(QStringLiteral("select count(*) from FILES")).toInt();
        Registry registry(*b.dm);
        // With no id set, insert draws one from GEN_ID_FILES, returns it and also stores it in the
        // record's id.
        RegisteredFile fresh{std::nullopt, QStringLiteral("2TP_SERVICE.FDB"), std::nullopt, QStringLiteral("1.0")};
        QCOMPARE(registry.insert(fresh), before + 1);
        QCOMPARE(*fresh.id, before + 1);

        RegisteredFile second{std::nullopt, QStringLiteral("help.pdf"), std::nullopt, std::nullopt};
        QCOMPARE(registry.insert(second), before + 2);

        fresh.version = QStringLiteral("2.0");
        // Update keeps the existing id: the generator stays at before + 2 and the row with that id
        // gets the new version.
        registry.update(fresh);
        QCOMPARE(b.generator(QStringLiteral("GEN_ID_FILES")), before + 2);
        QCOMPARE(b.dm->ConnectionData
                     .scalar(QStringLiteral("select VERSION from FILES where \"_ID_FILE\" = ?"), {before + 1})
                     .toString(),
                 QStringLiteral("2.0"));
        // Counted against the earlier total because FILES is not empty when the work database is
        // created.
        QCOMPARE(b.dm->ConnectionData.scalar(QStringLiteral("select count(*) from FILES")).toInt(), rows + 2);
    }
};

QTEST_GUILESS_MAIN(TestDatasetRules)
#include "tst_datasetrules.moc"
