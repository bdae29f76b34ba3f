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
        QTest::newRow("embedded") << "" << 0 << "" << ":";
        QTest::newRow("default port") << "srv" << 0 << "/var/lib/firebird/3.0/data/2tp.fdb"
                                      << "srv:/var/lib/firebird/3.0/data/2tp.fdb";
        QTest::newRow("port and alias") << "10.0.0.5" << 3051 << "norva" << "10.0.0.5/3051:norva";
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
            f.write("[Common]\nEnableChangeNotZero=1\n; a note\n[Database]\nHost=old\nPort=99\n");
        }
        const WorkConnection written{host, port, path};
        saveWorkConnection(dir.path(), written);
        const WorkConnection read = WorkConnection::read(ini);
        QVERIFY(read == written);
        QCOMPARE(read.isServer(), !host.isEmpty());
        QCOMPARE(read.target(), target);
        // The options and other lines stay.
        UserSettings options(dir.path());
        options.load();
        QVERIFY(options.value(UserSettings::EnableChangeNotZero));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("; a note\n"));
    }

    void missingOrOddEntriesReadAsEmbedded()
    {
        QTemporaryDir dir;
        QVERIFY(!WorkConnection::read(dir.filePath(QStringLiteral("none.ini"))).isServer());
        QFile f(dir.filePath(UserSettings::kFileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nHost=elsewhere\n[Database]\nHost=  \nPort=abc\n");
        f.close();
        const WorkConnection c = WorkConnection::read(f.fileName());
        QVERIFY(!c.isServer());
        QCOMPARE(c.port, 0);
    }
};

QTEST_GUILESS_MAIN(TestWorkConnection)
#include "tst_workconnection.moc"
