// The installed program: `cmake --install` into a temporary prefix, the
// installed executable run with a home folder of its own, and the Debian
// package's control data and file list.
#include "report/core/packetvalues.h"
#include "store/opener.h"
#include "store/tdm.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace norva;

namespace {

// status stays -1 and out stays empty when the process did not finish in time or did not exit
// normally.
struct Run
{
    int status = -1;
    QString out;
};

// Runs program with args in env, in dir when dir is given, and waits up to 600000 ms, ten minutes;
// standard output and error are merged so a failing command's messages can go into QVERIFY2 texts.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        const QString &dir = QString())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    Run r;
    // A timeout or a crash returns the default Run, so a caller that compares status with 0 sees a
    // failure.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened; a non-empty result
// therefore also shows the file was readable.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

/// Every file below \a root, as paths relative to it.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Hidden files are included so that any file written, dot files too, shows up; the sorted list
    // can be compared as a whole before and after a run.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The installation's shared data folder relative to the prefix, with a trailing slash so file
// names are appended directly.
const QString kShared = QStringLiteral("share/norvalink-2tp/");

} // namespace

// Installs once into a temporary prefix and reuses that prefix in every test; m_tmp removes it
// when the test object is destroyed.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_prefix;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // If this install fails, initTestCase fails and QtTest runs none of the other tests.
        m_prefix = QDir(m_tmp.path()).filePath(QStringLiteral("prefix"));
        const Run r = run(QStringLiteral(NORVA_CMAKE),
                          {QStringLiteral("--install"), QStringLiteral(NORVA_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
        QVERIFY2(r.status == 0, qPrintable(r.out));
    }

    void theInstallationHoldsTheProgramItsSharedDataAndTheDesktopEntry()
    {
        const QStringList files = filesBelow(m_prefix);
        for (const QString &expected :
             {QStringLiteral("bin/norvalink-2tp"), kShared + TDM::kServiceFile, kShared + TDM::kWorkFile,
              kShared + BaseOpener::kHelpFile, QStringLiteral("share/applications/norvalink-2tp.desktop"),
              QStringLiteral("share/icons/hicolor/scalable/apps/norvalink-2tp.svg")})
            QVERIFY2(files.contains(expected), qPrintable(expected + QStringLiteral(" not in ") + files.join(QLatin1Char(' '))));
        // A non-empty digest shows the help file exists and can be read; its first five bytes must
        // be the PDF header.
        QVERIFY(digest(QDir(m_prefix).filePath(kShared + BaseOpener::kHelpFile)).size() > 0);
        QFile pdf(QDir(m_prefix).filePath(kShared + BaseOpener::kHelpFile));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void theInstalledProgramKeepsTheUsersDataInTheHomeFolder()
    {
        // A private home keeps the runs away from the real user's data; XDG_DATA_HOME is removed
        // so the user folder follows HOME, and the offscreen platform lets the program start
        // without a display.
        const QString home = QDir(m_tmp.path()).filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString program = QDir(m_prefix).filePath(QStringLiteral("bin/norvalink-2tp"));
        const QString service = QDir(m_prefix).filePath(kShared + TDM::kServiceFile);
        // The service file's digest and the prefix's file list are taken before the runs so the
        // end of the test can prove nothing there changed.
        const QByteArray serviceBefore = digest(service);
        const QStringList installed = filesBelow(m_prefix);

        // A packet in, then the report checked, started from another folder
        // than the program's.
        const Run imported = run(program,
                                 {QStringLiteral("report"), QStringLiteral("import"),
                                  QStringLiteral(NORVA_SOURCE_DIR "/tests/report_core/golden/full/expected.xml")},
                                 env, m_tmp.path());
        QVERIFY2(imported.status == 0, qPrintable(imported.out));
        const Run checked = run(program, {QStringLiteral("report"), QStringLiteral("check"), QStringLiteral("--all")}, env,
                                m_tmp.path());
        // The check runs as a separate process and from m_tmp, not bin, so it must find the data
        // the import left in the user folder; its output has to begin with the imported
        // organisation's line for 2025.
        QVERIFY2(checked.out.startsWith(QStringLiteral("1234567894-123401001 2025:")), qPrintable(checked.out));

        // The user folder is looked up under .local/share of the private home, by the name given
        // here.
        const QString user = QDir(home).filePath(QStringLiteral(".local/share/Norvalink. 2-ТП (отходы)"));
        const QStringList userFiles = filesBelow(user);
        QVERIFY2(userFiles.contains(TDM::kWorkFile), qPrintable(userFiles.join(QLatin1Char(' '))));
        QVERIFY(userFiles.contains(QStringLiteral("settings.ini")));
        QVERIFY(!userFiles.contains(TDM::kServiceFile)); // read where it was installed
        QVERIFY(QFileInfo(QDir(user).filePath(reportsFolderName())).isDir());

        // Nothing was written beside the program or into its shared data.
        QCOMPARE(filesBelow(m_prefix), installed);
        QCOMPARE(digest(service), serviceBefore);
    }

    void theDebianPackageDependsOnTheProgramsPackagesAndHoldsItsFiles()
    {
        const QString out = QDir(m_tmp.path()).filePath(QStringLiteral("deb"));
        // cpack with the DEB generator and the build's CPack configuration writes into out, where
        // exactly one package is expected.
        const Run packed = run(QStringLiteral(NORVA_CPACK),
                               {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                QStringLiteral(NORVA_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
        QVERIFY2(packed.status == 0, qPrintable(packed.out));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")});
        QCOMPARE(debs.size(), 1);
        const QString deb = QDir(out).filePath(debs.first());

        // dpkg-deb prints the requested control fields; only the text after "Depends:" is
        // searched, so a package name elsewhere cannot satisfy the check.
        const Run control = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Package"),
                                                             QStringLiteral("Architecture"), QStringLiteral("Depends")});
        QCOMPARE(control.status, 0);
        QVERIFY2(control.out.contains(QStringLiteral("Package: norvalink-2tp")), qPrintable(control.out));
        const QString depends = control.out.section(QStringLiteral("Depends:"), 1);
        // Linked libraries and what the program loads or runs by name.
        for (const char *package : {"libqt6widgets6", "libqt6sql6", "libqt6printsupport6", "libxlsxwriter",
                                    "libqt6sql6-ibase", "firebird3.0-server-core", "firebird3.0-utils",
                                    "qt6-translations-l10n", "xdg-utils", "libqt6keychain1"})
            QVERIFY2(depends.contains(QLatin1String(package)), qPrintable(QStringLiteral("%1 not in %2").arg(QLatin1String(package), depends)));

        // Each listed path must appear after a space and before a line end, so it matches a whole
        // entry at the end of a line and not the start of a longer path.
        const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
        QCOMPARE(contents.status, 0);
        for (const QString &path :
             {QStringLiteral("./usr/bin/norvalink-2tp"), QStringLiteral("./usr/") + kShared + TDM::kServiceFile,
              QStringLiteral("./usr/") + kShared + TDM::kWorkFile, QStringLiteral("./usr/") + kShared + BaseOpener::kHelpFile,
              QStringLiteral("./usr/share/applications/norvalink-2tp.desktop"),
              QStringLiteral("./usr/share/icons/hicolor/scalable/apps/norvalink-2tp.svg")})
            QVERIFY2(contents.out.contains(QLatin1Char(' ') + path + QLatin1Char('\n')),
                     qPrintable(path + QStringLiteral(" not in\n") + contents.out));
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
