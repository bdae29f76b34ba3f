/*
 * Checks the free functions that work on a WasteRow: mapping between graph numbers, columns and
 * field names, rounding to decimal places, annual and quarterly recalculation of the derived
 * graphs 7, 12 and 15, reading and rewriting typed amounts, danger class from an FKKO code, when
 * that class may be edited, and which cells count as invalid. Most cases build a row with rowWith
 * from a map of graph amounts, call one function, and compare amounts bit for bit through
 * COMPARE_EXACT. Qt runs each _data function to fill a table, then runs the matching slot once per
 * row. Cases that depend on locale either pass a QLocale or set the default, and checkSetText
 * resets the default to the system locale when it is done.
 */
#include "tables/core/wasterow.h"

#include <QtTest>

#include <cmath>
#include <map>

using namespace norva;

using Graphs = std::map<int, double>;
// These declarations let the types serve as QTest columns and QFETCH targets. Graphs maps a graph
// number to its amount and lists only the graphs that hold a value.
Q_DECLARE_METATYPE(Graphs)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<WasteColumn>)
Q_DECLARE_METATYPE(WasteColumn)
Q_DECLARE_METATYPE(WasteGrid)

namespace {

// Amounts must match to the last bit: QCOMPARE on doubles is fuzzy.
#define COMPARE_EXACT(actual, expected)                                                     \
    do {                                                                                    \
        const double a_ = (actual);                                                         \
        const double e_ = (expected);                                                       \
        QVERIFY2(a_ == e_ && std::signbit(a_) == std::signbit(e_),                          \
                 qPrintable(QString::asprintf("got %.17g, expected %.17g", a_, e_)));       \
    } while (false)

// Only the listed graphs are assigned. Every other graph keeps the state of a fresh WasteRow,
// which the cases below treat as null; for example, graph(5) has no value in
// recalcAnnualZeroesFocusedNull.
WasteRow rowWith(const Graphs &graphs)
{
    WasteRow row;
    for (const auto &[g, v] : graphs)
        row.graph(g) = v;
    return row;
}

// Russian writes a decimal comma and US English a decimal point, which is why both locales are
// used in the cases that depend on the separator.
QLocale russian() { return QLocale(QLocale::Russian, QLocale::Russia); }
QLocale english() { return QLocale(QLocale::English, QLocale::UnitedStates); }

} // namespace

class TestWasteRow : public QObject
{
    Q_OBJECT

private slots:
    void columns();

    void roundDecimal_data();
    void roundDecimal();

    void recalcAnnual_data();
    void recalcAnnual();
    void recalcAnnualZeroesFocusedNull();

    void recalcQuarterly_data();
    void recalcQuarterly();

    void checkSetText_data();
    void checkSetText();

    void annualRowRoundsUnderEveryLocale_data();
    void annualRowRoundsUnderEveryLocale();

    void normalizeNumberText_data();
    void normalizeNumberText();

    void dangerClassOfCode_data();
    void dangerClassOfCode();

    void dangerClassEditable_data();
    void dangerClassEditable();

    void isInvalidCell_data();
    void isInvalidCell();
};

void TestWasteRow::columns()
{
    // graphColumn and graphOfColumn must round-trip for every graph from 1 through kGraphCount. A
    // column that is not a graph maps back to 0.
    for (int g = 1; g <= kGraphCount; ++g)
        QCOMPARE(graphOfColumn(graphColumn(g)), g);
    QCOMPARE(graphOfColumn(WasteColumn::DangerClass), 0);
    QCOMPARE(wasteFieldName(graphColumn(4)), QStringLiteral("GarbageFromOtherOrgImport"));
    // Field names match regardless of case. A name with no column, such as ID_ORG, gives an empty
    // optional.
    QCOMPARE(wasteColumnOfField(QStringLiteral("GARBAGEONENDPERIOD")), WasteColumn::OnEndPeriod);
    QCOMPARE(wasteColumnOfField(QStringLiteral("dangerclass")), WasteColumn::DangerClass);
    QVERIFY(!wasteColumnOfField(QStringLiteral("ID_ORG")));
    // Adding the three bools checks in one comparison that graphs 7, 12 and 15 are all derived.
    // Graph 13 is typed, not derived.
    QCOMPARE(isDerivedColumn(graphColumn(7)) + isDerivedColumn(graphColumn(12))
                 + isDerivedColumn(graphColumn(15)),
             3);
    QVERIFY(!isDerivedColumn(graphColumn(13)));
}

void TestWasteRow::roundDecimal_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("expected");

    // A tie at the last kept place goes to the even digit: 0.0625 at 3 places gives 0.062, and
    // 0.1875 gives 0.188.
    QTest::newRow("tie down to even") << 0.0625 << 3 << 0.062;
    QTest::newRow("tie up to even") << 0.1875 << 3 << 0.188;
    QTest::newRow("negative tie") << -0.0625 << 3 << -0.062;
    // 2.0005 is stored slightly above the half, 1.0005 slightly below it.
    QTest::newRow("2.0005 above half") << 2.0005 << 3 << 2.001;
    QTest::newRow("1.0005 below half") << 1.0005 << 3 << 1.0;
    QTest::newRow("1.0004") << 1.0004 << 3 << 1.0;
    // 0.0055 lies just below the half; a product formed in double would be
    // exactly 5.5 and round up.
    QTest::newRow("0.0055 extended product") << 0.0055 << 3 << 0.005;
    QTest::newRow("no places, tie to even 2") << 2.5 << 0 << 2.0;
    QTest::newRow("no places, tie to even 4") << 3.5 << 0 << 4.0;
    // -0.0004 rounds to zero, and the result must be +0 rather than -0; COMPARE_EXACT also checks
    // the sign bit.
    QTest::newRow("small negative gives +0") << -0.0004 << 3 << 0.0;
    // A floating-point residue of about 2.8e-17 must round to exactly 0 at 10 places, while the
    // next row keeps all 10 places of a real value.
    QTest::newRow("residue at 10 places") << 2.7755575615628914e-17 << 10 << 0.0;
    QTest::newRow("kept at 10 places") << 123.4567890123 << 10 << 123.4567890123;
    // A value as large as 1e300 must come back unchanged.
    QTest::newRow("huge value") << 1e300 << 3 << 1e300;
}

void TestWasteRow::roundDecimal()
{
    QFETCH(double, x);
    QFETCH(int, places);
    QFETCH(double, expected);
    COMPARE_EXACT(norva::roundDecimal(x, places), expected);
}

void TestWasteRow::recalcAnnual_data()
{
    QTest::addColumn<Graphs>("input");
    QTest::addColumn<double>("g7");
    QTest::addColumn<double>("g12");
    QTest::addColumn<double>("g15");

    // Each case reads value() on graphs 7, 12 and 15, so recalcAnnual must set all three to 0 even
    // when no graph is filled.
    QTest::newRow("all null") << Graphs{} << 0.0 << 0.0 << 0.0;
    // Graph 7 is the sum of graphs 8 to 11 rounded to 3 places, so the tie 0.0625 becomes 0.062.
    // Graph 15 then falls by that same rounded amount, to -0.062.
    QTest::newRow("graph 7 tie to even") << Graphs{{8, 0.0625}} << 0.062 << 0.0 << -0.062;
    QTest::newRow("graph 7 tie up") << Graphs{{8, 0.1875}} << 0.188 << 0.0 << -0.188;
    QTest::newRow("graphs 8-11 summed")
        << Graphs{{2, 10}, {8, 1}, {9, 2}, {10, 3}, {11, 4}} << 10.0 << 0.0 << 0.0;
    // Graph 12 is graph 13 plus graph 14. Only graph 14 also reduces graph 15, as the next row
    // shows.
    QTest::newRow("graph 13 not in balance") << Graphs{{13, 5}} << 0.0 << 5.0 << 0.0;
    QTest::newRow("graph 14 reduces balance") << Graphs{{14, 5}} << 0.0 << 5.0 << -5.0;
    QTest::newRow("graph 4 not in balance") << Graphs{{3, 3}, {4, 100}} << 0.0 << 0.0 << 3.0;
    // The expected values trace as g7 = 2 + 1 = 3, g12 = 7 + 6 = 13, and g15 = 10 + 20 + 5 - 4 - 3
    // - 3 - 6 = 19, with graph 4 left out of the balance.
    QTest::newRow("full balance")
        << Graphs{{1, 10}, {2, 20}, {3, 5}, {5, 4}, {6, 3}, {8, 2}, {9, 1}, {13, 7}, {14, 6}}
        << 3.0 << 13.0 << 19.0;
    // A stale derived value is replaced, not added to.
    QTest::newRow("stale derived values") << Graphs{{7, 99}, {12, 99}, {15, 99}, {2, 1}}
                                          << 0.0 << 0.0 << 1.0;
}

void TestWasteRow::recalcAnnual()
{
    QFETCH(Graphs, input);
    QFETCH(double, g7);
    QFETCH(double, g12);
    QFETCH(double, g15);
    WasteRow row = rowWith(input);
    norva::recalcAnnual(row);
    COMPARE_EXACT(row.graph(7).value(), g7);
    COMPARE_EXACT(row.graph(12).value(), g12);
    COMPARE_EXACT(row.graph(15).value(), g15);
}

// With a focused column, recalcAnnual sets that cell to 0 only if it was null. A cell that already
// holds a value keeps it, and Name, which is not an amount, stays null.
void TestWasteRow::recalcAnnualZeroesFocusedNull()
{
    WasteRow row = rowWith({{3, 2}});
    norva::recalcAnnual(row, WasteColumn::ForPeriod);
    QCOMPARE(row.graph(2), std::optional<double>(0.0));
    QVERIFY(!row.graph(5).has_value()); // only the focused cell

    WasteRow kept = rowWith({{2, 1.5}});
    norva::recalcAnnual(kept, WasteColumn::ForPeriod);
    QCOMPARE(kept.graph(2), std::optional<double>(1.5));

    WasteRow byName;
    norva::recalcAnnual(byName, WasteColumn::Name);
    QVERIFY(!byName.name.has_value());
}

void TestWasteRow::recalcQuarterly_data()
{
    QTest::addColumn<Graphs>("input");
    QTest::addColumn<double>("g7");
    QTest::addColumn<double>("g12");
    QTest::addColumn<double>("g15");

    // In double, 0.1 + 0.2 - 0.3 leaves a residue of about 5.6e-17, yet graph 15 must come out
    // exactly 0.
    QTest::newRow("residue removed from graph 15")
        << Graphs{{2, 0.1}, {3, 0.2}, {5, 0.3}} << 0.0 << 0.0 << 0.0;
    // Graph 7 is kept unrounded: the double nearest to the sum.
    QTest::newRow("graph 7 unrounded") << Graphs{{8, 0.1}, {9, 0.2}} << 0.30000000000000004
                                       << 0.0 << -0.3;
    // Summed in double, 0.1 + 0.2 + 0.3 would give 0.6000000000000001.
    QTest::newRow("graph 7 summed in extended precision")
        << Graphs{{8, 0.1}, {9, 0.2}, {10, 0.3}} << 0.6 << 0.0 << -0.6;
    // In the quarterly grid graph 12 is also left unrounded. Graph 15 drops only by graph 14,
    // giving -0.2.
    QTest::newRow("graph 12 unrounded") << Graphs{{13, 0.1}, {14, 0.2}} << 0.0
                                        << 0.30000000000000004 << -0.2;
    // Nothing is rounded to 3 places here: graph 7 stays 0.0625, and graph 15 is 1.0004 - 0.0625 =
    // 0.9379.
    QTest::newRow("no 3-place rounding") << Graphs{{2, 1.0004}, {8, 0.0625}} << 0.0625 << 0.0
                                         << 0.9379;
}

void TestWasteRow::recalcQuarterly()
{
    QFETCH(Graphs, input);
    QFETCH(double, g7);
    QFETCH(double, g12);
    QFETCH(double, g15);
    WasteRow row = rowWith(input);
    norva::recalcQuarterly(row);
    COMPARE_EXACT(row.graph(7).value(), g7);
    COMPARE_EXACT(row.graph(12).value(), g12);
    COMPARE_EXACT(row.graph(15).value(), g15);
}

void TestWasteRow::checkSetText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");

    const std::optional<double> refused;
    // Empty text reads as 0, while text of blanks only is refused. The decimal separator may be a
    // point or a comma.
    QTest::newRow("empty is 0") << "" << std::optional<double>(0.0);
    QTest::newRow("comma") << "1,5" << std::optional<double>(1.5);
    QTest::newRow("point") << "1.5" << std::optional<double>(1.5);
    QTest::newRow("separator first") << ",25" << std::optional<double>(0.25);
    QTest::newRow("blanks around") << "  2,25 " << std::optional<double>(2.25);
    QTest::newRow("sign and exponent") << "-3,5e2" << std::optional<double>(-350.0);
    // Plain, no-break and narrow no-break spaces are accepted as digit grouping and dropped. A
    // comma is never accepted as grouping, so "1,234.5" is refused.
    QTest::newRow("space grouping") << "1 234,5" << std::optional<double>(1234.5);
    QTest::newRow("no-break space grouping") << QString::fromUtf8("12\u00A0345.5") << std::optional<double>(12345.5);
    QTest::newRow("narrow no-break grouping") << QString::fromUtf8("1\u202F000") << std::optional<double>(1000.0);
    QTest::newRow("letters") << "abc" << refused;
    QTest::newRow("digits and letters") << "1,5т" << refused;
    QTest::newRow("blanks only") << "  " << refused;
    QTest::newRow("comma grouping and point") << "1,234.5" << refused;
    QTest::newRow("two points") << "1.234.5" << refused;
    QTest::newRow("separator only") << "," << refused;
    QTest::newRow("infinity") << "inf" << refused;
    QTest::newRow("nan") << "nan" << refused;
    // Values beyond 1.7e308 in size are refused even when they still fit in a double, as 1.75e308
    // shows, while -1.69e308 is accepted.
    QTest::newRow("overflow") << "1e309" << refused;
    QTest::newRow("above 1.7e308") << "1.75e308" << refused;
    QTest::newRow("below 1.7e308") << "-1,69e308" << std::optional<double>(-1.69e308);
}

void TestWasteRow::checkSetText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    // The same under whatever locale the test runs in.
    for (const QLocale &locale : {russian(), english(), QLocale::c()}) {
        QLocale::setDefault(locale);
        QCOMPARE(norva::checkSetText(text), expected);
        QCOMPARE(norva::amountRefusal(text).isEmpty(), expected.has_value());
    }
    // This puts back the system locale so that later cases do not run under the last locale set in
    // the loop.
    QLocale::setDefault(QLocale::system());
}

void TestWasteRow::annualRowRoundsUnderEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("ru") << russian();
    QTest::newRow("en") << english();
}

void TestWasteRow::annualRowRoundsUnderEveryLocale()
{
    // Thousands once came back with the locale's digit grouping ("1,234.5679")
    // and were left unrounded.
    QFETCH(QLocale, locale);
    WasteRow row;
    row.graph(1) = 1234.56789;
    row.graph(2) = 0.0625;
    // normalizeAnnualRow rounds each amount to 3 places, so 1234.56789 becomes 1234.568 and the
    // tie 0.0625 becomes 0.062. It also turns the null danger class into 0.
    normalizeAnnualRow(row, locale);
    COMPARE_EXACT(row.graph(1).value(), 1234.568);
    COMPARE_EXACT(row.graph(2).value(), 0.062);
    QCOMPARE(row.dangerClass.value_or(-1), 0);
}

void TestWasteRow::normalizeNumberText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QString>("expected");

    // Empty text becomes "0" whether or not rounding is asked for.
    QTest::newRow("empty") << russian() << "" << true << "0";
    QTest::newRow("empty unrounded") << russian() << "" << false << "0";
    // The output uses the given locale's decimal separator, whichever separator the input used.
    QTest::newRow("ru point becomes comma") << russian() << "1.5" << false << "1,5";
    QTest::newRow("en comma becomes point") << english() << "1,5" << false << "1.5";
    QTest::newRow("ru rounded") << russian() << "1.0004" << true << "1";
    QTest::newRow("ru tie to even") << russian() << "0,0625" << true << "0,062";
    QTest::newRow("en above half") << english() << "2,0005" << true << "2.001";
    // No digit grouping is written even for a seven-digit integer part, and rounding still
    // applies: 1234567,1236 becomes 1234567,124.
    QTest::newRow("no grouping written") << russian() << "1234567,1236" << true << "1234567,124";
    QTest::newRow("tiny becomes 0") << english() << "0.0001" << true << "0";
    // Text that cannot be read as a number is returned as it was.
    QTest::newRow("unparseable kept") << russian() << "abc" << true << "abc";
}

void TestWasteRow::normalizeNumberText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, round);
    QFETCH(QString, expected);
    QCOMPARE(norva::normalizeNumberText(text, round, locale), expected);
}

void TestWasteRow::dangerClassOfCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<int>>("expected");

    // The class is the last digit of the code, with or without spaces, so "73310001724" gives 4.
    // Empty text or a last character that is not a digit gives no class.
    QTest::newRow("class 5") << "1 11 010 11 49 5" << std::optional<int>(5);
    QTest::newRow("heading 0") << "1 00 000 00 00 0" << std::optional<int>(0);
    QTest::newRow("digits only") << "73310001724" << std::optional<int>(4);
    QTest::newRow("empty") << "" << std::optional<int>();
    QTest::newRow("letter last") << "1 11 e" << std::optional<int>();
}

void TestWasteRow::dangerClassOfCode()
{
    QFETCH(QString, code);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(norva::dangerClassOfCode(code), expected);
}

void TestWasteRow::dangerClassEditable_data()
{
    QTest::addColumn<WasteGrid>("grid");
    QTest::addColumn<std::optional<QString>>("fkko");
    QTest::addColumn<std::optional<int>>("dangerClass");
    QTest::addColumn<std::optional<WasteColumn>>("focused");
    QTest::addColumn<std::optional<bool>>("expected");

    // An empty optional means the editable state is left unchanged; true allows editing and false
    // forbids it.
    const std::optional<bool> unchanged;
    const std::optional<bool> allowed(true);
    const std::optional<bool> forbidden(false);
    const std::optional<QString> nullCode;
    const auto code = [](const char *c) { return std::optional<QString>(QString::fromLatin1(c)); };
    const std::optional<WasteColumn> cls(WasteColumn::DangerClass);
    const std::optional<int> three(3);
    const auto Q = WasteGrid::Quarterly;
    const auto A = WasteGrid::Annual;

    QTest::newRow("no focus") << Q << code("1") << three << std::optional<WasteColumn>() << unchanged;
    QTest::newRow("other column") << Q << code("1") << three
                                  << std::optional<WasteColumn>(WasteColumn::Name) << allowed;
    // On the danger class column, a code ending in 1 forbids editing and a code ending in 0 allows
    // it. A null code forbids editing, but an empty code allows it.
    QTest::newRow("code ends in 1") << Q << code("4 11 100 01 20 1") << three << cls << forbidden;
    QTest::newRow("code ends in 0") << Q << code("4 11 100 01 20 0") << three << cls << allowed;
    QTest::newRow("null code") << Q << nullCode << three << cls << forbidden;
    QTest::newRow("empty code") << Q << code("") << three << cls << allowed;
    // In the quarterly grid a focused amount cell decides even when it is null, whereas in the
    // annual grid a null focused cell or a null danger class leaves the state unchanged.
    QTest::newRow("quarterly null cell still decides")
        << Q << code("1") << three << std::optional<WasteColumn>(WasteColumn::Using) << allowed;
    QTest::newRow("annual null cell") << A << code("1") << three
                                      << std::optional<WasteColumn>(WasteColumn::Using) << unchanged;
    QTest::newRow("annual null class") << A << code("0") << std::optional<int>() << cls << unchanged;
    QTest::newRow("annual code ends in 1") << A << code("1") << three << cls << forbidden;
    QTest::newRow("annual empty code") << A << code("") << three << cls << allowed;
}

void TestWasteRow::dangerClassEditable()
{
    QFETCH(WasteGrid, grid);
    QFETCH(std::optional<QString>, fkko);
    QFETCH(std::optional<int>, dangerClass);
    QFETCH(std::optional<WasteColumn>, focused);
    QFETCH(std::optional<bool>, expected);

    // Only name, code and class are set, so every amount cell stays null, which the rows about
    // null cells rely on.
    WasteRow row;
    row.name = QStringLiteral("Отход");
    row.fkko = fkko;
    row.dangerClass = dangerClass;
    QCOMPARE(norva::dangerClassEditable(grid, row, focused), expected);
}

void TestWasteRow::isInvalidCell_data()
{
    QTest::addColumn<Graphs>("graphs");
    QTest::addColumn<std::optional<int>>("dangerClass");
    QTest::addColumn<WasteColumn>("column");
    QTest::addColumn<bool>("invalid");

    const std::optional<int> three(3);
    // A danger class of 0 or null is invalid, and class 3 is valid.
    QTest::newRow("class 0") << Graphs{} << std::optional<int>(0) << WasteColumn::DangerClass << true;
    QTest::newRow("class null") << Graphs{} << std::optional<int>() << WasteColumn::DangerClass << true;
    QTest::newRow("class 3") << Graphs{} << three << WasteColumn::DangerClass << false;
    // Graph 4 is invalid when it exceeds graph 3, with a null graph 3 counting as below any
    // positive amount. Only the graph 4 cell is flagged, never graph 3.
    QTest::newRow("import above total") << Graphs{{3, 3}, {4, 5}} << three << graphColumn(4) << true;
    QTest::newRow("import equals total") << Graphs{{3, 3}, {4, 3}} << three << graphColumn(4) << false;
    QTest::newRow("import, total null") << Graphs{{4, 0.001}} << three << graphColumn(4) << true;
    QTest::newRow("only the import cell") << Graphs{{3, 3}, {4, 5}} << three << graphColumn(3) << false;
    // The derived graphs 7, 12 and 15 are invalid when negative, even at -0.001, and 0 is fine. A
    // negative typed graph such as 5 is not flagged.
    QTest::newRow("negative 7") << Graphs{{7, -0.001}} << three << graphColumn(7) << true;
    QTest::newRow("negative 12") << Graphs{{12, -1}} << three << graphColumn(12) << true;
    QTest::newRow("negative 15") << Graphs{{15, -5}} << three << graphColumn(15) << true;
    QTest::newRow("zero 15") << Graphs{{15, 0}} << three << graphColumn(15) << false;
    QTest::newRow("negative typed graph") << Graphs{{5, -1}} << three << graphColumn(5) << false;
}

void TestWasteRow::isInvalidCell()
{
    QFETCH(Graphs, graphs);
    QFETCH(std::optional<int>, dangerClass);
    QFETCH(WasteColumn, column);
    QFETCH(bool, invalid);
    WasteRow row = rowWith(graphs);
    row.dangerClass = dangerClass;
    QCOMPARE(norva::isInvalidCell(row, column), invalid);
}

QTEST_GUILESS_MAIN(TestWasteRow)
#include "tst_wasterow.moc"
