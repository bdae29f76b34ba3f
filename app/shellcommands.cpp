/*
 * Carries out the shell's own commands for the main window TMF. Every file or address goes to
 * m_openUrl, which defaults to the desktop's opener and can be replaced. help checks that the file
 * exists first and shows the no-viewer dialog when opening fails. about wires its modal box back
 * to openSite.
 */
#include "app/shellcommands.h"

#include "app/links.h"
#include "common/messages.h"
#include "app/tformabout.h"
#include "app/tformnoviewer.h"
#include "app/tformsettings.h"
#include "app/tmf.h"
#include "store/opener.h"
#include "store/tdm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace norva {

ShellCommands::ShellCommands(TMF &main, QObject *parent)
    : QObject(parent), m_main(main), m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

void ShellCommands::help()
{
    const QString path = m_main.dm().readOnlyFilePath(BaseOpener::kHelpFile);
    if (!QFileInfo(path).isFile()) {
        showError(QStringLiteral("Файл справки не найден."), &m_main);
        return;
    }
    // The desktop chooses the viewer's window state; a false result is taken
    // as "no application is associated with PDF files".
    if (!m_openUrl(QUrl::fromLocalFile(path))) {
        TFormNoViewer dialog(&m_main);
        dialog.exec();
    }
}

void ShellCommands::openPortal()
{
    m_openUrl(QUrl(links::kPortal));
}

void ShellCommands::openSite()
{
    m_openUrl(QUrl(links::kSite));
}

void ShellCommands::about()
{
    // A stack object: exec blocks until the box closes, and the box is destroyed when the method
    // returns.
    TFormAbout form(m_main.executableVersion(), m_main.catalogueVersion(), &m_main);
    connect(&form, &TFormAbout::siteRequested, this, &ShellCommands::openSite);
    form.exec();
}

void ShellCommands::settings()
{
    // Does nothing until setSettingsDialog has supplied a dialog.
    if (m_settings)
        m_settings->exec();
}

} // namespace norva
