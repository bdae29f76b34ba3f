// The report commands inside the program: the year chosen through the
// organisation manager loads its annual table (which recomputes the derived
// graphs) before the checks read it, and the ribbon's button writes the packet.
#include "support/reportworld.h"
#include "support/yearsfixture.h"

#include "report/core/reportpacket.h"
#include "tables/core/wasterow.h"

#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

/// The whole program as the world of the report rows.
struct ProgramWorld : YearsWorld
{
    // The year argument is ignored. Only start and then choose run, so the program's own choosing
    // decides which year's table loads.
    void openOn(int org, int)
    {
        start();
        choose(org);
    }
    // Dereferences the main window's only-expected ReportCommands child, so the program must have
    // created it.
    ReportCommands &commands() { return *mf().findChild<ReportCommands *>(); }
    // Hands the main window over as the widget the report world works in.
    QWidget &window() { return mf(); }
};

using ProgramReportWorld = ReportWorldOf<ProgramWorld>;

} // namespace

class TestReportAssembly : public QObject
{
    Q_OBJECT

private slots:
    void checkReportData_data()
    {
        QTest::addColumn<QVariantMap>("orgValues");
        QTest::addColumn<QVariantMap>("yearValues");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<int>>("answers"); // MsgAnswer values, Ok when none left
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("goOn");

        // These column names are the keys the Rows maps use for each added waste row.
        const QString end = QStringLiteral("GARBAGEONENDPERIOD");
        const QString cls = QStringLiteral("DANGERCLASS");
        // Answers travel as ints in the QList<int> column and are turned back into MsgAnswer
        // before the check runs.
        const int ok = int(MsgAnswer::Ok);
        const int cancel = int(MsgAnswer::Cancel);

        // A NULL danger class in the second row raises nothing, so the check passes silently.
        QTest::newRow("complete") << QVariantMap() << QVariantMap()
                                  << Rows{{{cls, 3}, {end, 1.5}}, {{cls, QVariant()}, {end, 0.0}}} << QList<int>()
                                  << QStringList() << QStringList() << true;
        // The class-0 question comes first and is confirmed with Ok. The 0.001 used with no waste
        // available then gives a negative balance, which shows an error and stops the check.
        QTest::newRow("class 0 asked first, then the negative balance blocks")
            << QVariantMap() << QVariantMap()
            << Rows{{{cls, 0}, {end, 1.0}}, {{cls, 3}, {QStringLiteral("GARBAGEUSING"), 0.001}}}
            << QList<int>{ok} << QStringList{kUndefinedClass, kImpossibleAmounts}
            << QStringList{kWarningQuestion, kErrorBox} << false;
        // Cancelling the class-0 question stops the check with no further message.
        QTest::newRow("class 0 cancelled") << QVariantMap() << QVariantMap() << Rows{{{cls, 0}}}
                                           << QList<int>{cancel} << QStringList{kUndefinedClass}
                                           << QStringList{kWarningQuestion} << false;
        QTest::newRow("class 0 confirmed") << QVariantMap() << QVariantMap() << Rows{{{cls, 0}}} << QList<int>{ok}
                                           << QStringList{kUndefinedClass} << QStringList{kWarningQuestion} << true;
        // -0.0004 rounds to zero at three decimals, so no negative-balance error is raised.
        QTest::newRow("balance -0.0004 is zero at three places")
            << QVariantMap() << QVariantMap() << Rows{{{cls, 3}, {end, -0.0004}}} << QList<int>() << QStringList()
            << QStringList() << true;
        // 1.002 exceeds the 1.0 received even after rounding to three places, so the check blocks
        // with an error.
        QTest::newRow("import above the amount received")
            << QVariantMap() << QVariantMap()
            << Rows{{{cls, 3}, {QStringLiteral("GARBAGEFROMOTHERORGTOTAL"), 1.0},
                     {QStringLiteral("GARBAGEFROMOTHERORGIMPORT"), 1.002}}}
            << QList<int>() << QStringList{kImpossibleAmounts} << QStringList{kErrorBox} << false;
        // 1.0004 rounds to 1.000, equal to the amount received, so the check passes.
        QTest::newRow("import equal to the amount received at three places")
            << QVariantMap() << QVariantMap()
            << Rows{{{cls, 3}, {QStringLiteral("GARBAGEFROMOTHERORGTOTAL"), 1.0},
                     {QStringLiteral("GARBAGEFROMOTHERORGIMPORT"), 1.0004}}}
            << QList<int>() << QStringList() << QStringList() << true;
        // All required findings are gathered into one error box, in field order: the empty name,
        // the INN the test expects to be judged incorrect, and the street made only of blanks.
        QTest::newRow("name, INN and street in one message")
            << QVariantMap{{QStringLiteral("NAME"), QString()}, {QStringLiteral("INN"), QStringLiteral("1234567890")}}
            << QVariantMap{{QStringLiteral("ADDJ_STREET"), QStringLiteral("  ")}} << Rows() << QList<int>()
            << QStringList{requiredFindingsMessage({QStringLiteral("Поле {Наименование организации}: не заполнено"),
                                                    QStringLiteral("Поле {ИНН организации}: некорректное значение"),
                                                    QStringLiteral("Поле {Улица}: не заполнено")})}
            << QStringList{kErrorBox} << false;
        // A blocking finding ends the check, so the empty OKVED and phone warnings are never asked
        // about.
        QTest::newRow("blocking findings hide the warnings")
            << QVariantMap{{QStringLiteral("SNAME"), QString()}}
            << QVariantMap{{QStringLiteral("OKVED"), QString()}, {QStringLiteral("COMPILERPHONE"), QString()}}
            << Rows() << QList<int>()
            << QStringList{requiredFindingsMessage({QStringLiteral("Поле {Краткое наименование}: не заполнено")})}
            << QStringList{kErrorBox} << false;
        // The expected text is built with the same helper the check uses, so only the finding's
        // wording is pinned here.
        const QString okvedQuestion = desirableFindingsQuestion({QStringLiteral("Поле {ОКВЭД}: не заполнено")});
        QTest::newRow("OKVED of spaces, cancelled")
            << QVariantMap() << QVariantMap{{QStringLiteral("OKVED"), QStringLiteral("   ")}} << Rows()
            << QList<int>{cancel} << QStringList{okvedQuestion} << QStringList{kWarningQuestion} << false;
        // Both desirable findings are gathered into one question, and answering Ok lets the check
        // go on.
        QTest::newRow("missing official and date, confirmed")
            << QVariantMap()
            << QVariantMap{{QStringLiteral("COMPILEDFORMNAME"), QString()}, {QStringLiteral("DOCUMENTDATE"), QVariant()}}
            << Rows() << QList<int>{ok}
            << QStringList{desirableFindingsQuestion({QStringLiteral("Поле {ФИО}: не заполнено"),
                                                      QStringLiteral("Поле {Дата заполнения}: не заполнено")})}
            << QStringList{kWarningQuestion} << true;
        // A 12-digit INN with an empty KPP raises no finding at all.
        QTest::newRow("12-digit INN without KPP")
            << QVariantMap{{QStringLiteral("INN"), QStringLiteral("500100732259")}, {QStringLiteral("KPP"), QString()}}
            << QVariantMap() << Rows() << QList<int>() << QStringList() << QStringList() << true;
    }

    void checkReportData()
    {
        QFETCH(QVariantMap, orgValues);
        QFETCH(QVariantMap, yearValues);
        QFETCH(Rows, rows);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, kinds);
        QFETCH(bool, goOn);

        ProgramReportWorld w(orgValues, yearValues);
        // Rows are added before open so the year's table loads them, and recomputes their derived
        // graphs, when the organisation is chosen.
        for (const QVariantMap &row : rows)
            w.addRow(row);
        w.open();
        // Drops messages raised while opening, so only the check's own messages are compared.
        w.messages.shown.clear();
        for (int a : answers)
            w.messages.answers << MsgAnswer(a);

        QCOMPARE(w.reports().checkReportData(), goOn);
        QCOMPARE(w.messages.texts(), texts);
        QCOMPARE(w.kinds(), kinds);
        // The check alone never creates the reports folder; only the export writes files.
        QVERIFY(!QFileInfo::exists(w.path(QStringLiteral("Отчеты"))));
    }

    void packetFromTheDatabase()
    {
        // The slash in the short name is dropped from the file name, which leaves the two spaces
        // seen in the expected name. The burial count 2.9 is expected as 2 and the area as
        // 1234.50.
        ProgramReportWorld w({{QStringLiteral("SNAME"), QStringLiteral("Альфа / Бета")}},
                      {{QStringLiteral("NUMBEROFBURIALOBJECTS"), 2.9},
                       {QStringLiteral("AREAOFBURIALOBJETS"), 1234.5}});
        QVariantMap row{{QStringLiteral("NAME"), QStringLiteral("Отходы бумаги")},
                        {QStringLiteral("FKKO"), QStringLiteral("4 05 122 02 60 5")},
                        {QStringLiteral("DANGERCLASS"), 4}};
        QStringList expectedFact{QStringLiteral("Отходы бумаги"), QStringLiteral("4 05 122 02 60 5"),
                                 QStringLiteral("4")};
        // Typed graphs; 7, 12 and 15 are recomputed when the year's table loads.
        for (int graph = 1; graph <= kGraphCount; ++graph) {
            // Graph 1 is 100, graph 4 is 0.25, and every other graph is graph × 1.001. Graph 3,
            // for example, gives 3.003, which is expected in the packet as 3.003000.
            const double value = graph == 1 ? 100.0 : graph == 4 ? 0.25 : graph * 1.001;
            row.insert(wasteFieldName(graphColumn(graph)), value);
            // Graphs 7, 12 and 15 are expected with the values the table recomputes, not the typed
            // ones. Graph 7, for example, is typed as 7.007 but expected as 38.038000.
            const QString derived = graph == 7 ? QStringLiteral("38.038") : graph == 12 ? QStringLiteral("27.027")
                                  : graph == 15 ? QStringLiteral("41.942") : QString();
            expectedFact << (derived.isEmpty() ? QString::number(value, 'f', 3) : derived) + QStringLiteral("000");
        }
        w.addRow(row);
        w.open();
        // Fixes the clock, so the file name and the ExpDate attribute both carry 05-03-2026
        // 14:07:09.
        w.setMoments({QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))});
        w.messages.shown.clear();
        // Cancel answers the written-packet question, so nothing is opened afterwards.
        w.messages.answers << MsgAnswer::Cancel;

        // The command as the ribbon runs it: the checks pass, the packet is written.
        w.button("sRB_exportToXML")->click();

        const QString name = QStringLiteral("45_2тпо_Альфа  Бета_2025_год_05-03-2026_14-07-09.xml");
        QCOMPARE(w.filesIn(kFolder), QStringList{name});
        QCOMPARE(w.kinds(), QStringList{kQuestion});
        QVERIFY(w.messages.shown.first().text.startsWith(kWrittenStart));
        QVERIFY(w.opened.isEmpty());

        const QByteArray bytes = readAll(w.path(kFolder + QLatin1Char('/') + name));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DATA_PACKET_NI "));
        // Skips the three-byte UTF-8 byte-order mark so the XML helpers parse from the
        // declaration.
        const QByteArray doc = bytes.mid(3);
        QCOMPARE(rootAttribute(doc, QStringLiteral("ExpDate")), QStringLiteral("05.03.2026 14:07:09"));
        QCOMPARE(rootAttribute(doc, QStringLiteral("RPN_TO")), QStringLiteral("202"));
        QCOMPARE(elementText(doc, QStringLiteral("ROSPRIR")),
                 QStringLiteral("Управление Федеральной службы по надзору в сфере природопользования по Вологодской области"));
        QCOMPARE(elementText(doc, QStringLiteral("ADDJ_INDEX")), QStringLiteral("160000"));
        QCOMPARE(elementText(doc, QStringLiteral("ADDR_STR")), QStringLiteral("160001, г. Вологда, ул. Ленина, д. 2"));
        QCOMPARE(elementText(doc, QStringLiteral("CREATE_DATE")), QStringLiteral("10.02.2026"));
        QCOMPARE(elementText(doc, QStringLiteral("NEXP_DISPFASIL")), QStringLiteral("2"));
        QCOMPARE(elementText(doc, QStringLiteral("NEXP_BADDISPFASIL")), QStringLiteral("0"));
        QCOMPARE(elementText(doc, QStringLiteral("SEXP_DISPFASIL")), QStringLiteral("1234.50"));
        // The fact row's child texts are compared in order: name, FKKO code, class, then every
        // graph.
        QCOMPARE(childTexts(doc, QStringLiteral("RPT_2TP_WASTE_FACT")), expectedFact);
    }
};

int main(int argc, char **argv)
{
    norva::Application app(argc, argv);
    TestReportAssembly test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportassembly.moc"
