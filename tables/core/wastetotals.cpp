/*
 * Keeps a footer of per-row, per-graph sums that rows can be added to and taken from one at a
 * time. Each cell has a running sum in m_sums and a lost low-order part in m_carries. addTo
 * updates both with one Neumaier step. sum() returns their total, and setSum replaces a cell
 * outright and clears its carry. format turns a sum into footer text by grid kind: annual or
 * quarterly.
 */
#include "tables/core/wastetotals.h"

#include <QLocale>

#include <cmath>

namespace norva {

namespace {

const char *const kLabels[WasteTotals::kRowCount] = {
    "Всего по I классу опасности",  "Всего по II классу опасности", "Всего по III классу опасности",
    "Всего по IV классу опасности", "Всего по V классу опасности",  "ВСЕГО",
};

} // namespace

void WasteTotals::setSum(int row, int graph, double value)
{
    // Graphs are numbered from 1 and stored at graph - 1. at() throws std::out_of_range for a row
    // outside 0–5 or a graph outside the array.
    m_sums.at(std::size_t(row)).at(std::size_t(graph - 1)) = value;
    m_carries.at(std::size_t(row)).at(std::size_t(graph - 1)) = 0.0;
}

double WasteTotals::sum(int row, int graph) const
{
    const auto r = std::size_t(row);
    const auto g = std::size_t(graph - 1);
    // +0.0 turns a sum that cancelled to -0 into 0.
    return m_sums.at(r).at(g) + m_carries.at(r).at(g) + 0.0;
}

int WasteTotals::classRow(const WasteRow &row)
{
    // No class reads as 0. Classes 1–5 map to rows 0–4, for example class 3 to row 2. Class 0 or
    // anything above 5 gives -1.
    const int c = row.dangerClass.value_or(0);
    return c >= 1 && c <= kGrandTotalRow ? c - 1 : -1;
}

void WasteTotals::addTo(int row, int graph, double value)
{
    // Unchecked indexing: row comes only from classRow or kGrandTotalRow, and graph only from
    // accumulate's 1..kGraphCount loop.
    double &sum = m_sums[std::size_t(row)][std::size_t(graph - 1)];
    double &carry = m_carries[std::size_t(row)][std::size_t(graph - 1)];
    const double t = sum + value;
    // Takes the rounding error of the smaller operand. With sum = 1e16 and value = 1, t is 1e16,
    // so carry gains (1e16 - 1e16) + 1 = 1.
    carry += std::fabs(sum) >= std::fabs(value) ? (sum - t) + value : (value - t) + sum;
    sum = t;
}

void WasteTotals::accumulate(const WasteRow &row, double sign)
{
    const int cls = classRow(row);
    for (int g = 1; g <= kGraphCount; ++g) {
        const std::optional<double> &v = row.graph(g);
        if (!v || *v == 0.0)
            continue;
        // Every row counts in the grand total. It counts in a class row only when classRow found
        // one.
        addTo(kGrandTotalRow, g, sign * *v);
        if (cls >= 0)
            addTo(cls, g, sign * *v);
    }
}

QString WasteTotals::label(int row)
{
    return QString::fromUtf8(kLabels[row]);
}

QString WasteTotals::format(WasteGrid grid, double value)
{
    QLocale locale;
    if (grid == WasteGrid::Annual) {
        // Ten significant digits; eleven or more before the point go scientific.
        if (std::fabs(value) >= 1e10)
            return locale.toString(value, 'E', 9);
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
        // Rounds to ten significant digits first, then prints three decimals with grouping. For
        // example, 1234.56789012 becomes 1234.56789 and shows as 1234.568, grouped.
        return locale.toString(QString::number(value, 'g', 10).toDouble(), 'f', 3);
    }
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits, without trailing zeros.
    return locale.toString(value, 'g', 15);
}

} // namespace norva
