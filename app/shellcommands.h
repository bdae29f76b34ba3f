#pragma once

#include <QObject>

class QWidget;

namespace norva {

class TMF;
class TFormSettings;

/// The shell's own commands: help, web links, about box, settings.
class ShellCommands : public QObject
{
    Q_OBJECT
public:
    ShellCommands(TMF &main, QObject *parent = nullptr);

    void setSettingsDialog(TFormSettings *dialog) { m_settings = dialog; }

    void help();
    void openPortal();
    void openSite();
    void about();
    void settings();

private:
    TMF &m_main;
    TFormSettings *m_settings = nullptr;
};

} // namespace norva
