#include "store/wasterowrecord.h"

#include "store/database.h"

#include <QSqlRecord>

namespace norva {

namespace {

std::optional<int> intOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

bool isField(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

WasteRow wasteRowFromRecord(const QSqlRecord &record)
{
    WasteRow row;
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        const QVariant v = record.value(i);
        if (isField(field, "_ID_2TP") || isField(field, "_ID_2TPQ"))
            row.id = intOf(v);
        else if (isField(field, "ID_ORG"))
            row.idOrg = intOf(v);
        else if (isField(field, "ID_YEAR"))
            row.idYear = intOf(v);
        else if (isField(field, "QUARTER"))
            row.quarter = intOf(v);
        else if (isField(field, "ID_OBJECTNV"))
            row.idObjectNv = intOf(v);
        else if (isField(field, "ID_ROW"))
            row.idRow = intOf(v);
        else if (isField(field, "ID_DANGERGROUP"))
            row.idDangerGroup = intOf(v);
        else if (const std::optional<WasteColumn> c = wasteColumnOfField(field)) {
            switch (*c) {
            case WasteColumn::Name:
                row.name = v.isNull() ? std::nullopt : std::optional<QString>(textOf(v));
                break;
            case WasteColumn::Fkko:
                row.fkko = v.isNull() ? std::nullopt : std::optional<QString>(textOf(v));
                break;
            case WasteColumn::DangerClass:
                row.dangerClass = intOf(v);
                break;
            default:
                row.graph(graphOfColumn(*c)) = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
            }
        }
    }
    return row;
}

} // namespace norva
