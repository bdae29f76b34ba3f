#pragma once

#include "store/tdm.h"

#include <QStringList>

namespace norva {

/// What opening the databases came to; the window decides what to show.
struct OpenResult
{
    enum class Status {
        ConnectFailed,       ///< a file could not be opened (see cause)
        NotConnected,        ///< a connection is down after the upgrade step
        WorkTableMissing,    ///< a required work table is missing; both closed
        ServiceTableMissing, ///< a required service table is missing; both closed
        Ok
    };
    Status status = Status::ConnectFailed;
    QString cause;             ///< the reason in the user's words (ConnectFailed)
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
    /// versions and checks the tables. Errors of the upgrade and the
    /// registry writes are thrown as DbError.
    OpenResult open();

    /// The executable's four-part file version (fixed at build time).
    static QString executableVersion();

    /// Installs "2TP_SERVICE.FDB.new" and a new help document if present.
    /// Needs the work connection open (for the registry).
    void serviceSwap();

    /// Brings a "1.5.0.0" work database to "2.0.0.0"; a current one is left alone.
    void upgradeWork();

    /// SPR_VERSION of the first SERVICE_TABLE row (empty when there is none).
    QString readCatalogueVersion();

private:
    void setFilesVersion(const QString &sql, const QVariantList &params, const QString &version);
    static QString firstMissing(const QStringList &required, const QStringList &present);
    QString describe(const DbError &e, const QString &file) const;

    TDM &m_dm;
    bool m_swapped = false;
};

} // namespace norva
