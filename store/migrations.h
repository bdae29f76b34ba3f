#pragma once

#include <QString>
#include <QVector>

namespace norva {

class Database;
class Registry;

/// Compares dotted versions part by part as numbers: "10.0.0.0" > "2.0.0.0",
/// "2.0" == "2.0.0.0". A missing or non-numeric part counts as 0.
/// Returns a negative number, 0 or a positive number.
int compareVersions(const QString &a, const QString &b);

/// A column a migration adds to a table when it is missing.
struct AddedColumn
{
    QString table;  ///< as stored (upper case)
    QString column; ///< as stored (upper case)
    QString type;   ///< SQL type text, e.g. "varchar(150)" or the domain "bool"
    QString fill;   ///< statement that fills the column's NULLs (repeatable), or empty
};

/// One step of the work database's structure: the version it leads to and
/// the columns it adds, in order.
struct Migration
{
    QString version;
    QVector<AddedColumn> columns;
};

/// What an upgrade came to.
struct MigrationResult
{
    bool ok = true;
    QString fromVersion; ///< the stored version before the upgrade
    QString toVersion;   ///< the stored version afterwards
    QString failedStep;  ///< the statement that failed (when not ok)
    QString cause;       ///< the engine's message (when not ok)
};

/// Brings the work database up to the newest version of its migrations.
///
/// The stored version is the VERSION of the registry row "2TP_DATA.FDB"; a
/// database without that row is taken as "1.5.0.0" and gets the row. Every
/// migration newer than the stored version runs in order, and a failure stops
/// the upgrade with the database at the version of the last migration that
/// succeeded.
///
/// Firebird applies DDL only when its transaction commits: a statement in the
/// same transaction cannot see a column added before it ("Column unknown").
/// So a migration runs as two transactions: one adds the missing columns, the
/// next fills them and sets the version. When the second fails, the columns
/// the first added are dropped again, leaving the database as it was.
///
/// Every step can run again: a column already present is not added twice,
/// and every fill of the migration runs on each attempt, touching only the
/// NULL values. So a run cut short after the first transaction (a kill, or a
/// failed drop) leaves the old version stored, and the next run completes it.
class SchemaMigrator
{
public:
    /// The migrations of the work database, oldest first.
    static const QVector<Migration> &workMigrations();

    /// The registry name of the work database.
    static const QString kWorkFileName;
    /// The version of a database without its registry row.
    static const QString kFirstVersion;

    /// \a migrations run oldest version first, whatever their order here.
    SchemaMigrator(Database &db, Registry &registry, QVector<Migration> migrations = workMigrations());

    /// Runs what is newer than the stored version; never throws.
    MigrationResult run();

private:
    /// Runs one migration; returns false (filling \a result) when it fails.
    bool apply(const Migration &m, MigrationResult &result);
    QStringList fieldsOf(const QString &table);

    Database &m_db;
    Registry &m_registry;
    QVector<Migration> m_migrations;
};

} // namespace norva
