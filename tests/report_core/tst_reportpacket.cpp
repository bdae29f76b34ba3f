// The report packet against golden files, and the requisite checks before it.
#include "report/core/packetreader.h"
#include "report/core/packetvalues.h"
#include "report/core/reportchecks.h"
#include "report/core/reportpacket.h"
#include "report/core/supervisoryoffice.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

using namespace norva;

namespace {

// Resolves an office by its exact short name. If findByShortName returns a negative index, a
// default SupervisoryOffice is returned instead of calling at().
SupervisoryOffice office(const QString &shortName)
{
    // A function-local static, so the directory is built once and shared by every case builder and
    // every data row.
    static const SupervisoryOfficeDirectory directory;
    const int i = directory.findByShortName(shortName);
    return i < 0 ? SupervisoryOffice{} : directory.at(i);
}

// Builds a WasteRow from optional texts and class, plus (graph number, value) pairs. Passing
// nullopt leaves that member empty, which is not the same as an empty QString.
WasteRow fact(std::optional<QString> name, std::optional<QString> fkko, std::optional<int> dangerClass,
              const QList<QPair<int, double>> &graphs)
{
    WasteRow row;
    row.name = std::move(name);
    row.fkko = std::move(fkko);
    row.dangerClass = dangerClass;
    // Each pair is assigned through row.graph(). A graph number listed twice keeps its last value,
    // and graphs that are not listed keep the WasteRow default.
    for (const auto &[graph, value] : graphs)
        row.graph(graph) = value;
    return row;
}

// A complete organisation and year with two rows: value forms, escaping and
// the code-page pass of the row texts.
ReportPacketInput fullCase()
{
    ReportPacketInput in;
    // The quote, ampersand and angle brackets force escaping. documentIsWellFormed reads this
    // FNAME back and compares it with this exact text.
    in.org.name = QStringLiteral("ООО \"Альфа & Ко\" <Север>");
    in.org.sname = QStringLiteral("Альфа");
    in.org.inn = QStringLiteral("1234567894");
    in.org.kpp = QStringLiteral("123401001");
    in.org.okato = QStringLiteral("19401000000");
    in.org.index = QStringLiteral("160000");
    in.org.address = QStringLiteral("г. Вологда");
    in.org.street = QStringLiteral("ул. Мира, д. 1");
    in.org.regDate = QDate(2010, 4, 15);
    in.org.individ = false;
    in.org.sepDiv = true;
    in.org.scale = 2;
    in.year.year = QStringLiteral("2025");
    in.year.okato = QStringLiteral("45286560123");
    in.year.okpo = QStringLiteral("12345678");
    // Mixes comma and space separators between OKVED codes.
    in.year.okved = QStringLiteral("01.11, 01.12 02.10");
    in.year.index = QStringLiteral("160001");
    in.year.address = QStringLiteral("г. Вологда");
    in.year.street = QStringLiteral("ул. Ленина, д. 2");
    in.year.phone = QStringLiteral("(8172) 11-22-33");
    in.year.director = QStringLiteral("Иванов И. И.");
    in.year.compilerPost = QStringLiteral("эколог");
    in.year.compilerName = QStringLiteral("Петрова А. А.");
    in.year.compilerPhone = QStringLiteral("(8172) 44-55-66");
    in.year.office = QStringLiteral("УРПН по Вологодской области");
    in.year.documentDate = QDate(2026, 2, 10);
    // The second burial value is absent, so the packet gets two filled burial values and one
    // missing one.
    in.burial = {2.9, std::nullopt, 1234.5};
    // The office is resolved from the year's short name, so in.office and in.year.office agree.
    // goldenPacketsReadBack relies on this when it compares them.
    in.office = office(in.year.office);
    // Includes a negative amount (graph 15) and fractions such as 0.0625 and 0.1875, which have
    // exact binary forms and so print without rounding noise.
    in.facts.push_back(fact(QStringLiteral("Отходы бумаги Ω"), QStringLiteral("4 05 122 02 60 5"), 5,
                            {{1, 12.5}, {2, 0.0625}, {3, 0.1875}, {15, -3.25}}));
    // The FKKO code is an empty QString rather than nullopt, and the class is missing. The value
    // 1234567.891 on graph 7 tests how a large amount with a fraction is written.
    in.facts.push_back(fact(QStringLiteral("Лом «меди» — ёмкости № 2"), QString(), std::nullopt,
                            {{2, 7.0}, {7, 1234567.891}}));
    // A fixed moment keeps the golden bytes stable. goldenPacketsReadBack takes this moment from
    // the builder, not from the read packet.
    in.moment = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    return in;
}

// A person with a 12-digit INN and no KPP, empty organisation OKATO, missing
// dates and optional texts, OKVED ", ,01.11", no rows.
ReportPacketInput noKppCase()
{
    ReportPacketInput in;
    in.org.name = QStringLiteral("Индивидуальный предприниматель Петров Пётр Петрович");
    in.org.sname = QStringLiteral("ИП Петров");
    in.org.inn = QStringLiteral("500100732259");
    in.org.address = QStringLiteral("г. Москва");
    in.org.individ = true;
    in.year.year = QStringLiteral("2024");
    // A two-digit year OKATO, far shorter than the organisation OKATO used in fullCase.
    in.year.okato = QStringLiteral("45");
    in.year.okved = QStringLiteral(", ,01.11");
    in.year.street = QStringLiteral("ул. Тверская");
    in.year.office = QStringLiteral("ФС по надзору в сфере природопользования");
    // This short name is the last directory entry, the federal service.
    in.office = office(in.year.office);
    in.moment = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    return in;
}

// An office that no longer acts, an OKVED of commas only, an address of
// spaces, a row of nulls with class 0.
ReportPacketInput inactiveOfficeCase()
{
    ReportPacketInput in;
    in.org.name = QStringLiteral("АО Дальстрой");
    in.org.inn = QStringLiteral("2721000003");
    in.org.kpp = QStringLiteral("272101001");
    in.org.okato = QStringLiteral("08401000000");
    in.org.index = QStringLiteral("680000");
    // Two spaces: requiredFindings treats blank text as not filled, but buildReportPacket is
    // called directly here and still builds a packet.
    in.org.address = QStringLiteral("  ");
    in.org.street = QStringLiteral("ул. Муравьева-Амурского");
    in.org.regDate = QDate(1999, 2, 1);
    in.org.scale = 4;
    in.year.year = QStringLiteral("2025");
    in.year.okato = QStringLiteral("08401000");
    // Only separators, so no OKVED code at all. goldenPacketsReadBack strips the resulting empty
    // OKVED element before comparing.
    in.year.okved = QStringLiteral(", ,  ,");
    in.year.index = QStringLiteral("680000");
    in.year.address = QStringLiteral("г. Хабаровск");
    in.year.office = QStringLiteral("УРПН по Хабаровскому краю");
    in.year.documentDate = QDate(2026, 1, 15);
    in.burial = {0.9, 3.0, 0.25};
    in.office = office(in.year.office);
    // A row with no name, no FKKO code, class 0 and no amounts.
    in.facts.push_back(fact(std::nullopt, std::nullopt, 0, {}));
    in.moment = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
    return in;
}

using CaseBuilder = std::function<ReportPacketInput()>;

// An organisation that passes every required check; the "complete" rows expect no findings. It has
// a 10-digit INN together with a KPP.
ReportOrganisation goodOrg()
{
    ReportOrganisation o;
    o.name = QStringLiteral("ООО Альфа");
    o.sname = QStringLiteral("Альфа");
    o.inn = QStringLiteral("1234567894");
    o.kpp = QStringLiteral("123401001");
    return o;
}

// Fills every field that requiredFindings and desirableFindings look at. The year field stays
// empty, and neither list of findings mentions it.
ReportYear goodYear()
{
    ReportYear y;
    y.okato = QStringLiteral("19401000000");
    y.index = QStringLiteral("160000");
    y.address = QStringLiteral("г. Вологда");
    y.street = QStringLiteral("ул. Мира");
    y.office = QStringLiteral("УРПН по Вологодской области");
    y.okved = QStringLiteral("01.11");
    y.compilerPost = QStringLiteral("эколог");
    y.compilerName = QStringLiteral("Петрова А. А.");
    y.compilerPhone = QStringLiteral("11-22-33");
    y.documentDate = QDate(2026, 2, 10);
    return y;
}

using OrgChange = std::function<void(ReportOrganisation &, ReportYear &)>;

} // namespace

// Registers the std::function aliases so they can be used as QTest data columns and read back with
// QFETCH.
Q_DECLARE_METATYPE(CaseBuilder)
Q_DECLARE_METATYPE(OrgChange)

class TestReportPacket : public QObject
{
    Q_OBJECT

private slots:
    void golden_data()
    {
        QTest::addColumn<CaseBuilder>("build");
        // Each row tag is also the name of the golden directory that golden() and
        // goldenPacketsReadBack() open.
        QTest::newRow("full") << CaseBuilder(fullCase);
        QTest::newRow("no_kpp") << CaseBuilder(noKppCase);
        QTest::newRow("inactive_office") << CaseBuilder(inactiveOfficeCase);
    }

    void golden()
    {
        QFETCH(CaseBuilder, build);
        // NORVA_GOLDEN_DIR must expand to a string literal, because it is joined to "/" at compile
        // time.
        const QString dir = QStringLiteral(NORVA_GOLDEN_DIR "/") + QLatin1String(QTest::currentDataTag());
        QFile expectedFile(dir + QStringLiteral("/expected.xml"));
        QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(expectedFile.fileName()));
        const QByteArray expected = expectedFile.readAll();
        // Compares the whole packet, mark included, byte for byte.
        const QByteArray actual = buildReportPacket(build());
        if (actual != expected) {
            // Left beside the build for review; the golden file stays untouched.
            const QString out = QDir::current().absoluteFilePath(
                QStringLiteral("actual-%1.xml").arg(QLatin1String(QTest::currentDataTag())));
            QFile f(out);
            if (f.open(QIODevice::WriteOnly))
                f.write(actual);
            // Splits on '\n' to report the first differing line, numbered from 1.
            const QList<QByteArray> a = actual.split('\n');
            const QList<QByteArray> e = expected.split('\n');
            for (int i = 0; i < std::min(a.size(), e.size()); ++i) {
                if (a.at(i) != e.at(i))
                    QFAIL(qPrintable(QStringLiteral("line %1 differs (output in %2):\n  got:      %3\n  expected: %4")
                                         .arg(i + 1).arg(out, QString::fromUtf8(a.at(i)), QString::fromUtf8(e.at(i)))));
            }
            // Reached only when every shared line matches, so the outputs differ only in how many
            // lines they have.
            QFAIL(qPrintable(QStringLiteral("length differs (output in %1)").arg(out)));
        }
    }

    void documentIsWellFormed()
    {
        // The document without the mark parses, and the reserved characters
        // of a name come back as written.
        const ReportPacketInput in = fullCase();
        // The document without the byte order mark, which is what QXmlStreamReader is given below.
        const QByteArray doc = reportPacketDocument(in);
        QVERIFY(!doc.startsWith(packetByteOrderMark()));
        QXmlStreamReader reader(doc);
        QString fname;
        while (!reader.atEnd()) {
            // Only the first FNAME is kept, in case later elements share the name.
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("FNAME")
                && fname.isEmpty())
                fname = reader.readElementText();
        }
        // A parse error also ends the loop through atEnd(), so the error has to be checked after
        // the loop.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(fname, in.org.name);
    }

    void requiredFindings_data()
    {
        QTest::addColumn<OrgChange>("change");
        QTest::addColumn<QStringList>("expected");

        // Every row applies its change to goodOrg() and goodYear(). The expected list is ordered,
        // so it also fixes the order of the checks.
        QTest::newRow("complete") << OrgChange([](ReportOrganisation &, ReportYear &) {}) << QStringList();
        QTest::newRow("name, INN and street in check order")
            << OrgChange([](ReportOrganisation &o, ReportYear &y) {
                   o.name.clear();
                   // A ten-digit INN the check rejects, while 1234567894 in goodOrg passes.
                   o.inn = QStringLiteral("1234567890");
                   y.street.clear();
               })
            << QStringList{QStringLiteral("Поле {Наименование организации}: не заполнено"),
                           QStringLiteral("Поле {ИНН организации}: некорректное значение"),
                           QStringLiteral("Поле {Улица}: не заполнено")};
        QTest::newRow("spaces and control characters are empty")
            << OrgChange([](ReportOrganisation &o, ReportYear &y) {
                   o.sname = QStringLiteral(" \t\r\n ");
                   // A control character followed by a space still counts as not filled.
                   y.office = QStringLiteral("\x01 ");
               })
            << QStringList{QStringLiteral("Поле {Краткое наименование}: не заполнено"),
                           QStringLiteral("Поле {Орган РПН}: не заполнено")};
        // With a 12-digit INN the KPP may be empty.
        QTest::newRow("12-digit INN without KPP")
            << OrgChange([](ReportOrganisation &o, ReportYear &) {
                   o.inn = QStringLiteral("500100732259");
                   o.kpp.clear();
               })
            << QStringList();
        // With the 10-digit INN from goodOrg, an empty KPP is reported as an invalid value, not as
        // an unfilled one.
        QTest::newRow("10-digit INN without KPP")
            << OrgChange([](ReportOrganisation &o, ReportYear &) { o.kpp.clear(); })
            << QStringList{QStringLiteral("Поле {КПП организации}: некорректное значение")};
        // With all fields cleared, all nine required findings appear, in check order.
        QTest::newRow("nothing filled")
            << OrgChange([](ReportOrganisation &o, ReportYear &y) {
                   o = ReportOrganisation();
                   y = ReportYear();
               })
            << QStringList{QStringLiteral("Поле {Наименование организации}: не заполнено"),
                           QStringLiteral("Поле {Краткое наименование}: не заполнено"),
                           QStringLiteral("Поле {ИНН организации}: некорректное значение"),
                           QStringLiteral("Поле {КПП организации}: некорректное значение"),
                           QStringLiteral("Поле {ОКАТО}: не заполнено"),
                           QStringLiteral("Поле {Индекс}: не заполнено"),
                           QStringLiteral("Поле {Адрес}: не заполнено"),
                           QStringLiteral("Поле {Улица}: не заполнено"),
                           QStringLiteral("Поле {Орган РПН}: не заполнено")};
    }

    void requiredFindings()
    {
        QFETCH(OrgChange, change);
        QFETCH(QStringList, expected);
        ReportOrganisation org = goodOrg();
        ReportYear year = goodYear();
        change(org, year);
        // The explicit namespace picks the library function over the slot of the same name.
        QCOMPARE(norva::requiredFindings(org, year), expected);
    }

    void desirableFindings_data()
    {
        QTest::addColumn<OrgChange>("change");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("complete") << OrgChange([](ReportOrganisation &, ReportYear &) {}) << QStringList();
        QTest::newRow("OKVED of spaces")
            << OrgChange([](ReportOrganisation &, ReportYear &y) { y.okved = QStringLiteral("   "); })
            << QStringList{QStringLiteral("Поле {ОКВЭД}: не заполнено")};
        // Spaces alone fail, but commas and a space pass. So this check drops blanks but not
        // separators.
        QTest::newRow("OKVED of commas passes")
            << OrgChange([](ReportOrganisation &, ReportYear &y) { y.okved = QStringLiteral(", ,"); })
            << QStringList();
        QTest::newRow("nothing filled")
            << OrgChange([](ReportOrganisation &, ReportYear &y) { y = ReportYear(); })
            << QStringList{QStringLiteral("Поле {ОКВЭД}: не заполнено"),
                           QStringLiteral("Поле {Должность}: не заполнено"),
                           QStringLiteral("Поле {ФИО}: не заполнено"),
                           QStringLiteral("Поле {Номер телефона}: не заполнено"),
                           QStringLiteral("Поле {Дата заполнения}: не заполнено")};
    }

    void desirableFindings()
    {
        QFETCH(OrgChange, change);
        QFETCH(QStringList, expected);
        ReportOrganisation org = goodOrg();
        ReportYear year = goodYear();
        change(org, year);
        // Only the year is passed, so changes to the organisation cannot affect this result.
        QCOMPARE(norva::desirableFindings(year), expected);
    }

    void findingsMessages()
    {
        const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
        // The findings are joined one per line between a fixed heading and a fixed closing text,
        // with a blank line before the closing text.
        QCOMPARE(requiredFindingsMessage(two),
                 QStringLiteral("Обнаружены следующие ошибки:\nA\nB\n\nДля формирования отчета указанные поля "
                                "должны быть заполнены."));
        QCOMPARE(desirableFindingsQuestion(two),
                 QStringLiteral("Обнаружены следующие ошибки:\nA\nB\n\nСформированный отчет, возможно, не будет "
                                "принят в Управлении Росприроднадзора.\n\nПродолжить формирование отчета?"));
    }
    // Reuses the golden rows so the row tags match the golden directories.
    void goldenPacketsReadBack_data() { golden_data(); }

    void goldenPacketsReadBack()
    {
        // What the reader takes from a packet builds the same packet again.
        QFETCH(CaseBuilder, build);
        QFile file(QStringLiteral(NORVA_GOLDEN_DIR "/%1/expected.xml").arg(QLatin1String(QTest::currentDataTag())));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray expected = file.readAll();
        // Parses the stored packet; the builder's input is not used for the read-back.
        const ReadPacket read = readReportPacket(expected);
        static const SupervisoryOfficeDirectory offices;
        // Finds the office by the packet's full name or code. A negative result means neither
        // matched, and the check below fails on it.
        const int office = findOfficeByNameOrCode(offices, read.officeFullName, read.officeCode);
        QVERIFY(office >= 0);
        ReportPacketInput in;
        in.org = read.org;
        in.year = read.year;
        // The year's office short name is taken from the directory entry found, not from the
        // packet.
        in.year.office = offices.at(office).shortName;
        in.office = offices.at(office);
        in.burial = read.burial;
        in.facts = read.facts;
        in.moment = build().moment;
        QCOMPARE(read.version, QStringLiteral("1.3"));
        // The office must come back as the same short name the case was built with, including the
        // inactive office.
        QCOMPARE(in.year.office, build().year.office);
        // An OKVED element without codes comes back as no OKVED at all.
        expected.replace("            <OKVED/>\n", "").replace("        <OKVED/>\n", "");
        // Compared as QString so a mismatch prints as readable text.
        QCOMPARE(QString::fromUtf8(buildReportPacket(in)), QString::fromUtf8(expected));
    }

    void factTextsAreLaidOutAsTheStreamWriterLaysOutText()
    {
        // Every character a fact can carry after the code page, once in a
        // fact and once in FNAME (written by the stream writer): same bytes.
        QString all;
        // Walks code points 0x20 to 0x21FF, all below 0x10000, so the char16_t cast keeps them
        // intact. It keeps those cp1251CanHold accepts that are not control characters.
        for (char32_t c = 0x20; c < 0x2200; ++c) {
            if (cp1251CanHold(c) && QChar(char16_t(c)).category() != QChar::Other_Control)
                all += QChar(char16_t(c));
        }
        ReportPacketInput in = fullCase();
        in.org.name = all;
        // The same text is used as the fact's name and FKKO code, with class 1 and 1.5 on graph 2.
        in.facts = {fact(all, all, 1, {{2, 1.5}})};
        const QList<QByteArray> lines = reportPacketDocument(in).split('\n');
        // Returns what follows the opening tag on the first line whose trimmed text starts with
        // it, closing tag included, or an empty array if there is no such line.
        auto inner = [&lines](const QByteArray &open) {
            for (const QByteArray &line : lines) {
                if (line.trimmed().startsWith(open))
                    return line.trimmed().mid(open.size());
            }
            return QByteArray();
        };
        QByteArray written = inner("<FNAME>");
        // Quote and ampersand are escaped, while the apostrophe stays literal.
        QVERIFY(written.contains("&quot;") && written.contains("&amp;") && written.contains("'"));
        // Strips each closing tag so that only the escaped texts are compared.
        QCOMPARE(inner("<NONE_FKKO_NAME>").replace("</NONE_FKKO_NAME>", ""), written.replace("</FNAME>", ""));
        // 1.5 is written with six decimals, at the indentation of a fact's children.
        QVERIFY(lines.contains("                <TP2_FORMING>1.500000</TP2_FORMING>"));
    }

    /// A name longer than the chunk the facts are gathered in, between facts
    /// with every amount: each fact whole and in its place.
    void aFactLongerThanAChunkStaysWhole()
    {
        // 40000 letters followed by the three characters that need escaping.
        const QString longName = QString(40000, QChar(u'ж')) + QStringLiteral("&<\"");
        ReportPacketInput in = fullCase();
        QList<QPair<int, double>> all;
        // Graph g gets -g * 1000.125. For graph 15 that is -15001.875, the accumulated amount
        // checked below.
        for (int g = 1; g <= kGraphCount; ++g)
            all.append({g, -g * 1000.125});
        in.facts = {fact(QStringLiteral("до"), QStringLiteral("1"), 1, all), fact(longName, QStringLiteral("2"), 2, all),
                    fact(QStringLiteral("после"), QStringLiteral("3"), 3, all)};
        const QByteArray doc = reportPacketDocument(in);
        // In UTF-8, the characters & < " become &amp;&lt;&quot;.
        const QByteArray escaped = QString(40000, QChar(u'ж')).toUtf8() + "&amp;&lt;&quot;";
        QVERIFY(doc.contains("<NONE_FKKO_NAME>до</NONE_FKKO_NAME>"));
        QVERIFY(doc.contains("<NONE_FKKO_NAME>" + escaped + "</NONE_FKKO_NAME>"));
        // The long fact comes before the one that follows it in the input, so the order is kept.
        QVERIFY(doc.indexOf(escaped) < doc.indexOf("<NONE_FKKO_NAME>после"));
        // One accumulated amount per fact, three in all, so no fact was split or dropped.
        QCOMPARE(doc.count("<TP2_ACCUM_WASTE>-15001.875000</TP2_ACCUM_WASTE>"), 3);
        QCOMPARE(doc.count("</RPT_2TP_WASTE_FACT>"), 3);
    }

    void checkOutcome_data()
    {
        QTest::addColumn<bool>("undefinedClass");
        QTest::addColumn<bool>("impossible");
        QTest::addColumn<OrgChange>("change");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("blocking");
        QTest::addColumn<QStringList>("warnings");

        const OrgChange none = [](ReportOrganisation &, ReportYear &) {};
        const OrgChange noStreetNoOkved = [](ReportOrganisation &, ReportYear &y) {
            y.street.clear();
            y.okved.clear();
        };
        const OrgChange noOkved = [](ReportOrganisation &, ReportYear &y) { y.okved = QStringLiteral("  "); };
        const QString street = QStringLiteral("Поле {Улица}: не заполнено");
        const QString okved = QStringLiteral("Поле {ОКВЭД}: не заполнено");
        // Each row has: undefined class flag, impossible flag, change, expected state, blocking
        // texts, warning texts.
        QTest::newRow("ready") << false << false << none << int(ReportState::Ready) << QStringList() << QStringList();
        QTest::newRow("class 0 asks") << true << false << none << int(ReportState::NeedsConfirmation) << QStringList()
                                      << QStringList{kUndefinedClassFinding};
        // The undefined class warning is still reported alongside the blocking finding.
        QTest::newRow("impossible amounts block")
            << true << true << none << int(ReportState::Blocked) << QStringList{kImpossibleAmounts}
            << QStringList{kUndefinedClassFinding};
        // The requisites are not looked at past the impossible amounts, the
        // desirable ones not past a missing required one.
        QTest::newRow("impossible amounts before requisites")
            << false << true << noStreetNoOkved << int(ReportState::Blocked) << QStringList{kImpossibleAmounts}
            << QStringList();
        QTest::newRow("required before desirable")
            << false << false << noStreetNoOkved << int(ReportState::Blocked) << QStringList{street} << QStringList();
        // A missing desirable field alone asks for confirmation instead of blocking.
        QTest::newRow("desirable asks") << false << false << noOkved << int(ReportState::NeedsConfirmation)
                                        << QStringList() << QStringList{okved};
    }

    void checkOutcome()
    {
        QFETCH(bool, undefinedClass);
        QFETCH(bool, impossible);
        QFETCH(OrgChange, change);
        // The state is compared as an int because the data column holds int.
        QFETCH(int, state);
        QFETCH(QStringList, blocking);
        QFETCH(QStringList, warnings);
        ReportCheckFacts facts;
        facts.undefinedDangerClass = undefinedClass;
        facts.impossibleAmounts = impossible;
        facts.org = goodOrg();
        facts.year = goodYear();
        change(facts.org, facts.year);
        const ReportCheckOutcome outcome = checkReport(facts);
        QCOMPARE(int(outcome.state()), state);
        QCOMPARE(outcome.blockingTexts(), blocking);
        QCOMPARE(outcome.warningTexts(), warnings);
        // The question is the finding followed by a blank line and the continue prompt; this is
        // checked on every row.
        QCOMPARE(kUndefinedClassQuestion, kUndefinedClassFinding + QStringLiteral("\n\nПродолжить формирование отчета?"));
    }
};

// Runs with a core application object only, with no GUI.
QTEST_GUILESS_MAIN(TestReportPacket)
#include "tst_reportpacket.moc"
