#pragma once

#include <QString>

namespace norva {

/// Where the program keeps its files in this run.
struct DataFolders
{
    QString data;   ///< work database, settings.ini, Log.txt, the report folder
    QString shared; ///< service database and manual while the data folder has none; empty: the data folder
};

/// The shared data folder of an installed copy, relative to the executable's.
QString installedSharedDir(const QString &programDir);

/// Everything beside the executable (\a programDir) when that folder can be
/// written and is no installed copy. Otherwise the user's folder \a userDir,
/// created, with the work database copied from the shared folder's template,
/// settings.ini with the default options and the report folder at its first
/// use; the service database and the manual are then read from the shared
/// folder until the user's folder holds its own.
DataFolders chooseDataFolders(const QString &programDir, const QString &userDir);

/// Chooses the folders of the running program (the user's folder is the
/// application's data location) and makes them the data module's default.
void useProgramDataFolders();

} // namespace norva
