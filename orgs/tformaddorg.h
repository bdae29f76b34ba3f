#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace norva {

class TDM;
class TFormChooseOrg;

/// "Добавление новой организации": adds an organisation by name.
class TFormAddOrg : public QDialog
{
    Q_OBJECT
public:
    TFormAddOrg(TDM &dm, TFormChooseOrg &chooser, QWidget *parent = nullptr);

    QLineEdit *EditNameNewOrg = nullptr;
    QPushButton *b_applyAddOrg = nullptr;
    QPushButton *b_cancelAddOrg = nullptr;

    /// Adds the typed name (an empty one is ignored) and highlights it in the register.
    void addOrg();
    /// Empties the name and closes.
    void cancel();

signals:
    /// Text for the status bar.
    void statusText(const QString &text);

private:
    TDM &m_dm;
    TFormChooseOrg &m_chooser;
};

} // namespace norva
