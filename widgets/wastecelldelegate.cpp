#include "widgets/wastecelldelegate.h"

#include "widgets/wastecolors.h"

#include <QTableView>

namespace norva {

WasteCellDelegate::WasteCellDelegate(QTableView *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

void WasteCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->backgroundBrush.color() != wastecolors::kInvalid || !m_grid->hasFocus())
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid() && current.row() == index.row() && current.column() != index.column())
        option->backgroundBrush = wastecolors::kInvalidInCurrentRow;
}

} // namespace norva
