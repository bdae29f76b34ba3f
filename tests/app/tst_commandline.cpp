// The program's executable given "report ...": it runs without a display,
// prints the usage, and reports a database another running copy holds.
#include "report/batch/reportbatch.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/fbserver.h"
#include "support/workrows.h"

#include <QProcess>
#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

// Outcome of one run; status stays -1 and both outputs stay empty when the process did not finish
// within 60 s or did not exit normally.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

/// Runs the executable with no display of any kind in its environment,
/// and \a password (when given) as the server password.
Run runProgram(const QStringList &args, const QString &password = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without display variables the program has no screen to connect to; without the ISC_
    // variables the only credentials are those the test passes.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ISC_USER", "ISC_PASSWORD"})
        env.remove(QLatin1String(name));
    if (!password.isEmpty())
        env.insert(QStringLiteral("ISC_PASSWORD"), password);
    QProcess p;
    p.setProcessEnvironment(env);
    // NORVA_PROGRAM is a macro with the path of the executable under test.
    p.start(QStringLiteral(NORVA_PROGRAM), args);
    Run run;
    // A timeout or crash returns status -1, which no data row expects, so the comparisons fail.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

/// A data folder with one organisation whose 2025 report is ready.
void fillReadyOrg(DbFixture &f)
{
    f.createWork();
    f.createService();
    // One organisation row with the listed columns and their values, in that order.
    const int org = insertOrg(f, QStringLiteral("ООО Альфа"),
                              QStringLiteral("SNAME, INN, KPP, OKATO, ADDJ_INDEX, ADDRESS, ADDJ_STREET"),
                              QStringLiteral("'Альфа', '1234567894', '123401001', '19401000000', 160000, 'г. Вологда', 'ул. Мира'"));
    const int year = insertYear(f, org, 2025);
    // The update targets the year row created above, by its key.
    f.run(TDM::kWorkFile,
          QStringLiteral("update Years set OKATO='45286560123', ADDJ_INDEX=160001, ADDRESS='г. Вологда', ADDJ_STREET='ул. Ленина', "
                         "ROSPRIR='УРПН по Вологодской области', OKVED='01.11', COMPILEDFORMPOST='эколог', "
                         "COMPILEDFORMNAME='Петрова А. А.', COMPILERPHONE='44-55-66', DOCUMENTDATE='2026-02-10' "
                         "where \"_ID_YEAR\"=?"),
          {year});
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void runsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        // --help must print exactly kReportUsage and exit with 0.
        QTest::newRow("help") << QStringList{"--help"} << 0 << kReportUsage;
        QTest::newRow("check") << QStringList{"report", "check", "--all"} << 0
                               << QStringLiteral("1234567894-123401001 2025: готов\n");
        // "check" with neither --all nor an organisation is a usage error: exit code 2 and nothing
        // on standard output.
        QTest::newRow("usage error") << QStringList{"report", "check"} << 2 << QString();
        // PDF output needs fonts without any display; the --at time appears in the file name with
        // dots and colons turned into hyphens, and %1 stands for the data folder.
        QTest::newRow("print pdf: fonts without a screen")
            << QStringList{"report", "print", "--all", "--format", "pdf", "--at", "10.02.2026 10:00:00"} << 0
            << QStringLiteral("1234567894-123401001 2025: сформирован "
                              "%1/Отчеты/1234567894-123401001/2025/45_2тпо_Альфа_2025_год_10-02-2026_10-00-00.pdf\n");
    }

    void runsWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        DbFixture f;
        fillReadyOrg(f);
        // Only report commands get the data folder; --help runs without one.
        if (args.first() == QLatin1String("report"))
            args << QStringLiteral("--data") << f.dir.path();
        const Run run = runProgram(args);
        // Expected output containing %1 has it replaced by this run's data folder.
        QCOMPARE(run.out, out.contains(QLatin1String("%1")) ? out.arg(f.dir.path()) : out);
        QCOMPARE(run.status, status);
    }

    void worksOnAServer_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        const QString pw = FbServer::userPassword();
        QTest::newRow("--server") << false << pw << 0 << QString();
        QTest::newRow("server of settings.ini") << true << pw << 0 << QString();
        // With no password and no terminal to ask for one, the run exits with code 2 and names
        // ISC_PASSWORD on standard error.
        QTest::newRow("no password and no terminal") << false << QString() << 2 << "ISC_PASSWORD";
        QTest::newRow("wrong password") << true << "wrong" << 2 << "Неверное имя пользователя или пароль";
    }

    /// The work database on a server, the service database in the data
    /// folder (which has no work file of its own).
    void worksOnAServer()
    {
        QFETCH(bool, fromSettings);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, err);
        // Static, so the server is started once, by the first data row, and shared by the rest;
        // port 0 means it is not running yet.
        static FbServer server;
        if (server.port() == 0) {
            QString why;
            QVERIFY2(server.start(&why), qPrintable(why));
        }
        DbFixture f;
        fillReadyOrg(f);
        QString out;
        // Access is granted while the file is still in the data folder, before it moves into the
        // server's folder.
        QVERIFY2(server.grantToPublic(f.path(TDM::kWorkFile), &out), qPrintable(out));
        // Each data row gets its own database file named by its tag with spaces removed, e.g.
        // "--server" becomes "--server.FDB"; a file left over from an earlier run is removed
        // first.
        const QString shared = server.dataPath(QStringLiteral("%1.FDB").arg(QTest::currentDataTag()).remove(' '));
        QFile::remove(shared);
        // After the move the data folder has no work file, so the program can only use the
        // server's.
        QVERIFY(QFile::rename(f.path(TDM::kWorkFile), shared));

        QStringList args{"report", "check", "--all", "--data", f.dir.path(), "--user", FbServer::userName()};
        // The server is given either by a [Database] section in settings.ini or by --server
        // host:port:path.
        if (fromSettings)
            f.writeFile(QStringLiteral("settings.ini"),
                        QStringLiteral("[Database]\nHost=127.0.0.1\nPort=%1\nPath=%2\n").arg(server.port()).arg(shared).toUtf8());
        else
            args << QStringLiteral("--server") << QStringLiteral("127.0.0.1:%1:%2").arg(server.port()).arg(shared);
        const Run run = runProgram(args, password);
        // An empty expected text is contained in any standard error output, so successful rows
        // check only the code and the output.
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QCOMPARE(run.status, status);
        // The readiness line is printed only on success.
        QCOMPARE(run.out, status == 0 ? QStringLiteral("1234567894-123401001 2025: готов\n") : QString());
    }

    void databaseHeldByARunningCopyIsReported()
    {
        DbFixture f;
        fillReadyOrg(f);
        // Another process holds the work file through the embedded engine.
        QProcess other;
        // isql-fb opens the work file directly, through the embedded engine, in a separate
        // process.
        other.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                f.path(TDM::kWorkFile)});
        QVERIFY(other.waitForStarted());
        other.write("select count(*) from rdb$database;\n");
        // Waits until isql has answered or exited, so the file is held before the program starts.
        QTRY_VERIFY_WITH_TIMEOUT(other.bytesAvailable() > 0 || other.state() != QProcess::Running, 10000);

        const Run run = runProgram({"report", "export", "--data", f.dir.path(), "--all"});

        // The file is released only after the program has run.
        other.write("quit;\n");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("Файл «%1» уже открыт другой запущенной копией программы.")
                                      .arg(f.path(TDM::kWorkFile))),
                 qPrintable(run.err));
        // The refused export must not have created the reports folder.
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Отчеты"))));
    }
};

// The tests start processes only, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
