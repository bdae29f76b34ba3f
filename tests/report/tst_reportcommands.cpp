// The report commands over temporary databases: the year check before a
// report, writing the packet and opening the report folder.
#include "support/reportworld.h"

#include "report/core/reportpacket.h"
#include "report/reportcommands.h"

#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace norva;
using namespace norva::test;

class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void noYearStopsBeforeAnyQuery()
    {
        ReportWorld w({}, {}, false);
        w.open();
        QCOMPARE(w.ctx().yearId, -1);
        w.messages.shown.clear();
        // Any statement would now fail.
        w.db().close();
        QVERIFY(!w.reports().checkReportData());
        QCOMPARE(w.messages.texts(), QStringList{kNoYear});
        QCOMPARE(w.kinds(), QStringList{kMissingBox});
    }

    void timeStampDecidesTheFile()
    {
        ReportWorld w;
        w.open();
        const QDateTime first(QDate(2026, 3, 5), QTime(14, 7, 9));
        const QDateTime second(QDate(2026, 3, 5), QTime(14, 7, 10));
        w.setMoments({first, first, second});
        w.messages.answers << MsgAnswer::Cancel << MsgAnswer::Cancel << MsgAnswer::Cancel;
        for (int i = 0; i < 3; ++i)
            w.reports().writeReportPacket();
        QCOMPARE(w.filesIn(kFolder),
                 (QStringList{QStringLiteral("45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml"),
                              QStringLiteral("45_2тпо_Альфа_2025_год_05-03-2026_14-07-10.xml")}));
    }

    void unknownOfficeStopsAfterTheFolders()
    {
        ReportWorld w({}, {{QStringLiteral("ROSPRIR"), QStringLiteral("урпн по амурской области")}});
        w.open();
        w.messages.shown.clear();
        w.button("sRB_exportToXML")->click();
        QCOMPARE(w.messages.texts(), QStringList{kOfficeUnknown});
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        QVERIFY(QFileInfo(w.path(kFolder)).isDir());
        QCOMPARE(w.filesIn(kFolder), QStringList());
    }

    void inactiveOfficeWarnsAfterWriting()
    {
        ReportWorld w({{QStringLiteral("INN"), QStringLiteral("500100732259")}, {QStringLiteral("KPP"), QString()}},
                      {{QStringLiteral("ROSPRIR"), QStringLiteral("УРПН по Хабаровскому краю")}});
        w.open();
        w.setMoments({QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        w.messages.shown.clear();
        const QString folder = QStringLiteral("Отчеты/500100732259-Без КПП/2025");
        const QString file = folder + QStringLiteral("/45_2тпо_Альфа_2025_год_02-01-2026_03-04-05.xml");
        QStringList seenOnWarning;
        Probe probe(w.messages, [&](const Message &m) {
            if (m.caption == QStringLiteral("Внимание"))
                seenOnWarning = w.filesIn(folder);
        });
        w.messages.answers << MsgAnswer::Ok << MsgAnswer::Ok;

        w.button("sRB_exportToXML")->click();

        QCOMPARE(w.kinds(), (QStringList{kAttention, kQuestion}));
        QCOMPARE(w.messages.shown.first().text, kOfficeInactive);
        QCOMPARE(seenOnWarning, QStringList{QFileInfo(file).fileName()});
        const QByteArray doc = readAll(w.path(file)).mid(3);
        QVERIFY(doc.contains("RPN_TO=\"\">"));
        QCOMPARE(elementText(doc, QStringLiteral("ROSPRIR")),
                 QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по Хабаровскому краю"));
        QVERIFY(!doc.contains("<KPP>"));
        // OK on the question opens the folder that holds the packet.
        QCOMPARE(w.opened, QList<QUrl>{QUrl::fromLocalFile(w.path(folder))});
    }

    void unwritableFolderReportsTheFailure()
    {
        ReportWorld w;
        w.files.writeFile(QStringLiteral("Отчеты"), "not a folder");
        w.open();
        w.messages.shown.clear();
        w.reports().writeReportPacket();
        QCOMPARE(w.messages.texts(), QStringList{kPacketFailed});
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
    }

    void openFolder_data()
    {
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QString>("existing"); // folder made before the command
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("no year") << false << QStringLiteral("Отчеты/1234567894-123401001/2025") << false
                                 << QStringList{kNoYear};
        QTest::newRow("no reports folder") << true << QString() << false << QStringList();
        QTest::newRow("no INN-KPP folder") << true << QStringLiteral("Отчеты/1234567894-Без КПП/2025") << false
                                           << QStringList();
        QTest::newRow("no year folder") << true << QStringLiteral("Отчеты/1234567894-123401001/2024") << false
                                        << QStringList();
        QTest::newRow("year folder") << true << QStringLiteral("Отчеты/1234567894-123401001/2025") << true
                                     << QStringList();
    }

    void openFolder()
    {
        QFETCH(bool, withYear);
        QFETCH(QString, existing);
        QFETCH(bool, opens);
        QFETCH(QStringList, texts);

        ReportWorld w({}, {}, withYear);
        if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(w.path(existing)));
        w.open();
        w.messages.shown.clear();
        w.button("sB_OpenExcelDir")->click();
        QCOMPARE(w.messages.texts(), texts);
        QCOMPARE(w.opened, opens ? QList<QUrl>{QUrl::fromLocalFile(w.path(existing))} : QList<QUrl>());
        // Nothing is created on the way.
        QCOMPARE(QFileInfo::exists(w.path(kFolder)), existing == kFolder);
    }
};

QTEST_MAIN(TestReportCommands)

#include "tst_reportcommands.moc"
