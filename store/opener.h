#pragma once

#include "store/dberror.h"
#include "store/migrations.h"
#include "store/tdm.h"

#include <QStringList>

namespace norva {

/// What opening the databases came to; the window decides what to show.
struct OpenResult
{
    enum class Status {
        ConnectFailed,       ///< a file could not be opened (see failedFile, errorKind, cause)
        UpgradeCopyFailed,   ///< the copy before the upgrade could not be made (see cause, upgradeCopy); nothing changed
        UpgradeFailed,       ///< the work database could not be upgraded (see cause, migration, upgradeCopy)
        UpgradeBusy,         ///< on a server, an upgrade is due while other workstations are attached; nothing changed, both closed
        NotConnected,        ///< a connection is down after the upgrade step
        RegistryFailed,      ///< a version could not be read or recorded in FILES (see cause)
        CheckFailed,         ///< the lists of tables could not be read (see cause)
        WorkTableMissing,    ///< a required work table is missing; both closed
        ServiceTableMissing, ///< a required service table is missing; both closed
        Ok
    };
    Status status = Status::ConnectFailed;
    QString cause;             ///< the engine's own message (every failure but
                               ///< NotConnected and the missing tables)
    QString failedFile;        ///< ConnectFailed: the file's name (TDM::kWorkFile, ...)
    QString failedPath;        ///< ConnectFailed: its absolute path
    DbError::Kind errorKind = DbError::Kind::Other; ///< ConnectFailed: what went wrong
    bool failedPathIsFolder = false; ///< ConnectFailed: a folder stands in the file's place
    bool serviceSwapped = false;     ///< a pending service database was installed
    MigrationResult migration; ///< what the upgrade came to (once it has run)
    QString upgradeCopy;       ///< the work file's copy made before an upgrade (empty when none was due)
    QString catalogueVersion;  ///< SPR_VERSION of the service database (Ok)
    QString executableVersion; ///< set once the version has been recorded
};

/// Opens, updates and checks the two database files of a data module:
/// everything of the first opening that needs no window.
class BaseOpener
{
public:
    static const QStringList kWorkTables;
    static const QStringList kServiceTables;
    static const QString kExecutableName; ///< registry name of the executable
    static const QString kHelpFile;       ///< the help document's file name

    explicit BaseOpener(TDM &dm) : m_dm(dm) {}

    /// Closes what is open, opens both files (installing a pending service
    /// database in between), upgrades the work database, records the
    /// versions and checks the tables. Never throws: every failure is a
    /// status of the result, and later steps do not run.
    OpenResult open();

    /// The executable's four-part file version (fixed at build time).
    static QString executableVersion();

    /// Installs "2TP_SERVICE.FDB.new" and a new help document if present.
    /// The current file becomes ".OLD" (replacing an older one); when the
    /// current file is missing, ".OLD" is kept and only ".new" is installed.
    /// Needs the work connection open (for the registry). Throws DbError.
    void serviceSwap();

    /// Runs the migrations of the work database that are newer than its
    /// stored version; a database at that version or newer is left alone.
    MigrationResult upgradeWork();

    /// "2TP_DATA.FDB.<version>.bak" beside \a workPath, the name of the copy
    /// made before upgrading from \a version; "-2", "-3" ... before ".bak"
    /// while the name is taken (an earlier copy is never replaced).
    static QString upgradeCopyPath(const QString &workPath, const QString &version);

    /// SPR_VERSION of the first SERVICE_TABLE row (empty when there is none).
    /// Throws DbError.
    QString readCatalogueVersion();

private:
    /// When the stored version is older than the newest migration, copies the
    /// work file beside it with the connection detached, and attaches again;
    /// on a server, only checks that no other workstation is attached.
    /// False (with the result filled in) when the copy or the new attachment fails.
    bool copyBeforeUpgrade(OpenResult &result);
    static QString firstMissing(const QStringList &required, const QStringList &present);

    TDM &m_dm;
    bool m_swapped = false;
};

} // namespace norva
