/*
 * Runs a separate driver program against a fresh work database and service database, and checks
 * how it answers termination signals sent from outside. The first test waits until Firebird's lock
 * folder shows both databases attached, then sends one of three signals. It requires a normal exit
 * with code 0, a gfix validation with no findings, and a new connection that still reads the
 * inserted row. The second test starts the driver in its stuck mode and shows that one SIGTERM
 * does not end it, while a second one does, with exit code 128 plus the signal number.
 */
#include "store/tdm.h"
#include "support/dbfixture.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <csignal>

using norva::TDM;
using norva::test::DbFixture;

class TestSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheRunWithBothDatabasesDetached_data()
    {
        QTest::addColumn<int>("signo");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalEndsTheRunWithBothDatabasesDetached()
    {
        QFETCH(int, signo);
        DbFixture f;
        f.createWork();
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values ('Первая')"));
        const QString lockDir = f.path(QStringLiteral("lock"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Firebird's lock folder is moved into the fixture's folder, so attached() counts only the
        // files of this run.
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
        // The offscreen platform lets the driver create widgets without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(NORVA_SIGNAL_DRIVER), {f.dir.path()});
        QVERIFY(program.waitForStarted());
        // Both databases attached: each has its lock and monitor files.
        const auto attached = [&] {
            return QDir(lockDir).entryList({QStringLiteral("fb12_monitor_*")}, QDir::Files).size() == 2;
        };
        // The wait allows up to 60 s for both attachments.
        QTRY_VERIFY_WITH_TIMEOUT(attached(), 60000);
        QTest::qWait(500); // the main thread back in its event loop

        ::kill(program.processId(), signo);
        const bool gone = program.waitForFinished(5000);
        // A driver that ignored the signal is killed so that no process outlives the test, and the
        // check on gone still fails the test afterwards.
        if (!gone) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY2(gone, "the program is still running 5 s after the signal");
        // NormalExit means the driver returned through its own code and was not ended by the
        // signal itself.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QProcess gfix;
        gfix.setProcessEnvironment(env);
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        // gfix -v -full validates the whole work file, using the same environment and so the same
        // lock folder.
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), f.path(TDM::kWorkFile)});
        QVERIFY(gfix.waitForFinished(60000));
        const QByteArray report = gfix.readAll();
        // Any output from gfix counts as a finding and becomes the failure message.
        QVERIFY2(report.trimmed().isEmpty(), report.constData());
        QCOMPARE(gfix.exitCode(), 0);
        // Nothing holds the files: another connection opens them.
        QCOMPARE(f.scalar(TDM::kWorkFile, QStringLiteral("select count(*) from Organizations")).toInt(), 1);
    }

    void secondSignalEndsAHungEndAtOnce()
    {
        QProcess program;
        program.start(QStringLiteral(NORVA_SIGNAL_DRIVER), {QStringLiteral("--stuck")});
        QVERIFY(program.waitForReadyRead(30000));
        QCOMPARE(program.readAll().trimmed(), QByteArray("ready"));
        ::kill(program.processId(), SIGTERM);
        QVERIFY(!program.waitForFinished(500)); // the first one only asks for the orderly end
        ::kill(program.processId(), SIGTERM);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // With SIGTERM as 15 the code is 143, and NormalExit shows that the driver exits with this
        // code itself.
        QCOMPARE(program.exitCode(), 128 + SIGTERM);
    }
};

QTEST_GUILESS_MAIN(TestSignals)
#include "tst_signals.moc"
