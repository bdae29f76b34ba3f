#pragma once

#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace norva {

/// Paints and edits the cells of a waste grid. Its text editors refuse
/// control characters, typed or pasted. An invalid cell in the grid's
/// current row, other than the focused cell, is painted a lighter red while
/// the grid has the input focus. A text that the grid's check refuses is
/// never written: the editor stays open, marked, with the reason as its tool
/// tip (when the user leaves it by Enter, Tab or the focus), or the reason is
/// announced (when the view closes it).
class WasteCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    /// Why a text typed into the cell at an index is refused; empty to accept it.
    using TextCheck = std::function<QString(const QModelIndex &index, const QString &text)>;

    /// \a grid is the view whose current cell and focus count (the fixed
    /// leading columns are a second view over the same rows).
    explicit WasteCellDelegate(QTableView *grid, QObject *parent = nullptr);

    void setTextCheck(TextCheck check) { m_check = std::move(check); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    /// A typed text was refused; \a reason says why in the user's words.
    void inputRefused(const QString &reason) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QString refusal(QWidget *editor) const;

    QTableView *m_grid;
    TextCheck m_check;
};

} // namespace norva
