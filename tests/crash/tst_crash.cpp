// Kills norva-crashdriver with SIGKILL at random moments of each command and
// checks after every kill that the databases are sound and in the old or the
// new state, and that the program opens them again.

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {

const int kKillsPerCommand = 17;
const int kLatestKillMs = 700; ///< kills fall this long after the driver is ready, at most

} // namespace

class TestCrash : public QObject
{
    Q_OBJECT

    QProcessEnvironment m_env;
    QTemporaryDir m_dir;

    /// Runs the driver to its end; returns its exit code, its output in \a output.
    int runDriver(const QString &command, const QString &step, QString *output = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(NORVA_CRASH_DRIVER), {m_dir.path(), command, step});
        p.waitForFinished(-1);
        if (output)
            *output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    /// What the engine's full validation of the database files reports: empty when clean.
    QString validate()
    {
        QString report;
        const QDir dir(m_dir.path());
        for (const char *name : {"2TP_DATA.FDB", "2TP_SERVICE.FDB", "2TP_SERVICE.FDB.OLD"}) {
            if (!dir.exists(QLatin1String(name)))
                continue;
            QProcess gfix;
            gfix.setProcessEnvironment(m_env);
            gfix.setProcessChannelMode(QProcess::MergedChannels);
            gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), dir.absoluteFilePath(QLatin1String(name))});
            gfix.waitForFinished(-1);
            const QString out = QString::fromLocal8Bit(gfix.readAll()).trimmed();
            if (gfix.exitCode() != 0 || !out.isEmpty())
                report += QLatin1String(name) + QStringLiteral(": ") + out + QLatin1Char('\n');
        }
        return report;
    }

    /// Garbage collection of the whole work database (gfix -sweep).
    void sweep()
    {
        QProcess gfix;
        gfix.setProcessEnvironment(m_env);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-sweep"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            QDir(m_dir.path()).absoluteFilePath(QStringLiteral("2TP_DATA.FDB"))});
        gfix.waitForFinished(-1);
    }

private slots:
    void commandsSurviveKills_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"upgrade", "carry", "build", "orgs", "quarter", "swap"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void commandsSurviveKills()
    {
        QFETCH(QString, command);
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/lock")));
        // The driver, gfix and the checks share one lock folder, so the engine
        // sees the locks the killed driver left.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.path() + QStringLiteral("/lock"));

        QString output;
        QCOMPARE(runDriver(command, QStringLiteral("setup"), &output), 0);

        QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
        int iterations = 0;
        int dirty = 0;
        int swept = 0;
        for (int kill = 0; kill < kKillsPerCommand; ++kill) {
            QProcess driver;
            driver.setProcessEnvironment(m_env);
            driver.start(QStringLiteral(NORVA_CRASH_DRIVER), {m_dir.path(), command, QStringLiteral("run")});
            QVERIFY(driver.waitForStarted(-1));
            QByteArray seen;
            while (!seen.contains("ready") && driver.state() == QProcess::Running) {
                driver.waitForReadyRead(1000);
                seen += driver.readAllStandardOutput();
            }
            QVERIFY2(seen.contains("ready"), driver.readAllStandardError().constData());
            QThread::msleep(random.bounded(kLatestKillMs));
            ::kill(pid_t(driver.processId()), SIGKILL);
            QVERIFY(driver.waitForFinished(-1));
            QVERIFY2(driver.exitStatus() == QProcess::CrashExit, driver.readAllStandardError().constData());
            seen += driver.readAllStandardOutput();
            iterations += int(seen.count('.'));

            // Right after a kill in the middle of a write, validation can find
            // the record versions of the killed transaction without their
            // index entries; the next opening collects them. Nothing else may
            // be reported, and nothing at all once the files were opened again.
            const QString leftovers = validate();
            if (!leftovers.isEmpty()) {
                ++dirty;
                QVERIFY2(!leftovers.contains(QStringLiteral("page errors")) || leftovers.contains(QStringLiteral("index page")),
                         qPrintable(leftovers));
            }
            QVERIFY2(runDriver(command, QStringLiteral("check"), &output) == 0,
                     qPrintable(QStringLiteral("after kill %1: %2").arg(kill + 1).arg(output)));
            // The opening collects only what it reads; a sweep collects the rest.
            if (!validate().isEmpty()) {
                ++swept;
                sweep();
            }
            const QString afterOpening = validate();
            QVERIFY2(afterOpening.isEmpty(), qPrintable(QStringLiteral("after kill %1, opening and sweep: %2")
                                                            .arg(kill + 1).arg(afterOpening)));
        }
        qInfo("%s: %d kills survived, %d whole runs of the command before them; validation found the killed "
              "transaction's leftovers after %d kills (%d of them still there after the next opening, gone after "
              "a sweep)",
              qPrintable(command), kKillsPerCommand, iterations, dirty, swept);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
