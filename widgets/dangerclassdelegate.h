#pragma once

#include "widgets/wastecelldelegate.h"

namespace norva {

/// Edits the danger class by choosing from the list "0"…"5".
class DangerClassDelegate : public WasteCellDelegate
{
    Q_OBJECT
public:
    using WasteCellDelegate::WasteCellDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace norva
