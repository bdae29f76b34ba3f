#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace norva {

/// Paints the cells of a waste grid: an invalid cell in the grid's current
/// row, other than the focused cell, is painted a lighter red while the grid
/// has the input focus.
class WasteCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    /// \a grid is the view whose current cell and focus count (the fixed
    /// leading columns are a second view over the same rows).
    explicit WasteCellDelegate(QTableView *grid, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QTableView *m_grid;
};

} // namespace norva
