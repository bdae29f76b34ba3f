#include "app/shellcommands.h"

#include "app/tformsettings.h"
#include "app/tmf.h"

namespace norva {

ShellCommands::ShellCommands(TMF &main, QObject *parent) : QObject(parent), m_main(main) {}

void ShellCommands::help() {}
void ShellCommands::openPortal() {}
void ShellCommands::openSite() {}
void ShellCommands::about() {}

void ShellCommands::settings()
{
    if (m_settings)
        m_settings->exec();
}

} // namespace norva
