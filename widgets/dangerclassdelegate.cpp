/*
 * A danger-class editor that offers the fixed entries "0" to "5" in a combo box, starts on the
 * entry matching the trimmed stored text (else "0"), writes the choice as soon as it is made, and
 * stores the entry's text in the model.
 */
#include "widgets/dangerclassdelegate.h"

#include <QComboBox>

namespace norva {

QWidget *DangerClassDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *list = new QComboBox(parent);
    list->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4"), QStringLiteral("5")});
    // The choice is written as soon as it is made.
    connect(list, &QComboBox::activated, this, [this, list] {
        // createEditor is const but signals are not; commitData comes first so the view writes the
        // value before the editor closes.
        emit const_cast<DangerClassDelegate *>(this)->commitData(list);
        emit const_cast<DangerClassDelegate *>(this)->closeEditor(list);
    });
    return list;
}

void DangerClassDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *list = static_cast<QComboBox *>(editor);
    const int i = list->findText(index.data(Qt::EditRole).toString().trimmed());
    list->setCurrentIndex(i >= 0 ? i : 0);
}

void DangerClassDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The entry's text is written as a string, e.g. "5", whatever type the cell held before.
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

} // namespace norva
