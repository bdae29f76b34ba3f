/*
 * Runs the built database tool, named by NORVA_DBTOOL, as a child process and judges it only by
 * exit code, output and files left on disk. dbtool() collects these into a Run, and digest()
 * fingerprints a file to prove it was not rewritten. The cases cover creating a work database that
 * must never be overwritten, building a service database from a catalogue folder with an optional
 * register, creating from a script, and usage errors. Failures must leave no output files behind.
 */
#include "catalogfixture.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using norva::test::writeFile;
using norva::test::writeSmallCatalogs;

namespace {

// exitCode stays -1 when the process times out or does not exit normally, so such runs never pass
// a check that expects 0, 1 or 2.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run dbtool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(NORVA_DBTOOL), args);
    Run r;
    // On timeout the default Run is returned with empty output, without reading anything from the
    // process.
    if (!p.waitForFinished(120000))
        return r;
    // A crash is mapped to -1 so that its exit code cannot be mistaken for a real result.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// SHA-1 is used only to compare a file before and after a run. An unreadable file gives an empty
// array.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class TestDbTool : public QObject
{
    Q_OBJECT

private slots:
    void createWorkNeverOverwrites();
    void buildServiceNew();
    void buildServiceBadCatalog();
    void buildServiceFromRegister_data();
    void buildServiceFromRegister();
    void createFromScript();
    void usageErrors_data();
    void usageErrors();
};

void TestDbTool::createWorkNeverOverwrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2TP_DATA.FDB"));
    const Run first = dbtool({QStringLiteral("create-work"), path});
    QCOMPARE(first.exitCode, 0);
    QVERIFY(QFileInfo(path).size() > 0);
    const QByteArray before = digest(path);

    // The second run still exits 0 and only reports that the file exists. The unchanged digest
    // proves the file was not recreated.
    const Run second = dbtool({QStringLiteral("create-work"), path});
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.out.contains(QStringLiteral("уже существует")), qPrintable(second.out));
    QCOMPARE(digest(path), before);
}

void TestDbTool::buildServiceNew()
{
    QTemporaryDir dir;
    const QString catalogs = dir.filePath(QStringLiteral("catalogs"));
    QVERIFY(writeSmallCatalogs(catalogs));
    const QString path = dir.filePath(QStringLiteral("2TP_SERVICE.FDB"));
    const Run r = dbtool({QStringLiteral("build-service"), QStringLiteral("--catalogs"), catalogs,
                          QStringLiteral("--new"), path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The output names the version built from the README's FKKO date with counter 1.
    QVERIFY(r.out.contains(QStringLiteral("2024.1.9.1")));
    // With --new the result is written to the path plus ".new", and the path itself must not be
    // created.
    QVERIFY(QFileInfo(path + QStringLiteral(".new")).size() > 0);
    QVERIFY(!QFileInfo::exists(path));
}

void TestDbTool::buildServiceBadCatalog()
{
    QTemporaryDir dir;
    const QString catalogs = dir.filePath(QStringLiteral("catalogs"));
    QVERIFY(writeSmallCatalogs(catalogs));
    QVERIFY(writeFile(catalogs + QStringLiteral("/okogu.tsv"), "section\tcode\tname\tshort_name\tcaption\n1\t12\tA\t\t\n"));
    const QString path = dir.filePath(QStringLiteral("2TP_SERVICE.FDB"));
    const Run r = dbtool({QStringLiteral("build-service"), QStringLiteral("--catalogs"), catalogs, path});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("okogu.tsv», строка 2: неверный код ОКОГУ «12»")), qPrintable(r.err));
    // The catalogue subfolder is not a file, so an empty list shows that the failed build left no
    // database or temporary file in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

void TestDbTool::buildServiceFromRegister_data()
{
    QTest::addColumn<QByteArray>("registerFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("register") << QByteArray("Код;Наименование\n1 11 010 11 49 5;Отходы\n4 71 101 01 52 1;лампы\n") << 0
                              << QStringLiteral("ФККО: 2, ОКАТО: 4, ОКОГУ: 2");
    QTest::newRow("not a register") << QByteArray("Номер;Описание\n1;Отходы\n") << 1
                                    << QStringLiteral("не найдены столбцы «Код» и «Наименование»");
}

void TestDbTool::buildServiceFromRegister()
{
    QFETCH(QByteArray, registerFile);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString catalogs = dir.filePath(QStringLiteral("catalogs"));
    QVERIFY(writeSmallCatalogs(catalogs));
    const QString registerPath = dir.filePath(QStringLiteral("fkko.csv"));
    QVERIFY(writeFile(registerPath, registerFile));
    const QString path = dir.filePath(QStringLiteral("2TP_SERVICE.FDB"));
    const Run r = dbtool({QStringLiteral("build-service"), QStringLiteral("--catalogs"), catalogs,
                          QStringLiteral("--fkko-register"), registerPath, path});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2((r.out + r.err).contains(said), qPrintable(r.out + r.err));
    // Without --new the build writes straight to the path, so the file exists exactly when the run
    // succeeds.
    QCOMPARE(QFileInfo::exists(path), exitCode == 0);
}

void TestDbTool::createFromScript()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.fdb"));
    const Run r = dbtool({QStringLiteral("create"), QStringLiteral("--script"),
                          QStringLiteral(NORVA_SOURCE_DIR "/tests/fixtures/work-1.5.0.0.sql"), path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(QFileInfo(path).size() > 0);
}

void TestDbTool::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{QStringLiteral("drop"), QStringLiteral("x.fdb")};
    QTest::newRow("no catalogues") << QStringList{QStringLiteral("build-service"), QStringLiteral("x.fdb")};
    QTest::newRow("no output") << QStringList{QStringLiteral("create-work")};
    // --new is a build-service flag, so create-work must reject it as a usage error.
    QTest::newRow("flag of another command") << QStringList{QStringLiteral("create-work"), QStringLiteral("--new"),
                                                            QStringLiteral("x.fdb")};
}

void TestDbTool::usageErrors()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    QProcess p;
    // The temporary folder is the working directory, so any file a bad invocation writes relative
    // to it shows up in the final check.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(NORVA_DBTOOL), args);
    QVERIFY(p.waitForFinished(60000));
    // Usage errors exit with 2, which keeps them apart from the exit code 1 of a build that fails
    // on its data.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Использование")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

QTEST_GUILESS_MAIN(TestDbTool)
#include "tst_dbtool.moc"
