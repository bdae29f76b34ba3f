/*
 * Checks how start-up failures become messages for the user. openFailureText gets OpenResult
 * values built by hand, one per kind of DbError, and its text is compared row by row. The other
 * tests build real databases with DbFixture, start Program, call connectToBase and read what
 * ScriptedMessenger recorded: a missing work file, a cut-short work file with the offer to restore
 * a backup, an upgrade that fails inside a trigger, and a work file held open by a separate
 * isql-fb process. ScriptedMessenger hands out queued answers in order, so the queue must match
 * the order in which messages appear.
 */
#include "app/openmessages.h"
#include "app/program.h"
#include "orgs/tformchooseorg.h"
#include "app/backupcommands.h"
#include "app/tmf.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

class TestOpenMessages : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the failed file's name, the error kind, whether a folder stands at the path,
    // whether the service file was swapped in, the engine's own text, and the expected worded
    // text.
    void connectFailureIsWorded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        using K = DbError::Kind;
        const QString work = TDM::kWorkFile;
        const QString service = TDM::kServiceFile;
        // The expected paths are "/data/" plus the file name, as connectFailureIsWorded builds
        // failedPath.
        QTest::newRow("missing") << work << K::Missing << false << false << "no such file"
                                 << "Файл «/data/2TP_DATA.FDB» не найден.";
        QTest::newRow("not a database") << work << K::NotADatabase << false << false << "not a valid database"
                                        << "Файл «/data/2TP_DATA.FDB» не является базой данных.";
        // A folder at the path gets its own wording even though the kind is NotADatabase.
        QTest::newRow("folder") << work << K::NotADatabase << true << false << "folder"
                                << "На месте файла «/data/2TP_DATA.FDB» находится папка.";
        // For a damaged work file the engine's text, however many lines, sits between the header
        // and the advice to restore from a copy.
        QTest::newRow("corrupt") << work << K::Corrupt << false << false << "database file appears corrupt"
                                 << "Файл базы данных «/data/2TP_DATA.FDB» повреждён.\n"
                                    "database file appears corrupt\n"
                                    "Восстановите базу данных из резервной копии: "
                                    "«Восстановить из копии…» в главном меню программы.";
        QTest::newRow("cut short") << work << K::Corrupt << false << false
                                   << "I/O error during \"read\" operation for file \"/data/2TP_DATA.FDB\"\n"
                                      "-File size is less than expected"
                                   << "Файл базы данных «/data/2TP_DATA.FDB» повреждён.\n"
                                      "I/O error during \"read\" operation for file \"/data/2TP_DATA.FDB\"\n"
                                      "-File size is less than expected\n"
                                      "Восстановите базу данных из резервной копии: "
                                      "«Восстановить из копии…» в главном меню программы.";
        // The same kind for the service file gets no restore advice, only the header and the
        // engine's text.
        QTest::newRow("service corrupt: no restore advice") << service << K::Corrupt << false << false
                                                           << "Missing crypt plugin, but page appears encrypted"
                                                           << "Файл базы данных «/data/2TP_SERVICE.FDB» повреждён.\n"
                                                              "Missing crypt plugin, but page appears encrypted";
        QTest::newRow("locked") << work << K::Locked << false << false << "lock time-out"
                                << "Файл «/data/2TP_DATA.FDB» уже открыт другой запущенной копией программы. "
                                   "Закройте ее и запустите программу снова.";
        QTest::newRow("no access") << service << K::NoAccess << false << false << "Permission denied"
                                   << "Нет прав на чтение и запись файла «/data/2TP_SERVICE.FDB».";
        // A kind without wording of its own falls back to the file path followed by the engine's
        // text.
        QTest::newRow("other: the engine's text") << work << K::Other << false << false << "I/O error during read"
                                                  << "Файл «/data/2TP_DATA.FDB»: I/O error during read";
        QTest::newRow("server: bad sign-in") << work << K::BadLogin << false << false
                                             << "Your user name and password are not defined"
                                             << "Неверное имя пользователя или пароль для базы данных "
                                                "«/data/2TP_DATA.FDB».";
        QTest::newRow("server: no answer") << work << K::NoServer << false << false
                                           << "Unable to complete network request"
                                           << "Сервер базы данных «/data/2TP_DATA.FDB» не отвечает.";
        // With serviceSwapped set, a bad service file also names the previous service base kept
        // with the .OLD suffix; the last row shows the swap adds nothing when the work file fails.
        QTest::newRow("new service file is bad") << service << K::NotADatabase << false << true << "not a valid database"
                                                 << "Файл «/data/2TP_SERVICE.FDB» не является базой данных. "
                                                    "Предыдущая сервисная база сохранена как «2TP_SERVICE.FDB.OLD».";
        QTest::newRow("service swapped, work file failed") << work << K::Other << false << true << "registry"
                                                           << "Файл «/data/2TP_DATA.FDB»: registry";
    }
    void connectFailureIsWorded()
    {
        QFETCH(QString, file);
        QFETCH(DbError::Kind, kind);
        QFETCH(bool, folder);
        QFETCH(bool, swapped);
        QFETCH(QString, engine);
        QFETCH(QString, text);
        OpenResult r;
        r.status = OpenResult::Status::ConnectFailed;
        r.failedFile = file;
        r.failedPath = QStringLiteral("/data/") + file;
        r.errorKind = kind;
        r.failedPathIsFolder = folder;
        r.serviceSwapped = swapped;
        r.cause = engine;
        // Guards against a row whose expected text was left empty.
        QVERIFY(!text.isEmpty());
        QCOMPARE(openFailureText(r), text);
    }

    void connectToBaseShowsTheWordedCause()
    {
        DbFixture f;
        f.createService();
        ScriptedMessenger messages;
        Program p(f.dir.path());
        // Only the service file exists, so connecting fails on the work file, and the worded cause
        // with the full path goes into the message's details.
        p.connectToBase();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).details,
                 QStringLiteral("Файл «%1» не найден.").arg(f.path(TDM::kWorkFile)));
    }

    void damagedWorkFileOffersTheRestore_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("not now") << false;
        QTest::newRow("restore now") << true;
    }
    void damagedWorkFileOffersTheRestore()
    {
        QFETCH(bool, restore);
        DbFixture f;
        f.createWork();
        f.createService();
        // One organisation is stored before the backup, so after a restore DataSetOrg holding one
        // row proves the data came from the copy.
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        const QString copy = f.path(QStringLiteral("copy.fbk"));
        {
            Database db(QStringLiteral("make-copy"));
            db.open(f.path(TDM::kWorkFile));
            QCOMPARE(WorkBackup(db, f.path(TDM::kWorkFile)).backup(copy).status, BackupResult::Status::Done);
        }
        // Cutting the file to 3 * 8192 = 24576 bytes makes the engine report it as damaged, with
        // the reason checked below.
        QVERIFY(QFile::resize(f.path(TDM::kWorkFile), 3 * 8192));
        ScriptedMessenger messages;
        // The first answer goes to the restore offer; after Yes, the restore asks its own
        // question, answered Ok.
        messages.answers << (restore ? MsgAnswer::Yes : MsgAnswer::No) << MsgAnswer::Ok;
        Program p(f.dir.path());
        // The file dialog is replaced so the restore takes the copy made above without user input.
        p.mf->backups()->setOpenFileAsker(
            [copy](QWidget *, const QString &, const QString &, const QString &) { return copy; });
        p.connectToBase();

        const Message &first = messages.shown.at(0);
        QCOMPARE(first.buttons, MsgButtons::YesNo);
        const QStringList lines = first.details.split(QLatin1Char('\n'));
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.first(), QStringLiteral("Файл базы данных «%1» повреждён.").arg(f.path(TDM::kWorkFile)));
        const QString reason = lines.mid(1, lines.size() - 3).join(QLatin1Char('\n'));
        QVERIFY2(reason.contains(QStringLiteral("File size is less than expected")), qPrintable(reason));
        QCOMPARE(lines.last(), kRestoreQuestion);

        if (!restore) {
            QCOMPARE(messages.shown.size(), 1);
            QVERIFY(!p.dm->ConnectionData.isOpen());
            // With No, the work database stays closed and the damaged file is not renamed to .bak.
            QVERIFY(!QFileInfo::exists(f.path(TDM::kWorkFile + QStringLiteral(".bak"))));
            return;
        }
        // The restore's own question, then the databases open on the copy.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(messages.shown.at(1).text.startsWith(QStringLiteral("Данные программы будут заменены")));
        QVERIFY(p.dm->ConnectionData.isOpen());
        QCOMPARE(p.dm->DataSetOrg.rowCount(), 1);
        // With Yes, the damaged file is kept as .bak at its cut size of 24576 bytes, and the
        // databases open on the restored copy.
        QCOMPARE(QFileInfo(f.path(TDM::kWorkFile + QStringLiteral(".bak"))).size(), 3 * 8192);
    }

    void failedUpgradeNamesTheCopy()
    {
        DbFixture f;
        f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Старая')"));
        f.run(TDM::kWorkFile, QStringLiteral("create trigger ORG_NO_UPDATE for ORGANIZATIONS active before update "
                                             "as begin NEW.NAME = 1 / 0; end"));
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        QCOMPARE(messages.shown.size(), 1);
        // The message names the copy taken before the upgrade: the work file name with the
        // .1.5.0.0.bak suffix.
        QCOMPARE(messages.shown.at(0).text,
                 QStringLiteral("Не удалось обновить структуру рабочей базы данных. Копия базы данных до "
                                "обновления сохранена как «%1».")
                     .arg(f.path(TDM::kWorkFile + QStringLiteral(".1.5.0.0.bak"))));
        QVERIFY2(messages.shown.at(0).details.contains(QStringLiteral("divide by zero")),
                 qPrintable(messages.shown.at(0).details));
    }

    void fileOpenInAnotherCopyDisablesTheManagerButtons()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        QProcess other;
        // A separate isql-fb process opens the work file as SYSDBA and keeps it open while it
        // waits for input.
        other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), f.path(TDM::kWorkFile)});
        QVERIFY(other.waitForStarted());
        other.write("select count(*) from rdb$database;\n");
        // Waits up to 10000 ms for the query's output or for the process to end, so the file is
        // held before Program tries to open it.
        QTRY_VERIFY_WITH_TIMEOUT(other.bytesAvailable() > 0 || other.state() != QProcess::Running, 10000);
        {
            ScriptedMessenger messages;
            Program p(f.dir.path());
            p.connectToBase();
            QCOMPARE(messages.shown.size(), 1);
            QVERIFY(messages.shown.at(0).details.contains(QStringLiteral("уже открыт другой запущенной копией")));
            // With the file held by the other process, choosing, adding and deleting are disabled
            // and only closing stays available.
            QVERIFY(!p.chooseOrg->sBB_choose->isEnabled());
            QVERIFY(!p.chooseOrg->b_addOrgName->isEnabled());
            QVERIFY(!p.chooseOrg->b_delOrgName->isEnabled());
            QVERIFY(p.chooseOrg->sBB_close->isEnabled());
        }
        // Program is gone by now; quit and closing the write channel end isql-fb, and the wait
        // releases the file before the fixture removes it.
        other.write("quit;\n");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
    }
};

QTEST_MAIN(TestOpenMessages)
#include "tst_openmessages.moc"
