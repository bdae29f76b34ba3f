#pragma once

#include <QDialog>

class QLabel;
class QListView;
class QPushButton;

namespace norva {

class TDM;
class TFormAddOrg;

/// The organisation manager: lists the register of organisations, adds,
/// deletes and chooses one.
class TFormChooseOrg : public QDialog
{
    Q_OBJECT
public:
    TFormChooseOrg(TDM &dm, QWidget *parent = nullptr);

    void setAddDialog(TFormAddOrg *dialog) { m_addDialog = dialog; }

    bool notYetShown() const { return m_notYetShown; }
    /// Enables or disables "Выбрать", "Добавить организацию" and "Удалить организацию".
    void setButtonsEnabled(bool on);

    /// Makes the highlighted organisation current.
    void chooseOrg();
    /// Shows the highlighted organisation's name under the list.
    void updateLabel();

    /// The list control's key: "_ID_ORG" of the highlighted organisation.
    QVariant key() const { return m_key; }
    /// Moves the list's cursor to the organisation \a id (the first row when absent).
    void setKey(const QVariant &id);

    QListView *DBLookupListBoxOrg = nullptr;
    QLabel *sLabelFullName = nullptr;
    QPushButton *sBB_choose = nullptr;
    QPushButton *b_addOrgName = nullptr;
    QPushButton *b_delOrgName = nullptr;
    QPushButton *sBB_close = nullptr;

    /// Deletes the highlighted organisation with its years and tables, after asking.
    void deleteOrg();
    /// Reads the register again (others' additions and deletions); the
    /// highlight stays on its organisation while it is still there. Done on
    /// F5 and each time the manager is shown again.
    void refreshList();

signals:
    /// The first showing has begun (the databases are opened then).
    void firstShown();
    /// The highlighted organisation was chosen: load it (the manager is still shown).
    void orgChosen();
    /// The manager has hidden after a choice of the organisation \a name.
    void choiceMade(const QString &name);
    /// An organisation is about to be deleted: its tables must let go of it.
    void orgDeleting();
    /// The current organisation is no longer valid (one was deleted).
    void orgCleared();
    /// Text for the status bar.
    void statusText(const QString &text);
    /// Closed before any organisation was chosen, or with an empty register: the run ends.
    void closedWithoutChoice();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void syncViewToCursor(int row);

    TDM &m_dm;
    TFormAddOrg *m_addDialog = nullptr;
    QVariant m_key;
    bool m_notYetShown = true;
    bool m_choosing = false;
    bool m_chosen = false; ///< an organisation has been chosen in this run
};

} // namespace norva
