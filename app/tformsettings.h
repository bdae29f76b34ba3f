#pragma once

#include "app/usersettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace norva {

class TMF;

/// "Настройки": the seven user options. The check boxes are the dialog's own
/// state; "Принять" applies them to the main window and saves them.
class TFormSettings : public QDialog
{
    Q_OBJECT
public:
    /// Loads "settings.ini" from \a appDir and applies it to \a main.
    TFormSettings(TMF &main, const QString &appDir, QWidget *parent = nullptr);

    /// Sets the check boxes from the file.
    void load();
    /// Puts the check boxes into effect on the main window.
    void apply();
    /// Writes the check boxes to the file; throws SettingsError.
    void save();

    QCheckBox *sCB_EnableChangeNotZero = nullptr;
    QCheckBox *sCB_ShowSum2TP = nullptr;
    QCheckBox *sCB_ShowGroup2TP = nullptr;
    QCheckBox *sCB_LockColumn2TP = nullptr;
    QCheckBox *sCB_ShowSumQ = nullptr;
    QCheckBox *sCB_ShowGroupQ = nullptr;
    QCheckBox *sCB_LockColumnQ = nullptr;
    QPushButton *sB_Accept = nullptr;
    QPushButton *sB_Cancel = nullptr;
    QPushButton *sB_Connection = nullptr;

signals:
    /// "Подключение к базе данных…" was pressed.
    void connectionRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void acceptSettings();
    QCheckBox *box(UserSettings::Option o) const;
    void takeBoxes();

    TMF &m_main;
    QLabel *m_commonCaption = nullptr;
    UserSettings m_settings;
};

} // namespace norva
