/*
 * Edits a row's object through a combo box. The editor lists a no-object item with a null value,
 * then each choice with its id as item data. It opens on the item whose id matches the row's id
 * column, and writes the chosen item's data back as soon as the user activates an item.
 */
#include "tables/objectpickdelegate.h"

#include <QComboBox>

namespace norva {

ObjectPickDelegate::ObjectPickDelegate(Choices choices, int idColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices)), m_idColumn(idColumn)
{
}

QString ObjectPickDelegate::noObjectText()
{
    return QStringLiteral("(без объекта)");
}

QWidget *ObjectPickDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("objectPick"));
    box->addItem(noObjectText(), QVariant());
    for (const auto &[id, name] : m_choices())
        box->addItem(name, id);
    // One choice is the whole edit: it is written as soon as it is made.
    connect(box, &QComboBox::activated, this, [this, box] {
        // commitData comes before closeEditor so the choice reaches setModelData while the editor
        // still exists; const_cast is needed because createEditor is const.
        emit const_cast<ObjectPickDelegate *>(this)->commitData(box);
        emit const_cast<ObjectPickDelegate *>(this)->closeEditor(box);
    });
    return box;
}

void ObjectPickDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    const QVariant id = index.siblingAtColumn(m_idColumn).data(Qt::EditRole);
    // A null id and an id missing from the choices (findData gives -1) both land on item 0, the
    // no-object entry.
    const int at = id.isNull() ? -1 : box->findData(id.toInt());
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void ObjectPickDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    model->setData(index, box->currentData(), Qt::EditRole);
}

} // namespace norva
