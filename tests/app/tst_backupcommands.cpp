/*
 * Tests the main window's backup and restore commands on a Program over a test data folder. File
 * dialogs are replaced by FileAsker callbacks, and message boxes by a ScriptedMessenger that
 * records every text. The cases are: a work database on a server, where both commands are refused
 * with a message and no file is asked for; a backup, a change and a restore through the menu,
 * which reopens the organisation chooser on the restored data; and a cancelled backup followed by
 * a refused restore from a file that is not a backup.
 */
#include "app/backupcommands.h"
#include "app/mainribbon.h"
#include "app/program.h"
#include "app/tmf.h"
#include "orgs/tformchooseorg.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

class TestBackupCommands : public QObject
{
    Q_OBJECT

    static QStringList orgNames(TDM &dm)
    {
        // Names as the data module's organisation list holds them, read from its first column with
        // surrounding spaces trimmed.
        QStringList names;
        for (int row = 0; row < dm.DataSetOrg.rowCount(); ++row)
            names << dm.DataSetOrg.data(dm.DataSetOrg.index(row)).toString().trimmed();
        return names;
    }

    /// Runs \a step once \a window is the active modal window (other modal
    /// windows, such as the progress window, come and go before it).
    static void whenModal(QWidget *window, std::function<void()> step)
    {
        // Both are shared so the lambda can reschedule itself: poll holds a copy of itself, and
        // setting it to nullptr once the step has run breaks that cycle so the closure can be
        // released. After 60 s without the window, the run aborts.
        auto deadline = std::make_shared<QDeadlineTimer>(60000);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [window, step, deadline, poll] {
            if (QApplication::activeModalWidget() == window) {
                step();
                // When the step failed a check, the open modal windows are closed so the command
                // that opened them returns and the test can end.
                if (QTest::currentTestFailed())
                    test::closeModals();
                *poll = nullptr;
                return;
            }
            if (deadline->hasExpired())
                qFatal("whenModal: the window did not open");
            // Polls every 10 ms until the window is the active modal one.
            QTimer::singleShot(10, *poll);
        };
        QTimer::singleShot(0, *poll);
    }

    static BackupCommands::FileAsker answer(const QString &path)
    {
        return [path](QWidget *, const QString &, const QString &, const QString &) { return path; };
    }

private slots:
    void noLocalCopyOfADatabaseOnAServer()
    {
        DbFixture f;
        ScriptedMessenger messages;
        Program p(f.dir.path());
        // The connection names a server host, so the work database is on a server, and the fixture
        // creates no files.
        p.dm->setWorkConnection({QStringLiteral("server"), 0, QStringLiteral("/data/2tp.fdb")});
        bool asked = false;
        const BackupCommands::FileAsker ask = [&asked](QWidget *, const QString &, const QString &,
                                                       const QString &) {
            asked = true;
            return QString();
        };
        p.mf->backups()->setSaveFileAsker(ask);
        p.mf->backups()->setOpenFileAsker(ask);
        // Both commands must fail before asking for a file, each showing the same message once.
        QVERIFY(!p.mf->backups()->backup());
        QVERIFY(!p.mf->backups()->restore());
        QVERIFY(!asked);
        const QString text = QStringLiteral("Рабочая база данных находится на сервере. Резервные копии делает и "
                                            "восстанавливает администратор сервера.");
        QCOMPARE(messages.texts(), QStringList({text, text}));
    }

    void backupChangeRestoreThroughTheMenu()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        QVERIFY(messages.shown.isEmpty());
        const QString copy = f.path(QStringLiteral("copy.fbk"));
        p.mf->backups()->setSaveFileAsker(answer(copy));
        p.mf->backups()->setOpenFileAsker(answer(copy));
        MainRibbon *ribbon = p.mf->ribbon();
        QCOMPARE(ribbon->menuAction(Command::BackupDatabase)->text(), QStringLiteral("Резервная копия…"));
        QCOMPARE(ribbon->menuAction(Command::RestoreDatabase)->text(), QStringLiteral("Восстановить из копии…"));

        // A backup keeps the connection open, writes a non-empty copy and reports the file in the
        // status bar.
        ribbon->menuAction(Command::BackupDatabase)->trigger();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(QFileInfo(copy).size() > 0);
        QVERIFY(p.dm->ConnectionData.isOpen());
        QCOMPARE(p.mf->statusText(), QStringLiteral("Резервная копия сохранена в файле «%1»").arg(copy));

        // Бета is added after the backup so the restore can be seen to drop it.
        p.dm->ConnectionData.exec(QStringLiteral("insert into Organizations (Name) values ('Бета')"));
        p.dm->openOrgList();
        QCOMPARE(orgNames(*p.dm), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));

        // The manager opens on the restored register for a new choice.
        QStringList listed;
        // Queued before the trigger, because the restore opens the chooser modally and the trigger
        // returns only after the chooser closes; the list read while it is open shows the restored
        // register.
        whenModal(p.chooseOrg.get(), [&] {
            listed = orgNames(*p.dm);
            p.chooseOrg->sBB_choose->click();
        });
        ribbon->menuAction(Command::RestoreDatabase)->trigger();
        // The only message shown is the warning that the data will be replaced.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown.at(0).text.startsWith(QStringLiteral("Данные программы будут заменены")));
        QCOMPARE(listed, QStringList{QStringLiteral("Альфа")});
        QVERIFY(p.dm->ConnectionData.isOpen());
        // The restore keeps the replaced work file as a .bak next to it.
        QVERIFY(QFileInfo::exists(f.path(TDM::kWorkFile + QStringLiteral(".bak"))));
    }

    void cancelledBackupAndRefusedCopyLeaveEverything()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Альфа')"));
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        const QString copy = f.path(QStringLiteral("copy.fbk"));
        p.mf->backups()->setSaveFileAsker(answer(copy));
        // The first modal window is the backup's progress window; cancelling it stops the backup,
        // so no copy file remains.
        test::onNextModal([](QWidget *w) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            QVERIFY(progress);
            progress->cancel();
        });
        p.mf->ribbon()->menuAction(Command::BackupDatabase)->trigger();
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(p.dm->ConnectionData.isOpen());
        QCOMPARE(p.mf->statusText(), QStringLiteral("Резервное копирование отменено"));

        // A file that is no backup is refused with the reason.
        f.writeFile(QStringLiteral("copy.fbk"), QByteArray(4096, 'x'));
        p.mf->backups()->setOpenFileAsker(answer(copy));
        p.mf->ribbon()->menuAction(Command::RestoreDatabase)->trigger();
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown.at(1).text,
                 QStringLiteral("Не удалось восстановить базу данных из копии «%1». Текущая база данных не изменена.")
                     .arg(copy));
        // The details carry the reason why the restore failed.
        QVERIFY(!messages.shown.at(1).details.isEmpty());
        QVERIFY(p.dm->ConnectionData.isOpen());
        // The work database still holds its one organisation, and no .bak exists because the work
        // file was never replaced.
        QCOMPARE(p.dm->ConnectionData.scalar(QStringLiteral("select count(*) from Organizations")).toInt(), 1);
        QVERIFY(!QFileInfo::exists(f.path(TDM::kWorkFile + QStringLiteral(".bak"))));
    }
};

QTEST_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"
