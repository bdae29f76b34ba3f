#pragma once

#include <QDialog>

class QPushButton;

namespace norva {

class KeyedListModel;
class YearsListView;

/// A dialog over the years list with one action button and "Закрыть". The
/// owner connects actionRequested() and restores the key when the dialog is
/// rejected.
class YearListDialog : public QDialog
{
    Q_OBJECT
public:
    /// Shows the years list \a years.
    virtual void setYears(KeyedListModel *years);

    YearsListView *DBLookupListYears = nullptr;
    QPushButton *sB_cancel = nullptr;
    QPushButton *actionButton() const { return m_action; }

signals:
    /// The action button was pressed.
    void actionRequested();

protected:
    YearListDialog(const QString &title, const QString &actionText, const QString &actionName, QWidget *parent);

private:
    QPushButton *m_action = nullptr;
};

} // namespace norva
