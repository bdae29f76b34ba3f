// The printed form of a small year: the workbook's cells read back from its
// XML parts, the PDF's text through pdftotext.
#include "report/core/printedform.h"
#include "report/paper/formpainter.h"
#include "report/paper/formworkbook.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace norva;

namespace {

// Builds a WasteRow from a name, FKKO code, class and (graph, amount) pairs; a graph listed twice
// keeps its last amount.
WasteRow waste(const QString &name, const QString &fkko, int cls, std::initializer_list<std::pair<int, double>> amounts)
{
    WasteRow r;
    r.name = name;
    r.fkko = fkko;
    r.dangerClass = cls;
    for (const auto &[g, v] : amounts)
        r.graph(g) = v;
    return r;
}

/// Three wastes: two of class IV (in database order) around one of class I.
ReportPacketInput smallYear()
{
    ReportPacketInput in;
    in.org.name = QStringLiteral("Общество с ограниченной ответственностью «Рога и копыта»");
    in.org.sname = QStringLiteral("ООО «Рога и копыта»");
    in.org.inn = QStringLiteral("7707083893");
    in.org.kpp = QStringLiteral("770701001");
    in.year.year = QStringLiteral("2025");
    in.year.okpo = QStringLiteral("12345678");
    in.year.okved = QStringLiteral("38.11");
    in.year.okato = QStringLiteral("45286555000");
    in.year.index = QStringLiteral("119021");
    in.year.address = QStringLiteral("г. Москва");
    in.year.street = QStringLiteral("ул. Льва Толстого, 16");
    in.year.compilerPost = QStringLiteral("Эколог");
    in.year.compilerName = QStringLiteral("Петрова А. А.");
    in.year.compilerPhone = QStringLiteral("+7 495 000-00-00");
    in.year.documentDate = QDate(2026, 1, 20);
    // The office is set directly rather than looked up, so only its full name is filled.
    in.office.fullName = QStringLiteral("Департамент Росприроднадзора по Центральному федеральному округу");
    in.burial.number = 2;
    in.burial.numberNotStd = 1;
    in.burial.area = 1.25;
    // Ten digits of FKKO code per waste. The form prints them grouped, for example 73310001724 as
    // 7 33 100 01 72 4.
    in.facts = {
        waste(QStringLiteral("Мусор от офисных и бытовых помещений организаций несортированный"),
              QStringLiteral("73310001724"), 4, {{2, 12.5}, {7, 12.5}, {8, 12.5}}),
        waste(QStringLiteral("Лампы ртутные, утратившие потребительские свойства"), QStringLiteral("47110101521"), 1,
              {{1, 0.01}, {2, 0.125}, {7, 0.125}, {15, 0.01}}),
        waste(QStringLiteral("Смет с территории предприятия малоопасный"), QStringLiteral("73339001714"), 4,
              {{2, 3.25}, {13, 3.25}, {12, 3.25}}),
    };
    return in;
}

// Runs the external unzip tool to copy one archive part to standard output. On a 30-second timeout
// or a nonzero exit it returns an empty array, and the later checks then fail.
QByteArray unzip(const QString &file, const QString &part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

/// Shared strings by index.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    // By default '.' does not match a line break, so an <si> split across lines would not be
    // matched.
    static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"));
    static const QRegularExpression t(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto m = si.globalMatch(QString::fromUtf8(xml)); m.hasNext();) {
        QString text;
        for (auto n = t.globalMatch(m.next().captured(1)); n.hasNext();)
            text += n.next().captured(1);
        // Only &amp; is unescaped; any other entity stays as written.
        out << text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    return out;
}

/// Cell reference → what it holds: "s:<text>", "n:<number>" or "f:<formula>=<cached value>".
QMap<QString, QString> cells(const QByteArray &sheet, const QStringList &strings)
{
    QMap<QString, QString> out;
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"));
    static const QRegularExpression v(QStringLiteral("<v>([^<]*)</v>"));
    static const QRegularExpression f(QStringLiteral("<f>([^<]*)</f>"));
    for (auto m = c.globalMatch(QString::fromUtf8(sheet)); m.hasNext();) {
        const auto cell = m.next();
        const QString body = cell.captured(3);
        const QString value = v.match(body).captured(1);
        // t="s" means the value is an index into strings; an index out of range gives an empty
        // text.
        if (cell.captured(2).contains(QStringLiteral("t=\"s\"")))
            out[cell.captured(1)] = QStringLiteral("s:") + strings.value(value.toInt());
        else if (f.match(body).hasMatch())
            out[cell.captured(1)] = QStringLiteral("f:") + f.match(body).captured(1) + QLatin1Char('=') + value;
        else if (!value.isEmpty())
            out[cell.captured(1)] = QStringLiteral("n:") + value;
    }
    return out;
}

} // namespace

class TestFormPaper : public QObject
{
    Q_OBJECT

private slots:
    void headingCellsSpanTheirColumns_data()
    {
        QTest::addColumn<QString>("text");
        // All four numbers are 0-based positions and spans on the heading grid.
        QTest::addColumn<QList<int>>("cell"); // row, column, rows, columns
        QTest::newRow("№ п/п: every row") << "№ п/п" << QList<int>{0, 0, 4, 1};
        QTest::newRow("name: down to its letter") << "Наименование видов отходов, сгруппированных по классам "
                                                     "опасности для окружающей природной среды"
                                                  << QList<int>{0, 1, 3, 1};
        QTest::newRow("letter Б") << "Б" << QList<int>{3, 1, 1, 1};
        // Column 10 with a span of 5 is K to O in the workbook, matching the K1:O1 merge checked
        // later.
        QTest::newRow("transfer: graphs 7-11") << "Передача отходов другим организациям" << QList<int>{0, 10, 1, 5};
        QTest::newRow("its total: two rows") << "всего" << QList<int>{1, 6, 2, 1};
        QTest::newRow("of which: graphs 8-11") << "из них:" << QList<int>{1, 11, 1, 4};
        // Column 18 is S, where the workbook test expects "15" on row 4.
        QTest::newRow("graph 15") << "15" << QList<int>{3, 18, 1, 1};
    }
    void headingCellsSpanTheirColumns()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, cell);
        int rows = 0;
        // headingLayout reports the grid's height through the pointer.
        const auto layout = headingLayout(printedForm(smallYear()).headings, &rows);
        QCOMPARE(rows, 4);
        // Takes the first cell with this text.
        const auto found = std::find_if(layout.begin(), layout.end(), [&](const HeadingCell &c) { return c.text == text; });
        QVERIFY(found != layout.end());
        QCOMPARE((QList<int>{found->row, found->column, found->rowSpan, found->columnSpan}), cell);
        // Every cell of the grid is covered exactly once.
        std::vector<int> covered(std::size_t(rows * PrintedForm::kColumnCount), 0);
        for (const HeadingCell &c : layout)
            for (int r = c.row; r < c.row + c.rowSpan; ++r)
                for (int k = c.column; k < c.column + c.columnSpan; ++k)
                    ++covered[std::size_t(r * PrintedForm::kColumnCount + k)];
        QVERIFY(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
    }

    void workbookHoldsTheTableAsNumbersAndFormulas()
    {
        QTemporaryDir dir;
        // A Cyrillic name with an apostrophe, which the print-title reference must cope with.
        const QString path = dir.filePath(QStringLiteral("форма 'тест'.xlsx"));
        // An empty reason means the workbook was written.
        QCOMPARE(writeFormWorkbook(printedForm(smallYear()), path), QString());
        // Only the final file is in the folder afterwards.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("форма 'тест'.xlsx")});

        const QStringList strings = sharedStrings(unzip(path, QStringLiteral("xl/sharedStrings.xml")));
        // sheet2 holds the table and sheet1 the title page.
        const QByteArray sheetXml = unzip(path, QStringLiteral("xl/worksheets/sheet2.xml"));
        const auto table = cells(sheetXml, strings);
        const auto title = cells(unzip(path, QStringLiteral("xl/worksheets/sheet1.xml")), strings);
        QCOMPARE(title.value(QStringLiteral("A1")), QStringLiteral("s:Форма № 2-ТП (отходы)"));
        QVERIFY(title.values().contains(QStringLiteral("s:7707083893 / 770701001")));
        QVERIFY(title.values().contains(QStringLiteral("s:119021, г. Москва, ул. Льва Толстого, 16")));

        // Headings: merged upper levels, then the letters and graph numbers.
        QCOMPARE(table.value(QStringLiteral("K1")), QStringLiteral("s:Передача отходов другим организациям"));
        QVERIFY(sheetXml.contains("<mergeCell ref=\"K1:O1\"/>"));
        QVERIFY(sheetXml.contains("<mergeCell ref=\"L2:O2\"/>"));
        QVERIFY(sheetXml.contains("<mergeCell ref=\"A1:A4\"/>"));
        QCOMPARE(table.value(QStringLiteral("B4")), QStringLiteral("s:Б"));
        QCOMPARE(table.value(QStringLiteral("S4")), QStringLiteral("s:15"));

        // Class I first, then class IV in stored order; codes grouped; amounts as numbers.
        QCOMPARE(table.value(QStringLiteral("A5")), QStringLiteral("s:Класс опасности: 1"));
        QCOMPARE(table.value(QStringLiteral("A6")), QStringLiteral("n:1"));
        QCOMPARE(table.value(QStringLiteral("C6")), QStringLiteral("s:4 71 101 01 52 1"));
        QCOMPARE(table.value(QStringLiteral("D6")), QStringLiteral("n:1"));
        QCOMPARE(table.value(QStringLiteral("F6")), QStringLiteral("n:0.125"));
        QCOMPARE(table.value(QStringLiteral("A7")), QStringLiteral("s:Класс опасности: 4"));
        QCOMPARE(table.value(QStringLiteral("B8")), QStringLiteral("s:Мусор от офисных и бытовых помещений организаций несортированный"));
        QCOMPARE(table.value(QStringLiteral("C9")), QStringLiteral("s:7 33 390 01 71 4"));
        QCOMPARE(table.value(QStringLiteral("P9")), QStringLiteral("n:3.25"));
        // Graph 1 was never set for this waste, so its cell is absent.
        QVERIFY(!table.contains(QStringLiteral("E8"))); // no amount stays blank, not 0

        // Totals: by class with SUMIF over the class column, ВСЕГО with SUM; cached values.
        QCOMPARE(table.value(QStringLiteral("A10")), QStringLiteral("s:Всего по I классу опасности"));
        // SUMIF over the class column D. Class 1 gives 0.125, the lamps' graph 2 amount.
        QCOMPARE(table.value(QStringLiteral("F10")), QStringLiteral("f:SUMIF($D$5:$D$9,1,F5:F9)=0.125"));
        // For class 4: 12.5 + 3.25 = 15.75.
        QCOMPARE(table.value(QStringLiteral("F13")), QStringLiteral("f:SUMIF($D$5:$D$9,4,F5:F9)=15.75"));
        QCOMPARE(table.value(QStringLiteral("A15")), QStringLiteral("s:ВСЕГО"));
        // Across all rows: 0.125 + 15.75 = 15.875.
        QCOMPARE(table.value(QStringLiteral("F15")), QStringLiteral("f:SUM(F5:F9)=15.875"));
        QCOMPARE(table.value(QStringLiteral("S15")), QStringLiteral("f:SUM(S5:S9)=0.01"));

        // Page set-up: A4 landscape, headings repeated on every page.
        QVERIFY(sheetXml.contains("orientation=\"landscape\""));
        QVERIFY(sheetXml.contains("paperSize=\"9\""));
        // Rows 1 to 4 of the table sheet are repeated as print titles.
        QVERIFY(unzip(path, QStringLiteral("xl/workbook.xml")).contains("Таблица'!$1:$4"));
        // The pane is frozen below the four heading rows.
        QVERIFY(sheetXml.contains("<pane ySplit=\"4\""));
    }

    void workbookThatCannotBeWrittenLeavesNothing()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("отчет.xlsx"));
        // With a folder under the final name, the rename is refused. Afterwards only that folder
        // is left, with no partly written file beside it.
        QVERIFY(QDir().mkpath(existing)); // a folder under the final name: the rename is refused
        const QString reason = writeFormWorkbook(printedForm(smallYear()), existing);
        QVERIFY(!reason.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("отчет.xlsx")});
        // A missing parent folder also gives a reason.
        QVERIFY(!writeFormWorkbook(printedForm(smallYear()), dir.filePath(QStringLiteral("нет/отчет.xlsx"))).isEmpty());
    }

    void pdfCarriesHeadingsCodesAndTotals()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("form.pdf"));
        const PrintedForm form = printedForm(smallYear());
        {
            QPdfWriter pdf(path);
            FormPainter::preparePage(pdf);
            // paint returns the number of pages; this small year fits on two.
            QCOMPARE(FormPainter(form).paint(pdf), 2);
        }
        if (qEnvironmentVariableIsSet("NORVA_KEEP_PDF")) // to look at it
            QFile::copy(path, qEnvironmentVariable("NORVA_KEEP_PDF"));
        QProcess p;
        // -layout keeps the column layout, and "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString &expected :
             {QStringLiteral("Форма № 2-ТП (отходы)"), QStringLiteral("7707083893 / 770701001"), QStringLiteral("Передача"),
              QStringLiteral("4 71 101 01 52 1"), QStringLiteral("7 33 100 01 72 4"), QStringLiteral("7 33 390 01 71 4"),
              QStringLiteral("ВСЕГО"), QStringLiteral("15,875"), QStringLiteral("Страница 2 из 2"),
              QStringLiteral("Петрова А. А."), QStringLiteral("20.01.2026")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    }

    void longTableRepeatsItsHeadingOnEveryPage()
    {
        ReportPacketInput in = smallYear();
        // 200 more class IV rows, enough to run past three pages.
        for (int i = 0; i < 200; ++i)
            in.facts.push_back(waste(QStringLiteral("Отход %1").arg(i), QStringLiteral("73310001724"), 4, {{2, 1}}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        int pages = 0;
        {
            QPdfWriter pdf(path);
            FormPainter::preparePage(pdf);
            pages = FormPainter(printedForm(in)).paint(pdf);
        }
        QVERIFY(pages > 3);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        // pdftotext ends each page with a form feed. SkipEmptyParts drops the empty piece after
        // the last one.
        const QStringList pageTexts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        // Checks the heading and the page numbering on every page except the first and the last.
        for (int i = 1; i < pages - 1; ++i) {
            QVERIFY2(pageTexts.at(i).contains(QStringLiteral("Передача")), qPrintable(QString::number(i)));
            QVERIFY(pageTexts.at(i).contains(QStringLiteral("Страница %1 из %2").arg(i + 1).arg(pages)));
        }
    }
};

// Runs under a GUI application object, unlike the core tests, which use QTEST_GUILESS_MAIN.
QTEST_MAIN(TestFormPaper)
#include "tst_formpaper.moc"
