// The report commands of the command line over real databases in temporary
// folders: selection, checks, export, import and their exit statuses.
#include "batchworld.h"

#include "report/batch/packetexport.h"
#include "report/core/supervisoryoffice.h"
#include "store/reportrepository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace norva;
using namespace norva::test;

namespace {

// Both organisations of TwoOrgs share this INN, so selecting by INN alone is ambiguous and ends
// with status 2 unless --kpp is given. It also heads every report label, for example
// "1234567894-123401001 2025: ".
const QString kInn = QStringLiteral("1234567894");
// The KPPs are what tell organisation A from B. The label and the export folder join INN and KPP
// with a hyphen.
const QString kKppA = QStringLiteral("123401001");
const QString kKppB = QStringLiteral("123402001");
// The moment given with --at, written as dd.MM.yyyy hh:mm:ss. It reappears as 05-03-2026_14-07-09
// in file names and unchanged in the packet's ExpDate. The ISO form is refused with status 2.
const QString kAt = QStringLiteral("05.03.2026 14:07:09");

/// Organisation A: 2025 ready, 2024 without OKVED (a warning). Organisation B
/// (same INN): 2025 without a street (blocked).
struct TwoOrgs : BatchWorld
{
    // These hold the ids returned by addOrg and addYear, and stay 0 until the constructor runs.
    // Only A's 2025 year id is kept, because tests add rows and write packets for it directly. A's
    // 2024 and B's 2025 are reached only by selection on the command line.
    int a = 0;
    int b = 0;
    int a2025 = 0;
    // Each construction builds fresh database files in a new temporary folder. The tests that
    // write reports therefore build their own instance rather than sharing one.
    TwoOrgs()
    {
        a = addOrg(kInn, kKppA);
        a2025 = addYear(a, 2025);
        // The OKVED is stored as an empty string, not NULL. The checks report it as "Поле {ОКВЭД}:
        // не заполнено" and give the year the state that needs confirmation, which makes status 1.
        addYear(a, 2024, {{QStringLiteral("OKVED"), QString(QLatin1String(""))}});
        b = addOrg(kInn, kKppB);
        // An empty street is a blocking finding. B's only year is therefore reported as blocked
        // and is never written, even with --accept-warnings.
        addYear(b, 2025, {{QStringLiteral("ADDJ_STREET"), QString(QLatin1String(""))}});
    }
};

/// A packet in the portal's shape; \a facts are RPT_2TP_WASTE_FACT elements.
QByteArray packet(const QString &inn, const QString &facts, const QString &rootAttributes = QStringLiteral(
                                                                   "Version=\"1.3\" YEAR=\"2025\" DocType=\"3\""))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<DATA_PACKET_NI %1>\n"
                          "<ORG_INFO>\n"
                          "<FNAME>ООО Бета</FNAME>\n"
                          "<SNAME>Бета</SNAME>\n"
                          "<INN>%2</INN>\n"
                          "<KPP>352501001</KPP>\n"
                          "<RPT_2TP_WASTE>\n"
                          "<DOC_YEAR>2025</DOC_YEAR>\n"
                          "%3"
                          "</RPT_2TP_WASTE>\n"
                          "</ORG_INFO>\n"
                          "</DATA_PACKET_NI>\n")
        .arg(rootAttributes, inn, facts)
        .toUtf8();
}

// The amount is passed as text so that a value which is not a number, such as "1.5т", can be
// placed in the packet. WSTYPE is always 4 here.
QString fact(const QString &fkko, const QString &forming = QStringLiteral("1.5"))
{
    return QStringLiteral("<RPT_2TP_WASTE_FACT>\n<WST_CODE>%1</WST_CODE>\n<WSTYPE>4</WSTYPE>\n"
                          "<TP2_FORMING>%2</TP2_FORMING>\n</RPT_2TP_WASTE_FACT>\n")
        .arg(fkko, forming);
}

} // namespace

// m_twoOrgs is created on the first row of exitStatusesAndBlocks and then reused by its other
// rows. It lives until the test object is destroyed.
class TestReportBatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TwoOrgs> m_twoOrgs;

private slots:
    // The rows read as they are written make the same bytes as the rows the
    // checks hold, and a row refused half-way leaves no file behind.
    void packetFileIsTheSameWhetherRowsAreStreamedOrHeld_data()
    {
        // The two flags are crossed. Facts come either read while the file is written (nullptr) or
        // from the ReportCheckFacts already held, each with and without a row that makes the write
        // fail.
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("refusedRow");
        QTest::newRow("read as written") << false << false;
        QTest::newRow("held by the checks") << true << false;
        QTest::newRow("read as written, a row refused") << false << true;
        QTest::newRow("held by the checks, a row refused") << true << true;
    }

    // The same fixture and the same moment are written twice, with and without a progress
    // function. The bytes are then compared with buildReportPacket fed from the repository, so
    // streaming, holding and the in-memory builder must all agree.
    void packetFileIsTheSameWhetherRowsAreStreamedOrHeld()
    {
        QFETCH(bool, held);
        QFETCH(bool, refusedRow);
        TwoOrgs w;
        // There are 40 rows, each with a distinct FKKO starting at 40000000000. Each name carries
        // <, & and a quote to exercise XML escaping. The amount grows by 1.25 per row, so row 3
        // has 3.75.
        for (int i = 0; i < 40; ++i) {
            QVariantMap row{{QStringLiteral("NAME"), QStringLiteral("Отход <%1> & \"тара\"").arg(i)},
                            {QStringLiteral("FKKO"), QString::number(40000000000LL + i)},
                            {QStringLiteral("GARBAGEFORPERIOD"), i * 1.25}};
            // Rows 0, 7, 14, 21, 28 and 35 have no danger class and stay NULL. The rest get 1 + i
            // % 5, for example 2 for row 8.
            if (i % 7)
                row.insert(QStringLiteral("DANGERCLASS"), 1 + i % 5);
            // Row 30 alone gets a control character in its name. The writer rejects it partway
            // through the file, after rows 0 to 29 were already produced.
            if (refusedRow && i == 30)
                row.insert(QStringLiteral("NAME"), QStringLiteral("Отход\x01"));
            w.addRow(w.a, w.a2025, row);
        }
        // The program's view is opened only after the fixture has written all rows, just as the
        // command line would open an existing folder.
        TDM dm(w.dir());
        QCOMPARE(openAsAtStartUp(dm), QString());
        ReportRepository report(dm.ConnectionData);
        // The facts are read once. They serve both as the held input for the write and as the
        // source of the expected bytes below.
        const ReportCheckFacts facts = report.checkFacts(w.a, w.a2025);
        const SupervisoryOfficeDirectory offices;
        // This is the same moment as kAt, so file names and ExpDate match those of the
        // command-line tests.
        const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
        QList<int> told;
        // The callback records each call as a pair, done then total. The list can then be checked
        // at its start and its end.
        const PacketWriteOutcome out = writeReportPacketFile(
            dm.ConnectionData, offices, w.a, w.a2025, w.path(QStringLiteral("Отчеты")), at,
            [&told](int done, int total) { told << done << total; }, held ? &facts : nullptr);
        // Without a progress function: the same count, the same file.
        const PacketWriteOutcome silent = writeReportPacketFile(dm.ConnectionData, offices, w.a, w.a2025,
                                                                w.path(QStringLiteral("Тихо")), at, {},
                                                                held ? &facts : nullptr);
        // These comparisons come before the refused branch. A failing write with no progress
        // function must therefore fail in the same way and with the same row count.
        QCOMPARE(silent.status, out.status);
        QCOMPARE(silent.rows, out.rows);

        // A refused row leaves nothing below Отчеты, so neither a partial file nor its folders may
        // remain. The message names the packet element NONE_FKKO_NAME rather than the column NAME.
        if (refusedRow) {
            QCOMPARE(out.status, PacketWriteOutcome::Status::Failed);
            QCOMPARE(out.reason, QStringLiteral("Значение NONE_FKKO_NAME содержит управляющие символы."));
            QCOMPARE(filesBelow(w.path(QStringLiteral("Отчеты"))), QStringList());
            return;
        }
        QCOMPARE(out.status, PacketWriteOutcome::Status::Written);
        QCOMPARE(out.rows, 40);
        // The first report is (0, 40) and the last is (40, 40). The steps in between are not
        // fixed, so only the two ends are checked.
        QCOMPARE(told.mid(0, 2), (QList<int>{0, 40}));
        QCOMPARE(told.mid(told.size() - 2), (QList<int>{40, 40}));
        // The packet is rebuilt in memory from the same organisation, year, burial figures, office
        // and rows. The office is found by the short name stored on the year.
        ReportPacketInput in;
        in.org = facts.org;
        in.year = facts.year;
        in.burial = report.burialFigures(w.a2025);
        in.office = offices.at(offices.findByShortName(in.year.office));
        in.facts = facts.rows;
        in.moment = at;
        QCOMPARE(readAll(out.path), buildReportPacket(in));
        QCOMPARE(readAll(silent.path), readAll(out.path));
    }

    // The two questions the checks ask of the rows, rounded by the engine and
    // with NULLs answering no; one repository read for several reports in
    // turn answers each report with its own rows.
    void checkQuestionsPerReport_data()
    {
        // Each row goes into A's 2025 next to one clean row. The two flags expected here therefore
        // depend only on this row.
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("undefinedClass");
        QTest::addColumn<bool>("impossible");
        const QString g3 = QStringLiteral("GARBAGEFROMOTHERORGTOTAL");
        const QString g4 = QStringLiteral("GARBAGEFROMOTHERORGIMPORT");
        const QString g15 = QStringLiteral("GARBAGEONENDPERIOD");
        const QString dc = QStringLiteral("DANGERCLASS");
        // Import 1.0 does not exceed receipt 2.0, and the end balance of 1.0 is not below zero, so
        // neither question answers yes.
        QTest::newRow("clean") << QVariantMap{{dc, 3}, {g3, 2.0}, {g4, 1.0}, {g15, 1.0}} << false << false;
        QTest::newRow("class 0") << QVariantMap{{dc, 0}} << true << false;
        // A NULL danger class does not count as undefined; only the stored value 0 does.
        QTest::newRow("no class") << QVariantMap{{g3, 1.0}} << false << false;
        // The amounts are compared after rounding to three places. Here 1.0006 becomes 1.001,
        // which exceeds the 1.000 received, so the amounts are impossible.
        QTest::newRow("import above receipt") << QVariantMap{{dc, 4}, {g3, 1.0}, {g4, 1.0006}} << false << true;
        // Both amounts round to 1.000, so 1.0004 is not above 1.0001 once rounded.
        QTest::newRow("above only before rounding") << QVariantMap{{dc, 4}, {g3, 1.0001}, {g4, 1.0004}} << false << false;
        // With the receipt NULL, the comparison answers no instead of treating the receipt as
        // zero.
        QTest::newRow("import without receipt") << QVariantMap{{dc, 4}, {g4, 1.0}} << false << false;
        // -0.0005 rounds away from zero to -0.001, which is below zero. -0.0004 below rounds to 0,
        // which is not.
        QTest::newRow("end below zero") << QVariantMap{{dc, 4}, {g15, -0.0005}} << false << true;
        QTest::newRow("below zero only before rounding") << QVariantMap{{dc, 4}, {g15, -0.0004}} << false << false;
        QTest::newRow("class 0 and end below zero") << QVariantMap{{dc, 0}, {g15, -2.0}} << true << true;
    }

    void checkQuestionsPerReport()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, undefinedClass);
        QFETCH(bool, impossible);
        TwoOrgs w;
        // B gets a 2023 year whose only row answers yes to both questions. Any leak between
        // reports would then turn A's expected no into yes.
        const int flagged = w.addYear(w.b, 2023);
        w.addRow(w.b, flagged, {{QStringLiteral("DANGERCLASS"), 0}, {QStringLiteral("GARBAGEONENDPERIOD"), -1.0}});
        // This clean row with class 5 gives A two rows, so facts.rows has size 2 whatever the data
        // row holds.
        w.addRow(w.a, w.a2025, {{QStringLiteral("DANGERCLASS"), 5}, {QStringLiteral("FKKO"), QStringLiteral("1")}});
        w.addRow(w.a, w.a2025, row);
        TDM dm(w.dir());
        QCOMPARE(openAsAtStartUp(dm), QString());
        ReportRepository report(dm.ConnectionData);
        // Two rounds alternate the reports on one repository. The second read of each must match
        // the first, so nothing from B's read may stay in A's answers.
        for (int round = 0; round < 2; ++round) {
            const ReportCheckFacts facts = report.checkFacts(w.a, w.a2025);
            QCOMPARE(facts.undefinedDangerClass, undefinedClass);
            QCOMPARE(facts.impossibleAmounts, impossible);
            QCOMPARE(int(facts.rows.size()), 2);
            QCOMPARE(facts.org.kpp, kKppA);
            QCOMPARE(facts.year.year, QStringLiteral("2025"));
            const ReportCheckFacts other = report.checkFacts(w.b, flagged);
            QVERIFY(other.undefinedDangerClass);
            QVERIFY(other.impossibleAmounts);
            QCOMPARE(int(other.rows.size()), 1);
            QCOMPARE(other.org.kpp, kKppB);
            QCOMPARE(other.year.year, QStringLiteral("2023"));
        }
    }

    void exitStatusesAndBlocks_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        // Report lines begin with "INN-KPP year: ". The findings follow on lines indented by two
        // spaces.
        const QString a25 = QStringLiteral("1234567894-123401001 2025: ");
        const QString a24 = QStringLiteral("1234567894-123401001 2024: ");
        const QString okved = QStringLiteral("  Поле {ОКВЭД}: не заполнено\n");
        // These arguments select organisation A by its INN and KPP.
        const QStringList a{QStringLiteral("--inn"), kInn, QStringLiteral("--kpp"), kKppA};
        // The helper prepends "report" and the command. The world's run then inserts "--data DIR"
        // right after them, at indexes 2 and 3.
        auto report = [](const char *command, const QStringList &rest) {
            return QStringList{QStringLiteral("report"), QLatin1String(command)} + rest;
        };
        // Status 0 only when every selected report is ready. A warning, a block or an unconfirmed
        // export makes status 1.
        QTest::newRow("ready") << report("check", a + QStringList{"--year", "2025"}) << 0 << a25 + "готов\n" << "";
        QTest::newRow("warning") << report("check", a + QStringList{"--year", "2024"}) << 1
                                 << a24 + "требует подтверждения\n" + okved << "";
        // Without --year every year of the organisation is checked, and 2024 is printed before
        // 2025.
        QTest::newRow("every year of the organisation")
            << report("check", a) << 1 << a24 + "требует подтверждения\n" + okved + a25 + "готов\n" << "";
        QTest::newRow("blocked") << report("check", {"--inn", kInn, "--kpp", kKppB}) << 1
                                 << "1234567894-123402001 2025: заблокирован\n  Поле {Улица}: не заполнено\n" << "";
        // Without --accept-warnings a year that needs confirmation is not written. The reason
        // points to the option, and the status is 1.
        QTest::newRow("export left unconfirmed")
            << report("export", a + QStringList{"--year", "2024", "--at", kAt}) << 1
            << a24 + "требует подтверждения, не сформирован (см. --accept-warnings)\n" + okved << "";
        // Selection and usage errors give status 2, print nothing on standard output and write the
        // reason to the error stream.
        QTest::newRow("shared INN without KPP") << report("check", {"--inn", kInn}) << 2 << ""
                                                << "ИНН 1234567894 есть у нескольких организаций (КПП: 123401001, 123402001): укажите --kpp.";
        QTest::newRow("unknown INN") << report("check", {"--inn", "7707083893"}) << 2 << ""
                                     << "Организация с ИНН 7707083893 не найдена.";
        QTest::newRow("unknown KPP") << report("check", {"--inn", kInn, "--kpp", "999901001"}) << 2 << ""
                                     << "Организация с ИНН 1234567894 и КПП 999901001 не найдена.";
        QTest::newRow("unknown year") << report("check", {"--all", "--year", "2030"}) << 2 << ""
                                      << "Отчетный год 2030 не найден у выбранных организаций.";
        // The error stream is compared by containment. Rows that give only this prefix, such as
        // "kpp alone", check just that a usage error was reported.
        const QString usage = QStringLiteral("Ошибка в командной строке: ");
        QTest::newRow("nothing selected") << report("check", {}) << 2 << "" << usage + "не выбраны организации";
        QTest::newRow("all and inn") << report("check", {"--all", "--inn", kInn}) << 2 << "" << usage + "--all и --inn";
        QTest::newRow("kpp alone") << report("check", {"--kpp", kKppA}) << 2 << "" << usage;
        QTest::newRow("replace on check") << report("check", {"--all", "--replace"}) << 2 << ""
                                          << usage + "параметр --replace не относится к команде check.";
        QTest::newRow("moment in another form") << report("export", {"--all", "--at", "2026-03-05 14:07:09"}) << 2 << ""
                                                << usage + "дата и время «2026-03-05 14:07:09» указаны неверно";
        QTest::newRow("year not a number") << report("check", {"--all", "--year", "двадцать"}) << 2 << "" << usage;
        QTest::newRow("import without files") << report("import", {}) << 2 << "" << usage + "не указаны файлы";
        QTest::newRow("unknown option") << report("check", {"--all", "--fast"}) << 2 << ""
                                        << usage + "неизвестный параметр --fast.";
        QTest::newRow("unknown command") << report("send", {"--all"}) << 2 << "" << usage + "неизвестная команда «send»";
    }

    void exitStatusesAndBlocks()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // None of these runs writes: one world serves them all.
        if (!m_twoOrgs)
            m_twoOrgs = std::make_unique<TwoOrgs>();
        TwoOrgs &w = *m_twoOrgs;
        // For example {"report", "check", "--all"} is run as {"report", "check", "--data", dir,
        // "--all"}. Even an unknown command keeps "--data" behind it.
        const BatchRun run = w.run(args);
        QCOMPARE(run.out, out);
        // Containment alone would accept any error text when none is expected, since every string
        // contains the empty one. The next comparison closes that gap by requiring both to be
        // empty together.
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QCOMPARE(run.err.isEmpty(), err.isEmpty());
        QCOMPARE(run.status, status);
        // Nothing is written unless a report is.
        QVERIFY(!QFileInfo::exists(w.path(QStringLiteral("Отчеты"))));
    }

    // An empty temporary folder holds no databases. runBatch is called directly because a
    // BatchWorld would create them.
    void databaseThatDoesNotOpenEndsTheRun()
    {
        QTemporaryDir empty;
        const BatchRun run = runBatch({"report", "check", "--data", empty.path(), "--all"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        // The opener's cause or failed path is passed to the error stream. Here it must name the
        // work database file within the given folder.
        QVERIFY2(run.err.contains(QDir(empty.path()).absoluteFilePath(QStringLiteral("2TP_DATA.FDB"))),
                 qPrintable(run.err));
    }

    // Help is accepted both for the whole program and after "report", and both print the same
    // usage text.
    void helpPrintsTheUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("program") << QStringList{"--help"};
        QTest::newRow("report") << QStringList{"report", "--help"};
    }

    void helpPrintsTheUsage()
    {
        QFETCH(QStringList, args);
        // No database is opened for the help.
        const BatchRun run = runBatch(args);
        // The whole output equals kReportUsage. The next line also pins one usage line so that the
        // constant itself cannot drift unnoticed.
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, kReportUsage);
        QVERIFY(run.out.contains(QStringLiteral("norvalink-2tp report import [--data DIR] [--replace] FILE...\n")));
    }

    void exportWritesEveryReportItMayIntoTheTree()
    {
        TwoOrgs w;
        // Giving A's 2025 an office name that is not in effect adds a warning line to that year.
        // It also leaves RPN_TO empty in its packet.
        w.update(QStringLiteral("Years"), QStringLiteral("_ID_YEAR"), w.a2025,
                 {{QStringLiteral("ROSPRIR"), QStringLiteral("УРПН по Хабаровскому краю")}});
        const BatchRun run = w.run({"report", "export", "--all", "--accept-warnings", "--at", kAt});
        // Organisation B is blocked; A's two years are written, one past its warning.
        QCOMPARE(run.status, 1);
        const QString root = w.path(QStringLiteral("Отчеты"));
        // Files are placed under INN-KPP, then the year, with a name built from the short name,
        // the year and the moment taken from --at.
        const QStringList written{QStringLiteral("1234567894-123401001/2024/45_2тпо_Альфа_2024_год_05-03-2026_14-07-09.xml"),
                                  QStringLiteral("1234567894-123401001/2025/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml")};
        QCOMPARE(filesBelow(root), written);
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("1234567894-123401001 2024: сформирован ") + root + QLatin1Char('/') + written[0]);
        QCOMPARE(lines.value(1), QStringLiteral("  Поле {ОКВЭД}: не заполнено"));
        QCOMPARE(lines.value(2), QStringLiteral("1234567894-123401001 2025: сформирован ") + root + QLatin1Char('/') + written[1]);
        QCOMPARE(lines.value(3), QStringLiteral("  Указанный орган Росприроднадзора не действует!"));
        QVERIFY(lines.value(5).startsWith(QStringLiteral("1234567894-123402001 2025: заблокирован, не сформирован")));
        const QByteArray bytes = readAll(root + QLatin1Char('/') + written[1]);
        // The packet starts with a UTF-8 byte order mark before the XML declaration.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"));
        QVERIFY(bytes.contains("ExpDate=\"05.03.2026 14:07:09\""));
        QVERIFY(bytes.contains("RPN_TO=\"\""));

        // --out: the same tree elsewhere.
        QTemporaryDir other;
        const QString out = other.path() + QStringLiteral("/пакеты");
        // This time only A's 2025 is selected and written under --out. The same moment makes the
        // bytes identical to the file written in the default tree.
        QCOMPARE(w.run({"report", "export", "--inn", kInn, "--kpp", kKppA, "--year", "2025", "--out", out, "--at", kAt}).status, 0);
        QCOMPARE(filesBelow(out), QStringList{written[1]});
        QCOMPARE(readAll(out + QLatin1Char('/') + written[1]), bytes);
    }

    void printWritesTheFormsBesideThePackets_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("workbook") << "xlsx";
        QTest::newRow("pdf") << "pdf";
    }
    void printWritesTheFormsBesideThePackets()
    {
        QFETCH(QString, format);
        TwoOrgs w;
        const BatchRun run = w.run({"report", "print", "--all", "--accept-warnings", "--format", format, "--at", kAt});
        // Printed forms take the same folders and names as the packets, with the format as the
        // extension.
        QCOMPARE(run.status, 1); // organisation B is blocked
        const QString root = w.path(QStringLiteral("Отчеты"));
        const QStringList written{
            QStringLiteral("1234567894-123401001/2024/45_2тпо_Альфа_2024_год_05-03-2026_14-07-09.") + format,
            QStringLiteral("1234567894-123401001/2025/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.") + format};
        QCOMPARE(filesBelow(root), written);
        QVERIFY(run.out.contains(QStringLiteral("1234567894-123402001 2025: заблокирован, не сформирован")));
        const QByteArray bytes = readAll(root + QLatin1Char('/') + written[1]);
        // An xlsx workbook is a ZIP archive and starts with PK, while a PDF starts with %PDF.
        QVERIFY(bytes.startsWith(format == QLatin1String("pdf") ? QByteArray("%PDF") : QByteArray("PK")));

        // An unsupported format is a usage error with status 2.
        const BatchRun wrong = w.run({"report", "print", "--all", "--format", "doc"});
        QCOMPARE(wrong.status, 2);
        QVERIFY(wrong.err.contains(QStringLiteral("формат «doc» не поддерживается")));
    }

    void jsonHoldsTheSameResults()
    {
        TwoOrgs w;
        // The JSON output holds the same states as the text output, under machine names such as
        // needs-confirmation.
        const BatchRun check = w.run({"report", "check", "--all", "--json"});
        QCOMPARE(check.status, 1);
        QJsonParseError error;
        const QJsonObject doc = QJsonDocument::fromJson(check.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.value(QStringLiteral("command")).toString(), QStringLiteral("check"));
        QCOMPARE(doc.value(QStringLiteral("status")).toInt(), 1);
        QStringList states;
        for (const QJsonValue &r : doc.value(QStringLiteral("reports")).toArray())
            states << r[QStringLiteral("kpp")].toString() + QLatin1Char(' ') + QString::number(r[QStringLiteral("year")].toInt())
                    + QLatin1Char(' ') + r[QStringLiteral("state")].toString();
        // Reports come in the same order as in the text output: A's 2024, A's 2025, then B's 2025.
        QCOMPARE(states, (QStringList{"123401001 2024 needs-confirmation", "123401001 2025 ready", "123402001 2025 blocked"}));
        const QJsonArray reports = doc.value(QStringLiteral("reports")).toArray();
        // The blocking findings are given without the two-space indent of the text output.
        QCOMPARE(reports[2][QStringLiteral("blocking")].toArray(), QJsonArray{QStringLiteral("Поле {Улица}: не заполнено")});

        // For a written report the JSON gives written as true and the file's path.
        const BatchRun exported = w.run({"report", "export", "--inn", kInn, "--kpp", kKppA, "--year", "2025", "--at", kAt, "--json"});
        QCOMPARE(exported.status, 0);
        const QJsonObject written = QJsonDocument::fromJson(exported.out.toUtf8()).object()[QStringLiteral("reports")][0].toObject();
        QVERIFY(written[QStringLiteral("written")].toBool());
        QVERIFY(QFileInfo::exists(written[QStringLiteral("file")].toString()));
    }

    void roundTripKeepsFactsAndIdentity()
    {
        BatchWorld source;
        // These requisites of the organisation and the burial figures of the year are not set by
        // addOrg or addYear. The round trip must carry them too.
        const int org = source.addOrg(kInn, kKppA, {{QStringLiteral("REG_DATE"), QDate(2010, 4, 15)},
                                                    {QStringLiteral("ORG_SCALE"), 2},
                                                    {QStringLiteral("SEP_DIV"), 1}});
        const int year = source.addYear(org, 2025, {{QStringLiteral("NUMBEROFBURIALOBJECTS"), 2.0},
                                                    {QStringLiteral("AREAOFBURIALOBJETS"), 1234.5}});
        source.addRow(org, year, {{QStringLiteral("NAME"), QStringLiteral("Лампы ртутные")},
                                  {QStringLiteral("FKKO"), QStringLiteral("47110101521")},
                                  {QStringLiteral("DANGERCLASS"), 1},
                                  {QStringLiteral("GARBAGEFORPERIOD"), 0.0625},
                                  {QStringLiteral("GARBAGEONENDPERIOD"), 12.5}});
        source.addRow(org, year, {{QStringLiteral("NAME"), QStringLiteral("Мусор от офисных помещений")},
                                  {QStringLiteral("FKKO"), QStringLiteral("73310001724")},
                                  {QStringLiteral("DANGERCLASS"), 4},
                                  {QStringLiteral("GARBAGEFROMOTHERORGTOTAL"), 3.0},
                                  {QStringLiteral("GARBAGEFROMOTHERORGIMPORT"), 1.0}});
        // This row has no FKKO, so it checks that a fact without a code survives export and
        // import.
        source.addRow(org, year, {{QStringLiteral("NAME"), QStringLiteral("Отход без кода")}});
        const QStringList exportArgs{"report", "export", "--all", "--at", kAt};
        QCOMPARE(source.run(exportArgs).status, 0);
        const QString file = source.path(QStringLiteral("Отчеты/1234567894-123401001/2025/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml"));
        const QByteArray first = readAll(file);

        // The target is a fresh world with no organisations. The import must therefore add both
        // the organisation and the year.
        BatchWorld target;
        const BatchRun imported = target.run({"report", "import", file});
        QCOMPARE(imported.err, QString());
        // The file is echoed in native separators. The message reports three rows and says that
        // the organisation and the year were added.
        QCOMPARE(imported.out, QDir::toNativeSeparators(file)
                     + QStringLiteral(": загружен, 1234567894-123401001 2025, строк: 3 (организация добавлена, год добавлен)\n"));
        QCOMPARE(imported.status, 0);
        // A check with status 0 shows that the imported requisites are complete enough for every
        // report to be ready.
        QCOMPARE(target.run({"report", "check", "--all"}).status, 0);
        // Exporting again with the same moment produces the same relative path in the target
        // folder.
        QCOMPARE(target.run(exportArgs).status, 0);
        const QByteArray second = readAll(target.path(QStringLiteral("Отчеты/1234567894-123401001/2025/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml")));

        // Facts are compared line by line first, and identity elements next, so that a difference
        // points to its part before the full byte comparison.
        QCOMPARE(factLines(second), factLines(first));
        QCOMPARE(factLines(second).size(), 3);
        for (const char *identity : {"ID_ORG", "ID_EO", "INN", "KPP", "FNAME", "SNAME"})
            QCOMPARE(elementTexts(second, QLatin1String(identity)), elementTexts(first, QLatin1String(identity)));
        // The rest of what the packet carries comes back too.
        QCOMPARE(second, first);
    }

    void foreignShapedPacketGoesIn()
    {
        const SupervisoryOfficeDirectory offices;
        // The office's code goes into RPN_TO. The import turns it back into the short name stored
        // in ROSPRIR, as the Years query below expects.
        const SupervisoryOffice &office = offices.at(offices.findByShortName(QStringLiteral("УРПН по Вологодской области")));
        // Another tool: a later version, elements of its own, the header beside ORG_INFO, no office name,
        // amounts with a comma, a missing one, and the facts in another order of elements.
        const QByteArray foreign = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<DATA_PACKET_NI Version=\"2.1\" Program=\"Другая программа\" YEAR=\"2024\" DocType=\"3\" RPN_TO=\"%1\" EXTRA=\"x\">\n"
            "  <ORG_INFO>\n"
            "    <INN>7707083893</INN><KPP>773601001</KPP>\n"
            "    <FNAME>ПАО Гамма</FNAME><SNAME>Гамма</SNAME>\n"
            "    <SIGNATURE><PART>что-то</PART></SIGNATURE>\n"
            "    <ORG_SCALE>6</ORG_SCALE>\n"
            "    <ADDJ_INDEX>117997</ADDJ_INDEX><ADDR_JUR>г. Москва</ADDR_JUR><ADDJ_STREET>ул. Вавилова, д. 19</ADDJ_STREET>\n"
            "  </ORG_INFO>\n"
            "  <RPT_2TP_WASTE>\n"
            "    <ADDR_STR>117997, г. Москва, ул. Вавилова, д. 19</ADDR_STR>\n"
            "    <OKATO>45293554000</OKATO>\n"
            "    <FIO_OFFICIAL>Сидоров С. С.</FIO_OFFICIAL>\n"
            "    <RPT_2TP_WASTE_FACT>\n"
            "      <TP2_FORMING>2,25</TP2_FORMING><WSTYPE>5</WSTYPE><WST_CODE>73310001724</WST_CODE>\n"
            "      <NONE_FKKO_NAME>Мусор</NONE_FKKO_NAME><UNKNOWN_AMOUNT>7</UNKNOWN_AMOUNT>\n"
            "      <TP2_ACCUM_WASTE>2.25</TP2_ACCUM_WASTE>\n"
            "    </RPT_2TP_WASTE_FACT>\n"
            "  </RPT_2TP_WASTE>\n"
            "</DATA_PACKET_NI>\n")
                                       .arg(office.code)
                                       .toUtf8();
        BatchWorld w;
        w.files.writeFile(QStringLiteral("foreign.xml"), foreign);
        const BatchRun run = w.run({"report", "import", w.path(QStringLiteral("foreign.xml"))});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // FNAME is stored in NAME. The packet's ORG_SCALE 6 is stored as 4, as the expected text
        // pins.
        QCOMPARE(w.value(QStringLiteral("select NAME || '|' || SNAME || '|' || KPP || '|' || ORG_SCALE || '|' || ADDJ_INDEX "
                                        "from Organizations where INN = '7707083893'")).toString(),
                 QStringLiteral("ПАО Гамма|Гамма|773601001|4|117997"));
        // Header elements placed beside ORG_INFO are still read. ADDR_JUR fills ADDRESS, and
        // FIO_OFFICIAL fills COMPILEDFORMNAME.
        QCOMPARE(w.value(QStringLiteral("select \"YEAR\" || '|' || ROSPRIR || '|' || OKATO || '|' || COMPILEDFORMNAME || '|' "
                                        "|| ADDRESS || '|' || ADDJ_STREET || '|' || ADDJ_INDEX from Years")).toString(),
                 QStringLiteral("2024|УРПН по Вологодской области|45293554000|Сидоров С. С.|г. Москва|ул. Вавилова, д. 19|117997"));
        // The amount "2,25" is read as 2.25 and WSTYPE 5 becomes DANGERCLASS 5. GARBAGEUSING stays
        // NULL, shown by coalesce giving -1. UNKNOWN_AMOUNT leaves no trace in the columns
        // queried.
        QCOMPARE(w.value(QStringLiteral("select NAME || '|' || FKKO || '|' || DANGERCLASS || '|' || GARBAGEFORPERIOD || '|' "
                                        "|| GARBAGEONENDPERIOD || '|' || coalesce(GARBAGEUSING, -1) from \"2TP\"")).toString(),
                 QStringLiteral("Мусор|73310001724|5|2.250000000000000|2.250000000000000|-1.000000000000000"));
    }

    void badFilesAreRefusedAndTheOthersGoIn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        // Every bad packet uses an INN other than the good file's. The counts in the test then
        // show that nothing of the bad file remained.
        const QString bad = QStringLiteral("1111111117");
        QTest::newRow("not XML") << QByteArray("Отчет 2-ТП\nне XML") << "строка 1: файл не является документом XML";
        QTest::newRow("broken XML") << packet(bad, fact("1")).replace("</ORG_INFO>", "</ORG>")
                                    << "строка 16: файл не является документом XML";
        QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?>\n<REPORT DocType=\"3\"/>")
                                      << "строка 2: это не пакет отчета 2-ТП (отходы): корневой элемент REPORT";
        QTest::newRow("another document type")
            << packet(bad, fact("1"), QStringLiteral("YEAR=\"2025\" DocType=\"2\""))
            << "строка 2: это не пакет отчета 2-ТП (отходы): тип документа (DocType) «2» вместо 3";
        QTest::newRow("amount not a number") << packet(bad, fact("1") + fact("2", QStringLiteral("1.5т")))
                                             << "строка 18: значение «1.5т» элемента TP2_FORMING не является числом";
        QTest::newRow("duplicate FKKO") << packet(bad, fact("73310001724") + fact("47110101521") + fact("73310001724"))
                                        << "строка 20: код ФККО «73310001724» повторяется (уже встречался в строке 10)";
        // The year is removed from both the root attribute and DOC_YEAR, so the packet names no
        // year at all.
        QTest::newRow("no year") << packet(bad, fact("1"), QStringLiteral("DocType=\"3\"")).replace("<DOC_YEAR>2025</DOC_YEAR>", "")
                                 << ": в пакете не указан отчетный год (YEAR)";
        // The engine refuses the row after the organisation and year went in: all of it is undone.
        QTest::newRow("name too long for the table")
            << packet(bad, QStringLiteral("<RPT_2TP_WASTE_FACT><NONE_FKKO_NAME>%1</NONE_FKKO_NAME></RPT_2TP_WASTE_FACT>\n")
                               .arg(QString(300, QChar(0x0416))))
            << "";
    }

    void badFilesAreRefusedAndTheOthersGoIn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        BatchWorld w;
        w.files.writeFile(QStringLiteral("bad.xml"), bytes);
        w.files.writeFile(QStringLiteral("good.xml"), packet(QStringLiteral("3525000012"), fact("73310001724")));
        const BatchRun run = w.run({"report", "import", w.path(QStringLiteral("bad.xml")), w.path(QStringLiteral("good.xml"))});
        // The status is 1 because one file was refused, even though the good file, named after it,
        // still went in.
        QCOMPARE(run.status, 1);
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), w.path(QStringLiteral("bad.xml")) + QStringLiteral(": не загружен"));
        const QString expected = QStringLiteral("  Файл «%1»").arg(w.path(QStringLiteral("bad.xml")));
        QVERIFY2(lines.value(1).startsWith(expected), qPrintable(lines.value(1)));
        QVERIFY2(lines.value(1).contains(message), qPrintable(lines.value(1)));
        QVERIFY2(run.out.contains(w.path(QStringLiteral("good.xml")) + QStringLiteral(": загружен, 3525000012-352501001 2025, строк: 1")),
                 qPrintable(run.out));
        // Only the good file's organisation, year and row.
        QCOMPARE(w.count(QStringLiteral("Organizations")), 1);
        QCOMPARE(w.count(QStringLiteral("Years")), 1);
        QCOMPARE(w.count(QStringLiteral("\"2TP\"")), 1);
        // The single organisation left is the good file's, not one half-written from a bad file.
        QCOMPARE(w.value(QStringLiteral("select INN from Organizations")).toString(), QStringLiteral("3525000012"));
    }

    void filledTableIsReplacedOnlyWhenAsked()
    {
        BatchWorld w;
        const int org = w.addOrg(QStringLiteral("3525000012"), QStringLiteral("352501001"));
        // Three kinds of requisite are set up: OKVED is filled, COMPILEDFORMNAME holds an empty
        // string, and OKATO is NULL.
        const int year = w.addYear(org, 2025, {{QStringLiteral("OKVED"), QStringLiteral("99.99")},
                                               {QStringLiteral("COMPILEDFORMNAME"), QString(QLatin1String(""))},
                                               {QStringLiteral("OKATO"), QVariant(QMetaType::fromType<QString>())}});
        // Two existing rows make the 2025 table count as filled. Without --replace the import must
        // refuse.
        w.addRow(org, year, {{QStringLiteral("FKKO"), QStringLiteral("47110101521")}});
        w.addRow(org, year, {{QStringLiteral("FKKO"), QStringLiteral("40000000000")}});
        // OKATO, the official's name and a nested OKVED code are added to the packet, so that
        // every requisite has a value to offer.
        const QByteArray bytes = QString::fromUtf8(packet(QStringLiteral("3525000012"), fact("73310001724")))
                                     .replace(QStringLiteral("<DOC_YEAR>2025</DOC_YEAR>"),
                                              QStringLiteral("<DOC_YEAR>2025</DOC_YEAR><OKATO>19401000000</OKATO>"
                                                             "<FIO_OFFICIAL>Иванов</FIO_OFFICIAL><OKVED><OKVED_CODE>01.11</OKVED_CODE></OKVED>"))
                                     .toUtf8();
        w.files.writeFile(QStringLiteral("p.xml"), bytes);
        const QString file = w.path(QStringLiteral("p.xml"));

        const BatchRun refused = w.run({"report", "import", file});
        QCOMPARE(refused.status, 1);
        // A refusal touches neither the rows nor the requisites: both old FKKOs remain and OKATO
        // is still NULL.
        QCOMPARE(refused.out, file + QStringLiteral(": не загружен\n  Файл «") + file
                     + QStringLiteral("»: годовая таблица за 2025 год уже заполнена (строк: 2) и не заменена.\n"));
        QCOMPARE(w.value(QStringLiteral("select list(FKKO) from (select FKKO from \"2TP\" order by FKKO)")).toString(),
                 QStringLiteral("40000000000,47110101521"));
        QVERIFY(w.value(QStringLiteral("select OKATO from Years")).isNull());

        const BatchRun replaced = w.run({"report", "import", "--replace", file});
        QCOMPARE(replaced.status, 0);
        // The message gives the new row count and how many old rows were replaced.
        QVERIFY2(replaced.out.endsWith(QStringLiteral("строк: 1 (заменено строк: 2)\n")), qPrintable(replaced.out));
        QCOMPARE(w.value(QStringLiteral("select list(FKKO) from \"2TP\"")).toString(), QStringLiteral("73310001724"));
        // Only the empty requisites took the packet's values.
        QCOMPARE(w.value(QStringLiteral("select OKVED || '|' || OKATO || '|' || COMPILEDFORMNAME from Years")).toString(),
                 QStringLiteral("99.99|19401000000|Иванов"));
        // The packet's INN and KPP match the existing organisation, so no second one is added.
        QCOMPARE(w.count(QStringLiteral("Organizations")), 1);
    }
};

QTEST_MAIN(TestReportBatch) // the printed form needs a QGuiApplication (fonts)
#include "tst_reportbatch.moc"
