/*
 * Upgrades the work database by adding the columns of versioned Migration records, and keeps the
 * reached version in the registry row kWorkFileName. run() reads that row, creating it at
 * kFirstVersion when it is missing. It then calls apply() for each migration newer than the stored
 * version, in ascending order, and stops at the first failure. apply() adds the missing columns in
 * one transaction, then runs the fills and writes the version in a second one. Database errors are
 * caught and reported through MigrationResult fields.
 */
#include "store/migrations.h"

#include "store/database.h"
#include "store/registry.h"

#include <QHash>

#include <algorithm>

namespace norva {

const QString SchemaMigrator::kWorkFileName = QStringLiteral("2TP_DATA.FDB");
const QString SchemaMigrator::kFirstVersion = QStringLiteral("1.5.0.0");

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype parts = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < parts; ++i) {
        const qlonglong l = i < left.size() ? left.at(i).trimmed().toLongLong() : 0;
        const qlonglong r = i < right.size() ? right.at(i).trimmed().toLongLong() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

const QVector<Migration> &SchemaMigrator::workMigrations()
{
    // With fillZero set, builds a fill such as: update "ORGANIZATIONS" set "FINDIVID" = 0 where
    // "FINDIVID" is null.
    auto organisations = [](const char *column, const char *type, bool fillZero = false) {
        const QString name = QLatin1String(column);
        return AddedColumn{QStringLiteral("ORGANIZATIONS"), name, QLatin1String(type),
                           fillZero ? QStringLiteral("update \"ORGANIZATIONS\" set \"%1\" = 0 where \"%1\" is null")
                                              .arg(name)
                                    : QString()};
    };
    auto column = [](const char *table, const char *name, const char *type) {
        return AddedColumn{QLatin1String(table), QLatin1String(name), QLatin1String(type), QString()};
    };
    static const QVector<Migration> migrations = {
        {QStringLiteral("2.0.0.0"),
         {organisations("SNAME", "varchar(150)"), organisations("FINDIVID", "integer", true),
          organisations("SEP_DIV", "integer", true), organisations("REG_DATE", "date"),
          organisations("ADDJ_INDEX", "bigint"), organisations("ADDJ_STREET", "varchar(128)"),
          organisations("ORG_SCALE", "integer", true),
          column("YEARS", "ADDJ_INDEX", "bigint"), column("YEARS", "ADDJ_STREET", "varchar(128)"),
          column("YEARS", "EDOC_ID", "varchar(8)"), column("YEARS", "ROSPRIR", "varchar(255)"),
          column("OBJECTSNV", "ISOTHERSTORAGE", "bool"), column("OBJECTSNV", "ISOTHERBURIAL", "bool")}},
    };
    return migrations;
}

SchemaMigrator::SchemaMigrator(Database &db, Registry &registry, QVector<Migration> migrations)
    : m_db(db), m_registry(registry), m_migrations(std::move(migrations))
{
    // stable_sort keeps migrations with equal versions in the order they were given.
    std::stable_sort(m_migrations.begin(), m_migrations.end(), [](const Migration &a, const Migration &b) {
        return compareVersions(a.version, b.version) < 0;
    });
}

MigrationResult SchemaMigrator::run()
{
    MigrationResult result;
    try {
        const std::optional<QString> stored = m_registry.version(kWorkFileName);
        if (stored) {
            result.fromVersion = *stored;
        } else {
            m_registry.add(kWorkFileName, kFirstVersion);
            result.fromVersion = kFirstVersion;
        }
    } catch (const DbError &e) {
        result.ok = false;
        // failedStep describes the registry lookup that failed.
        result.failedStep = QStringLiteral("select version from files where filename = '%1'").arg(kWorkFileName);
        result.cause = e.message();
        return result;
    }
    result.toVersion = result.fromVersion;

    for (const Migration &m : m_migrations) {
        if (compareVersions(m.version, result.toVersion) <= 0)
            continue;
        if (!apply(m, result))
            return result;
        result.toVersion = m.version;
    }
    return result;
}

QStringList SchemaMigrator::fieldsOf(const QString &table)
{
    QStringList fields;
    // RDB$FIELD_NAME comes back padded with spaces, so each name is trimmed before the comparison
    // in apply().
    QSqlQuery q = m_db.exec(QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS "
                                           "where RDB$RELATION_NAME = ?"),
                            {table});
    while (q.next())
        fields << q.value(0).toString().trimmed();
    return fields;
}

bool SchemaMigrator::apply(const Migration &m, MigrationResult &result)
{
    QString step;
    QVector<AddedColumn> added;
    auto fail = [&](const DbError &e) {
        result.ok = false;
        result.failedStep = step;
        result.cause = e.message();
        return false;
    };

    try {
        // Caches the column list per table, so each table is queried at most once per apply().
        QHash<QString, QStringList> fields;
        Transaction tr(m_db);
        for (const AddedColumn &c : m.columns) {
            if (!fields.contains(c.table))
                fields.insert(c.table, fieldsOf(c.table));
            // A stored name that starts with the column name counts as the column.
            const QStringList &present = fields[c.table];
            if (std::any_of(present.cbegin(), present.cend(),
                            [&](const QString &f) { return f.startsWith(c.column); }))
                continue;
            step = QStringLiteral("alter table \"%1\" add \"%2\"%3").arg(c.table, c.column, c.type);
            m_db.exec(step);
            // added lists only the columns this run created, so the undo never drops a column that
            // was already there.
            added << c;
        }
        step = QStringLiteral("commit");
        tr.commit();
    } catch (const DbError &e) {
        return fail(e);
    }

    // Every fill runs, also for a column an interrupted earlier run added:
    // it touches only what is still NULL, so running it again is harmless.
    // The version is written in the same transaction, after the fills.
    try {
        Transaction tr(m_db);
        for (const AddedColumn &c : m.columns) {
            if (c.fill.isEmpty())
                continue;
            step = c.fill;
            m_db.exec(step);
        }
        // step is set before setVersion(), so a failure while writing the version reports this
        // text.
        step = QStringLiteral("update files set version = '%1' where filename = '%2'").arg(m.version, kWorkFileName);
        m_registry.setVersion(kWorkFileName, m.version);
        step = QStringLiteral("commit");
        tr.commit();
    } catch (const DbError &e) {
        // fail() records the fill's error. The undo below runs even so, and its own errors do not
        // overwrite that record.
        fail(e);
        // Undo the columns this run added so that the migration can run again whole.
        try {
            Transaction undo(m_db);
            for (const AddedColumn &c : added)
                m_db.exec(QStringLiteral("alter table \"%1\" drop \"%2\"").arg(c.table, c.column));
            undo.commit();
        } catch (const DbError &) {
        }
        return false;
    }
    return true;
}

} // namespace norva
