/*
 * Checks WorkBackup against a work database that DbFixture creates in its own folder and that is
 * opened through Database. Each test makes a fresh fixture, runs backup or restore, then checks
 * both the returned status and the sorted listing of the fixture folder, so stray files count as
 * failures. A backup must leave the connection open. A successful restore leaves it closed and
 * keeps the replaced file beside the new one. A refused or cancelled call must leave the
 * connection open, the rows unchanged and the listing exactly as it was.
 */
#include "store/backup.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"

#include <QtTest>

using namespace norva;
using norva::test::DbFixture;

class TestBackup : public QObject
{
    Q_OBJECT

    static QStringList files(const DbFixture &f)
    {
        // Hidden files are listed too, so hidden leftovers from a backup or restore also break the
        // comparison; sorting makes the result independent of directory order.
        QStringList names = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    static QStringList orgNames(Database &db)
    {
        QStringList names;
        QSqlQuery q = db.exec(QStringLiteral("select NAME from ORGANIZATIONS order by NAME"));
        while (q.next())
            names << textOf(q.value(0)).trimmed();
        return names;
    }

private slots:
    void backupChangeRestoreBringsTheCopyBack()
    {
        DbFixture f;
        f.createWork();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        const QString work = f.path(TDM::kWorkFile);
        const QString copy = f.path(QStringLiteral("копия.fbk"));
        Database db(QStringLiteral("work"));
        db.open(work);
        WorkBackup backups(db, work);

        QStringList lines;
        // The progress callback keeps only non-empty lines and drops a line equal to the one
        // before it; returning true lets the work go on, while the cancel lambda below returns
        // false.
        const BackupResult made = backups.backup(copy, [&](const QString &line) {
            if (!line.isEmpty() && (lines.isEmpty() || lines.last() != line))
                lines << line;
            return true;
        });
        QCOMPARE(made.status, BackupResult::Status::Done);
        QVERIFY(db.isOpen());
        QVERIFY(QFileInfo(copy).size() > 0);
        // The last kept progress line must come from gbak; the joined lines are printed if this
        // fails.
        QVERIFY2(!lines.isEmpty() && lines.last().startsWith(QLatin1String("gbak:")), qPrintable(lines.join('|')));
        // A backup adds only the copy to the folder.
        QCOMPARE(files(f), (QStringList{TDM::kWorkFile, QStringLiteral("копия.fbk")}));

        // Бета is added after the copy was made, so it exists only in the live database and must
        // vanish after the restore.
        db.exec(QStringLiteral("insert into Organizations (Name) values ('Бета')"));
        QCOMPARE(orgNames(db), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));

        const BackupResult back = backups.restore(copy, BaseOpener::kWorkTables);
        QCOMPARE(back.status, BackupResult::Status::Done);
        // A restore leaves the connection closed; it is reopened by hand before the rows are read.
        QVERIFY(!db.isOpen());
        // The file that was replaced stays on disk under the work file name with ".bak" appended.
        QCOMPARE(files(f), (QStringList{TDM::kWorkFile, TDM::kWorkFile + QStringLiteral(".bak"),
                                        QStringLiteral("копия.fbk")}));
        db.open(work);
        QCOMPARE(orgNames(db), QStringList{QStringLiteral("Альфа")});
        db.close();
        // The replaced database is kept whole.
        Database kept(QStringLiteral("kept"));
        // The kept copy still holds Бета, which shows it is the replaced database and not a second
        // restored one.
        kept.open(WorkBackup::keptCopyPath(work));
        QCOMPARE(orgNames(kept), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    }

    // Only a valid backup of a different database gives NotWorkDatabase; an unreadable, truncated
    // or absent copy gives Failed.
    void badCopyIsRefusedAndTheDatabaseIsUntouched_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<BackupResult::Status>("status");
        using S = BackupResult::Status;
        QTest::newRow("not a backup") << "garbage" << S::Failed;
        QTest::newRow("cut short") << "cut" << S::Failed;
        QTest::newRow("no such file") << "missing" << S::Failed;
        QTest::newRow("a backup of another database") << "service" << S::NotWorkDatabase;
    }
    void badCopyIsRefusedAndTheDatabaseIsUntouched()
    {
        QFETCH(QString, how);
        QFETCH(BackupResult::Status, status);
        DbFixture f;
        f.createWork();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        const QString work = f.path(TDM::kWorkFile);
        const QString copy = f.path(QStringLiteral("copy.fbk"));
        Database db(QStringLiteral("work"));
        db.open(work);
        WorkBackup backups(db, work);
        // The service database's own WorkBackup writes a well-formed backup to the copy path, so
        // only its content is wrong for a work restore.
        if (how == QLatin1String("service")) {
            f.createService();
            Database service(QStringLiteral("service"));
            service.open(f.path(TDM::kServiceFile));
            QCOMPARE(WorkBackup(service, f.path(TDM::kServiceFile)).backup(copy).status, BackupResult::Status::Done);
        } else if (how != QLatin1String("missing")) {
            QCOMPARE(backups.backup(copy).status, BackupResult::Status::Done);
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            // "garbage" replaces the whole file with 4096 'x' bytes; "cut" keeps the first half,
            // e.g. 10000 bytes become 5000.
            if (how == QLatin1String("garbage")) {
                file.resize(0);
                file.write(QByteArray(4096, 'x'));
            } else {
                QVERIFY(file.resize(size / 2));
            }
        }
        // Taken after the copy has been prepared, so the later comparison covers only what restore
        // does.
        const QStringList before = files(f);

        const BackupResult r = backups.restore(copy, BaseOpener::kWorkTables);
        QCOMPARE(r.status, status);
        // Every refusal must carry a non-empty cause.
        QVERIFY(!r.cause.isEmpty());
        QVERIFY(db.isOpen());
        QCOMPARE(orgNames(db), QStringList{QStringLiteral("Альфа")});
        QCOMPARE(files(f), before);
    }

    void cancelledWorkLeavesNothing()
    {
        DbFixture f;
        f.createWork();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        const QString work = f.path(TDM::kWorkFile);
        const QString copy = f.path(QStringLiteral("copy.fbk"));
        Database db(QStringLiteral("work"));
        db.open(work);
        WorkBackup backups(db, work);
        // Returns false for the first progress line, so the work is cancelled as soon as it
        // reports anything.
        auto cancel = [](const QString &) { return false; };

        // A file already at the target keeps its content.
        f.writeFile(QStringLiteral("copy.fbk"), "earlier");
        // The cancelled backup must not replace the earlier file at the target and must leave no
        // other files.
        QCOMPARE(backups.backup(copy, cancel).status, BackupResult::Status::Cancelled);
        QVERIFY(db.isOpen());
        QCOMPARE(files(f), (QStringList{TDM::kWorkFile, QStringLiteral("copy.fbk")}));
        QFile earlier(copy);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        earlier.close();

        // The earlier file is removed, so the copy used by the cancelled restore below comes from
        // this backup.
        QFile::remove(copy);
        QCOMPARE(backups.backup(copy).status, BackupResult::Status::Done);
        db.exec(QStringLiteral("insert into Organizations (Name) values ('Бета')"));
        // A cancelled restore keeps the live rows, including Бета added after the copy, and leaves
        // no ".bak" file.
        QCOMPARE(backups.restore(copy, BaseOpener::kWorkTables, cancel).status, BackupResult::Status::Cancelled);
        QVERIFY(db.isOpen());
        QCOMPARE(orgNames(db), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
        QCOMPARE(files(f), (QStringList{TDM::kWorkFile, QStringLiteral("copy.fbk")}));
    }

    void backupOntoTheDatabaseItselfIsRefused()
    {
        DbFixture f;
        f.createWork();
        const QString work = f.path(TDM::kWorkFile);
        Database db(QStringLiteral("work"));
        db.open(work);
        // "/./" makes the target differ from the work path as text while naming the same file; the
        // call must still fail.
        const BackupResult r = WorkBackup(db, work).backup(f.dir.path() + QStringLiteral("/./") + TDM::kWorkFile);
        QCOMPARE(r.status, BackupResult::Status::Failed);
        QVERIFY(db.isOpen());
        // The database is still open, readable and empty after the refusal.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from Organizations")).toInt(), 0);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
