#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norva {

class MainWindowPort;
class TDM;
class TFormChooseOrg;

/// "Добавление новой организации": adds an organisation by name.
class TFormAddOrg : public QDialog
{
    Q_OBJECT
public:
    TFormAddOrg(TDM &dm, MainWindowPort &main, TFormChooseOrg &chooser, QWidget *parent = nullptr);

    QLineEdit *EditNameNewOrg = nullptr;
    QPushButton *b_applyAddOrg = nullptr;
    QPushButton *b_cancelAddOrg = nullptr;

    void b_applyAddOrgClick();
    void b_cancelAddOrgClick();

private:
    TDM &m_dm;
    MainWindowPort &m_main;
    TFormChooseOrg &m_chooser;
};

} // namespace norva
