#pragma once

#include <QDialog>

class QPushButton;

namespace norva {

class KeyedListModel;
class YearsListView;

/// "Выберите год": the owner connects "Выбрать" (and the list's double click)
/// and restores the key when the dialog is rejected.
class TFormChooseYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFormChooseYear(QWidget *parent = nullptr);

    /// Shows the years list \a years.
    void setYears(KeyedListModel *years);

    YearsListView *DBLookupListYears = nullptr;
    QPushButton *sB_choose = nullptr;
    QPushButton *sB_cancel = nullptr;
};

} // namespace norva
