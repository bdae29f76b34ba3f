/*
 * Tests how a work-database connection is kept in the settings file and parsed from text. Each
 * case builds a WorkConnection from host, port and path. saveWorkConnection writes it into the
 * "[Database]" section, and WorkConnection::read must return an equal value without disturbing the
 * other sections or comment lines. target() renders the connection as a single string, and
 * WorkConnection::fromText parses one, rejecting incomplete or out-of-range input.
 */
#include "app/usersettings.h"
#include "store/workconnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace norva;

/// The "[Database]" section of settings.ini: written beside the options, read back as written.
class TestWorkConnection : public QObject
{
    Q_OBJECT

private slots:
    void savedConnectionReadsBack_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        // An empty host and path render as a lone ":", and isServer() is false.
        QTest::newRow("embedded") << "" << 0 << "" << ":";
        // Port 0 leaves the port out of the target, giving host:path.
        QTest::newRow("default port") << "srv" << 0 << "/var/lib/firebird/3.0/data/2tp.fdb"
                                      << "srv:/var/lib/firebird/3.0/data/2tp.fdb";
        // A non-zero port is written as host/port before the colon and the path.
        QTest::newRow("port and alias") << "10.0.0.5" << 3051 << "norva" << "10.0.0.5/3051:norva";
        // A comma and Cyrillic letters in the path have to come through the ini write and read
        // unchanged.
        QTest::newRow("windows path, comma") << "srv" << 0 << "D:\\Базы,2ТП\\2TP_DATA.FDB"
                                             << "srv:D:\\Базы,2ТП\\2TP_DATA.FDB";
    }

    void savedConnectionReadsBack()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString ini = dir.filePath(UserSettings::kFileName);
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file already holds an option, a comment line and old "[Database]" entries. The
            // equality check below proves the old Host and Port are replaced, and the later checks
            // prove the rest is kept.
            f.write("[Common]\nEnableChangeNotZero=1\n; a note\n[Database]\nHost=old\nPort=99\n");
        }
        const WorkConnection written{host, port, path};
        saveWorkConnection(dir.path(), written);
        const WorkConnection read = WorkConnection::read(ini);
        QVERIFY(read == written);
        // isServer() follows the host alone: any non-empty host makes it true, whatever the port
        // and path are.
        QCOMPARE(read.isServer(), !host.isEmpty());
        QCOMPARE(read.target(), target);
        // The options and other lines stay.
        UserSettings options(dir.path());
        options.load();
        QVERIFY(options.value(UserSettings::EnableChangeNotZero));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The comment line is checked in the raw bytes, because a settings reader would not report
        // it.
        QVERIFY(f.readAll().contains("; a note\n"));
    }

    void missingOrOddEntriesReadAsEmbedded()
    {
        QTemporaryDir dir;
        // A file that does not exist reads as an embedded connection rather than failing.
        QVERIFY(!WorkConnection::read(dir.filePath(QStringLiteral("none.ini"))).isServer());
        QFile f(dir.filePath(UserSettings::kFileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A Host in another section is ignored. A blank Host counts as no host, and a non-numeric
        // Port reads as 0.
        f.write("[Other]\nHost=elsewhere\n[Database]\nHost=  \nPort=abc\n");
        f.close();
        const WorkConnection c = WorkConnection::read(f.fileName());
        QVERIFY(!c.isServer());
        QCOMPARE(c.port, 0);
    }

    void serverFromTheCommandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("host and path") << "srv:/data/2TP_DATA.FDB" << true << "srv" << 0 << "/data/2TP_DATA.FDB";
        QTest::newRow("host:port:path") << "10.0.0.5:3051:/data/w.fdb" << true << "10.0.0.5" << 3051 << "/data/w.fdb";
        QTest::newRow("host/port:path") << "srv/3051:norva" << true << "srv" << 3051 << "norva";
        // "C" is not a number, so it stays part of the path and the port stays 0. Compare
        // "srv/x:", where a non-numeric port after "/" rejects the whole text.
        QTest::newRow("a drive letter is no port") << "srv:C:\\db\\w.fdb" << true << "srv" << 0 << "C:\\db\\w.fdb";
        QTest::newRow("no path") << "srv:" << false << "" << 0 << "";
        QTest::newRow("no host") << ":/data/w.fdb" << false << "" << 0 << "";
        QTest::newRow("a path only") << "/data/w.fdb" << false << "" << 0 << "";
        // 70000 is a number but is rejected as a port, so fromText returns no value.
        QTest::newRow("port out of range") << "srv:70000:/w.fdb" << false << "" << 0 << "";
        QTest::newRow("port not a number") << "srv/x:/w.fdb" << false << "" << 0 << "";
    }

    void serverFromTheCommandLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<WorkConnection> c = WorkConnection::fromText(text);
        QCOMPARE(c.has_value(), valid);
        if (!valid)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, path);
        QCOMPARE(c->host, host);
        QCOMPARE(c->port, port);
        QCOMPARE(c->path, path);
    }
};

QTEST_GUILESS_MAIN(TestWorkConnection)
#include "tst_workconnection.moc"
