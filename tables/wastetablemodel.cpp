#include "tables/wastetablemodel.h"

#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace norva {

namespace {

constexpr int kWasteColumnCount = int(WasteColumn::GarbageOnEndPeriod) + 1;

std::optional<int> intOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

bool isField(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// NULL keeps its type so that the driver binds a typed NULL.
QVariant WasteTableModel::nullable(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}
QVariant WasteTableModel::nullable(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}
QVariant WasteTableModel::nullable(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<QString>());
}

WasteTableModel::WasteTableModel(TDM &dm, QObject *parent)
    : QAbstractTableModel(parent), m_dm(dm), m_traceLog(&dm.log)
{
}

void WasteTableModel::eventMark(const char *marker) const
{
    if (gridKind() == WasteGrid::Quarterly)
        m_dm.log.write(QLatin1String(marker));
}

WasteRow WasteTableModel::rowOf(const QSqlRecord &rec) const
{
    WasteRow row;
    for (int i = 0; i < rec.count(); ++i) {
        const QString field = rec.fieldName(i);
        const QVariant v = rec.value(i);
        if (field.compare(keyField(), Qt::CaseInsensitive) == 0)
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

void WasteTableModel::loadRows(const QString &sql, const QVariantList &params)
{
    m_rows.clear();
    m_open = false;
    m_current = -1;
    m_pending = -1;
    QSqlQuery q = m_dm.ConnectionData.exec(sql, params);
    while (q.next())
        m_rows.append({rowOf(q.record()), true});
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

bool WasteTableModel::isRowIndex(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_rows.size()
           && index.column() < columnCount();
}

void WasteTableModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    m_pending = -1;
    endResetModel();
    emit currentRowChanged(m_current);
}

int WasteTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WasteTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kWasteColumnCount + extraColumnCount();
}

QVariant WasteTableModel::data(const QModelIndex &index, int role) const
{
    if (!isRowIndex(index))
        return {};
    const WasteRow &r = m_rows.at(index.row()).row;
    if (index.column() >= kWasteColumnCount) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return extraData(r, index.column() - kWasteColumnCount);
        if (role == Qt::BackgroundRole)
            return plainBackground();
        return {};
    }
    const auto column = WasteColumn(index.column());

    if (role == Qt::BackgroundRole) {
        if (isInvalidCell(r, column))
            return wastecolors::kInvalid;
        if (isDerivedColumn(column))
            return wastecolors::kDerived;
        if (column == WasteColumn::Name || column == WasteColumn::Fkko)
            return wastecolors::kWasteType;
        if (column == WasteColumn::DangerClass)
            return wastecolors::kClass;
        return plainBackground();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};

    switch (column) {
    case WasteColumn::Name:
        return r.name.value_or(QString());
    case WasteColumn::Fkko:
        return r.fkko.value_or(QString());
    case WasteColumn::DangerClass:
        return r.dangerClass ? QVariant(*r.dangerClass) : QVariant();
    default: {
        const std::optional<double> &v = r.graph(graphOfColumn(column));
        return v ? amountText(*v) : QString();
    }
    }
}

QVariant WasteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    if (section >= kWasteColumnCount)
        return extraHeading(section - kWasteColumnCount);
    QStringList levels = columnHeading(WasteColumn(section)).split(QLatin1Char('|'));
    for (QString &l : levels)
        l = l.trimmed();
    return levels.join(QLatin1Char('\n'));
}

Qt::ItemFlags WasteTableModel::flags(const QModelIndex &index) const
{
    if (!isRowIndex(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() >= kWasteColumnCount)
        return base;
    const auto column = WasteColumn(index.column());
    if (column == WasteColumn::Name || column == WasteColumn::Fkko || isDerivedColumn(column))
        return base;
    if (const int g = graphOfColumn(column); g > 0 && isReadOnlyGraph(g))
        return base;
    if (column == WasteColumn::DangerClass) {
        // The grid-wide switch of the rule is kept per cell: an empty class
        // cell is decided by the code like any other.
        WasteRow r = m_rows.at(index.row()).row;
        if (!r.dangerClass)
            r.dangerClass = 0;
        if (!dangerClassEditable(gridKind(), r, column).value_or(false))
            return base;
    }
    return base | Qt::ItemIsEditable;
}

bool WasteTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isRowIndex(index) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    WasteRow &r = m_rows[index.row()].row;
    const auto column = WasteColumn(index.column());

    if (column == WasteColumn::DangerClass) {
        if (value.isNull() || value.toString().trimmed().isEmpty()) {
            r.dangerClass.reset();
        } else {
            bool ok = false;
            const int c = value.toString().trimmed().toInt(&ok);
            if (!ok || c < 0 || c > 5)
                return false;
            r.dangerClass = c;
        }
    } else {
        std::optional<double> v;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
            v = value.toDouble();
        else
            v = checkSetText(value.toString());
        if (!v)
            return false;
        r.graph(graphOfColumn(column)) = *v;
    }
    saveRow(index.row());
    return true;
}

void WasteTableModel::setCurrentRow(int r)
{
    if (r < -1 || r >= m_rows.size() || r == m_current)
        return;
    if (m_pending >= 0 && r != m_pending) {
        const int dropped = m_pending;
        abandonNewRow();
        if (r > dropped)
            --r;
        if (r == m_current)
            return;
    }
    m_current = r;
    emit currentRowChanged(r);
}

void WasteTableModel::startNewRow(int position)
{
    abandonNewRow();
    eventMark(">MemTableEh2TPQBeforeInsert");
    WasteRow row;
    // A row of a quarter belongs to the disposal object of the row the cursor was on.
    initNewRow(row);
    eventMark("<MemTableEh2TPQBeforeInsert");
    const int r = position < 0 || position > m_rows.size() ? int(m_rows.size()) : position;
    beginInsertRows({}, r, r);
    m_rows.insert(r, {row, false});
    m_pending = r;
    endInsertRows();
    eventMark(">MemTableEh2TPQAfterInsert");
    eventMark("<MemTableEh2TPQAfterInsert");
    m_current = r;
    emit currentRowChanged(r);
}

void WasteTableModel::abandonNewRow()
{
    if (m_pending < 0)
        return;
    const int r = m_pending;
    m_pending = -1;
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    if (m_current == r) {
        m_current = m_rows.isEmpty() ? -1 : std::min(r, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
    } else if (m_current > r) {
        --m_current;
    }
}

void WasteTableModel::saveRow(int r)
{
    eventMark(">MemTableEh2TPQBeforePost");
    Entry &e = m_rows[r];
    if (!m_dm.loading) {
        WasteRow &row = e.row;
        if (!row.id) {
            eventMark(">MemTableEh2TPQ->FieldByName->IsNull");
            row.id = m_dm.nextId(generator());
            eventMark("<MemTableEh2TPQ->FieldByName->IsNull");
        }
        if (!row.idOrg)
            row.idOrg = m_orgId;
        if (!row.idYear)
            row.idYear = m_yearId;
        normalizeRow(row);
    }
    eventMark(">!loading");
    recalcRow(e.row);
    eventMark("<!loading");
    eventMark("<MemTableEh2TPQBeforePost");
    writeRow(e);
    if (r == m_pending)
        m_pending = -1;
    eventMark(">MemTableEh2TPQAfterPost");
    eventMark(">loading");
    emitRowChanged(r);
    eventMark("<loading");
    eventMark("<MemTableEh2TPQAfterPost");
}

void WasteTableModel::writeRow(Entry &e)
{
    const WasteRow &row = e.row;
    QStringList fields = {QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR"), QStringLiteral("NAME"),
                          QStringLiteral("FKKO"), QStringLiteral("DANGERCLASS")};
    QVariantList values = {nullable(row.idOrg), nullable(row.idYear), nullable(row.name), nullable(row.fkko),
                           nullable(row.dangerClass)};
    extraFields(row, fields, values);
    for (int g = 1; g <= kGraphCount; ++g) {
        fields << wasteFieldName(graphColumn(g));
        values << nullable(row.graph(g));
    }

    const QString table = QLatin1Char('"') + tableName() + QLatin1Char('"');
    const QString key = QLatin1Char('"') + keyField() + QLatin1Char('"');
    if (e.stored) {
        QStringList sets;
        for (const QString &f : fields)
            sets << f + QStringLiteral(" = ?");
        values << nullable(row.id);
        m_dm.ConnectionData.exec(
            QStringLiteral("update %1 set %2 where %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key), values);
    } else {
        fields.prepend(key);
        values.prepend(nullable(row.id));
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        m_dm.ConnectionData.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                                     .arg(table, fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 values);
        e.stored = true;
    }
}

void WasteTableModel::emitRowChanged(int r)
{
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
}

WasteRow WasteTableModel::newRow(const QString &name, const QString &fkko, int dangerClass) const
{
    WasteRow row;
    row.idOrg = m_orgId;
    row.idYear = m_yearId;
    row.name = name;
    row.fkko = fkko;
    row.dangerClass = dangerClass;
    for (int g = 1; g <= kGraphCount; ++g) {
        if (!isDerivedColumn(graphColumn(g)))
            row.graph(g) = 0.0;
    }
    initNewRow(row);
    return row;
}

void WasteTableModel::removeWasteRow(int r)
{
    if (r < 0 || r >= m_rows.size())
        return;
    if (r == m_pending) {
        abandonNewRow();
        return;
    }
    if (m_pending >= 0) {
        const int dropped = m_pending;
        abandonNewRow();
        if (r > dropped)
            --r;
    }
    if (m_rows.at(r).stored && m_rows.at(r).row.id)
        m_dm.ConnectionData.exec(
            QStringLiteral("delete from \"%1\" where \"%2\" = ?").arg(tableName(), keyField()), {*m_rows.at(r).row.id});
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    m_current = m_rows.isEmpty() ? -1 : std::min(r, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
}

WasteTotals WasteTableModel::totals() const
{
    WasteTotals t(gridKind());
    t.compute(m_dm.ConnectionData, m_yearId, totalsQuarter());
    return t;
}

void WasteTableModel::addWaste(const QString &name, const QString &fkko, int dangerClass)
{
    abandonNewRow();
    // The new row's fields are taken before it moves the current row.
    eventMark(">MemTableEh2TPQBeforeInsert");
    WasteRow fresh = newRow(name, fkko, dangerClass);
    eventMark("<MemTableEh2TPQBeforeInsert");
    const int r = std::clamp(newRowPosition(), 0, int(m_rows.size()));
    beginInsertRows({}, r, r);
    m_rows.insert(r, {fresh, false});
    endInsertRows();
    if (m_current >= r)
        ++m_current;
    try {
        saveRow(r);
    } catch (...) {
        // A row the database refused does not stay in the table.
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
        if (m_current > r)
            --m_current;
        throw;
    }
    setCurrentRow(r);
}

void WasteTableModel::replaceWaste(const QString &name, const QString &fkko, int dangerClass)
{
    if (m_current < 0 || m_current >= m_rows.size()) {
        addWaste(name, fkko, dangerClass);
        return;
    }
    Entry &e = m_rows[m_current];
    WasteRow &row = e.row;
    row.name = name;
    row.fkko = fkko;
    row.dangerClass = dangerClass;
    if (!e.stored) {
        // A row started in the grid gets what a row from the catalogue carries.
        const WasteRow fresh = newRow(name, fkko, dangerClass);
        row.idOrg = fresh.idOrg;
        row.idYear = fresh.idYear;
        row.quarter = fresh.quarter;
        if (!row.idObjectNv)
            row.idObjectNv = fresh.idObjectNv;
        for (int g = 1; g <= kGraphCount; ++g) {
            if (!isDerivedColumn(graphColumn(g)))
                row.graph(g) = 0.0;
        }
    }
    saveRow(m_current);
}

} // namespace norva
