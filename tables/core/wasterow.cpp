/*
 * Core arithmetic and rules of a waste row, shared by the annual and quarterly grids: the mapping
 * between columns, graph numbers and database field names, recomputing the derived graphs 7, 12
 * and 15, reading typed or stored amount text, and the checks for class editing and invalid cells.
 * Amounts pass through checkSetText() or normalizeAnnualRow() before saving, and recalcAnnual() or
 * recalcQuarterly() then derive the totals, summing in long double and rounding through
 * roundDecimal(). kFieldNames must list the columns in WasteColumn order; the static_assert checks
 * only its length.
 */
#include "tables/core/wasterow.h"

#include <algorithm>
#include <cmath>

namespace norva {

namespace {

// Graph n sits at column kFirstGraphColumn + n − 1: graph 1 is column 3 and graph 15 is column 17.
constexpr int kFirstGraphColumn = int(WasteColumn::OnStartPeriod);

const char *const kFieldNames[] = {
    "NAME",
    "FKKO",
    "DANGERCLASS",
    "GarbageOnStartPeriod",
    "GarbageForPeriod",
    "GarbageFromOtherOrgTotal",
    "GarbageFromOtherOrgImport",
    "GarbageUsing",
    "GarbageInactive",
    "GarbageToOtherOrgTotal",
    "GarbageToOtherOrgToUsing",
    "GarbageToOtherOrgToInactive",
    "GarbageToOtherOrgToStorage",
    "GarbageToOtherOrgToBurial",
    "GarbageOnOwnObjectsTotal",
    "GarbageOnOwnObjectsToStorage",
    "GarbageOnOwnObjectsToBurial",
    "GarbageOnEndPeriod",
};
static_assert(std::size(kFieldNames) == std::size_t(kFirstGraphColumn + kGraphCount));

constexpr double kMaxAmountMagnitude = 1.7e308;

// Sums are formed left to right in the x87 extended format, as the balance
// rules require; a null amount enters as 0.
long double ext(const WasteRow &row, int graph)
{
    return static_cast<long double>(row.graphValue(graph));
}

// The locale's own notation, without digit grouping: "1 234,5" is not a
// number a user types into an amount cell.
QLocale strictLocale(const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// Gives no value for text the locale refuses (grouped digits included), for infinities and NaN,
// and beyond kMaxAmountMagnitude.
std::optional<double> parseAmount(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double v = strictLocale(locale).toDouble(text, &ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kMaxAmountMagnitude)
        return std::nullopt;
    return v;
}

} // namespace

WasteColumn graphColumn(int graph)
{
    Q_ASSERT(graph >= 1 && graph <= kGraphCount);
    return WasteColumn(kFirstGraphColumn + graph - 1);
}

int graphOfColumn(WasteColumn column)
{
    const int c = int(column);
    // NAME, FKKO and DANGERCLASS (columns 0–2) give 0; ToOtherOrgTotal (column 9) gives 9 − 3 + 1
    // = 7.
    return c >= kFirstGraphColumn ? c - kFirstGraphColumn + 1 : 0;
}

bool isDerivedColumn(WasteColumn column)
{
    return column == WasteColumn::ToOtherOrgTotal
        || column == WasteColumn::OnOwnObjectsTotal
        || column == WasteColumn::OnEndPeriod;
}

QString wasteFieldName(WasteColumn column)
{
    return QString::fromLatin1(kFieldNames[int(column)]);
}

std::optional<WasteColumn> wasteColumnOfField(const QString &fieldName)
{
    for (int i = 0; i < int(std::size(kFieldNames)); ++i) {
        // The array index is the WasteColumn value, so a name found at index i is column i.
        if (fieldName.compare(QLatin1String(kFieldNames[i]), Qt::CaseInsensitive) == 0)
            return WasteColumn(i);
    }
    return std::nullopt;
}

bool WasteRow::isNull(WasteColumn column) const
{
    switch (column) {
    case WasteColumn::Name:
        return !name.has_value();
    case WasteColumn::Fkko:
        return !fkko.has_value();
    case WasteColumn::DangerClass:
        return !dangerClass.has_value();
    default:
        // The three text columns are handled above, so here graphOfColumn() always gives a graph
        // number of 1–15.
        return !graph(graphOfColumn(column)).has_value();
    }
}

double roundDecimal(long double x, int n)
{
    if (!std::isfinite(x))
        return double(x);
    n = std::clamp(n, 0, 20);

    long double scale = 1.0L;
    for (int i = 0; i < n; ++i)
        scale *= 10.0L; // exact: 10^20 fits the 64-bit mantissa

    // E.g. x = 0.125, n = 2: scaled is exactly 12.5, k = 12 is even and stays, giving 0.12; x =
    // 0.375 gives 37.5, k = 37 is odd and becomes 38, giving 0.38.
    const long double scaled = x * scale;
    long double k = std::floor(scaled);
    const long double frac = scaled - k; // exact
    if (frac > 0.5L || (frac == 0.5L && std::fmod(k, 2.0L) != 0.0L))
        k += 1.0L;

    // Dividing two exactly representable doubles gives the double nearest to
    // k·10^−n with a single rounding; only huge k needs the extended route.
    constexpr long double kExactIntLimit = 9007199254740992.0L; // 2^53
    const double result = std::fabs(k) <= kExactIntLimit
        ? double(k) / double(scale)
        : double(k / scale);
    // A −0 result, as from input −0.0, comes back as +0.
    return result == 0.0 ? 0.0 : result;
}

void recalcAnnual(WasteRow &row, std::optional<WasteColumn> focused)
{
    // Only a null, non-derived amount under focus becomes 0; other null amounts stay null but
    // still count as 0 in the sums below.
    if (focused) {
        const int g = graphOfColumn(*focused);
        if (g != 0 && !isDerivedColumn(*focused) && !row.graph(g))
            row.graph(g) = 0.0;
    }

    // Graph 7 has to be set before graph 15, which subtracts it.
    row.graph(7) = roundDecimal(ext(row, 8) + ext(row, 9) + ext(row, 10) + ext(row, 11), 3);
    row.graph(12) = roundDecimal(ext(row, 13) + ext(row, 14), 3);
    // E.g. graphs 1 = 10, 2 = 5, 3 = 0, 5 = 2, 6 = 1, 7 = 4 and 14 = 3 give 10 + 5 + 0 − 2 − 1 − 4
    // − 3 = 5. Graph 4 does not enter.
    row.graph(15) = roundDecimal(ext(row, 1) + ext(row, 2) + ext(row, 3) - ext(row, 5)
                                     - ext(row, 6) - ext(row, 7) - ext(row, 14),
                                 3);
}

void recalcQuarterly(WasteRow &row)
{
    // Graphs 7 and 12 are only narrowed from the extended sum back to double, with no decimal
    // rounding.
    row.graph(7) = double(ext(row, 8) + ext(row, 9) + ext(row, 10) + ext(row, 11));
    row.graph(12) = double(ext(row, 13) + ext(row, 14));
    row.graph(15) = roundDecimal(ext(row, 1) + ext(row, 2) + ext(row, 3) - ext(row, 5)
                                     - ext(row, 6) - ext(row, 7) - ext(row, 14),
                                 10);
}

QString normalizeNumberText(const QString &text, bool round, const QLocale &locale)
{
    if (text.isEmpty())
        return QStringLiteral("0");

    const QString decimal = locale.decimalPoint();
    QString result = text;
    result.replace(QLatin1Char(','), decimal);
    // Equality means the comma step changed nothing, either because there was no comma or because
    // the locale's separator is itself a comma; only then are points converted, e.g. "1.5" becomes
    // "1,5" in a comma locale.
    if (result == text)
        result.replace(QLatin1Char('.'), decimal);

    if (!round)
        return result;
    const std::optional<double> v = parseAmount(result, locale);
    if (!v)
        return result;
    // E.g. 1.23456 is scaled to 1234.56, rounds to 1235 and is written back as 1.235 in the
    // locale's notation.
    return strictLocale(locale).toString(roundDecimal(*v, 3), 'g', 15);
}

void fillRowOwner(WasteRow &row, int orgId, int yearId, std::optional<int> quarter)
{
    if (!row.idOrg)
        row.idOrg = orgId;
    if (!row.idYear)
        row.idYear = yearId;
    if (quarter && !row.quarter)
        row.quarter = quarter;
}

void normalizeAnnualRow(WasteRow &row, const QLocale &locale)
{
    if (!row.dangerClass)
        row.dangerClass = 0;
    for (int g = 1; g <= kGraphCount; ++g) {
        if (isDerivedColumn(graphColumn(g)))
            continue;
        const std::optional<double> &amount = row.graph(g);
        // The stored value goes back through the same text path as typed input: a null amount
        // becomes empty text, which normalizeNumberText() turns into "0", so it is saved as 0.
        // Text that checkSetText() refuses leaves the amount unchanged.
        const QString text = amount ? strictLocale(locale).toString(*amount, 'g', 15) : QString();
        if (const std::optional<double> v = checkSetText(normalizeNumberText(text, true, locale)))
            row.graph(g) = *v;
    }
}

std::optional<double> checkSetText(const QString &text)
{
    if (text.isEmpty())
        return 0.0;
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // Blanks around the number and between digit groups (space, no-break
        // space, narrow no-break and thin space) carry no value.
        if (c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009)
            || c == QLatin1Char('\t'))
            continue;
        digits.append(c);
    }
    // Empty text above means 0, but text made only of blanks ends here with no value.
    if (digits.isEmpty())
        return std::nullopt;
    // One decimal separator, whichever of the two the user typed.
    const int commas = digits.count(QLatin1Char(','));
    const int points = digits.count(QLatin1Char('.'));
    // E.g. "1,5" and "1.5" both read as 1.5, while "1.234,5", with two separators, is refused.
    if (commas + points > 1)
        return std::nullopt;
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseAmount(digits, QLocale::c());
}

QString amountRefusal(const QString &text)
{
    if (checkSetText(text))
        return QString();
    return QStringLiteral("«%1» не является числом. Введите число, дробную часть отделите запятой или точкой.")
        .arg(text.trimmed());
}

bool isCatalogueHeading(const QString &fkko)
{
    return fkko.endsWith(QLatin1Char('0'));
}

std::optional<int> dangerClassOfCode(const QString &fkko)
{
    if (fkko.isEmpty())
        return std::nullopt;
    const QChar last = fkko.back();
    if (last < QLatin1Char('0') || last > QLatin1Char('9'))
        return std::nullopt;
    // E.g. "41110901234" gives 4.
    return last.unicode() - '0';
}

std::optional<bool> dangerClassEditable(WasteGrid grid, const WasteRow &row,
                                        std::optional<WasteColumn> focused)
{
    if (!focused)
        return std::nullopt;
    // In the annual grid this check comes before the DANGERCLASS test, so a focused null cell
    // leaves the permission as it is even in that column.
    if (grid == WasteGrid::Annual && row.isNull(*focused))
        return std::nullopt;
    if (*focused != WasteColumn::DangerClass)
        return true;
    if (!row.fkko)
        return false;
    return row.fkko->isEmpty() || codeLeavesClassOpen(*row.fkko);
}

bool codeLeavesClassOpen(const QString &fkko)
{
    return fkko.endsWith(QLatin1Char('0'));
}

bool ownWasteClassEditable(const std::optional<QString> &fkko, bool enableChangeNotZero)
{
    if (!fkko || enableChangeNotZero)
        return true;
    return codeLeavesClassOpen(*fkko);
}

bool isInvalidCell(const WasteRow &row, WasteColumn column)
{
    switch (column) {
    case WasteColumn::DangerClass:
        return row.dangerClass.value_or(0) == 0;
    case WasteColumn::FromOtherOrgImport:
        return row.graphValue(4) > row.graphValue(3);
    case WasteColumn::ToOtherOrgTotal:
    case WasteColumn::OnOwnObjectsTotal:
    case WasteColumn::OnEndPeriod:
        return row.graphValue(graphOfColumn(column)) < 0.0;
    default:
        return false;
    }
}

} // namespace norva
