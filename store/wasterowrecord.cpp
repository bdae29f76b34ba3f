/*
 * Reads waste rows by matching the query's columns to WasteRow members once, in the constructor.
 * The match stores each column's position, its member and, for graph columns, the graph number.
 * read() then walks only that list, so unmatched columns are ignored and members with no column
 * keep their default. Field names are compared without regard to case. readAll() advances the
 * query itself, repeating read() for each row.
 */
#include "store/wasterowrecord.h"

#include "store/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace norva {

namespace {

// A null becomes nullopt, so an empty value in the database stays distinct from zero.
std::optional<int> intOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

std::optional<QString> textOrNull(const QVariant &v)
{
    // Non-null values are converted through textOf().
    return v.isNull() ? std::nullopt : std::optional<QString>(textOf(v));
}

bool isField(const QString &field, const char *name)
{
    // For example, "id_org" matches "ID_ORG".
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

WasteRowReader::WasteRowReader(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        // Both keys fill the same member, so one reader serves the yearly and the quarterly table.
        if (isField(field, "_ID_2TP") || isField(field, "_ID_2TPQ"))
            m_fields.append({i, Member::Id, 0});
        else if (isField(field, "ID_ORG"))
            m_fields.append({i, Member::IdOrg, 0});
        else if (isField(field, "ID_YEAR"))
            m_fields.append({i, Member::IdYear, 0});
        else if (isField(field, "QUARTER"))
            m_fields.append({i, Member::Quarter, 0});
        else if (isField(field, "ID_OBJECTNV"))
            m_fields.append({i, Member::IdObjectNv, 0});
        else if (isField(field, "ID_ROW"))
            m_fields.append({i, Member::IdRow, 0});
        else if (isField(field, "ID_DANGERGROUP"))
            m_fields.append({i, Member::IdDangerGroup, 0});
        else if (const std::optional<WasteColumn> c = wasteColumnOfField(field)) {
            switch (*c) {
            case WasteColumn::Name:
                m_fields.append({i, Member::Name, 0});
                break;
            case WasteColumn::Fkko:
                m_fields.append({i, Member::Fkko, 0});
                break;
            case WasteColumn::DangerClass:
                m_fields.append({i, Member::DangerClass, 0});
                break;
            default:
                // Every other waste column is numeric and goes to the graph that graphOfColumn()
                // gives for it.
                m_fields.append({i, Member::Graph, graphOfColumn(*c)});
            }
        }
    }
}

WasteRow WasteRowReader::read(const QSqlQuery &query) const
{
    WasteRow row;
    for (const Field &f : m_fields) {
        // Values are fetched by the stored position, so no field names are looked up per row.
        const QVariant v = query.value(f.position);
        switch (f.member) {
        case Member::Id:
            row.id = intOf(v);
            break;
        case Member::IdOrg:
            row.idOrg = intOf(v);
            break;
        case Member::IdYear:
            row.idYear = intOf(v);
            break;
        case Member::Quarter:
            row.quarter = intOf(v);
            break;
        case Member::IdObjectNv:
            row.idObjectNv = intOf(v);
            break;
        case Member::IdRow:
            row.idRow = intOf(v);
            break;
        case Member::IdDangerGroup:
            row.idDangerGroup = intOf(v);
            break;
        case Member::Name:
            row.name = textOrNull(v);
            break;
        case Member::Fkko:
            row.fkko = textOrNull(v);
            break;
        case Member::DangerClass:
            row.dangerClass = intOf(v);
            break;
        case Member::Graph:
            // A null leaves the graph empty; otherwise the value is read as a double.
            row.graph(f.graph) = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
            break;
        }
    }
    return row;
}

QVector<WasteRow> WasteRowReader::readAll(QSqlQuery &query) const
{
    QVector<WasteRow> rows;
    // next() comes before each read, so a freshly executed query, positioned before its first row,
    // yields all its rows.
    while (query.next())
        rows.append(read(query));
    return rows;
}

} // namespace norva
