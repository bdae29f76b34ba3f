#pragma once

#include "tables/core/wasterow.h"

#include <QString>

#include <array>

namespace norva {

/// Footer totals of a waste table: six rows (danger classes I–V and the
/// grand total) of the fifteen graph sums of the stored rows of one
/// reporting year (annual) or one year and quarter (quarterly).
///
/// Rows with class 0 or no class count only in the grand total.
class WasteTotals
{
public:
    /// Footer rows: 0–4 for classes I–V, 5 for the grand total.
    static constexpr int kRowCount = 6;
    static constexpr int kGrandTotalRow = kRowCount - 1;

    /// All sums zero, as before the first computation.
    explicit WasteTotals(WasteGrid grid) : m_grid(grid) {}

    /// Sets the sum of graph \a graph (1–15) in footer row \a row (0–5).
    void setSum(int row, int graph, double value) { m_sums.at(std::size_t(row)).at(std::size_t(graph - 1)) = value; }

    WasteGrid grid() const { return m_grid; }
    /// Sum of graph \a graph (1–15) in footer row \a row (0–5).
    double sum(int row, int graph) const { return m_sums.at(std::size_t(row)).at(std::size_t(graph - 1)); }
    /// The sum as the footer shows it.
    QString text(int row, int graph) const { return format(m_grid, sum(row, graph)); }

    /// Label of footer row \a row in the NAME column.
    static QString label(int row);
    /// Annual: grouped digits, three decimals; quarterly: up to 15
    /// significant digits, no grouping. Both in the default locale's notation.
    static QString format(WasteGrid grid, double value);

private:
    WasteGrid m_grid;
    std::array<std::array<double, kGraphCount>, kRowCount> m_sums{};
};

} // namespace norva
