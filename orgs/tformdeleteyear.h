#pragma once

#include <QDialog>

class QPushButton;

namespace norva {

class KeyedListModel;
class YearsListView;

/// "Удаление года отчетности": the owner connects "Удалить" and restores the
/// key when the dialog is rejected.
class TFormDeleteYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDeleteYear(QWidget *parent = nullptr);

    /// Shows the years list \a years; every movement of its cursor updates "Удалить".
    void setYears(KeyedListModel *years);
    /// Enables "Удалить" when the list's key is not empty.
    void updateDeleteButton();

    YearsListView *DBLookupListYears = nullptr;
    QPushButton *sB_delete = nullptr;
    QPushButton *sB_cancel = nullptr;
};

} // namespace norva
