#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace norva {

class Database;

/// What the update dialog shows of a service database.
struct CatalogStatus
{
    QString sprVersion;
    QDate fkkoDate; ///< from SPR_VERSION "year.month.day.edition"; invalid for another text
    int fkko = 0;
    int okato = 0;
    int okogu = 0;
};

/// What a new service database changes in FKKO against the current one.
struct FkkoChanges
{
    QStringList added;   ///< codes (11 digits) only the new catalogue lists
    QStringList removed; ///< codes only the current catalogue lists
    QStringList renamed; ///< codes whose name differs
};

/// Reads the catalogues' state for the update dialog and the About box.
/// Every function throws DbError.
namespace catalogstatus {

/// The FKKO date a catalogue version names ("2026.3.25.1" → 2026-03-25).
QDate fkkoDateOfVersion(const QString &version);

CatalogStatus read(Database &service);

/// Code (11 digits) → name of every FKKO entry.
QHash<QString, QString> fkkoNames(Database &service);

FkkoChanges compare(const QHash<QString, QString> &current, const QHash<QString, QString> &next);

/// FKKO codes (11 digits, sorted) the annual and quarterly tables and the
/// own wastes of the work database use.
QStringList fkkoCodesInUse(Database &work);

} // namespace catalogstatus
} // namespace norva
