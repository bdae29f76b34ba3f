#pragma once

#include "orgs/yearlistdialog.h"

namespace norva {

/// "Удаление года отчетности": "Удалить" is enabled while the list has a key.
class TFormDeleteYear : public YearListDialog
{
    Q_OBJECT
public:
    explicit TFormDeleteYear(QWidget *parent = nullptr);

    /// Shows the years list \a years; every movement of its cursor updates "Удалить".
    void setYears(KeyedListModel *years) override;
    /// Enables "Удалить" when the list's key is not empty.
    void updateDeleteButton();

    QPushButton *sB_delete = nullptr;
};

} // namespace norva
