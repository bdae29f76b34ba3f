#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace norva {

/// The pick list of the quarterly grid's column "Объект НВ": "(без объекта)"
/// and the quarter's disposal objects. Choosing an item puts the row on that
/// object at once; the model takes the object's id, or a null value for none.
class ObjectPickDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    /// Identifier and name of each object to offer, in the order shown.
    using Choices = std::function<QVector<QPair<int, QString>>()>;

    /// \a idColumn is the model column holding the row's object id.
    ObjectPickDelegate(Choices choices, int idColumn, QObject *parent = nullptr);

    /// Text of the item for a row without an object.
    static QString noObjectText();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    Choices m_choices;
    int m_idColumn;
};

} // namespace norva
