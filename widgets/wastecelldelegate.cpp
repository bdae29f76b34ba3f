/*
 * A delegate that checks typed text before it reaches the model and marks invalid cells in the
 * current row. Each editor it creates carries its cell's index as a dynamic property, so refusal
 * can run the grid's text check on the editor's text both when the user leaves the editor
 * (eventFilter) and when the view commits it (setModelData). A refused text is never written: on
 * leaving, the editor stays open, tinted, with the reason as its tool tip; on commit, the reason
 * is only announced through inputRefused.
 */
#include "widgets/wastecelldelegate.h"

#include "widgets/plaintextfilter.h"
#include "widgets/wastecolors.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QToolTip>

namespace norva {

namespace {
const char kIndexProperty[] = "norvaEditedIndex";
} // namespace

WasteCellDelegate::WasteCellDelegate(QTableView *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

void WasteCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only cells whose background is exactly kInvalid change, and only while the grid itself has
    // the focus.
    if (option->backgroundBrush.color() != wastecolors::kInvalid || !m_grid->hasFocus())
        return;
    const QModelIndex current = m_grid->currentIndex();
    // The current cell keeps the full kInvalid; the other cells of its row get the lighter colour.
    if (current.isValid() && current.row() == index.row() && current.column() != index.column())
        option->backgroundBrush = wastecolors::kInvalidInCurrentRow;
}

QWidget *WasteCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setProperty(kIndexProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    // A cell holds one line of plain text: tabs, line breaks and the like are refused.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        refuseControlCharacters(line);
    return editor;
}

QString WasteCellDelegate::refusal(QWidget *editor) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // No check set, or an editor that is not a line edit (such as a combo box): the text is
    // accepted.
    if (!m_check || !line)
        return QString();
    const auto index = editor->property(kIndexProperty).value<QPersistentModelIndex>();
    if (!index.isValid())
        return QString();
    // The check sees the index of the edited cell, not the index the view passes later.
    return m_check(index, line->text());
}

void WasteCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString reason = refusal(editor);
    if (!reason.isEmpty()) {
        emit inputRefused(reason);
        // The model keeps its old value; the editor's text is not written.
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool WasteCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    bool leaving = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any other key press is not a leaving, even after a focus event was seen.
        leaving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    if (editor && leaving) {
        const QString reason = refusal(editor);
        if (!reason.isEmpty()) {
            // Keep the typed text in the open editor and say why.
            editor->setStyleSheet(QStringLiteral("background-color: %1;").arg(wastecolors::kInvalid.name()));
            editor->setToolTip(reason);
            // The tip is placed just below the editor's bottom-left corner, and only while the
            // editor can be seen.
            if (editor->isVisible())
                QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), reason, editor);
            emit inputRefused(reason);
            // Consuming the event keeps the base filter from committing and closing the editor.
            return true;
        }
        // An accepted text clears any mark left by an earlier refusal.
        editor->setStyleSheet(QString());
        editor->setToolTip(QString());
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace norva
