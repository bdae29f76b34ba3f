#include "app/datafolders.h"

#include "app/usersettings.h"
#include "report/core/packetvalues.h"
#include "store/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace norva {

QString installedSharedDir(const QString &programDir)
{
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(NORVA_SHARED_FROM_BIN)));
}

DataFolders chooseDataFolders(const QString &programDir, const QString &userDir)
{
    const QString installed = installedSharedDir(programDir);
    const bool isInstalled = QFileInfo::exists(QDir(installed).filePath(TDM::kServiceFile));
    if (!isInstalled && QFileInfo(programDir).isWritable())
        return {programDir, QString()};

    const QString shared = isInstalled ? installed : programDir;
    QDir().mkpath(userDir);
    const QString work = QDir(userDir).filePath(TDM::kWorkFile);
    if (!QFileInfo::exists(work)) {
        // The template may be read-only to the user: the copy is the user's to write.
        if (QFile::copy(QDir(shared).filePath(TDM::kWorkFile), work))
            QFile::setPermissions(work, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The user finds the options and the report folder where the program keeps them.
    UserSettings settings(userDir);
    if (!QFileInfo::exists(settings.filePath())) {
        try {
            settings.load();
            settings.save();
        } catch (const SettingsError &) {
            // The settings dialog reports a folder that cannot be written.
        }
    }
    QDir(userDir).mkpath(reportsFolderName());
    return {userDir, shared};
}

void useProgramDataFolders()
{
    const DataFolders f = chooseDataFolders(QCoreApplication::applicationDirPath(),
                                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    TDM::setDefaultFolders(f.data, f.shared);
}

} // namespace norva
