/*
 * Runs the store layer against a Firebird server started once for the whole class and reached over
 * TCP on 127.0.0.1. Each slot either prepares its own work and service databases with prepare, or
 * shares a SharedWorld with two workstations. It then opens them through BaseOpener or attaches
 * plain Database objects. Covered cases: signing in and the error kind given for each failed
 * sign-in; writes based on a stale read, which must fail with Conflict and keep the other user's
 * value; refusal to add rows under an owner deleted elsewhere; an import racing an uncommitted
 * delete; and an upgrade that runs only with no other attachment.
 */
#include "store/disposalobjectrepository.h"
#include "store/opener.h"
#include "store/orgrepository.h"
#include "store/packetimport.h"
#include "store/registry.h"
#include "store/yearrepository.h"
#include "support/dbfixture.h"
#include "support/fbserver.h"
#include "support/sharedworld.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::FbServer;
using norva::test::SharedWorld;

// QFETCH needs DbError::Kind as a registered metatype to use it as a data column.
Q_DECLARE_METATYPE(norva::DbError::Kind)

/// The work database on a Firebird server of the test's own on 127.0.0.1.
class TestServerConnection : public QObject
{
    Q_OBJECT

    FbServer server;

    /// A work database open to every user of the server (at the current
    /// structure, or at 1.5.0.0 when \a old), and a local service database.
    static void prepare(DbFixture &f, FbServer &server, bool old = false)
    {
        if (old) {
            f.createWork(TDM::kWorkFile, DbFixture::source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
            f.run(TDM::kWorkFile, QStringLiteral("insert into files (filename, version) values ('2TP_DATA.FDB', '1.5.0.0')"));
        } else {
            f.createWork();
        }
        f.createService();
        QString out;
        // Grants the work database to PUBLIC so the non-SYSDBA test user can attach; a failure
        // prints the server's output.
        QVERIFY2(server.grantToPublic(f.path(TDM::kWorkFile), &out), qPrintable(out));
    }

    // Host and port point at this class's own server; only the database path varies per test.
    WorkConnection onServer(const QString &path) const
    {
        WorkConnection c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = server.port();
        c.path = path;
        return c;
    }

private slots:
    void initTestCase()
    {
        // Registration must happen before the data functions that add DbError::Kind columns run.
        qRegisterMetaType<DbError::Kind>();
        QString why;
        // The server is started once here and shared by every slot; if it cannot start, QtTest
        // skips the remaining slots.
        QVERIFY2(server.start(&why), qPrintable(why));
    }

    void normalUserOpensAndWorksOverTheNetwork()
    {
        DbFixture f;
        prepare(f, server);
        TDM dm(f.dir.path());
        // Signs in as the ordinary test user, not SYSDBA, to prove granted access is enough.
        dm.setWorkConnection(onServer(f.path(TDM::kWorkFile)), {FbServer::userName(), FbServer::userPassword()});
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, OpenResult::Status::Ok);
        // TCPv4 as the remote protocol proves this attachment goes over the network rather than
        // being embedded.
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral(
                     "select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection")))
                     .trimmed(),
                 QStringLiteral("TCPv4"));
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral("select current_user from rdb$database"))).trimmed(),
                 FbServer::userName());
        // A successful open records the running program's version against its executable name in
        // FILES.
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral("select VERSION from FILES where FILENAME = ?"),
                                                 {BaseOpener::kExecutableName})),
                 QStringLiteral(NORVA_VERSION));
        // Writes through the server are there for the next attachment.
        const int id = dm.nextId(Generator::Files);
        // Two nextId calls in a row must give increasing values from the Files generator.
        QVERIFY(dm.nextId(Generator::Files) > id);
        {
            // The insert is committed explicitly so that the separate attachment below can see it.
            Transaction t(dm.ConnectionData);
            dm.ConnectionData.exec(QStringLiteral("insert into Organizations (NAME) values (?)"),
                                   {QStringLiteral("Общество «Сервер»")});
            t.commit();
        }
        Database other(QStringLiteral("second"));
        // A second attachment as SYSDBA to the same location reads the committed name back.
        other.attach(dm.workLocation(), QStringLiteral("SYSDBA"), FbServer::sysdbaPassword());
        QCOMPARE(textOf(other.scalar(QStringLiteral("select NAME from Organizations"))).trimmed(),
                 QStringLiteral("Общество «Сервер»"));
    }

    void failedSignInSaysWhy_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<bool>("knownPath");
        QTest::addColumn<DbError::Kind>("kind");
        using K = DbError::Kind;
        // Each row maps one cause of failure to the DbError::Kind the opener must report for it.
        QTest::newRow("wrong password") << FbServer::userName() << "wrong" << true << true << K::BadLogin;
        QTest::newRow("unknown user") << "NOBODY" << FbServer::userPassword() << true << true << K::BadLogin;
        QTest::newRow("no server") << FbServer::userName() << FbServer::userPassword() << false << true << K::NoServer;
        QTest::newRow("unknown path") << FbServer::userName() << FbServer::userPassword() << true << false
                                      << K::Missing;
    }

    void failedSignInSaysWhy()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, serverUp);
        QFETCH(bool, knownPath);
        QFETCH(DbError::Kind, kind);
        DbFixture f;
        prepare(f, server);
        WorkConnection where = onServer(knownPath ? f.path(TDM::kWorkFile) : f.path(QStringLiteral("NONE.FDB")));
        // Port 1 gives a refused connection, which must be reported as NoServer.
        if (!serverUp)
            where.port = 1; // nothing listens there
        TDM dm(f.dir.path());
        dm.setWorkConnection(where, {user, password});
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, OpenResult::Status::ConnectFailed);
        QCOMPARE(r.errorKind, kind);
        QCOMPARE(r.failedFile, TDM::kWorkFile);
        // failedPath is the full target built from host, port and path, not just the file path.
        QCOMPARE(r.failedPath, where.target());
        // The reported cause must never echo the password that was tried.
        QVERIFY(!r.cause.contains(password) || password.isEmpty());
        // A failed open leaves the work connection closed.
        QVERIFY(!dm.ConnectionData.isOpen());
    }

    void changeSinceReadIsRefusedAndTheOtherValueStays()
    {
        DbFixture f;
        prepare(f, server);
        f.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (NAME) values ('Старое')"));
        const QString target = onServer(f.path(TDM::kWorkFile)).target();
        Database first(QStringLiteral("first-workstation"));
        Database second(QStringLiteral("second-workstation"));
        first.attach(target, FbServer::userName(), FbServer::userPassword());
        second.attach(target, FbServer::userName(), FbServer::userPassword());
        // Second's transaction starts and reads before first changes the row, so second's update
        // targets a row changed since it was read.
        Transaction late(second);
        QCOMPARE(textOf(second.scalar(QStringLiteral("select NAME from Organizations"))).trimmed(),
                 QStringLiteral("Старое"));
        first.exec(QStringLiteral("update Organizations set NAME = 'Первое'"));
        try {
            second.exec(QStringLiteral("update Organizations set NAME = 'Второе'"));
            QFAIL("the second change went through");
        } catch (const DbError &e) {
            // The engine's update conflict is mapped to Kind::Conflict with a user-facing message.
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            QVERIFY(e.message().startsWith(QStringLiteral("Данные изменены другим пользователем.")));
        }
        // Ends second's failed transaction; first's value must be what remains.
        second.rollback();
        QCOMPARE(textOf(first.scalar(QStringLiteral("select NAME from Organizations"))).trimmed(),
                 QStringLiteral("Первое"));
    }

    void staleRequisitesAreRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("deleted");
        // Three kinds of record times changed-or-deleted gives six rows.
        for (const char *what : {"organisation", "year", "disposal object"}) {
            QTest::addRow("%s changed by the other", what) << QString::fromLatin1(what) << false;
            QTest::addRow("%s deleted by the other", what) << QString::fromLatin1(what) << true;
        }
    }

    /// The second workstation read the row, the first then changed or
    /// deleted it: the second's write is refused and the first's stays.
    void staleRequisitesAreRefused()
    {
        QFETCH(QString, what);
        QFETCH(bool, deleted);
        SharedWorld w(server);
        auto first = w.workstation();
        auto second = w.workstation();
        const QString theirs = QStringLiteral("Первый");
        // For each kind, othersChange runs on the first workstation, staleWrite on the second from
        // its earlier read, and stored reads the result back through the first.
        std::function<void()> othersChange, staleWrite;
        std::function<std::optional<QString>()> stored;

        OrgRepository orgsA(first->ConnectionData), orgsB(second->ConnectionData);
        YearRepository yearsA(first->ConnectionData), yearsB(second->ConnectionData);
        DisposalObjectRepository objectsA(*first), objectsB(*second);
        if (what == QLatin1String("organisation")) {
            // B reads first; the copy captured by value is passed as the expected prior state,
            // which A's change then makes stale.
            const OrgRequisites read = *orgsB.requisites(w.org);
            othersChange = [&, read] {
                OrgRequisites r = read;
                r.director = theirs;
                // A also passes its read as the expected state, and it matches, so A's change goes
                // through.
                deleted ? orgsA.remove(w.org) : orgsA.updateRequisites(w.org, r, read);
            };
            staleWrite = [&, read] {
                OrgRequisites r = read;
                r.phone = QStringLiteral("123");
                // The stale write touches a different field, phone, so the refusal comes from the
                // row having changed, not from the two edits clashing.
                orgsB.updateRequisites(w.org, r, read);
            };
            stored = [&]() -> std::optional<QString> {
                const auto r = orgsA.requisites(w.org);
                // Worked: after A's change this gives "Первый" plus an empty phone, which equals
                // theirs only if B's "123" was not written; a deleted row gives nullopt.
                return r ? std::optional<QString>(r->director + r->phone) : std::nullopt;
            };
        } else if (what == QLatin1String("year")) {
            const YearRequisites read = *yearsB.requisites(w.year);
            othersChange = [&, read] {
                YearRequisites r = read;
                r.director = theirs;
                deleted ? yearsA.remove(w.year) : yearsA.updateRequisites(w.year, r, read);
            };
            staleWrite = [&, read] {
                YearRequisites r = read;
                r.phone = QStringLiteral("123");
                yearsB.updateRequisites(w.year, r, read);
            };
            stored = [&]() -> std::optional<QString> {
                const auto r = yearsA.requisites(w.year);
                return r ? std::optional<QString>(r->director + r->phone) : std::nullopt;
            };
        } else {
            DisposalObject o;
            o.name = QStringLiteral("Полигон");
            o.yearId = w.year;
            o.quarter = 1;
            // The object is added by A so that B reads it back with its own id and values.
            const int id = *objectsA.add(o).id;
            const DisposalObject read = objectsB.objects(w.year, 1).value(0);
            othersChange = [&, read, id] {
                DisposalObject r = read;
                r.name = theirs;
                deleted ? objectsA.remove(id) : objectsA.update(r, read);
            };
            staleWrite = [&, read] {
                DisposalObject r = read;
                // Setting flag 0 is the stale change; stored appends "123" when that flag is set,
                // matching the format used for the other kinds.
                r.setFlag(ObjectFlag(0), true);
                objectsB.update(r, read);
            };
            stored = [&]() -> std::optional<QString> {
                const auto all = objectsA.objects(w.year, 1);
                return all.isEmpty() ? std::nullopt
                                     : std::optional<QString>(all.at(0).name + (all.at(0).flags.at(0) ? "123" : ""));
            };
        }

        othersChange();
        try {
            staleWrite();
            QFAIL("the stale write went through");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            QVERIFY(e.message().startsWith(QStringLiteral("Данные изменены другим пользователем.")));
        }
        // Changed: the first workstation's value alone remains; deleted: the row stays gone.
        QCOMPARE(stored(), deleted ? std::nullopt : std::optional<QString>(theirs));
    }

    void nothingGoesUnderAnOwnerDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("year of a deleted organisation")
            << "year" << "Организация удалена другим пользователем. Изменения не сохранены.";
        QTest::newRow("disposal object of a deleted year")
            << "disposal object" << "Отчетный период удален другим пользователем. Изменения не сохранены.";
    }

    void nothingGoesUnderAnOwnerDeletedElsewhere()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        SharedWorld w(server);
        auto first = w.workstation();
        auto second = w.workstation();
        // Deleting the organisation also removes its year, so w.year is gone too, as the counts at
        // the end show.
        OrgRepository(first->ConnectionData).remove(w.org);
        try {
            if (what == QLatin1String("year")) {
                YearRepository(second->ConnectionData).add(w.org, 2024, true);
            } else {
                DisposalObject o;
                o.name = QStringLiteral("Полигон");
                o.yearId = w.year;
                o.quarter = 1;
                DisposalObjectRepository(*second).add(o);
            }
            QFAIL("a row went under a deleted owner");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            // The messages differ per owner: a deleted organisation for a year, a deleted year for
            // a disposal object.
            QCOMPARE(e.message(), message);
        }
        // No Years or ObjectsNV rows remain, so the refused add left nothing behind.
        QCOMPARE(first->ConnectionData.scalar(QStringLiteral("select count(*) from Years")).toInt(), 0);
        QCOMPARE(first->ConnectionData.scalar(QStringLiteral("select count(*) from ObjectsNV")).toInt(), 0);
    }

    /// A packet goes in while another workstation's deletion of its
    /// organisation is not yet committed: the import waits for it and is
    /// refused, and no year or row is left without its organisation.
    void importMeetsAnOrganisationBeingDeleted()
    {
        SharedWorld w(server);
        auto mine = w.workstation();
        std::promise<void> deleted;
        // The deleting workstation runs on its own thread so that its uncommitted delete overlaps
        // the import.
        std::thread deleter([&w, &deleted] {
            Database other(QStringLiteral("deleting-workstation"));
            other.attach(w.connection().target(), FbServer::userName(), FbServer::userPassword());
            // An explicit transaction keeps both deletes pending until the commit below.
            other.beginTransaction();
            // As the organisation manager deletes: its years, then itself.
            other.exec(QStringLiteral("delete from Years where ID_ORG = ?"), {w.org});
            other.exec(QStringLiteral("delete from Organizations where \"_ID_ORG\" = ?"), {w.org});
            // Signals after the deletes are issued but before the commit, so the import starts
            // while they are uncommitted.
            deleted.set_value();
            // Long enough for the import to reach the organisation first.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            other.commit();
            other.close();
        });
        // Blocks until the deletes are pending on the other attachment.
        deleted.get_future().wait();
        ReadPacket packet;
        packet.year.year = QStringLiteral("2023");
        WasteRow fact;
        fact.name = QStringLiteral("Отход");
        fact.fkko = QStringLiteral("11111111003");
        fact.dangerClass = 3;
        packet.facts = {fact};
        bool refused = false;
        try {
            // The import hits the locked organisation rows, waits for the other commit, and must
            // then fail with Conflict.
            PacketImportRepository(mine->ConnectionData).import(packet, QString(), true);
        } catch (const DbError &e) {
            refused = true;
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
        }
        // Joined before the checks so the deletion is committed when the counts are read.
        deleter.join();
        QVERIFY(refused);
        // No year may point at an organisation that no longer exists.
        QCOMPARE(mine->ConnectionData
                     .scalar(QStringLiteral("select count(*) from Years y where not exists "
                                            "(select 1 from Organizations o where o.\"_ID_ORG\" = y.ID_ORG)"))
                     .toInt(),
                 0);
        // No annual row from the packet may remain.
        QCOMPARE(mine->ConnectionData.scalar(QStringLiteral("select count(*) from \"2TP\"")).toInt(), 0);
    }

    void upgradeWaitsForTheOnlyAttachment_data()
    {
        QTest::addColumn<bool>("otherAttached");
        QTest::newRow("alone") << false;
        QTest::newRow("another workstation attached") << true;
    }

    void upgradeWaitsForTheOnlyAttachment()
    {
        QFETCH(bool, otherAttached);
        DbFixture f;
        prepare(f, server, true);
        Database other(QStringLiteral("other-workstation"));
        // A second SYSDBA attachment stays open across the opener's attempt and blocks the
        // upgrade.
        if (otherAttached)
            other.attach(onServer(f.path(TDM::kWorkFile)).target(), QStringLiteral("SYSDBA"),
                         FbServer::sysdbaPassword());
        TDM dm(f.dir.path());
        dm.setWorkConnection(onServer(f.path(TDM::kWorkFile)), {QStringLiteral("SYSDBA"), FbServer::sysdbaPassword()});
        const OpenResult r = BaseOpener(dm).open();
        // With another attachment the opener gives UpgradeBusy instead of upgrading; alone it
        // upgrades and opens normally.
        QCOMPARE(r.status, otherAttached ? OpenResult::Status::UpgradeBusy : OpenResult::Status::Ok);
        // No upgrade copy path is reported in either case.
        QVERIFY(r.upgradeCopy.isEmpty());
        QCOMPARE(dm.ConnectionData.isOpen(), !otherAttached);
        // Both attachments are closed before the fixture reads the file directly.
        dm.ConnectionData.close();
        other.close();
        QCOMPARE(textOf(f.scalar(TDM::kWorkFile,
                                 QStringLiteral("select version from files where filename = '2TP_DATA.FDB'")))
                     .trimmed(),
                 otherAttached ? QStringLiteral("1.5.0.0") : QStringLiteral("2.0.0.0"));
    }
};

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
