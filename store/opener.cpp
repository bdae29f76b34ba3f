/*
 * Opens the TDM's work and service databases and checks them before use, reporting the outcome as
 * an OpenResult status and cause. open() closes both connections and opens the work database. It
 * then applies a pending ".new" service catalogue and opens the service file at
 * readOnlyFilePath(). Next comes the upgrade guard, either a backup copy or a check for other
 * attachments, followed by SchemaMigrator. Finally the program and catalogue versions are recorded
 * in the registry and the required tables are checked. Each failing stage returns at once, and the
 * m_swapped flag set by serviceSwap() is passed on in the result.
 */
#include "store/opener.h"

#include "store/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace norva {

const QStringList BaseOpener::kWorkTables = {QStringLiteral("2tp"), QStringLiteral("2tp_Quarters"),
                                             QStringLiteral("ObjectsNV"), QStringLiteral("Organizations"),
                                             QStringLiteral("Years")};
const QStringList BaseOpener::kServiceTables = {QStringLiteral("DangerGroup"), QStringLiteral("DirGarbage"),
                                                QStringLiteral("Garbage"), QStringLiteral("OKATO"),
                                                QStringLiteral("OKOGU")};
const QString BaseOpener::kExecutableName = QStringLiteral("Norvalink-2ТП (отходы).exe");
const QString BaseOpener::kHelpFile = QStringLiteral("Руководство по Norvalink-2ТП (отходы).pdf");

QString BaseOpener::executableVersion()
{
    return QStringLiteral(NORVA_VERSION);
}

OpenResult BaseOpener::open()
{
    OpenResult result;
    m_swapped = false;
    m_dm.ConnectionData.close();
    m_dm.ConnectionService.close();

    // Tracks which file the try is on, so that failures in openWork() or serviceSwap() are
    // reported against the work file.
    QString opening = TDM::kWorkFile;
    try {
        m_dm.openWork();
        serviceSwap();
        opening = TDM::kServiceFile;
        m_dm.ConnectionService.open(m_dm.readOnlyFilePath(TDM::kServiceFile));
    } catch (const DbError &e) {
        result.status = OpenResult::Status::ConnectFailed;
        result.cause = e.message();
        result.failedFile = opening;
        result.failedPath = opening == TDM::kWorkFile      ? m_dm.workLocation()
                            : opening == TDM::kServiceFile ? m_dm.readOnlyFilePath(opening)
                                                           : m_dm.filePath(opening);
        result.errorKind = e.kind();
        // A work location on a server is not checked against the local file system.
        result.failedPathIsFolder = !(opening == TDM::kWorkFile && m_dm.workOnServer())
                                    && QFileInfo(result.failedPath).isDir();
        result.serviceSwapped = m_swapped;
        return result;
    }
    result.serviceSwapped = m_swapped;

    // On false, copyBeforeUpgrade() has already filled the status and cause.
    if (!copyBeforeUpgrade(result))
        return result;
    result.migration = upgradeWork();
    if (!result.migration.ok) {
        result.status = OpenResult::Status::UpgradeFailed;
        result.cause = result.migration.cause;
        return result;
    }

    if (!m_dm.ConnectionData.isOpen() || !m_dm.ConnectionService.isOpen()) {
        result.status = OpenResult::Status::NotConnected;
        return result;
    }

    QString catalogueVersion;
    try {
        Registry registry(m_dm);
        registry.recordVersion(kExecutableName, executableVersion(), Registry::Rows::WithoutPath);
        result.executableVersion = executableVersion();
        catalogueVersion = readCatalogueVersion();
        registry.recordVersion(TDM::kServiceFile, catalogueVersion);
    } catch (const DbError &e) {
        result.status = OpenResult::Status::RegistryFailed;
        result.cause = e.message();
        return result;
    }

    QString missing;
    try {
        // Names are compared ignoring case, so "2tp" matches "2TP". Work tables are checked first,
        // and service tables only when every work table is present.
        missing = firstMissing(kWorkTables, m_dm.ConnectionData.userTables());
        if (!missing.isEmpty()) {
            result.status = OpenResult::Status::WorkTableMissing;
        } else {
            missing = firstMissing(kServiceTables, m_dm.ConnectionService.userTables());
            if (!missing.isEmpty())
                result.status = OpenResult::Status::ServiceTableMissing;
        }
    } catch (const DbError &e) {
        result.status = OpenResult::Status::CheckFailed;
        result.cause = e.message();
        return result;
    }
    // Closes both connections, so nothing goes on working against a database that lacks a required
    // table.
    if (!missing.isEmpty()) {
        m_dm.ConnectionData.close();
        m_dm.ConnectionService.close();
        return result;
    }

    result.status = OpenResult::Status::Ok;
    result.catalogueVersion = catalogueVersion;
    return result;
}

void BaseOpener::serviceSwap()
{
    const QDir dir(m_dm.appDir());
    const QString service = dir.absoluteFilePath(TDM::kServiceFile);
    // Acts only when a ".new" catalogue is waiting. The version comes from key 2TP_Service/Version
    // of updates.ini next to the program.
    if (QFileInfo::exists(service + QStringLiteral(".new"))) {
        // A missing or unreadable file, section or key reads as the empty text.
        QSettings ini(dir.absoluteFilePath(QStringLiteral("updates.ini")), QSettings::IniFormat);
        const QString version = ini.value(QStringLiteral("2TP_Service/Version")).toString().trimmed();

        // Without the current file a swap was cut short between its renames,
        // and .OLD is the only copy of the previous catalogue: keep it and
        // finish the swap.
        const QString old = service + QStringLiteral(".OLD");
        if (QFileInfo::exists(service)) {
            QFile::remove(old);
            QFile::rename(service, old);
        }
        // m_swapped reports whether the final rename succeeded. The ini version is recorded in
        // either case.
        m_swapped = QFile::rename(service + QStringLiteral(".new"), service);
        Registry(m_dm).recordVersion(TDM::kServiceFile, version);
    }

    // QFile::rename never replaces an existing file: both copies stay.
    const QString help = dir.absoluteFilePath(kHelpFile);
    if (QFileInfo::exists(help + QStringLiteral(".new")))
        QFile::rename(help + QStringLiteral(".new"), help);
}

// Builds the backup name from the work path and a sanitized version: "/d/2TP_DATA.FDB" with
// version "2.0 beta" gives "/d/2TP_DATA.FDB.2.0_beta.bak". If that name is taken, the loop tries
// "…2.0_beta-2.bak", then "-3", and so on. A symlink counts as taken even when its target is
// missing.
QString BaseOpener::upgradeCopyPath(const QString &workPath, const QString &version)
{
    // The version comes from the data: only its harmless characters reach the name.
    QString part;
    for (const QChar c : version.trimmed())
        part += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-')
                    ? c : QLatin1Char('_');
    if (part.isEmpty())
        part = QStringLiteral("0");
    QString name = workPath + QLatin1Char('.') + part + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = workPath + QLatin1Char('.') + part + QStringLiteral("-%1.bak").arg(n);
    return name;
}

// Returns true when opening may go on, and false with result.status set when it must stop.
bool BaseOpener::copyBeforeUpgrade(OpenResult &result)
{
    std::optional<QString> stored;
    try {
        stored = Registry(m_dm).version(SchemaMigrator::kWorkFileName);
    } catch (const DbError &) {
        return true; // the upgrade meets the same failure and reports it
    }
    const QString from = stored.value_or(SchemaMigrator::kFirstVersion);
    const QVector<Migration> &migrations = SchemaMigrator::workMigrations();
    // Nothing to copy or check when no migration is newer than the stored version.
    if (std::none_of(migrations.cbegin(), migrations.cend(),
                     [&](const Migration &m) { return compareVersions(m.version, from) > 0; }))
        return true;

    if (m_dm.workOnServer()) {
        // The server's files are out of this workstation's reach: no copy, and
        // no upgrade while other workstations are attached.
        int others = 0;
        try {
            // Counts the user attachments other than this one; MON$SYSTEM_FLAG = 0 leaves out the
            // engine's own attachments.
            others = m_dm.ConnectionData
                         .scalar(QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                "where MON$ATTACHMENT_ID <> current_connection "
                                                "and MON$SYSTEM_FLAG = 0"))
                         .toInt();
        } catch (const DbError &e) {
            result.status = OpenResult::Status::UpgradeBusy;
            result.cause = e.message();
            return false;
        }
        if (others > 0) {
            result.status = OpenResult::Status::UpgradeBusy;
            // Nobody works on the old structure from here.
            m_dm.ConnectionData.close();
            m_dm.ConnectionService.close();
            return false;
        }
        return true;
    }

    const QString work = m_dm.filePath(TDM::kWorkFile);
    result.upgradeCopy = upgradeCopyPath(work, from);
    // A plain copy is whole only while no attachment can write to the file.
    m_dm.ConnectionData.close();
    QFile source(work);
    // The work file is reopened before the copy result is checked, so the connection comes back
    // even when the copy failed.
    const bool copied = source.copy(result.upgradeCopy);
    try {
        m_dm.ConnectionData.open(work);
    } catch (const DbError &e) {
        result.status = OpenResult::Status::ConnectFailed;
        result.cause = e.message();
        result.failedFile = TDM::kWorkFile;
        result.failedPath = work;
        result.errorKind = e.kind();
        return false;
    }
    if (!copied) {
        result.status = OpenResult::Status::UpgradeCopyFailed;
        result.cause = source.errorString();
        return false;
    }
    return true;
}

MigrationResult BaseOpener::upgradeWork()
{
    Registry registry(m_dm);
    return SchemaMigrator(m_dm.ConnectionData, registry).run();
}

QString BaseOpener::readCatalogueVersion()
{
    // Reads only the first row of SERVICE_TABLE; an empty table gives an empty version.
    QSqlQuery q = m_dm.ConnectionService.exec(QStringLiteral("select * from SERVICE_TABLE"));
    if (!q.next())
        return QString();
    return textOf(q.value(QStringLiteral("SPR_VERSION"))).trimmed();
}

// Returns the first name of required, in its order, that present lacks, or an empty string when
// none is missing.
QString BaseOpener::firstMissing(const QStringList &required, const QStringList &present)
{
    for (const QString &name : required) {
        if (!present.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

} // namespace norva
