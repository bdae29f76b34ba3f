#pragma once

#include <QObject>
#include <functional>

class QUrl;
class QWidget;

namespace norva {

class TMF;
class TFormSettings;

/// The shell's own commands: help, web links, about box, settings.
class ShellCommands : public QObject
{
    Q_OBJECT
public:
    /// Asks the desktop to open a file or address; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    ShellCommands(TMF &main, QObject *parent = nullptr);

    void setSettingsDialog(TFormSettings *dialog) { m_settings = dialog; }
    /// Replaces the desktop's "open" action (QDesktopServices by default).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    /// "Справка": opens the help document beside the executable.
    void help();
    /// Opens the supervisory authority's reporting portal.
    void openPortal();
    /// Opens the product's web site.
    void openSite();
    /// "О программе": a fresh About box, destroyed when it closes.
    void about();
    /// "Настройки".
    void settings();

private:
    TMF &m_main;
    TFormSettings *m_settings = nullptr;
    UrlOpener m_openUrl;
};

} // namespace norva
