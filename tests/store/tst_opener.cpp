/*
 * Tests BaseOpener, which connects the work and service database pair in a folder through TDM. It
 * upgrades an older work schema with SchemaMigrator, records versions in the work file's FILES
 * table, swaps in a new service file and renames a new help document into place. Each test builds
 * files with DbFixture, spoils or alters them, calls open() or serviceSwap() alone, and checks the
 * OpenResult status, failing file, error kind and versions. It then reopens the files directly to
 * see what was really written. Several tests check that a failed upgrade or connection leaves data
 * unchanged and that a backup copy is made before an upgrade. compareVersions and upgradeCopyPath
 * are tested as plain functions.
 */
#include "store/migrations.h"
#include "store/opener.h"
#include "store/registry.h"
#include "support/dbfixture.h"

#include <QProcess>
#include <QSettings>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;

class TestOpener : public QObject
{
    Q_OBJECT

    static QStringList columns(DbFixture &f, const QString &table)
    {
        // Opens its own connection under a random name, so it never clashes with a named
        // connection the test still holds. Field names in the system table are padded with blanks,
        // so each one is trimmed before comparing.
        Database db(QUuid::createUuid().toString());
        db.open(f.path(TDM::kWorkFile));
        QStringList names;
        QSqlQuery q = db.exec(QStringLiteral(
            "select rdb$field_name from rdb$relation_fields where rdb$relation_name = ?"), {table});
        while (q.next())
            names << q.value(0).toString().trimmed();
        return names;
    }

private slots:
    void goodPairOpensAndRecordsVersions()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        TDM dm(f.dir.path());
        // A fresh work and service pair needs no upgrade and opens both connections.
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, OpenResult::Status::Ok);
        QVERIFY(dm.ConnectionData.isOpen());
        QVERIFY(dm.ConnectionService.isOpen());
        // The catalogue version is the one the service fixture writes by default.
        QCOMPARE(r.catalogueVersion, QStringLiteral("2026.3.25.1"));
        QCOMPARE(r.executableVersion, QStringLiteral(NORVA_VERSION));
        // On success the opener stores the service file's catalogue version in FILES under the
        // service file's name.
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral(
                     "select VERSION from FILES where FILENAME = '2TP_SERVICE.FDB'"))),
                 QStringLiteral("2026.3.25.1"));
        // It also stores the build's own version under kExecutableName.
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral("select VERSION from FILES where FILENAME = ?"),
                                                 {BaseOpener::kExecutableName})),
                 QStringLiteral(NORVA_VERSION));
    }

    void badFilesAreReported_data()
    {
        // broken names the spoilt file, how names the way it is spoilt, kind is the DbError kind
        // expected, and folder says whether the reported path should be a folder.
        QTest::addColumn<QString>("broken");   // which file is spoilt
        QTest::addColumn<QString>("how");
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<bool>("folder");
        using K = DbError::Kind;
        // Rows are grouped by outcome. An absent file gives Missing. An empty file, filler bytes,
        // a folder or an overwritten header give NotADatabase. A damaged, truncated or flagged
        // real database gives Corrupt.
        QTest::newRow("work missing") << TDM::kWorkFile << "missing" << K::Missing << false;
        QTest::newRow("service missing") << TDM::kServiceFile << "missing" << K::Missing << false;
        QTest::newRow("work empty") << TDM::kWorkFile << "empty" << K::NotADatabase << false;
        QTest::newRow("work garbage") << TDM::kWorkFile << "garbage" << K::NotADatabase << false;
        QTest::newRow("service garbage") << TDM::kServiceFile << "garbage" << K::NotADatabase << false;
        QTest::newRow("work is a folder") << TDM::kWorkFile << "folder" << K::NotADatabase << true;
        QTest::newRow("work header overwritten") << TDM::kWorkFile << "header" << K::NotADatabase << false;
        QTest::newRow("work page damaged") << TDM::kWorkFile << "damaged" << K::Corrupt << false;
        QTest::newRow("work cut short") << TDM::kWorkFile << "cut" << K::Corrupt << false;
        QTest::newRow("work header flags damaged") << TDM::kWorkFile << "flags" << K::Corrupt << false;
    }
    void badFilesAreReported()
    {
        QFETCH(QString, broken);
        QFETCH(QString, how);
        QFETCH(DbError::Kind, kind);
        QFETCH(bool, folder);
        DbFixture f;
        f.createWork();
        f.createService();
        // The file is removed in every case. "missing" just leaves it absent, and every other case
        // writes or rebuilds it below.
        QFile::remove(f.path(broken));
        if (how == QLatin1String("empty"))
            f.writeFile(broken, QByteArray());
        else if (how == QLatin1String("garbage"))
            f.writeFile(broken, QByteArray(20000, 'x'));
        else if (how == QLatin1String("folder"))
            QDir(f.dir.path()).mkdir(broken);
        else if (how == QLatin1String("header") || how == QLatin1String("damaged")) {
            // A real database with its header page, or a page the engine
            // reads while attaching (page 3 of 8192 bytes), overwritten.
            f.createWork();
            QFile file(f.path(broken));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Writes 1024 filler bytes, either at the start of the file or at the start of page 3
            // when pages are 8192 bytes long.
            QVERIFY(file.seek(how == QLatin1String("header") ? 0 : 3 * 8192));
            file.write(QByteArray(1024, '\x5a'));
        } else if (how == QLatin1String("cut")) {
            // Only the first three pages of a real database are left.
            f.createWork();
            // Leaves 3 × 8192 = 24576 bytes.
            QVERIFY(QFile::resize(f.path(broken), 3 * 8192));
        } else if (how == QLatin1String("flags")) {
            // The header page's flags byte marks the page as encrypted.
            f.createWork();
            QFile file(f.path(broken));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(1));
            file.write(QByteArray(1, '\x80'));
        }
        TDM dm(f.dir.path());
        const OpenResult r = BaseOpener(dm).open();
        // Every kind of damage is reported as a connection failure, not as an exception.
        QCOMPARE(r.status, OpenResult::Status::ConnectFailed);
        QCOMPARE(r.failedFile, broken);
        // The full path is reported alongside the bare file name.
        QCOMPARE(r.failedPath, f.path(broken));
        QCOMPARE(r.errorKind, kind);
        QCOMPARE(r.failedPathIsFolder, folder);
        // No .new service file exists, so no swap takes place.
        QVERIFY(!r.serviceSwapped);
        // The work connection stays open when only the service file is bad.
        QCOMPARE(dm.ConnectionData.isOpen(), broken == TDM::kServiceFile);
    }

    void secondCopyIsReportedAndNothingIsHarmed()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        // This row is checked again at the end to show the failed open changed nothing.
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        // Another process holds the work file through the embedded engine.
        QProcess other;
        // The command-line tool opens the file itself, so it holds the file while it runs.
        other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), f.path(TDM::kWorkFile)});
        QVERIFY(other.waitForStarted());
        other.write("select count(*) from rdb$database;\n");
        // Waits until the tool has answered a query, which proves it holds the file, or has
        // exited. Without this wait, the open below could run before the file is taken.
        QTRY_VERIFY_WITH_TIMEOUT(other.bytesAvailable() > 0 || other.state() != QProcess::Running, 10000);

        {
            // Scoped, so this TDM and its connections are gone before the other process is told to
            // quit.
            TDM dm(f.dir.path());
            const OpenResult r = BaseOpener(dm).open();
            QCOMPARE(r.status, OpenResult::Status::ConnectFailed);
            QCOMPARE(r.failedFile, TDM::kWorkFile);
            // The engine's text is shown if the kind is not Locked.
            QVERIFY2(r.errorKind == DbError::Kind::Locked, qPrintable(r.cause));
        }
        other.write("quit;\n");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        // The organisation inserted before the contested open is still there and has not been
        // duplicated.
        QCOMPARE(f.scalar(TDM::kWorkFile, QStringLiteral("select count(*) from Organizations")).toInt(), 1);
    }

    void upgradeFrom150AddsColumnsAndDefaults()
    {
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Старая')"));
        QVERIFY(!f.scalar(TDM::kWorkFile, QStringLiteral("select count(*) from files")).toInt());

        TDM dm(f.dir.path());
        // Opening upgrades the schema in place and returns Ok.
        QCOMPARE(BaseOpener(dm).open().status, OpenResult::Status::Ok);
        // Closed before the direct checks below open the file again.
        dm.ConnectionData.close();

        // The work file's own version row now reads 2.0.0.0.
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, QStringLiteral(
                     "select version from files where filename = '2TP_DATA.FDB'"))),
                 QStringLiteral("2.0.0.0"));
        const QStringList org = columns(f, QStringLiteral("ORGANIZATIONS"));
        for (const char *c : {"SNAME", "FINDIVID", "SEP_DIV", "REG_DATE", "ADDJ_INDEX", "ADDJ_STREET", "ORG_SCALE"})
            QVERIFY2(org.contains(QLatin1String(c)), c);
        const QStringList years = columns(f, QStringLiteral("YEARS"));
        for (const char *c : {"ADDJ_INDEX", "ADDJ_STREET", "EDOC_ID", "ROSPRIR"})
            QVERIFY2(years.contains(QLatin1String(c)), c);
        const QStringList objects = columns(f, QStringLiteral("OBJECTSNV"));
        QVERIFY(objects.contains(QStringLiteral("ISOTHERSTORAGE")));
        QVERIFY(objects.contains(QStringLiteral("ISOTHERBURIAL")));
        // The new flag column is declared on the BOOL domain, like the other flag columns.
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, QStringLiteral(
                     "select rdb$field_source from rdb$relation_fields where rdb$relation_name = 'OBJECTSNV' "
                     "and rdb$field_name = 'ISOTHERSTORAGE'"))).trimmed(),
                 QStringLiteral("BOOL"));

        Database db(QStringLiteral("check"));
        db.open(f.path(TDM::kWorkFile));
        QSqlQuery q = db.exec(QStringLiteral("select FINDIVID, SEP_DIV, ORG_SCALE, SNAME, ADDJ_INDEX from ORGANIZATIONS"));
        QVERIFY(q.next());
        // The existing row's new numeric columns are filled with 0. The text columns SNAME and
        // ADDJ_INDEX stay NULL.
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 0);
        QVERIFY(q.value(3).isNull());
        QVERIFY(q.value(4).isNull());
    }

    void upgradeIsPrecededByACopyOfTheOldFile()
    {
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Старая')"));
        // The copy is named after the work file plus the version it had before the upgrade.
        const QString copy = f.path(TDM::kWorkFile + QStringLiteral(".1.5.0.0.bak"));
        {
            TDM dm(f.dir.path());
            const OpenResult r = BaseOpener(dm).open();
            QCOMPARE(r.status, OpenResult::Status::Ok);
            // The backup path is reported in the result.
            QCOMPARE(r.upgradeCopy, copy);
        }
        // The copy is the database as it was: no registry row, no new columns.
        QCOMPARE(f.scalar(TDM::kWorkFile + QStringLiteral(".1.5.0.0.bak"),
                          QStringLiteral("select count(*) from files")).toInt(), 0);
        Database old(QStringLiteral("old"));
        old.open(copy);
        QCOMPARE(textOf(old.scalar(QStringLiteral("select NAME from ORGANIZATIONS"))).trimmed(), QStringLiteral("Старая"));
        QVERIFY(!old.scalar(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = "
                                           "'ORGANIZATIONS' and rdb$field_name = 'FINDIVID'")).toInt());
        old.close();

        // A current database is copied no more.
        TDM dm(f.dir.path());
        // The file is now at the current version, so no upgrade runs and no new copy is made.
        const OpenResult again = BaseOpener(dm).open();
        QCOMPARE(again.status, OpenResult::Status::Ok);
        QVERIFY(again.upgradeCopy.isEmpty());
        // Exactly one .bak file, the first copy, is in the folder.
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("*.bak")}, QDir::Files), QStringList{QFileInfo(copy).fileName()});
    }

    void upgradeCopyNamesAreSafeAndNeverReplaced_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("name");
        // The expected names start with a placeholder "/d". The test swaps it for the temporary
        // folder.
        QTest::newRow("plain") << "1.5.0.0" << "" << "/d/2TP_DATA.FDB.1.5.0.0.bak";
        // Slashes in the version become underscores. "../../x" turns into ".._.._x" and is
        // appended after a dot, so the copy stays in the work file's folder.
        QTest::newRow("slashes do not leave the folder") << "../../x" << "" << "/d/2TP_DATA.FDB..._.._x.bak";
        // An empty version is written as "0".
        QTest::newRow("empty") << "" << "" << "/d/2TP_DATA.FDB.0.bak";
        // An existing copy is never overwritten. The next free name adds "-2" before ".bak".
        QTest::newRow("taken") << "1.5.0.0" << "2TP_DATA.FDB.1.5.0.0.bak" << "/d/2TP_DATA.FDB.1.5.0.0-2.bak";
    }
    void upgradeCopyNamesAreSafeAndNeverReplaced()
    {
        QFETCH(QString, version);
        QFETCH(QString, taken);
        QFETCH(QString, name);
        QTemporaryDir dir;
        if (!taken.isEmpty()) {
            // Creates an empty file under the taken name. The file closes when it goes out of
            // scope.
            QFile file(dir.filePath(taken));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString work = dir.filePath(TDM::kWorkFile);
        // mid(2) drops the placeholder "/d" and keeps the leading slash. For example,
        // "/d/2TP_DATA.FDB.0.bak" becomes dir.path() + "/2TP_DATA.FDB.0.bak".
        QCOMPARE(BaseOpener::upgradeCopyPath(work, version), dir.path() + name.mid(2));
    }

    void halfUpgradedCompletesAndCurrentIsUntouched_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("upgrades");
        QTest::newRow("1.5.0.0 with SNAME present") << "1.5.0.0" << true;
        QTest::newRow("2.0.0.0 with columns missing") << "2.0.0.0" << false;
        QTest::newRow("10.0.0.0 is newer, not older") << "10.0.0.0" << false;
    }
    void halfUpgradedCompletesAndCurrentIsUntouched()
    {
        QFETCH(QString, stored);
        QFETCH(bool, upgrades);
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        f.createService();
        // Simulates a run that added one column before stopping.
        f.run(TDM::kWorkFile, QStringLiteral("alter table ORGANIZATIONS add SNAME varchar(150)"));
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name, SName) values ('Полу', 'П')"));
        f.run(TDM::kWorkFile, QStringLiteral("insert into files (filename, version) values ('2TP_DATA.FDB', ?)"), {stored});

        {
            TDM dm(f.dir.path());
            // A current database with missing tables still opens; the check reports it.
            QVERIFY(BaseOpener(dm).open().status == OpenResult::Status::Ok);
        }
        const QStringList org = columns(f, QStringLiteral("ORGANIZATIONS"));
        QCOMPARE(org.contains(QStringLiteral("FINDIVID")), upgrades);
        QCOMPARE(org.contains(QStringLiteral("ORG_SCALE")), upgrades);
        QCOMPARE(columns(f, QStringLiteral("OBJECTSNV")).contains(QStringLiteral("ISOTHERBURIAL")), upgrades);
        // The hand-added SNAME keeps its value whether or not the upgrade runs.
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, QStringLiteral("select SNAME from ORGANIZATIONS"))), QStringLiteral("П"));
        if (upgrades)
            QCOMPARE(f.scalar(TDM::kWorkFile, QStringLiteral("select ORG_SCALE from ORGANIZATIONS")).toInt(), 0);
        // The stored version changes only when the upgrade ran.
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, QStringLiteral(
                     "select version from files where filename = '2TP_DATA.FDB'"))),
                 upgrades ? QStringLiteral("2.0.0.0") : stored);
    }

    // A run killed after adding the columns left them NULL with the old version
    // stored: the next run fills what is still NULL and keeps what is not.
    void columnsAddedButNotFilledAreFilledNextTime()
    {
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        f.createService();
        // Adds every column of every work migration by hand, with the same "alter table" form the
        // migrator uses, and fills nothing.
        for (const Migration &m : SchemaMigrator::workMigrations())
            for (const AddedColumn &c : m.columns)
                f.run(TDM::kWorkFile, QStringLiteral("alter table \"%1\" add \"%2\"%3").arg(c.table, c.column, c.type));
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Старая')"));
        // This row already has values in two of the new columns, and those values must survive.
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name, FINDIVID, ORG_SCALE) values ('Новая', 1, 2)"));
        f.run(TDM::kWorkFile, QStringLiteral("insert into files (filename, version) values ('2TP_DATA.FDB', '1.5.0.0')"));

        {
            TDM dm(f.dir.path());
            const OpenResult r = BaseOpener(dm).open();
            QCOMPARE(r.status, OpenResult::Status::Ok);
            QCOMPARE(r.migration.toVersion, QStringLiteral("2.0.0.0"));
        }
        const QString sql = QStringLiteral("select FINDIVID || '/' || SEP_DIV || '/' || ORG_SCALE from ORGANIZATIONS "
                                           "where NAME = ?");
        // NULLs are filled with 0. For "Новая", FINDIVID 1 and ORG_SCALE 2 are kept and only the
        // NULL SEP_DIV becomes 0, which gives "1/0/2".
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, sql, {QStringLiteral("Старая")})), QStringLiteral("0/0/0"));
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, sql, {QStringLiteral("Новая")})), QStringLiteral("1/0/2"));
    }

    void versionsCompareByNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Versions compare part by part as numbers. A part that is absent counts as 0, an empty
        // string is the oldest, and surrounding blanks are ignored.
        QTest::newRow("older") << "1.5.0.0" << "2.0.0.0" << -1;
        QTest::newRow("same") << "2.0.0.0" << "2.0.0.0" << 0;
        QTest::newRow("two digits") << "10.0.0.0" << "2.0.0.0" << 1;
        QTest::newRow("last part") << "2.0.0.10" << "2.0.0.9" << 1;
        QTest::newRow("missing parts are zero") << "2.0" << "2.0.0.0" << 0;
        QTest::newRow("empty is oldest") << "" << "1.5.0.0" << -1;
        QTest::newRow("blanks") << " 2.0.0.0" << "2.0.0.0 " << 0;
    }
    void versionsCompareByNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int forward = compareVersions(a, b);
        // Reduces any comparison result to -1, 0 or 1. The reversed call must give the opposite
        // sign.
        QCOMPARE((forward > 0) - (forward < 0), order);
        const int backward = compareVersions(b, a);
        QCOMPARE((backward > 0) - (backward < 0), -order);
    }

    void failedUpgradeChangesNothingAndIsReported()
    {
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Старая')"));
        // Any update of an organisation fails, so the first fill does.
        f.run(TDM::kWorkFile, QStringLiteral("create trigger ORG_NO_UPDATE for ORGANIZATIONS active before update "
                                             "as begin NEW.NAME = 1 / 0; end"));

        {
            TDM dm(f.dir.path());
            const OpenResult r = BaseOpener(dm).open();
            // The failure is reported as a status rather than thrown.
            QCOMPARE(r.status, OpenResult::Status::UpgradeFailed);
            QVERIFY(!r.migration.ok);
            QCOMPARE(r.migration.fromVersion, QStringLiteral("1.5.0.0"));
            // toVersion stays at the starting version because no migration step was kept.
            QCOMPARE(r.migration.toVersion, QStringLiteral("1.5.0.0"));
            // failedStep is the exact fill statement that failed, with quoted names.
            QCOMPARE(r.migration.failedStep,
                     QStringLiteral("update \"ORGANIZATIONS\" set \"FINDIVID\" = 0 where \"FINDIVID\" is null"));
            QVERIFY2(r.cause.contains(QStringLiteral("divide by zero")), qPrintable(r.cause));
            QCOMPARE(r.cause, r.migration.cause);
            // The executable's version is not recorded when the upgrade fails.
            QVERIFY(r.executableVersion.isEmpty());
            // The backup is made before the migration starts, so it exists even though the upgrade
            // failed.
            QCOMPARE(r.upgradeCopy, f.path(TDM::kWorkFile + QStringLiteral(".1.5.0.0.bak")));
            QVERIFY(QFileInfo::exists(r.upgradeCopy));
        }
        // Both the version row and the added columns are rolled back, so the file looks like it
        // did before the open.
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile, QStringLiteral(
                     "select version from files where filename = '2TP_DATA.FDB'"))),
                 QStringLiteral("1.5.0.0"));
        const QStringList org = columns(f, QStringLiteral("ORGANIZATIONS"));
        QVERIFY(!org.contains(QStringLiteral("SNAME")));
        QVERIFY(!org.contains(QStringLiteral("FINDIVID")));
        QVERIFY(!columns(f, QStringLiteral("OBJECTSNV")).contains(QStringLiteral("ISOTHERBURIAL")));

        // Once the cause is gone the whole migration runs, fills included.
        f.run(TDM::kWorkFile, QStringLiteral("drop trigger ORG_NO_UPDATE"));
        {
            TDM dm(f.dir.path());
            const OpenResult r = BaseOpener(dm).open();
            QCOMPARE(r.status, OpenResult::Status::Ok);
            QVERIFY(r.migration.ok);
            QCOMPARE(r.migration.toVersion, QStringLiteral("2.0.0.0"));
        }
        QCOMPARE(f.scalar(TDM::kWorkFile, QStringLiteral("select FINDIVID from ORGANIZATIONS")).toInt(), 0);
    }

    void migrationsRunInOrderAndStopAtTheFailedOne()
    {
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        const QVector<Migration> migrations = {
            {QStringLiteral("3.0.0.0"),
             {{QStringLiteral("YEARS"), QStringLiteral("LATER"), QStringLiteral("integer"), QString()},
              {QStringLiteral("YEARS"), QStringLiteral("BROKEN"), QStringLiteral("no_such_type"), QString()}}},
            {QStringLiteral("2.0.0.0"),
             {{QStringLiteral("YEARS"), QStringLiteral("EDOC_ID"), QStringLiteral("varchar(8)"), QString()}}},
            {QStringLiteral("1.0.0.0"),
             {{QStringLiteral("YEARS"), QStringLiteral("ANCIENT"), QStringLiteral("integer"), QString()}}},
        };
        TDM dm(f.dir.path());
        // Only the work file is opened. The migrator needs only the data connection and the
        // registry.
        dm.ConnectionData.open(f.path(TDM::kWorkFile));
        Registry registry(dm);
        // Listed newest first: the migrator still applies them oldest first.
        const MigrationResult r = SchemaMigrator(dm.ConnectionData, registry, migrations).run();
        QVERIFY(!r.ok);
        QCOMPARE(r.fromVersion, QStringLiteral("1.5.0.0"));
        QCOMPARE(r.toVersion, QStringLiteral("2.0.0.0"));
        // The failing step is the statement as built, with the type appended right after the
        // quoted column name.
        QCOMPARE(r.failedStep, QStringLiteral("alter table \"YEARS\" add \"BROKEN\"no_such_type"));
        QVERIFY(!r.cause.isEmpty());
        // The registry records the last migration that succeeded, not the one that failed.
        QCOMPARE(registry.version(QStringLiteral("2TP_DATA.FDB")), std::optional<QString>(QStringLiteral("2.0.0.0")));
        dm.ConnectionData.close();

        const QStringList years = columns(f, QStringLiteral("YEARS"));
        QVERIFY(years.contains(QStringLiteral("EDOC_ID")));
        QVERIFY(!years.contains(QStringLiteral("ANCIENT")));
        QVERIFY(!years.contains(QStringLiteral("LATER")));
    }

    void engineFailuresAfterConnectingAreStatuses_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<int>("status");
        // Without FILES, the migration's version handling fails, so this is reported as an upgrade
        // failure.
        QTest::newRow("no FILES: the upgrade fails") << TDM::kWorkFile << "FILES"
                                                     << int(OpenResult::Status::UpgradeFailed);
        // Without SERVICE_TABLE, the failure surfaces when the opener writes to the registry.
        QTest::newRow("no SERVICE_TABLE: the registry write fails") << TDM::kServiceFile << "SERVICE_TABLE"
                                                                   << int(OpenResult::Status::RegistryFailed);
    }
    void engineFailuresAfterConnectingAreStatuses()
    {
        QFETCH(QString, file);
        QFETCH(QString, drop);
        QFETCH(int, status);
        DbFixture f;
        f.createWork();
        f.createService();
        // The table name goes straight into the SQL text, because a DDL statement cannot take it
        // as a parameter.
        f.run(file, QStringLiteral("drop table %1").arg(drop));
        TDM dm(f.dir.path());
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(int(r.status), status);
        // The engine's own text names the missing table.
        QVERIFY2(r.cause.contains(drop), qPrintable(r.cause));
    }

    void missingTables_data()
    {
        QTest::addColumn<QString>("dropWork");
        QTest::addColumn<QString>("dropService");
        QTest::addColumn<int>("status");
        // The work file is checked first. When both files miss a table, only the work status is
        // given.
        QTest::newRow("work table, service fine") << "OBJECTSNV" << "" << int(OpenResult::Status::WorkTableMissing);
        QTest::newRow("both missing: only the work one counts") << "OBJECTSNV" << "OKOGU"
                                                                 << int(OpenResult::Status::WorkTableMissing);
        QTest::newRow("service table") << "" << "DANGERGROUP" << int(OpenResult::Status::ServiceTableMissing);
    }
    void missingTables()
    {
        QFETCH(QString, dropWork);
        QFETCH(QString, dropService);
        QFETCH(int, status);
        DbFixture f;
        f.createWork();
        f.createService();
        if (!dropWork.isEmpty())
            f.run(TDM::kWorkFile, QStringLiteral("drop table %1").arg(dropWork));
        if (!dropService.isEmpty())
            f.run(TDM::kServiceFile, QStringLiteral("drop table %1").arg(dropService));
        TDM dm(f.dir.path());
        QCOMPARE(int(BaseOpener(dm).open().status), status);
        // On a missing table the opener closes both connections again.
        QVERIFY(!dm.ConnectionData.isOpen());
        QVERIFY(!dm.ConnectionService.isOpen());
    }

    void serviceSwap_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("briefVersion");
        // The version in updates.ini is stored with its blanks trimmed.
        QTest::newRow("with updates.ini") << QByteArray("[2TP_Service]\nVersion=  2027.1.1.1  \n") << "2027.1.1.1";
        // With no updates.ini, or one that cannot be read, the stored service version is empty.
        QTest::newRow("without updates.ini") << QByteArray() << "";
        QTest::newRow("damaged updates.ini") << QByteArray("\x00\xff[[[=\x01\n\xfe", 10) << "";
    }
    void serviceSwap()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, briefVersion);
        DbFixture f;
        f.createWork();
        f.createService(TDM::kServiceFile, QStringLiteral("2026.3.25.1"));
        f.createService(TDM::kServiceFile + QStringLiteral(".new"), QStringLiteral("2027.1.1.1"));
        if (!ini.isEmpty())
            f.writeFile(QStringLiteral("updates.ini"), ini);

        TDM dm(f.dir.path());
        // The swap records the version in the work file's FILES table, so the work connection must
        // be open first.
        dm.ConnectionData.open(f.path(TDM::kWorkFile));
        BaseOpener opener(dm);
        opener.serviceSwap();
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral(
                     "select VERSION from FILES where FILENAME = '2TP_SERVICE.FDB'"))),
                 briefVersion);
        // The .new file becomes the current file, and the previous current file is kept as .OLD.
        QVERIFY(!QFile::exists(f.path(TDM::kServiceFile + QStringLiteral(".new"))));
        QVERIFY(QFile::exists(f.path(TDM::kServiceFile + QStringLiteral(".OLD"))));

        // A later open finds no .new file, so it does not swap again. It opens the new catalogue
        // and records that catalogue's version.
        const OpenResult r = opener.open();
        QCOMPARE(r.status, OpenResult::Status::Ok);
        QCOMPARE(r.catalogueVersion, QStringLiteral("2027.1.1.1"));
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral(
                     "select VERSION from FILES where FILENAME = '2TP_SERVICE.FDB'"))),
                 QStringLiteral("2027.1.1.1"));
    }

    // Which of the current, .OLD and .new service files exist before a start
    // (each holding its own catalogue version), and what each holds after.
    void serviceSwapStates_data()
    {
        // current, old and fresh give the version each of the current, .OLD and .new files should
        // hold afterwards. An empty value means that file should be absent.
        QTest::addColumn<QString>("before"); // "C" current, "O" .OLD, "N" .new
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::newRow("current only") << "C" << "cur" << "" << "";
        QTest::newRow("current and old") << "CO" << "cur" << "old" << "";
        // A new file replaces the current one, and the current one is kept as .OLD.
        QTest::newRow("current and new") << "CN" << "new" << "cur" << "";
        // When .OLD already exists, it is replaced by the current file being moved aside.
        QTest::newRow("all three") << "CON" << "new" << "cur" << "";
        // No current file but a .new one: the .new file is still moved into place, and the
        // existing .OLD is left alone.
        QTest::newRow("cut between the renames") << "ON" << "new" << "old" << "";
        QTest::newRow("new only") << "N" << "new" << "" << "";
        // Without a .new file, a lone .OLD is never promoted to current.
        QTest::newRow("old only: kept") << "O" << "" << "old" << "";
        QTest::newRow("none") << "" << "" << "" << "";
    }
    void serviceSwapStates()
    {
        QFETCH(QString, before);
        QFETCH(QString, current);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        const QString names[] = {TDM::kServiceFile, TDM::kServiceFile + QStringLiteral(".OLD"),
                                 TDM::kServiceFile + QStringLiteral(".new")};
        const QString versions[] = {QStringLiteral("cur"), QStringLiteral("old"), QStringLiteral("new")};
        DbFixture f;
        f.createWork();
        for (int i = 0; i < 3; ++i)
            if (before.contains(QLatin1Char("CON"[i])))
                f.createService(names[i], versions[i]);

        TDM dm(f.dir.path());
        dm.ConnectionData.open(f.path(TDM::kWorkFile));
        BaseOpener(dm).serviceSwap();
        dm.ConnectionData.close();

        const QString expected[] = {current, old, fresh};
        for (int i = 0; i < 3; ++i) {
            // A file exists exactly where a version is expected, and it must hold that version.
            QCOMPARE(QFile::exists(f.path(names[i])), !expected[i].isEmpty());
            if (!expected[i].isEmpty())
                QCOMPARE(textOf(f.scalar(names[i], QStringLiteral("select SPR_VERSION from SERVICE_TABLE"))).trimmed(),
                         expected[i]);
        }
    }

    void newServiceFileThatIsNotADatabase()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        f.writeFile(TDM::kServiceFile + QStringLiteral(".new"), QByteArray("not a database at all"));
        TDM dm(f.dir.path());
        // The unreadable .new file is swapped in and only then fails to connect.
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, OpenResult::Status::ConnectFailed);
        QCOMPARE(r.failedFile, TDM::kServiceFile);
        // serviceSwapped tells the caller that the failing file is the one just moved into place.
        QVERIFY(r.serviceSwapped);
        // The previous catalogue is kept and still opens.
        QCOMPARE(textOf(f.scalar(TDM::kServiceFile + QStringLiteral(".OLD"),
                                 QStringLiteral("select SPR_VERSION from SERVICE_TABLE"))),
                 QStringLiteral("2026.3.25.1"));
    }

    void engineErrorsAreExplainedAndNothingIsWritten()
    {
        DbFixture f;
        f.createWork();
        Database db(QStringLiteral("explain"));
        db.open(f.path(TDM::kWorkFile));
        try {
            // Binds 151 copies of one Cyrillic letter, which is longer than the Name column,
            // according to the QFAIL text below.
            db.exec(QStringLiteral("insert into Organizations (Name) values (?)"), {QString(151, QChar(0x0416))});
            QFAIL("a name longer than its column was stored");
        } catch (const DbError &e) {
            // The message starts with an explanation in Russian and keeps the engine's own word
            // "truncation".
            QVERIFY2(e.message().startsWith(QStringLiteral("Введенный текст длиннее")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("truncation")));
        }
        // The refused insert left no row behind.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from Organizations")).toInt(), 0);
    }

    void helpDocumentIsRenamedWithoutReplacing()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        const QString help = BaseOpener::kHelpFile;
        // The .new file is renamed to kHelpFile when no help file exists yet.
        f.writeFile(help + QStringLiteral(".new"), "new");
        TDM dm(f.dir.path());
        QCOMPARE(BaseOpener(dm).open().status, OpenResult::Status::Ok);
        QVERIFY(!QFile::exists(f.path(help + QStringLiteral(".new"))));
        QFile first(f.path(help));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("new"));

        // A help file now exists, so this .new file is left where it is and the existing help file
        // keeps its content.
        f.writeFile(help + QStringLiteral(".new"), "newer");
        QCOMPARE(BaseOpener(dm).open().status, OpenResult::Status::Ok);
        QFile kept(f.path(help));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("new"));
        QVERIFY(QFile::exists(f.path(help + QStringLiteral(".new"))));
    }
};

QTEST_MAIN(TestOpener)
#include "tst_opener.moc"
