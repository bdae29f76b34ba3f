/*
 * Tests the sign-in dialog, the connection dialog and the program's start-up sign-in against one
 * Firebird server that is started for the whole class. initTestCase creates a work database and
 * grants it to public. The helper where builds a WorkConnection to that server, or to a file that
 * does not exist, or to port 1 where nothing listens, so each failure message can be provoked.
 * Table-driven cases check the exact failure texts and that a failure keeps the dialog open for
 * another try. They also check that no file ever holds the password and that a connection is saved
 * to the settings only after it has worked.
 */
#include "app/connectiondialog.h"
#include "app/program.h"
#include "app/signindialog.h"
#include "app/termination.h"
#include "app/usersettings.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/fbserver.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::FbServer;
using norva::test::ScriptedMessenger;

/// The sign-in and connection dialogs against a Firebird server of the test's own.
class TestSignIn : public QObject
{
    Q_OBJECT

    FbServer server;
    // f holds the work database, which is created once in initTestCase and shared by every test.
    DbFixture f;

    WorkConnection where(bool knownPath = true, bool up = true) const
    {
        WorkConnection c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = up ? server.port() : 1;
        c.path = knownPath ? f.path(TDM::kWorkFile) : f.path(QStringLiteral("NONE.FDB"));
        return c;
    }

private slots:
    void initTestCase()
    {
        // No session bus: no keyring service, as in CI, and the user's own keyring is never touched.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QString why;
        // A failed start fills why, and why becomes the failure message.
        QVERIFY2(server.start(&why), qPrintable(why));
        f.createWork();
        // The grant is made on the path of the file just created, so createWork must come first.
        QVERIFY2(server.grantToPublic(f.path(TDM::kWorkFile), &why), qPrintable(why));
    }

    /// Without a keyring the box says so and cannot be ticked; signing in
    /// works and the password is written nowhere.
    void withoutAKeyringNothingIsRemembered()
    {
        // HOME and both XDG folders point into this temporary folder, so any settings or stored
        // secret would land where the loop below searches.
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
        SignInDialog dialog(where(), FbServer::userName());
        QVERIFY(!dialog.rememberBox->isEnabled());
        QVERIFY(!dialog.rememberBox->isChecked());
        QCOMPARE(dialog.rememberBox->text(), QStringLiteral("Запомнить пароль (хранилище паролей системы недоступно)"));
        QVERIFY(dialog.passwordEdit->text().isEmpty());
        dialog.passwordEdit->setText(FbServer::userPassword());
        // The tick is made after the box was shown to be disabled, and the scan below proves that
        // it saved nothing.
        dialog.rememberBox->setChecked(true); // a programmatic tick changes nothing
        QVERIFY(dialog.trySignIn());
        QCOMPARE(dialog.outcome(), SignInDialog::Outcome::SignedIn);

        // A fresh dialog for the same connection finds no password carried over.
        SignInDialog again(where(), FbServer::userName());
        QVERIFY(again.passwordEdit->text().isEmpty());
        // Every file under both folders is searched for the password's UTF-8 bytes, including
        // hidden files and files in subfolders. Database files ending in .FDB are skipped.
        for (const QString &folder : {home.path(), f.dir.path()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (file.endsWith(QLatin1String(".FDB")))
                    continue;
                QFile in(file);
                QVERIFY(in.open(QIODevice::ReadOnly));
                QVERIFY2(!in.readAll().contains(FbServer::userPassword().toUtf8()), qPrintable(file));
            }
        }
    }

    void signInSaysWhyItFailed_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("knownPath");
        QTest::addColumn<bool>("serverUp");
        // An empty failure text means the row expects a successful sign-in.
        QTest::addColumn<QString>("failure"); // empty: signed in
        const QString u = FbServer::userName();
        const QString p = FbServer::userPassword();
        const QString bad = QStringLiteral("Неверное имя пользователя или пароль.");
        QTest::newRow("signed in") << u << p << true << true << QString();
        // The user name in lower case signs in as well.
        QTest::newRow("user name in lower case") << u.toLower() << p << true << true << QString();
        QTest::newRow("wrong password") << u << "wrong" << true << true << bad;
        QTest::newRow("unknown user") << "NOBODY" << p << true << true << bad;
        // The port is 1, from where(…, false).
        QTest::newRow("no server") << u << p << true << false
                                   << "Сервер «127.0.0.1:1» не отвечает. Проверьте имя сервера и порт и что сервер запущен.";
        // NONE.FDB is never created, so the server answers but has no such database.
        QTest::newRow("unknown path") << u << p << false << true
                                      << QStringLiteral("На сервере «127.0.0.1» нет базы данных «%1».")
                                             .arg(f.path(QStringLiteral("NONE.FDB")));
    }

    void signInSaysWhyItFailed()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, knownPath);
        QFETCH(bool, serverUp);
        QFETCH(QString, failure);
        // No user name is given here, so the row's user is typed in below.
        SignInDialog dialog(where(knownPath, serverUp), QString());
        dialog.show();
        dialog.userEdit->setText(user);
        dialog.passwordEdit->setText(password);
        // A real click on the shown dialog goes through the button's own connection rather than
        // calling trySignIn directly.
        QTest::mouseClick(dialog.signInButton, Qt::LeftButton);
        QCOMPARE(dialog.failureText(), failure);
        QCOMPARE(dialog.isVisible(), !failure.isEmpty()); // a failure keeps it open for another try
        QCOMPARE(dialog.outcome() == SignInDialog::Outcome::SignedIn, failure.isEmpty());
    }

    void retryAfterAFailureSignsIn()
    {
        // The user name passed here is enough, since only the password is typed below.
        SignInDialog dialog(where(), FbServer::userName());
        dialog.show();
        dialog.passwordEdit->setText(QStringLiteral("wrong"));
        QVERIFY(!dialog.trySignIn());
        dialog.passwordEdit->setText(FbServer::userPassword());
        QVERIFY(dialog.trySignIn());
        QCOMPARE(dialog.failureText(), QString());
        QCOMPARE(dialog.credentials().user, FbServer::userName());
        // A successful trySignIn also accepts the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void quitAndChangeConnectionEndTheDialog_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("quit") << true;
        QTest::newRow("change connection") << false;
    }

    void quitAndChangeConnectionEndTheDialog()
    {
        QFETCH(bool, quit);
        SignInDialog dialog(where(), QString());
        dialog.show();
        QTest::mouseClick(quit ? dialog.quitButton : dialog.connectionButton, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.outcome(), quit ? SignInDialog::Outcome::Quit : SignInDialog::Outcome::ChangeConnection);
    }

    void programSignsInAtStartOrQuits_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("signs in after a wrong password") << false;
        QTest::newRow("quits") << true;
    }

    void programSignsInAtStartOrQuits()
    {
        QFETCH(bool, quit);
        // The termination flag is process-wide, so it is cleared both before and after this test.
        resetTermination();
        // This fixture's folder plays the program's own folder, and the work database is reached
        // over the server through the saved connection.
        DbFixture local; // the program's folder: the service database and settings.ini
        local.createService();
        saveWorkConnection(local.dir.path(), where());
        ScriptedMessenger messages;
        Program p(local.dir.path());
        QString firstFailure;
        // The handler drives the next modal widget, which must be the SignInDialog. In the retry
        // row it reads the failure text between the wrong click and the right one.
        test::onNextModal([&](QWidget *w) {
            auto *d = qobject_cast<SignInDialog *>(w);
            QVERIFY(d);
            if (quit) {
                QTest::mouseClick(d->quitButton, Qt::LeftButton);
                return;
            }
            d->userEdit->setText(FbServer::userName());
            d->passwordEdit->setText(QStringLiteral("wrong"));
            QTest::mouseClick(d->signInButton, Qt::LeftButton);
            firstFailure = d->failureText();
            d->passwordEdit->setText(FbServer::userPassword());
            QTest::mouseClick(d->signInButton, Qt::LeftButton);
        });
        p.connectToBase();
        // Failures appear only inside the dialog and never as separate messages.
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(terminationRequested(), quit);
        QCOMPARE(p.dm->ConnectionData.isOpen(), !quit);
        if (!quit) {
            QCOMPARE(firstFailure, QStringLiteral("Неверное имя пользователя или пароль."));
            QCOMPARE(p.dm->workLocation(), where().target());
            // current_user confirms that the connection runs as the user who signed in.
            QCOMPARE(textOf(p.dm->ConnectionData.scalar(QStringLiteral("select current_user from rdb$database")))
                         .trimmed(),
                     FbServer::userName());
            QVERIFY(p.dm->ConnectionService.isOpen());
        }
        p.dm->ConnectionData.close();
        resetTermination();
    }

    void connectionIsSavedOnlyOnceItWorks_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("saved");
        QTest::newRow("server, right password") << true << FbServer::userPassword() << true;
        QTest::newRow("server, wrong password") << true << "wrong" << false;
        // For this row the default WorkConnection empties the server fields, and no password is
        // typed; the connection is still saved.
        QTest::newRow("file beside the program") << false << "" << true;
    }

    void connectionIsSavedOnlyOnceItWorks()
    {
        QFETCH(bool, server);
        QFETCH(QString, password);
        QFETCH(bool, saved);
        QTemporaryDir appDir;
        const QString ini = appDir.filePath(UserSettings::kFileName);
        // before, with port 0, is the connection already in settings.ini, and it must stay there
        // when the save fails.
        const WorkConnection before{QStringLiteral("old-host"), 0, QStringLiteral("old.fdb")};
        saveWorkConnection(appDir.path(), before);
        ConnectionDialog dialog(appDir.path(), before, {});
        dialog.show();
        // For the file row, every field is set from a default WorkConnection.
        const WorkConnection wanted = server ? where() : WorkConnection{};
        dialog.hostEdit->setText(wanted.host);
        dialog.portEdit->setValue(wanted.port);
        dialog.pathEdit->setText(wanted.path);
        dialog.userEdit->setText(FbServer::userName());
        dialog.passwordEdit->setText(password);
        QTest::mouseClick(dialog.saveButton, Qt::LeftButton);
        QCOMPARE(dialog.isVisible(), !saved);
        // The file holds wanted only when the dialog closed after a successful check; otherwise it
        // still holds before.
        QVERIFY(WorkConnection::read(ini) == (saved ? wanted : before));
        if (!saved)
            QCOMPARE(dialog.statusText(), QStringLiteral("Неверное имя пользователя или пароль."));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An empty password would be found in any file, so the check runs only for a real one.
        if (!password.isEmpty())
            QVERIFY(!f.readAll().contains(password.toUtf8()));
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
