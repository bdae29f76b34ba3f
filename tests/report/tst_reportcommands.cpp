// The report commands over temporary databases: the year check before a
// report, writing the packet and opening the report folder.
#include "support/reportworld.h"

#include "report/batch/reportbatch.h"
#include "report/core/reportpacket.h"
#include "report/reportcommands.h"
#include "store/database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTextStream>
#include <QToolButton>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

/// Annual rows of the world's year with FKKO codes 1.. \a count, in one transaction.
void addRows(ReportWorld &w, int count)
{
    // All rows are inserted through one prepared statement and committed once.
    Transaction tx(w.db());
    Statement insert(w.db(), QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, "
                                            "GARBAGEFORPERIOD, GARBAGEONENDPERIOD) values (?, ?, ?, ?, 4, ?, ?)"));
    for (int i = 1; i <= count; ++i)
        insert.run({w.org, w.year, QStringLiteral("Отход %1").arg(i), QString::number(i), i * 0.5, i * 0.5});
    tx.commit();
}

QStringList fkkoCodes(ReportWorld &w)
{
    QStringList codes;
    // No filter is applied, so codes from every organisation and year are returned, ordered by
    // "_ID_2TP".
    QSqlQuery q = w.db().exec(QStringLiteral("select FKKO from \"2TP\" order by \"_ID_2TP\""));
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

/// Records the progress dialogs shown (their maximum) while it lives.
class ProgressWatch : public QObject
{
public:
    // Installed on the application, so every object's events pass through eventFilter while the
    // watch exists. The destructor removes it so it never outlives the test.
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    QList<int> shown;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            // Only progress dialogs count, each recorded by its maximum at the moment it is shown.
            if (auto *dialog = qobject_cast<QProgressDialog *>(o))
                shown << dialog->maximum();
        }
        // Returning false lets every event continue normally.
        return false;
    }
};

} // namespace

class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void noYearStopsBeforeAnyQuery()
    {
        // The third argument false builds the world without a year, so yearId is -1.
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
        // The first two writes share a second and the third is one second later. Only two files
        // result, because equal moments give the same file name.
        w.setMoments({first, first, second});
        // Each write ends with a question about opening the folder; Cancel answers all three.
        w.messages.answers << MsgAnswer::Cancel << MsgAnswer::Cancel << MsgAnswer::Cancel;
        for (int i = 0; i < 3; ++i)
            w.reports().writeReportPacket();
        QCOMPARE(w.filesIn(kFolder),
                 (QStringList{QStringLiteral("45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml"),
                              QStringLiteral("45_2тпо_Альфа_2025_год_05-03-2026_14-07-10.xml")}));
    }

    void unknownOfficeStopsAfterTheFolders()
    {
        // The name differs only in case from an office the picker would preselect, yet the packet
        // treats it as unknown.
        ReportWorld w({}, {{QStringLiteral("ROSPRIR"), QStringLiteral("урпн по амурской области")}});
        w.open();
        w.messages.shown.clear();
        w.button("sRB_exportToXML")->click();
        QCOMPARE(w.messages.texts(), QStringList{kOfficeUnknown});
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        // The folders are already made when the unknown office stops the write, but no file is put
        // in them.
        QVERIFY(QFileInfo(w.path(kFolder)).isDir());
        QCOMPARE(w.filesIn(kFolder), QStringList());
    }

    void inactiveOfficeWarnsAfterWriting()
    {
        // A 12-digit INN with an empty KPP files the packet under a folder named "<INN>-Без КПП".
        ReportWorld w({{QStringLiteral("INN"), QStringLiteral("500100732259")}, {QStringLiteral("KPP"), QString()}},
                      {{QStringLiteral("ROSPRIR"), QStringLiteral("УРПН по Хабаровскому краю")}});
        w.open();
        w.setMoments({QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        w.messages.shown.clear();
        const QString folder = QStringLiteral("Отчеты/500100732259-Без КПП/2025");
        const QString file = folder + QStringLiteral("/45_2тпо_Альфа_2025_год_02-01-2026_03-04-05.xml");
        QStringList seenOnWarning;
        // Probe sees each message as it is shown. At the warning it lists the folder, proving the
        // file exists before the user is warned.
        Probe probe(w.messages, [&](const Message &m) {
            if (m.caption == QStringLiteral("Внимание"))
                seenOnWarning = w.filesIn(folder);
        });
        // One OK for the warning, one for the question about opening the folder.
        w.messages.answers << MsgAnswer::Ok << MsgAnswer::Ok;

        w.button("sRB_exportToXML")->click();

        QCOMPARE(w.kinds(), (QStringList{kAttention, kQuestion}));
        QCOMPARE(w.messages.shown.first().text, kOfficeInactive);
        QCOMPARE(seenOnWarning, QStringList{QFileInfo(file).fileName()});
        // The first three bytes of the file are skipped before the XML is searched.
        const QByteArray doc = readAll(w.path(file)).mid(3);
        // For an inactive office the RPN_TO attribute is written, but empty.
        QVERIFY(doc.contains("RPN_TO=\"\">"));
        // ROSPRIR carries the office's full name, not the short name stored in the data.
        QCOMPARE(elementText(doc, QStringLiteral("ROSPRIR")),
                 QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по Хабаровскому краю"));
        // An empty KPP leaves out the KPP element entirely.
        QVERIFY(!doc.contains("<KPP>"));
        // OK on the question opens the folder that holds the packet.
        QCOMPARE(w.opened, QList<QUrl>{QUrl::fromLocalFile(w.path(folder))});
    }

    void folderFailureGivesTheSystemsReason()
    {
        ReportWorld w;
        // A plain file where the reports folder should be makes folder creation fail.
        w.files.writeFile(QStringLiteral("Отчеты"), "not a folder");
        w.open();
        w.messages.shown.clear();
        w.reports().writeReportPacket();
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        const QString text = w.messages.texts().value(0);
        QVERIFY2(text.startsWith(kPacketFailed + QStringLiteral("\n\nНе удалось создать папку «")), qPrintable(text));
        // The message ends with the system's reason for the failure, here "File exists".
        QVERIFY2(text.endsWith(QStringLiteral("Отчеты».\nFile exists")), qPrintable(text));
    }

    void failedWriteLeavesNoFileAndNothingStray()
    {
        // A folder already holding the final name: the rename is refused.
        ReportWorld w;
        w.open();
        w.setMoments({QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        const QString name = QStringLiteral("45_2тпо_Альфа_2025_год_02-01-2026_03-04-05.xml");
        // mkpath creates the final name as a folder, so the finished file cannot take that name.
        QVERIFY(QDir().mkpath(w.path(kFolder + QLatin1Char('/') + name)));
        w.messages.shown.clear();
        w.reports().writeReportPacket();
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        const QString text = w.messages.texts().value(0);
        QVERIFY2(text.startsWith(kPacketFailed + QStringLiteral("\n\nНе удалось записать файл «")), qPrintable(text));
        QVERIFY2(text.contains(name + QStringLiteral("».\n")), qPrintable(text));
        // The message must not end right after the file name: the system's reason follows it.
        QVERIFY2(!text.endsWith(QStringLiteral("».\n")), qPrintable(text)); // a reason follows
        // Only the blocking folder remains, so the packet's temporary file was removed after the
        // failure.
        QCOMPARE(w.filesIn(kFolder), QStringList{name});
        QVERIFY(QFileInfo(w.path(kFolder + QLatin1Char('/') + name)).isDir());
    }

    void pathPartsFromDataStayInsideTheReportsFolder_data()
    {
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<QString>("sname");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");

        // Dots become underscores and slashes are dropped. "../../../" has six dots and three
        // slashes, so it gives six underscores, and "/../../.." gives the same.
        QTest::newRow("KPP ../../../") << QStringLiteral("../../../") << QStringLiteral("Альфа")
                                       << QStringLiteral("1234567894-______")
                                       << QStringLiteral("45_2тпо_Альфа_2025_год_02-01-2026_03-04-05.xml");
        QTest::newRow("KPP /../../..") << QStringLiteral("/../../..") << QStringLiteral("Альфа")
                                       << QStringLiteral("1234567894-______")
                                       << QStringLiteral("45_2тпо_Альфа_2025_год_02-01-2026_03-04-05.xml");
        // ".." gives "__", and the short name "../.." gives "____" inside the file name.
        QTest::newRow("KPP .., short name ../..") << QStringLiteral("..") << QStringLiteral("../..")
                                                  << QStringLiteral("1234567894-__")
                                                  << QStringLiteral("45_2тпо_" "____" "_2025_год_02-01-2026_03-04-05.xml");
    }

    void pathPartsFromDataStayInsideTheReportsFolder()
    {
        QFETCH(QString, kpp);
        QFETCH(QString, sname);
        QFETCH(QString, folder);
        QFETCH(QString, name);

        ReportWorld w({{QStringLiteral("KPP"), kpp}, {QStringLiteral("SNAME"), sname}});
        w.open();
        w.setMoments({QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        w.messages.shown.clear();
        // checkReportData refuses such a KPP, so the test below has to call the writer directly.
        QVERIFY(!w.reports().checkReportData());
        QVERIFY2(w.messages.texts().value(0).contains(QStringLiteral("Поле {КПП организации}: некорректное значение")),
                 qPrintable(w.messages.texts().value(0)));

        // Even when the checks are passed by, the packet stays inside.
        w.messages.shown.clear();
        w.messages.answers << MsgAnswer::Cancel;
        // writeReportPacket does not run checkReportData, so it must keep the packet inside the
        // reports folder on its own.
        w.reports().writeReportPacket();
        QCOMPARE(w.kinds(), QStringList{kQuestion});
        QCOMPARE(w.filesIn(QStringLiteral("Отчеты")), QStringList{folder});
        QCOMPARE(w.filesIn(QStringLiteral("Отчеты/") + folder + QStringLiteral("/2025")), QStringList{name});
        QStringList outside;
        // Walks everything under the data folder. Anything outside "Отчеты" that is not a .FDB
        // database or a .txt file counts as escaped.
        QDirIterator it(w.files.dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = QDir(w.files.dir.path()).relativeFilePath(it.next());
            if (!rel.startsWith(QStringLiteral("Отчеты")) && !rel.endsWith(QStringLiteral(".FDB"))
                && !rel.endsWith(QStringLiteral(".txt")))
                outside << rel;
        }
        QCOMPARE(outside, QStringList());
    }

    void controlCharactersAreFlaggedAndNeverWritten_data()
    {
        QTest::addColumn<QVariantMap>("orgValues");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("finding");

        // \x01 is a control character inside the short name.
        QTest::newRow("short name") << QVariantMap{{QStringLiteral("SNAME"), QStringLiteral("Аль\x01фа")}}
                                    << QVariantMap() << QStringLiteral("Поле {Краткое наименование}: содержит управляющие символы");
        // A tab counts as a control character too.
        QTest::newRow("address tab") << QVariantMap{{QStringLiteral("ADDRESS"), QStringLiteral("г.\tВологда")}}
                                     << QVariantMap() << QStringLiteral("Поле {Адрес организации}: содержит управляющие символы");
        QTest::newRow("FKKO code") << QVariantMap()
                                   << QVariantMap{{QStringLiteral("FKKO"), QStringLiteral("4051\x01" "2202605")},
                                                  {QStringLiteral("NAME"), QStringLiteral("бумага")},
                                                  {QStringLiteral("DANGERCLASS"), 4}}
                                   << QStringLiteral("Отход {40512202605}: содержит управляющие символы");
    }

    void controlCharactersAreFlaggedAndNeverWritten()
    {
        QFETCH(QVariantMap, orgValues);
        QFETCH(QVariantMap, row);
        QFETCH(QString, finding);

        ReportWorld w(orgValues);
        if (!row.isEmpty())
            w.addRow(row);
        w.open();
        w.messages.shown.clear();
        QVERIFY(!w.reports().checkReportData());
        // All findings are joined into one message with a fixed header and closing sentence.
        QCOMPARE(w.messages.texts(),
                 QStringList{QStringLiteral("Обнаружены следующие ошибки:\n") + finding
                             + QStringLiteral("\n\nДля формирования отчета указанные поля должны быть заполнены.")});

        // Written without the checks, the packet is refused instead of losing the characters.
        w.messages.shown.clear();
        w.reports().writeReportPacket();
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        // The refusal names the offending value, and nothing is left in the folder.
        QVERIFY2(w.messages.texts().value(0).startsWith(kPacketFailed + QStringLiteral("\n\nЗначение ")),
                 qPrintable(w.messages.texts().value(0)));
        QCOMPARE(w.filesIn(kFolder), QStringList());
    }

    void longShortNameIsCutToFitTheFileName()
    {
        const QString sname(150, QChar(0x0416)); // Ж: two bytes in UTF-8
        // Passed as the first constructor argument, like the other organisation values in these
        // tests.
        ReportWorld w({{QStringLiteral("SNAME"), sname}});
        w.open();
        w.setMoments({QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        w.messages.answers << MsgAnswer::Cancel;
        w.button("sRB_exportToXML")->click();
        const QStringList files = w.filesIn(kFolder);
        QCOMPARE(files.size(), 1);
        const QString name = files.first();
        // Room is left for the temporary file's ".XXXXXX" within 255 bytes.
        QVERIFY(name.toUtf8().size() <= 248);
        // The cut removes whole two-byte characters only, so the name lands at 247 or 248 bytes
        // depending on how the fixed part falls.
        QVERIFY(name.toUtf8().size() >= 247);
        QVERIFY(name.startsWith(QStringLiteral("45_2тпо_ЖЖЖ")));
        QVERIFY(name.endsWith(QStringLiteral("Ж_2025_год_02-01-2026_03-04-05.xml")));
        // The packet itself keeps the whole name.
        QCOMPARE(elementText(readAll(w.path(kFolder + QLatin1Char('/') + name)).mid(3), QStringLiteral("SNAME")), sname);
    }

    void openFolder_data()
    {
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QString>("existing"); // folder made before the command
        QTest::addColumn<bool>("openerWorks");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("texts");

        // The text used in every case where a folder level is missing.
        const QStringList missing{QStringLiteral(
            "Папка с отчетами за этот год еще не создана: XML отчет за год не формировался.")};
        // Without a year the command stops at kNoYear, even though the year's folder exists.
        QTest::newRow("no year") << false << QStringLiteral("Отчеты/1234567894-123401001/2025") << true << false
                                 << QStringList{kNoYear};
        QTest::newRow("no reports folder") << true << QString() << true << false << missing;
        // A folder for another KPP, or for another year, does not count as the report folder.
        QTest::newRow("no INN-KPP folder") << true << QStringLiteral("Отчеты/1234567894-Без КПП/2025") << true
                                           << false << missing;
        QTest::newRow("no year folder") << true << QStringLiteral("Отчеты/1234567894-123401001/2024") << true
                                        << false << missing;
        QTest::newRow("year folder") << true << QStringLiteral("Отчеты/1234567894-123401001/2025") << true << true
                                     << QStringList();
        // The folder exists, but the opener returns false, so the failure message follows the
        // attempt.
        QTest::newRow("desktop cannot open it") << true << QStringLiteral("Отчеты/1234567894-123401001/2025")
                                                << false << true
                                                << QStringList{QStringLiteral("Не удалось открыть папку с отчетами.")};
    }

    void openFolder()
    {
        QFETCH(bool, withYear);
        QFETCH(QString, existing);
        QFETCH(bool, openerWorks);
        QFETCH(bool, opens);
        QFETCH(QStringList, texts);

        ReportWorld w({}, {}, withYear);
        if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(w.path(existing)));
        w.open();
        // Replaces the opener: it records the URL and returns openerWorks, which decides whether
        // the failure message is shown.
        w.reports().setUrlOpener([&](const QUrl &url) {
            w.opened << url;
            return openerWorks;
        });
        w.messages.shown.clear();
        w.button("sB_OpenExcelDir")->click();
        QCOMPARE(w.messages.texts(), texts);
        QCOMPARE(w.opened, opens ? QList<QUrl>{QUrl::fromLocalFile(w.path(existing))} : QList<QUrl>());
        // The message names the folder, so the user can find it by hand.
        if (withYear && !texts.isEmpty())
            QCOMPARE(w.messages.shown.at(0).details, QDir::toNativeSeparators(w.path(kFolder)));
        // Nothing is created on the way.
        QCOMPARE(QFileInfo::exists(w.path(kFolder)), existing == kFolder);
    }
    void commandLineWritesTheWindowsBytes()
    {
        ReportWorld w;
        w.open();
        addRows(w, 3);
        const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));
        w.setMoments({moment});
        w.messages.answers << MsgAnswer::Cancel;
        w.reports().writeReportPacket();
        const QString name = QStringLiteral("/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml");
        const QByteArray window = readAll(w.path(kFolder + name));
        // Checks the window's packet before it serves as the reference for the command-line
        // output.
        QVERIFY(window.contains("<WST_CODE>3</WST_CODE>"));

        QTemporaryDir other;
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Exports the same data folder to another folder. --at fixes the moment, so the file name
        // matches the window's.
        const int status = runReportCommand({"report", "export", "--data", w.files.dir.path(), "--all", "--out", other.path(),
                                             "--at", "05.03.2026 14:07:09"},
                                            outStream, errStream, [](TDM &dm) {
                                                // The opener returns an empty string when the
                                                // database opens and an error text otherwise.
                                                return BaseOpener(dm).open().status == OpenResult::Status::Ok
                                                    ? QString()
                                                    : QStringLiteral("не открыта");
                                            });
        QCOMPARE(err, QString());
        QCOMPARE(status, 0);
        // The command line writes the INN-KPP/year tree directly under --out, and the bytes must
        // equal the window's packet.
        QCOMPARE(readAll(other.path() + QStringLiteral("/1234567894-123401001/2025") + name), window);
    }

    void largePacketIsWrittenUnderAProgressDialog_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("dialogs");
        // One row below kLargePacketRows shows no dialog. At the threshold exactly one dialog is
        // shown, and its maximum is the row count.
        QTest::newRow("small") << ReportCommands::kLargePacketRows - 1 << QList<int>();
        QTest::newRow("large") << ReportCommands::kLargePacketRows << QList<int>{ReportCommands::kLargePacketRows};
    }

    void largePacketIsWrittenUnderAProgressDialog()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, dialogs);
        ReportWorld w;
        w.open();
        addRows(w, rows);
        w.messages.answers << MsgAnswer::Cancel;
        ProgressWatch watch;
        w.reports().writeReportPacket();
        QCOMPARE(watch.shown, dialogs);
        QCOMPARE(w.kinds(), QStringList{kQuestion});
        // The progress dialog is gone once the write returns.
        QVERIFY(w.window().findChildren<QProgressDialog *>().isEmpty());
    }

    void importReplacesTheTableOnlyWhenConfirmed_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("confirmed") << MsgAnswer::Ok << QStringList{"1", "2"};
        QTest::newRow("refused") << MsgAnswer::Cancel << QStringList{"77"};
    }

    void importReplacesTheTableOnlyWhenConfirmed()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, codes);
        ReportWorld w;
        w.open();
        addRows(w, 2);
        w.setMoments({QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))});
        w.messages.answers << MsgAnswer::Cancel;
        w.reports().writeReportPacket();
        const QString packet = w.path(kFolder + QStringLiteral("/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml"));
        // The table is refilled with a single row of code 77. The import therefore meets a filled
        // table and must ask before replacing it.
        w.db().exec(QStringLiteral("delete from \"2TP\""));
        w.db().exec(QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, FKKO) values (?, ?, '77')"), {w.org, w.year});
        // Well-formed XML whose root is REPORT, so the import refuses it by its root element.
        w.files.writeFile(QStringLiteral("bad.xml"), "<?xml version=\"1.0\"?>\n<REPORT/>");
        const QString bad = w.path(QStringLiteral("bad.xml"));
        // The chooser returns the bad file first, then the packet. The summary reports the bad
        // file before the packet's outcome.
        w.reports().setFileChooser([&](QWidget *) { return QStringList{bad, packet}; });
        QSignalSpy imported(&w.reports(), &ReportCommands::packetsImported);
        w.messages.shown.clear();
        // Answers the replace question. It is asked only for the packet, because the bad file is
        // refused before any question.
        w.messages.answers << answer;

        w.reports().sRB_ImportFromXMLClick();

        // A file refused makes the summary a warning.
        QCOMPARE(w.kinds(), (QStringList{kQuestion, kAttention}));
        // The question names the year, the INN and KPP, the number of rows now in the table and
        // the file.
        QCOMPARE(w.messages.texts().at(0),
                 QStringLiteral("Годовая таблица за 2025 год организации с ИНН 1234567894 (КПП 123401001) уже заполнена "
                                "(строк: 1).\n\nЗаменить ее данными из файла «%1»?").arg(packet));
        const QString badLine = QStringLiteral("Файл «%1», строка 2: это не пакет отчета 2-ТП (отходы): корневой элемент "
                                               "REPORT вместо DATA_PACKET_NI").arg(bad);
        // Confirmed loads one of the two files. Refused loads none and adds a line saying the
        // packet's table was kept.
        const QString expected = answer == MsgAnswer::Ok
            ? QStringLiteral("Загружено файлов: 1 из 2.\n\n") + badLine
            : QStringLiteral("Загружено файлов: 0 из 2.\n\n") + badLine + QStringLiteral("\n\nФайл «%1»: годовая таблица за "
                                                                                    "2025 год уже заполнена (строк: 1) и не заменена.").arg(packet);
        QCOMPARE(w.messages.texts().at(1), expected);
        QCOMPARE(fkkoCodes(w), codes);
        // packetsImported is emitted only when a file was loaded, and its second argument lists
        // the years replaced.
        QCOMPARE(imported.size(), answer == MsgAnswer::Ok ? 1 : 0);
        if (!imported.isEmpty())
            QCOMPARE(imported.at(0).at(1).value<QList<int>>(), QList<int>{w.year});
    }
};

QTEST_MAIN(TestReportCommands)

#include "tst_reportcommands.moc"
