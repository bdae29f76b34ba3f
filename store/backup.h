#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace norva {

class Database;

/// How a backup or a restore ended.
struct BackupResult
{
    enum class Status {
        Done,
        Cancelled,      ///< stopped by the user; nothing was left or changed
        Failed,         ///< gbak or the file system failed (see cause)
        NotWorkDatabase ///< the copy restored, but lacks a work table (see cause)
    };
    Status status = Status::Failed;
    QString cause; ///< Failed: gbak's or the system's message; NotWorkDatabase: the missing table
};

/// Receives gbak's latest line of progress (repeated while gbak is silent,
/// about ten times a second); returns false to cancel.
using BackupProgress = std::function<bool(const QString &line)>;

/// Backups of the work database in the engine's format, written and read by
/// gbak as SYSDBA. gbak is a process of its own, and the embedded engine
/// lets one process at a time attach a file: the connection is detached
/// while gbak reads the database and attached again afterwards.
class WorkBackup
{
public:
    /// \a db is the work connection; \a databasePath its file.
    WorkBackup(Database &db, const QString &databasePath);

    /// Writes a backup of the database to \a target. gbak writes a temporary
    /// file beside the target, which takes the target's name only when
    /// complete: a failed or cancelled backup leaves neither a new file nor
    /// a changed one. The connection, when open, is open again afterwards.
    BackupResult backup(const QString &target, const BackupProgress &progress = {});

    /// Restores \a source into a new file beside the database and opens it to
    /// check that it has \a requiredTables. Only then is the connection
    /// detached, the current file kept as keptCopyPath() and the restored
    /// one put in its place; the connection is left closed for the caller to
    /// open the databases again. A restore that fails or is cancelled before
    /// the swap leaves the current file untouched and the connection as it was.
    BackupResult restore(const QString &source, const QStringList &requiredTables,
                         const BackupProgress &progress = {});

    /// "<database>.bak": the file a restore keeps the replaced database as.
    static QString keptCopyPath(const QString &databasePath);

private:
    BackupResult runGbak(const QStringList &arguments, const BackupProgress &progress);
    void reattach(bool wasOpen, BackupResult &result);

    Database &m_db;
    QString m_path;
};

} // namespace norva
