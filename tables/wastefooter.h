#pragma once

#include "tables/core/wasterow.h"

#include <QWidget>

class QStandardItemModel;
class QTableView;

namespace norva {

class WasteTotals;

/// The six footer rows of totals under a waste grid: labels in the NAME
/// column, the graph sums in the amount columns. The strip follows the
/// grid's column widths, order, hidden columns, sideways scrolling and its
/// fixed leading columns.
class WasteFooter : public QWidget
{
    Q_OBJECT
public:
    /// Footer of \a grid (whose model has its final column count) in the
    /// number format of \a kind; amounts start at zero.
    WasteFooter(QTableView *grid, WasteGrid kind, QWidget *parent = nullptr);

    /// Writes the sums of \a totals into the amount cells.
    void setTotals(const WasteTotals &totals);
    /// Number of leading columns kept in view, as in the grid.
    void setFrozenCount(int count);
    /// Takes over widths and hidden state of every grid column.
    void syncColumns();

    /// Text of footer cell \a row (0–5), \a column (a grid column).
    QString text(int row, int column) const;
    QTableView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void syncColumn(int column);
    /// Takes over the order in which the grid shows its columns.
    void syncOrder();
    void updateFrozenGeometry();
    void updateMargins();

    QTableView *m_grid;
    QStandardItemModel *m_cells;
    QTableView *m_view;
    QTableView *m_frozen; ///< the fixed leading columns, over the footer's left edge
    int m_frozenCount = 0;
};

} // namespace norva
