/*
 * Checks chooseDataFolders, which takes the executable's folder and a user folder and returns a
 * data folder and a shared folder, and then checks how TDM and BaseOpener open databases from that
 * pair. The Installed helper builds a bin folder and puts the shared data where installedSharedDir
 * places it, with a work database and a service database of catalogue version 2026.1.1.1. The
 * tests cover a writable folder without shared data, a folder made read-only, a first and a second
 * start of an installed copy, and a newer service file placed in the user folder. cleanup clears
 * TDM's default folders after each test.
 */
#include "app/datafolders.h"
#include "report/core/packetvalues.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"

#include <QtTest>

using namespace norva;
using norva::test::DbFixture;

/// Which folders the program uses: beside the executable, or the user's
/// folder with the shared data of an installed copy.
class TestDataFolders : public QObject
{
    Q_OBJECT

    /// A prefix with bin/ and the shared data an installation puts beside it.
    struct Installed
    {
        // fx owns the temporary directory; bin, shared and user are absolute paths below it, and
        // only bin and shared are created here.
        DbFixture fx;
        QString bin, shared, user;
        Installed()
        {
            bin = fx.path(QStringLiteral("bin"));
            user = fx.path(QStringLiteral("home/.local/share/norvalink"));
            QDir().mkpath(bin);
            // The shared folder is derived from bin, so the test follows whatever layout
            // installedSharedDir returns instead of spelling one out.
            shared = installedSharedDir(bin);
            QDir().mkpath(shared);
            // DbFixture creates databases by paths relative to its own directory, so shared
            // becomes a relative prefix ending in a slash.
            const QString rel = QDir(fx.dir.path()).relativeFilePath(shared) + QLatin1Char('/');
            fx.createWork(rel + TDM::kWorkFile);
            fx.createService(rel + TDM::kServiceFile, QStringLiteral("2026.1.1.1"));
        }
    };

private slots:
    // setDefaultFolders is static state that the tests below set; clearing it keeps a later TDM
    // from picking up the previous test's folders.
    void cleanup() { TDM::setDefaultFolders(QString(), QString()); }

    void aWritableFolderWithoutSharedDataKeepsEverythingBesideTheExecutable()
    {
        DbFixture fx;
        const QString user = fx.path(QStringLiteral("user"));
        const DataFolders f = chooseDataFolders(fx.dir.path(), user);
        QCOMPARE(f.data, fx.dir.path());
        QVERIFY(f.shared.isEmpty());
        // When the executable's folder is used, the user folder must not even be created.
        QVERIFY(!QFileInfo::exists(user));
    }

    void aReadOnlyFolderPutsTheDataIntoTheUsersFolder()
    {
        DbFixture fx;
        fx.createWork();
        // The folder keeps only read and execute for the owner; if it is still writable, as for a
        // superuser, the permissions are put back and the test is skipped.
        QFile::setPermissions(fx.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool writable = QFileInfo(fx.dir.path()).isWritable();
        if (writable) {
            QFile::setPermissions(fx.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("a superuser can write into any folder");
        }
        QTemporaryDir home;
        const QString user = QDir(home.path()).filePath(QStringLiteral("data"));
        const DataFolders f = chooseDataFolders(fx.dir.path(), user);
        // Write permission is restored before the checks because a failing QCOMPARE returns at
        // once and would otherwise leave the folder read-only.
        QFile::setPermissions(fx.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(f.data, user);
        QCOMPARE(f.shared, fx.dir.path());
        // The work database has to end up in the user folder and be writable there.
        QVERIFY(QFileInfo(QDir(user).filePath(TDM::kWorkFile)).isWritable());
    }

    void anInstalledCopyStartsFromTheTemplateAndReadsTheSharedCatalogue()
    {
        Installed in;
        const DataFolders f = chooseDataFolders(in.bin, in.user);
        QCOMPARE(f.data, in.user);
        QCOMPARE(f.shared, in.shared);
        const QString work = QDir(in.user).filePath(TDM::kWorkFile);
        QVERIFY(QFileInfo(work).isWritable());
        // A first start of an installed copy is expected to leave a work database, settings.ini
        // and a reports folder in the user folder.
        QVERIFY(QFileInfo::exists(QDir(in.user).filePath(QStringLiteral("settings.ini"))));
        QVERIFY(QFileInfo(QDir(in.user).filePath(reportsFolderName())).isDir());

        // TDM takes its folders from these static defaults, so they are set before dm is
        // constructed.
        TDM::setDefaultFolders(f.data, f.shared);
        TDM dm;
        QCOMPARE(dm.appDir(), in.user);
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(int(r.status), int(OpenResult::Status::Ok));
        QCOMPARE(r.catalogueVersion, QStringLiteral("2026.1.1.1"));
        // The service database and the help file are read in place from the shared folder, not
        // from the user folder.
        QCOMPARE(dm.ConnectionService.path(), QDir(in.shared).filePath(TDM::kServiceFile));
        QCOMPARE(dm.readOnlyFilePath(BaseOpener::kHelpFile), QDir(in.shared).filePath(BaseOpener::kHelpFile));
        // This row lets the second start prove that the work file was kept rather than copied
        // again from the template.
        dm.ConnectionData.exec(QStringLiteral("insert into ORGANIZATIONS (\"_ID_ORG\", NAME) values (1, 'Своя')"));
        // Both connections are closed so that the second chooseDataFolders and the fixture's own
        // query can use the file.
        dm.ConnectionData.close();
        dm.ConnectionService.close();

        // A second start keeps the user's work database.
        chooseDataFolders(in.bin, in.user);
        // scalar takes a path relative to the fixture directory, hence relativeFilePath on the
        // absolute work path.
        QCOMPARE(in.fx.scalar(QDir(in.fx.dir.path()).relativeFilePath(work),
                              QStringLiteral("select count(*) from ORGANIZATIONS")).toInt(), 1);
    }

    void aNewCatalogueOfAnInstalledCopyIsInstalledIntoTheUsersFolder()
    {
        Installed in;
        const DataFolders f = chooseDataFolders(in.bin, in.user);
        const QString relUser = QDir(in.fx.dir.path()).relativeFilePath(in.user) + QLatin1Char('/');
        // A service file with the .new suffix in the user folder carries the newer catalogue,
        // 2026.2.2.2.
        in.fx.createService(relUser + TDM::kServiceFile + QStringLiteral(".new"), QStringLiteral("2026.2.2.2"));

        TDM::setDefaultFolders(f.data, f.shared);
        TDM dm;
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(int(r.status), int(OpenResult::Status::Ok));
        // open reports the swap; after it the service connection points into the user folder, and
        // the installed service file in the shared folder is still there.
        QVERIFY(r.serviceSwapped);
        QCOMPARE(r.catalogueVersion, QStringLiteral("2026.2.2.2"));
        QCOMPARE(dm.ConnectionService.path(), QDir(in.user).filePath(TDM::kServiceFile));
        QVERIFY(QFileInfo::exists(QDir(in.shared).filePath(TDM::kServiceFile)));
    }
};

QTEST_MAIN(TestDataFolders)
#include "tst_datafolders.moc"
