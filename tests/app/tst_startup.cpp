/*
 * Checks the program's start-up path and its process-wide safety nets. These are the splash fade
 * and its minimum wait, the one error message connectToBase gives for a missing or incomplete
 * database, and the versions and selection set by a successful opening. They also include the exit
 * question, the optional log file, an exception thrown from an event handler, and SIGTERM. In each
 * test a ScriptedMessenger records message boxes and supplies scripted answers, so nothing waits
 * for a user. init clears the shared termination flag before every test, and main builds a
 * norva::Application rather than a plain Qt application.
 */
#include "common/applog.h"
#include "app/mainribbon.h"
#include "app/termination.h"
#include "app/program.h"
#include "app/tformsplash.h"
#include "app/tmf.h"
#include "orgs/tformchooseorg.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"

#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <stdexcept>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

namespace {
// On QEvent::User this object throws std::runtime_error; every other event gets the default
// handling.
class Thrower : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("сбой обработчика");
        return QObject::event(e);
    }
};
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // The termination request is process-wide state, so one test's request must not carry into the
    // next.
    void init() { resetTermination(); }

    // Tick i sets the counter to min(255, 15·i), so tick 17 reaches exactly 255. Tick 18 leaves it
    // at 255 and stops the timer.
    void splashFadesInSeventeenTicksAndStopsOnTheEighteenth()
    {
        TFormSplash splash;
        splash.TimerSplash.start();
        for (int i = 1; i <= 17; ++i) {
            splash.tick();
            QCOMPARE(splash.fadeCounter(), qMin(255, 15 * i));
        }
        QCOMPARE(splash.fadeCounter(), 255);
        QVERIFY(splash.TimerSplash.isActive());
        splash.tick();
        QCOMPARE(splash.fadeCounter(), 255);
        QVERIFY(!splash.TimerSplash.isActive());
    }

    void startupWaitKeepsTheSplashThreeSecondsAndRunsTheFade()
    {
        TFormSplash splash;
        splash.show();
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        splash.TimerSplash.start();
        // waitAtLeast returns no earlier than 3000 ms after start. The timer fires during the
        // wait, and all 18 ticks have run by the time it returns.
        TFormSplash::waitAtLeast(start, 3000);
        QVERIFY(QDateTime::currentMSecsSinceEpoch() - start >= 3000);
        QCOMPARE(splash.ticks(), 18);
        QCOMPARE(splash.fadeCounter(), 255);
    }

    void closingTheManagerUnchosenEndsTheRun()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        ScriptedMessenger messages;
        Program p(f.dir.path());
        // The main form starts fully transparent.
        QVERIFY(p.mf->windowOpacity() == 0.0);
        // The click is queued now, with chooseOrg as its context, so it fires only once
        // doFirstShow is running the event loop and the chooser is up.
        QTimer::singleShot(0, p.chooseOrg.get(), [&] { p.chooseOrg->sBB_close->click(); });
        p.mf->doFirstShow();
        // Closing the chooser without a choice asks for the run to end: the main form is never
        // revealed and no message is shown, yet the work connection stays open.
        QVERIFY(terminationRequested());
        QVERIFY(!p.mf->isRevealed());
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(p.dm->ConnectionData.isOpen());
    }

    void openingFailuresShowOneMessage_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("buttonsOn");
        QTest::newRow("no work file") << "remove-work"
                                      << "Не удалось установить соединение с базой данных. Проверьте правильность имени и типа файла."
                                      << true;
        QTest::newRow("work table missing") << "drop-work"
                                            << "В рабочей базе данных отсутствует одна или несколько необходимых таблиц."
                                            << true;
        QTest::newRow("service table missing") << "drop-service"
                                               << "В сервисной базе данных отсутствует одна или несколько необходимых таблиц."
                                               << true;
    }
    void openingFailuresShowOneMessage()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, text);
        QFETCH(bool, buttonsOn);
        DbFixture f;
        f.createWork();
        f.createService();
        // Each row damages the set-up in one way: it removes the work file or drops one needed
        // table from one database.
        if (spoil == QLatin1String("remove-work"))
            QFile::remove(f.path(TDM::kWorkFile));
        if (spoil == QLatin1String("drop-work") )
            f.run(TDM::kWorkFile, QStringLiteral("drop table YEARS"));
        if (spoil == QLatin1String("drop-service"))
            f.run(TDM::kServiceFile, QStringLiteral("drop table OKATO"));
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        // Each damage shows exactly one error message, never a chain of them.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, text);
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Error);
        // In every row the chooser's choose button stays enabled after the failure.
        QCOMPARE(p.chooseOrg->sBB_choose->isEnabled(), buttonsOn);
        QVERIFY(!p.dm->DataSetOrg.isOpen());
        QCOMPARE(p.mf->catalogueVersion(), QString());
    }

    void successfulOpeningSetsVersionsAndSelectsFirstOrganisation()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Первая')"));
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Вторая')"));
        ScriptedMessenger messages;
        Program p(f.dir.path());
        QCOMPARE(p.mf->executableVersion(), QStringLiteral("1.0.0.0"));
        p.connectToBase();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(p.mf->executableVersion(), QStringLiteral(NORVA_VERSION));
        QCOMPARE(p.mf->catalogueVersion(), QStringLiteral("2026.3.25.1"));
        QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Первая"));
        // The first organisation is shown in the chooser, but orgId stays -1 because nothing has
        // been chosen.
        QCOMPARE(p.mf->context().orgId, -1);
        QVERIFY(p.mf->ribbon()->burialNumber()->isEnabled());
    }

    void cancelOnTheExitQuestionChangesNothing()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        ScriptedMessenger messages;
        // Only one answer is queued. The second close below finds the list empty and still closes.
        messages.answers << MsgAnswer::Cancel;
        Program p(f.dir.path());
        p.mf->reveal();
        p.mf->context().orgId = 7;
        p.mf->context().quarter = 3;
        // close returns false when the question is cancelled, and the context values stay as they
        // were.
        QVERIFY(!p.mf->close());
        QVERIFY(p.mf->isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Завершить работу программы?"));
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Сообщение"));
        QCOMPARE(messages.shown.at(0).buttons, MsgButtons::OkCancel);
        QCOMPARE(p.mf->context().orgId, 7);
        QCOMPARE(p.mf->context().quarter, 3);
        QVERIFY(p.mf->close()); // OK this time
    }

    void logWritesOnlyWhenSwitchedOnAndNeverRaises()
    {
        QTemporaryDir dir;
        AppLog log(dir.path());
        // While the log is switched off, writing does not even create the file.
        log.write(QStringLiteral(">TMF::doFirstShow"));
        QVERIFY(!QFile::exists(log.filePath()));
        log.setEnabled(true);
        log.write(QStringLiteral(">recalc"));
        QFile file(log.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString line = QString::fromLocal8Bit(file.readAll());
        // The line is the time h:mm:ss or hh:mm:ss, a space, the text, a space and a newline, for
        // example "9:05:07 >recalc \n".
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2} >recalc \\n$")).match(line).hasMatch(),
                 qPrintable(line));
        // A log file that cannot be opened costs only the line.
        QTemporaryDir blocked;
        // A folder named Log.txt stands where the log file would go, so opening it fails. The test
        // passes if write simply returns.
        QDir(blocked.path()).mkdir(QStringLiteral("Log.txt"));
        AppLog broken(blocked.path());
        broken.setEnabled(true);
        broken.write(QStringLiteral("lost"));
    }

    void exceptionInAHandlerIsShownAndTheRunGoesOn()
    {
        ScriptedMessenger messages;
        Thrower t;
        // The event is posted and then delivered by processEvents, so the throw passes through the
        // event loop. The test expects it shown as an error with the exception's text.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("сбой обработчика")});
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Error);
    }

    void terminationSignalEndsTheRunCleanly()
    {
        installTerminationSignals();
        // raise sends SIGTERM to this process. QTRY_VERIFY keeps processing events until the
        // request is seen.
        std::raise(SIGTERM);
        QTRY_VERIFY(terminationRequested());
        resetTermination();
    }
};

int main(int argc, char **argv)
{
    // The tests run under norva::Application rather than a plain Qt application.
    norva::Application app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
