#pragma once

#include "tables/core/wasterow.h"

#include <QString>

#include <array>

namespace norva {

/// Footer totals of a waste table: six rows (danger classes I–V and the
/// grand total) of the fifteen graph sums of the stored rows of one
/// reporting year (annual) or one year and quarter (quarterly).
///
/// Rows with class 0 or no class count only in the grand total. The sums
/// are kept compensated (Neumaier), so that adding and taking away rows one
/// at a time leaves no residue that the footer's digits would show.
class WasteTotals
{
public:
    /// Footer rows: 0–4 for classes I–V, 5 for the grand total.
    static constexpr int kRowCount = 6;
    static constexpr int kGrandTotalRow = kRowCount - 1;

    /// All sums zero, as before the first computation.
    explicit WasteTotals(WasteGrid grid) : m_grid(grid) {}

    /// Sets the sum of graph \a graph (1–15) in footer row \a row (0–5).
    void setSum(int row, int graph, double value);
    /// Counts the amounts of \a row in its class row and the grand total.
    void add(const WasteRow &row) { accumulate(row, 1.0); }
    /// Takes away what add(\a row) counted.
    void remove(const WasteRow &row) { accumulate(row, -1.0); }

    WasteGrid grid() const { return m_grid; }
    /// Sum of graph \a graph (1–15) in footer row \a row (0–5).
    double sum(int row, int graph) const;
    /// The sum as the footer shows it.
    QString text(int row, int graph) const { return format(m_grid, sum(row, graph)); }

    /// Label of footer row \a row in the NAME column.
    static QString label(int row);
    /// Annual: grouped digits, three decimals; quarterly: up to 15
    /// significant digits, no grouping. Both in the default locale's notation.
    static QString format(WasteGrid grid, double value);

    /// Footer row of \a row's class: 0–4 for classes I–V, -1 for none.
    static int classRow(const WasteRow &row);

private:
    void accumulate(const WasteRow &row, double sign);
    void addTo(int row, int graph, double value);

    WasteGrid m_grid;
    std::array<std::array<double, kGraphCount>, kRowCount> m_sums{};
    /// Low-order parts lost by the running sums.
    std::array<std::array<double, kGraphCount>, kRowCount> m_carries{};
};

} // namespace norva
