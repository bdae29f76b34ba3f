/*
 * Reads and writes the rows of the annual table "2TP" and the quarterly table "2TP_QUARTERS"
 * through TDM's ConnectionData, choosing table and key column from WasteGrid. Every insert, update
 * and optimistic condition is built from one field list per grid, rowFields(), so all of them bind
 * the same columns in the same order as positional ? marks. Optimistic writes add an "is not
 * distinct from" test per field and treat zero affected rows as a change by another connection.
 * Multi-row writes prepare one Statement lazily and commit one Transaction, while insertRow() and
 * totals() open their own transaction only when the connection has none. Footer totals run one SUM
 * statement per footer row.
 */
#include "store/wastetablerepository.h"

#include "store/ownerlock.h"
#include "store/tdm.h"
#include "store/wasterowrecord.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace norva {

namespace {

// Any grid other than Annual maps to the quarterly table, and keyOf() below makes the same choice,
// so a table and its key column always pair up.
QString tableOf(WasteGrid table)
{
    return table == WasteGrid::Annual ? QStringLiteral("2TP") : QStringLiteral("2TP_QUARTERS");
}

QString keyOf(WasteGrid table)
{
    return table == WasteGrid::Annual ? QStringLiteral("_ID_2TP") : QStringLiteral("_ID_2TPQ");
}

// NULL keeps its type so that the driver binds a typed NULL.
QVariant nullable(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}
QVariant nullable(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}
QVariant nullable(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<QString>());
}

QVector<WasteRow> rowsOf(QSqlQuery &q)
{
    return WasteRowReader(q).readAll(q);
}

/// The fields of a row as statements list them, the key excluded.
void rowFields(WasteGrid table, const WasteRow &row, QStringList &fields, QVariantList &values)
{
    // Five common columns come first, then QUARTER and ID_OBJECTNV for the quarterly grid only,
    // then one column per graph from 1 to kGraphCount; fields and values are overwritten, not
    // appended to, and stay index-aligned.
    fields = {QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR"), QStringLiteral("NAME"), QStringLiteral("FKKO"),
              QStringLiteral("DANGERCLASS")};
    values = {nullable(row.idOrg), nullable(row.idYear), nullable(row.name), nullable(row.fkko),
              nullable(row.dangerClass)};
    if (table == WasteGrid::Quarterly) {
        fields << QStringLiteral("QUARTER") << QStringLiteral("ID_OBJECTNV");
        values << nullable(row.quarter) << nullable(row.idObjectNv);
    }
    for (int g = 1; g <= kGraphCount; ++g) {
        fields << wasteFieldName(graphColumn(g));
        values << nullable(row.graph(g));
    }
}

/// " and F is not distinct from ?" for each field of \a asRead, with its
/// values: the condition that the stored row still holds what was read.
QString unchangedCondition(WasteGrid table, const WasteRow &asRead, QVariantList &values)
{
    // The field list is built from the row as read, so the condition compares against the old
    // values, not the ones being written.
    QStringList fields;
    QVariantList read;
    rowFields(table, asRead, fields, read);
    QString condition;
    for (const QString &f : fields)
        condition += QStringLiteral(" and ") + f + QStringLiteral(" is not distinct from ?");
    // The read values go after whatever values already holds, matching the condition's ? marks,
    // which the caller places after its own marks.
    values << read;
    return condition;
}

/// The statement that writes every field of a stored row, and its values.
QString updateStatement(WasteGrid table, const WasteRow &row, QVariantList &values,
                        const std::optional<WasteRow> &asRead = std::nullopt)
{
    QStringList fields;
    // values receives the set values first, then the key, then any read values, which is the order
    // of the ? marks: set list, key, condition.
    rowFields(table, row, fields, values);
    QStringList sets;
    for (const QString &f : fields)
        sets << f + QStringLiteral(" = ?");
    values << nullable(row.id);
    const QString unchanged = asRead ? unchangedCondition(table, *asRead, values) : QString();
    // For the annual grid with asRead this gives: update "2TP" set ID_ORG = ?, … where "_ID_2TP" =
    // ? and ID_ORG is not distinct from ? …. Without asRead the text depends only on the grid,
    // which updateRows() relies on.
    return QStringLiteral("update \"%1\" set %2 where \"%3\" = ?%4")
        .arg(tableOf(table), sets.join(QStringLiteral(", ")), keyOf(table), unchanged);
}

// Binds graphs 7, 12 and 15 of an annual row in that order, then its key.
const QString kUpdateDerived = QStringLiteral(
    "update \"2TP\" set GarbageToOtherOrgTotal = ?, GarbageOnOwnObjectsTotal = ?, GarbageOnEndPeriod = ? "
    "where \"_ID_2TP\" = ?");

// Groups the year's quarterly rows by FKKO, organisation, year, name and class, so rows of one
// waste that differ in name or class become separate annual rows. Each of the fifteen sums is
// rounded to three decimals, and the single ? is the year record.
const QString kInsertFromQuarters = QStringLiteral(
    "INSERT INTO \"2TP\" ( ID_Org, ID_Year, Name, FKKO, DangerClass, GarbageOnStartPeriod, GarbageForPeriod, "
    "GarbageFromOtherOrgTotal, GarbageFromOtherOrgImport, GarbageUsing, GarbageInactive, GarbageToOtherOrgTotal, "
    "GarbageToOtherOrgToUsing, GarbageToOtherOrgToInactive, GarbageToOtherOrgToStorage, GarbageToOtherOrgToBurial, "
    "GarbageOnOwnObjectsTotal, GarbageOnOwnObjectsToStorage, GarbageOnOwnObjectsToBurial, GarbageOnEndPeriod )\n"
    "SELECT ID_Org, ID_Year, Name, FKKO, DangerClass, round(Sum(GarbageOnStartPeriod),3) As S1, "
    "round(Sum(GarbageForPeriod),3) As S2, round(Sum(GarbageFromOtherOrgTotal),3) As S3, "
    "round(Sum(GarbageFromOtherOrgImport),3) As S4, round(Sum(GarbageUsing),3) As S5, "
    "round(Sum(GarbageInactive),3) As S6, round(Sum(GarbageToOtherOrgTotal),3) As S7, "
    "round(Sum(GarbageToOtherOrgToUsing),3) As S8, round(Sum(GarbageToOtherOrgToInactive),3) As S9, "
    "round(Sum(GarbageToOtherOrgToStorage),3) As S10, round(Sum(GarbageToOtherOrgToBurial),3) As S11, "
    "round(Sum(GarbageOnOwnObjectsTotal),3) As S12, round(Sum(GarbageOnOwnObjectsToStorage),3) As S13, "
    "round(Sum(GarbageOnOwnObjectsToBurial),3) As S14, round(Sum(GarbageOnEndPeriod),3) As S15\n"
    "from \"2TP_QUARTERS\" \n"
    "Where ID_Year=?\n"
    " GROUP BY FKKO, ID_Org, ID_Year, Name, DangerClass");

// One select-list line per graph, in graph order, aliased S1 to S15, which totals() reads back by
// name. The first line carries the select keyword and the last has no trailing comma.
const char *const kSumLines[kGraphCount] = {
    "select SUM(GarbageOnStartPeriod) AS S1, ",
    "SUM(GarbageForPeriod) AS S2, ",
    "SUM(GarbageFromOtherOrgTotal) AS S3, ",
    "SUM(GarbageFromOtherOrgImport) AS S4, ",
    "SUM(GarbageUsing) AS S5, ",
    "SUM(GarbageInactive) AS S6, ",
    "SUM(GarbageToOtherOrgTotal) AS S7, ",
    "SUM(GarbageToOtherOrgToUsing) AS S8, ",
    "SUM(GarbageToOtherOrgToInactive) AS S9, ",
    "SUM(GarbageToOtherOrgToStorage) AS S10, ",
    "SUM(GarbageToOtherOrgToBurial) AS S11, ",
    "SUM(GarbageOnOwnObjectsTotal) AS S12, ",
    "SUM(GarbageOnOwnObjectsToStorage) AS S13, ",
    "SUM(GarbageOnOwnObjectsToBurial) AS S14, ",
    "SUM(GarbageOnEndPeriod) AS S15 ",
};

// Parameters bind in the order the conditions are added: the year, then the class when byClass,
// then the quarter for the quarterly grid. totals() builds its parameter lists in that same order.
QString totalsStatement(WasteGrid grid, bool byClass)
{
    QStringList lines;
    for (const char *line : kSumLines)
        lines << QString::fromLatin1(line);
    QString source = grid == WasteGrid::Annual ? QStringLiteral(" from \"2TP\" where ID_Year=?")
                                               : QStringLiteral(" from \"2TP_QUARTERS\" where ID_Year=?");
    if (byClass)
        source += QStringLiteral(" AND DangerClass = ?");
    if (grid == WasteGrid::Quarterly)
        source += QStringLiteral(" AND Quarter = ?");
    lines << source;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

WasteTableRepository::WasteTableRepository(TDM &dm) : m_dm(dm) {}

QVector<WasteRow> WasteTableRepository::annualRows(int yearId)
{
    QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("select * from \"2TP\" where ID_Year = ?"), {yearId});
    return rowsOf(q);
}

QVector<WasteRow> WasteTableRepository::quarterRows(int yearId, int quarter)
{
    QSqlQuery q = m_dm.ConnectionData.exec(
        QStringLiteral("select * from \"2TP_QUARTERS\" where ID_Year = ? AND Quarter = ?"), {yearId, quarter});
    return rowsOf(q);
}

// When an object id repeats, the name of the last row read is kept.
QHash<int, QString> WasteTableRepository::disposalObjects(int yearId, int quarter)
{
    QHash<int, QString> objects;
    QSqlQuery q = m_dm.ConnectionData.exec(
        QStringLiteral("select \"_ID_OBJECTNV\", NAMENV from ObjectsNV where ID_Year = ? and Quarter = ?"),
        {yearId, quarter});
    while (q.next())
        objects.insert(q.value(0).toInt(), textOf(q.value(1)));
    return objects;
}

int WasteTableRepository::newRowId(WasteGrid table)
{
    return m_dm.nextId(table == WasteGrid::Annual ? Generator::Table2TP : Generator::Table2TPQ);
}

void WasteTableRepository::insertRow(WasteGrid table, const WasteRow &row)
{
    QStringList fields;
    QVariantList values;
    rowFields(table, row, fields, values);
    // The quoted key column goes first, with its value, so the row is inserted with its identifier
    // already set.
    fields.prepend(QLatin1Char('"') + keyOf(table) + QLatin1Char('"'));
    values.prepend(nullable(row.id));
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    Database &db = m_dm.ConnectionData;
    // A caller's transaction holds the lock until it ends; else one of its own.
    std::optional<Transaction> own;
    if (!db.inTransaction())
        own.emplace(db);
    // Without a year record there is nothing to lock, and the insert runs without the lock.
    if (row.idYear)
        lockYear(db, *row.idYear);
    db.exec(QStringLiteral("insert into \"%1\" (%2) values (%3)")
                .arg(tableOf(table), fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    if (own)
        own->commit();
}

void WasteTableRepository::updateRow(WasteGrid table, const WasteRow &row, const std::optional<WasteRow> &asRead)
{
    QVariantList values;
    const QString sql = updateStatement(table, row, values, asRead);
    // Zero rows means the key no longer exists or, with asRead, that some field differs from the
    // value read; in either case nothing was written.
    if (m_dm.ConnectionData.exec(sql, values).numRowsAffected() == 0)
        throw rowChangedError();
}

void WasteTableRepository::updateRows(WasteGrid table, const QVector<WasteRow> &rows)
{
    // For one grid every row yields the same statement text, so the statement is prepared from the
    // first row and reused. With no rows, nothing is prepared and an empty transaction is
    // committed.
    Transaction t(m_dm.ConnectionData);
    std::optional<Statement> update;
    for (const WasteRow &row : rows) {
        QVariantList values;
        const QString sql = updateStatement(table, row, values);
        if (!update)
            update.emplace(m_dm.ConnectionData, sql);
        update->run(values);
    }
    update.reset();
    t.commit();
}

void WasteTableRepository::deleteRow(WasteGrid table, int id)
{
    // Deletes unconditionally; a missing id is not an error.
    m_dm.ConnectionData.exec(QStringLiteral("delete from \"%1\" where \"%2\" = ?").arg(tableOf(table), keyOf(table)),
                             {id});
}

void WasteTableRepository::deleteRow(WasteGrid table, const WasteRow &asRead)
{
    // The key's value comes first, matching the key's ? before the condition's marks.
    QVariantList values{nullable(asRead.id)};
    const QString unchanged = unchangedCondition(table, asRead, values);
    const QString sql =
        QStringLiteral("delete from \"%1\" where \"%2\" = ?%3").arg(tableOf(table), keyOf(table), unchanged);
    if (m_dm.ConnectionData.exec(sql, values).numRowsAffected() == 0)
        throw rowChangedError();
}

void WasteTableRepository::writeDerivedGraphs(const QVector<WasteRow> &rows)
{
    Transaction t(m_dm.ConnectionData);
    std::optional<Statement> update;
    for (const WasteRow &row : rows) {
        // Rows never stored have no key and are skipped, so the statement is prepared only at the
        // first stored row.
        if (!row.id)
            continue;
        if (!update)
            update.emplace(m_dm.ConnectionData, kUpdateDerived);
        update->run({nullable(row.graph(7)), nullable(row.graph(12)), nullable(row.graph(15)), *row.id});
    }
    update.reset();
    t.commit();
}

bool WasteTableRepository::hasWaste(WasteGrid table, int yearId, const QString &fkko, int quarter)
{
    // The quarter is used only for the quarterly table; one fetched row is enough to answer.
    QSqlQuery q = table == WasteGrid::Annual
        ? m_dm.ConnectionData.exec(QStringLiteral("select * From \"2TP\" where ID_Year=? and FKKO=?"), {yearId, fkko})
        : m_dm.ConnectionData.exec(
              QStringLiteral("select * From \"2TP_QUARTERS\" where ID_Year=? and FKKO=? and Quarter=?"),
              {yearId, fkko, quarter});
    return q.next();
}

void WasteTableRepository::clearYear(int yearId)
{
    m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM \"2TP\" WHERE ID_Year=?"), {yearId});
}

void WasteTableRepository::clearQuarter(int yearId, int quarter)
{
    // The quarter's rows and its disposal objects are deleted together or not at all.
    Transaction t(m_dm.ConnectionData);
    m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM \"2TP_QUARTERS\" WHERE ID_Year=? AND Quarter=?"),
                             {yearId, quarter});
    m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM ObjectsNV WHERE ID_Year=? AND Quarter=?"), {yearId, quarter});
    t.commit();
}

WasteTotals WasteTableRepository::totals(WasteGrid table, int yearId, int quarter)
{
    WasteTotals totals(table);
    Database &db = m_dm.ConnectionData;
    const QString byClass = totalsStatement(table, true);
    const QString all = totalsStatement(table, false);
    // One transaction for the six statements: one commit instead of six.
    std::optional<Transaction> reading;
    if (!db.inTransaction())
        reading.emplace(db);
    // Each footer row runs one statement. The grand-total row drops the class condition; every
    // other row filters on class row + 1, so row 0 reads class 1 and row 2 reads class 3.
    for (int row = 0; row < WasteTotals::kRowCount; ++row) {
        QVariantList params{yearId};
        if (row != WasteTotals::kGrandTotalRow)
            params << row + 1;
        if (table == WasteGrid::Quarterly)
            params << quarter;
        QSqlQuery q = db.exec(row == WasteTotals::kGrandTotalRow ? all : byClass, params);
        const bool found = q.next();
        for (int g = 1; g <= kGraphCount; ++g) {
            // SUM over no rows is NULL, which reads as 0.
            totals.setSum(row, g, found ? q.value(QStringLiteral("S%1").arg(g)).toDouble() : 0.0);
        }
    }
    if (reading)
        reading->commit();
    return totals;
}

int WasteTableRepository::quarterRowCount(int yearId)
{
    QSqlQuery q = m_dm.ConnectionData.exec(
        QStringLiteral("select count(*) as cnt from \"2TP_QUARTERS\" Where ID_Year=?"), {yearId});
    // count(*) returns one row even when nothing matches, so the 0 fallback covers only an empty
    // result.
    return q.next() ? q.value(QStringLiteral("cnt")).toInt() : 0;
}

void WasteTableRepository::buildAnnualFromQuarters(int yearId)
{
    Database &db = m_dm.ConnectionData;
    Transaction t(db);
    // The year is locked before its annual rows are deleted and rebuilt, all inside this
    // transaction.
    lockYear(db, yearId);
    db.exec(QStringLiteral("Delete from \"2TP\" Where ID_Year=?"), {yearId});
    db.exec(kInsertFromQuarters, {yearId});
    t.commit();
}

std::optional<int> WasteTableRepository::yearId(int orgId, int year)
{
    // Only the first matching Years row is read; a NULL _ID_YEAR reads as none, the same as a
    // missing row.
    QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("Select * from Years where ID_Org=? and \"YEAR\"=?"),
                                           {orgId, year});
    if (!q.next())
        return std::nullopt;
    const QVariant id = q.value(QStringLiteral("_ID_YEAR"));
    return id.isNull() ? std::nullopt : std::optional<int>(id.toInt());
}

QVector<WasteRow> WasteTableRepository::annualRowsOf(int yearId, const QString &fkko, int dangerClass)
{
    QSqlQuery q = m_dm.ConnectionData.exec(
        QStringLiteral("Select * from \"2TP\" where ID_Year=? and FKKO=? and DangerClass=?"), {yearId, fkko, dangerClass});
    return rowsOf(q);
}

std::optional<WasteRow> WasteTableRepository::annualRow(int id)
{
    QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("Select * from \"2TP\" where \"_ID_2TP\"=?"), {id});
    if (!q.next())
        return std::nullopt;
    // Only the first row with that key is read.
    return WasteRowReader(q).read(q);
}

} // namespace norva
