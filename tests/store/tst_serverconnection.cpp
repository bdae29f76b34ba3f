#include "store/opener.h"
#include "store/registry.h"
#include "support/dbfixture.h"
#include "support/fbserver.h"

#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::FbServer;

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
        QVERIFY2(server.grantToPublic(f.path(TDM::kWorkFile), &out), qPrintable(out));
    }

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
        qRegisterMetaType<DbError::Kind>();
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
    }

    void normalUserOpensAndWorksOverTheNetwork()
    {
        DbFixture f;
        prepare(f, server);
        TDM dm(f.dir.path());
        dm.setWorkConnection(onServer(f.path(TDM::kWorkFile)), {FbServer::userName(), FbServer::userPassword()});
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, OpenResult::Status::Ok);
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral(
                     "select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection")))
                     .trimmed(),
                 QStringLiteral("TCPv4"));
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral("select current_user from rdb$database"))).trimmed(),
                 FbServer::userName());
        QCOMPARE(textOf(dm.ConnectionData.scalar(QStringLiteral("select VERSION from FILES where FILENAME = ?"),
                                                 {BaseOpener::kExecutableName})),
                 QStringLiteral(NORVA_VERSION));
        // Writes through the server are there for the next attachment.
        const int id = dm.nextId(Generator::Files);
        QVERIFY(dm.nextId(Generator::Files) > id);
        {
            Transaction t(dm.ConnectionData);
            dm.ConnectionData.exec(QStringLiteral("insert into Organizations (NAME) values (?)"),
                                   {QStringLiteral("Общество «Сервер»")});
            t.commit();
        }
        Database other(QStringLiteral("second"));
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
        if (!serverUp)
            where.port = 1; // nothing listens there
        TDM dm(f.dir.path());
        dm.setWorkConnection(where, {user, password});
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, OpenResult::Status::ConnectFailed);
        QCOMPARE(r.errorKind, kind);
        QCOMPARE(r.failedFile, TDM::kWorkFile);
        QCOMPARE(r.failedPath, where.target());
        QVERIFY(!r.cause.contains(password) || password.isEmpty());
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
        Transaction late(second);
        QCOMPARE(textOf(second.scalar(QStringLiteral("select NAME from Organizations"))).trimmed(),
                 QStringLiteral("Старое"));
        first.exec(QStringLiteral("update Organizations set NAME = 'Первое'"));
        try {
            second.exec(QStringLiteral("update Organizations set NAME = 'Второе'"));
            QFAIL("the second change went through");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            QVERIFY(e.message().startsWith(QStringLiteral("Данные изменены другим пользователем.")));
        }
        second.rollback();
        QCOMPARE(textOf(first.scalar(QStringLiteral("select NAME from Organizations"))).trimmed(),
                 QStringLiteral("Первое"));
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
        if (otherAttached)
            other.attach(onServer(f.path(TDM::kWorkFile)).target(), QStringLiteral("SYSDBA"),
                         FbServer::sysdbaPassword());
        TDM dm(f.dir.path());
        dm.setWorkConnection(onServer(f.path(TDM::kWorkFile)), {QStringLiteral("SYSDBA"), FbServer::sysdbaPassword()});
        const OpenResult r = BaseOpener(dm).open();
        QCOMPARE(r.status, otherAttached ? OpenResult::Status::UpgradeBusy : OpenResult::Status::Ok);
        QVERIFY(r.upgradeCopy.isEmpty());
        QCOMPARE(dm.ConnectionData.isOpen(), !otherAttached);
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
