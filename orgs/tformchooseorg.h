#pragma once

#include <QDialog>

class QLabel;
class QListView;
class QPushButton;

namespace norva {

class MainWindowPort;
class TDM;
class TFormAddOrg;

/// The organisation manager: the register of organisations. Its first
/// showing opens the databases.
class TFormChooseOrg : public QDialog
{
    Q_OBJECT
public:
    TFormChooseOrg(TDM &dm, MainWindowPort &main, QWidget *parent = nullptr);

    void setAddDialog(TFormAddOrg *dialog) { m_addDialog = dialog; }

    /// Opens and checks both databases; runs once, on the first showing.
    void connectToBase();
    bool notYetShown() const { return m_notYetShown; }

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

    /// Runs the organisation's dependent statements and the delete itself.
    void b_delOrgNameClick();
    void sBB_closeClick();

signals:
    /// The engine has been loaded (it installs signal handlers of its own).
    void engineLoaded();
    /// Closed before any organisation was chosen, or with an empty register: the run ends.
    void closedWithoutChoice();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void syncViewToCursor(int row);
    void setButtonsEnabled(bool on);

    TDM &m_dm;
    MainWindowPort &m_main;
    TFormAddOrg *m_addDialog = nullptr;
    QVariant m_key;
    bool m_notYetShown = true;
    bool m_choosing = false;
};

} // namespace norva
