#include "tables/annualtablemodel.h"

#include "store/tdm.h"

#include <QColor>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace norva {

namespace {

constexpr int kColumnCount = int(WasteColumn::GarbageOnEndPeriod) + 1;

const char *const kHeadings[kColumnCount] = {
    "Наименование видов отходов, сгруппированных по классам опасности для окружающей природной среды | Б",
    "Код отхода по федеральному классификационному каталогу|В",
    "Принадлежность к группе опасных свойств отходов из паспорта опасного отхода (№ группы)|Г",
    "Наличие отходов на начало отчетного года|1",
    "Образование отходов за отчетный год|2",
    "Поступление отходов из других организаций|всего|3",
    "Поступление отходов из других организаций|в т.ч. по импорту|4",
    "Использование отходов|5",
    "Обезвреживание отходов|6",
    "Передача отходов другим организациям|всего|7",
    "Передача отходов другим организациям|из них:|для использования|8",
    "Передача отходов другим организациям|из них:|для обезвреживания|9",
    "Передача отходов другим организациям|из них:|для хранения|10",
    "Передача отходов другим организациям|из них:|для захоронения|11",
    "Размещение отходов на собственных объектах за отчетный год|всего|12",
    "Размещение отходов на собственных объектах за отчетный год|из них:|хранение|13",
    "Размещение отходов на собственных объектах за отчетный год|из них:|захоронение|14",
    "Наличие на предприятии на конец отчетного года |15",
};

const QColor kInvalid(255, 128, 128);
const QColor kDerived(204, 224, 247);
const QColor kWasteType(253, 254, 168);
const QColor kClass(170, 250, 175);
const QColor kPlain(247, 247, 247);

QLocale numberLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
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

std::optional<int> intOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

WasteRow rowOf(const QSqlRecord &rec)
{
    WasteRow row;
    for (int i = 0; i < rec.count(); ++i) {
        const QString field = rec.fieldName(i);
        const QVariant v = rec.value(i);
        if (field.compare(QLatin1String("_ID_2TP"), Qt::CaseInsensitive) == 0)
            row.id = intOf(v);
        else if (field.compare(QLatin1String("ID_ORG"), Qt::CaseInsensitive) == 0)
            row.idOrg = intOf(v);
        else if (field.compare(QLatin1String("ID_YEAR"), Qt::CaseInsensitive) == 0)
            row.idYear = intOf(v);
        else if (field.compare(QLatin1String("ID_DANGERGROUP"), Qt::CaseInsensitive) == 0)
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

// The text an amount field holds before the save normalises it: empty for
// NULL, otherwise the general format with up to 15 significant digits.
QString fieldText(const std::optional<double> &v, const QLocale &locale)
{
    return v ? locale.toString(*v, 'g', 15) : QString();
}

const QString kUpdateDerived = QStringLiteral(
    "update \"2TP\" set GarbageToOtherOrgTotal = ?, GarbageOnOwnObjectsTotal = ?, GarbageOnEndPeriod = ? "
    "where \"_ID_2TP\" = ?");

} // namespace

bool AnnualTableModel::isRowIndex(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_rows.size() && index.column() < kColumnCount;
}

AnnualTableModel::AnnualTableModel(TDM &dm, QObject *parent) : QAbstractTableModel(parent), m_dm(dm) {}

QString AnnualTableModel::heading(WasteColumn column)
{
    return QString::fromUtf8(kHeadings[int(column)]);
}

void AnnualTableModel::open(int orgId, int yearId)
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    m_orgId = orgId;
    m_yearId = yearId;
    try {
        {
            QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("select * from \"2TP\" where ID_Year = ?"), {yearId});
            while (q.next())
                m_rows.append({rowOf(q.record()), true});
        }

        // Every row gets its derived graphs recomputed and stored; one
        // transaction keeps the pass fast.
        m_dm.loading = true;
        Transaction t(m_dm.ConnectionData);
        for (Entry &e : m_rows) {
            recalcAnnual(e.row);
            if (e.row.id)
                m_dm.ConnectionData.exec(kUpdateDerived, {nullable(e.row.graph(7)), nullable(e.row.graph(12)),
                                                          nullable(e.row.graph(15)), *e.row.id});
        }
        t.commit();
        m_dm.loading = false;
    } catch (...) {
        m_dm.loading = false;
        endResetModel();
        throw;
    }
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    emit currentRowChanged(m_current);
}

void AnnualTableModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    endResetModel();
    emit currentRowChanged(m_current);
}

int AnnualTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AnnualTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant AnnualTableModel::data(const QModelIndex &index, int role) const
{
    if (!isRowIndex(index))
        return {};
    const WasteRow &r = m_rows.at(index.row()).row;
    const auto column = WasteColumn(index.column());

    if (role == Qt::BackgroundRole) {
        if (isInvalidCell(r, column))
            return kInvalid;
        if (isDerivedColumn(column))
            return kDerived;
        if (column == WasteColumn::Name || column == WasteColumn::Fkko)
            return kWasteType;
        if (column == WasteColumn::DangerClass)
            return kClass;
        return kPlain;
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
        return v ? numberLocale().toString(*v, 'f', 3) : QString();
    }
    }
}

QVariant AnnualTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= kColumnCount)
        return {};
    QStringList levels = heading(WasteColumn(section)).split(QLatin1Char('|'));
    for (QString &l : levels)
        l = l.trimmed();
    return levels.join(QLatin1Char('\n'));
}

Qt::ItemFlags AnnualTableModel::flags(const QModelIndex &index) const
{
    if (!isRowIndex(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const auto column = WasteColumn(index.column());
    if (column == WasteColumn::Name || column == WasteColumn::Fkko || isDerivedColumn(column))
        return base;
    if (column == WasteColumn::DangerClass) {
        // The grid-wide switch of the rule is kept per cell: an empty class
        // cell is decided by the code like any other.
        WasteRow r = m_rows.at(index.row()).row;
        if (!r.dangerClass)
            r.dangerClass = 0;
        if (!dangerClassEditable(WasteGrid::Annual, r, column).value_or(false))
            return base;
    }
    return base | Qt::ItemIsEditable;
}

bool AnnualTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isRowIndex(index)
        || !(flags(index) & Qt::ItemIsEditable))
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

void AnnualTableModel::setCurrentRow(int r)
{
    if (r < -1 || r >= m_rows.size() || r == m_current)
        return;
    m_current = r;
    emit currentRowChanged(r);
}

void AnnualTableModel::saveRow(int r)
{
    Entry &e = m_rows[r];
    if (!m_dm.loading) {
        WasteRow &row = e.row;
        if (!row.id)
            row.id = m_dm.nextId(Generator::Table2TP);
        if (!row.idOrg)
            row.idOrg = m_orgId;
        if (!row.idYear)
            row.idYear = m_yearId;
        if (!row.dangerClass)
            row.dangerClass = 0;
        const QLocale locale;
        for (int g = 1; g <= kGraphCount; ++g) {
            if (isDerivedColumn(graphColumn(g)))
                continue;
            const QString text = normalizeNumberText(fieldText(row.graph(g), locale), true, locale);
            if (const std::optional<double> v = checkSetText(text, locale))
                row.graph(g) = *v;
        }
    }
    recalcAnnual(e.row);
    writeRow(e);
    emitRowChanged(r);
}

void AnnualTableModel::writeRow(Entry &e)
{
    const WasteRow &row = e.row;
    QStringList fields = {QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR"), QStringLiteral("NAME"),
                          QStringLiteral("FKKO"), QStringLiteral("DANGERCLASS")};
    QVariantList values = {nullable(row.idOrg), nullable(row.idYear), nullable(row.name), nullable(row.fkko),
                           nullable(row.dangerClass)};
    for (int g = 1; g <= kGraphCount; ++g) {
        fields << wasteFieldName(graphColumn(g));
        values << nullable(row.graph(g));
    }

    if (e.stored) {
        QStringList sets;
        for (const QString &f : fields)
            sets << f + QStringLiteral(" = ?");
        values << nullable(row.id);
        m_dm.ConnectionData.exec(QStringLiteral("update \"2TP\" set %1 where \"_ID_2TP\" = ?").arg(sets.join(QStringLiteral(", "))),
                                 values);
    } else {
        fields.prepend(QStringLiteral("\"_ID_2TP\""));
        values.prepend(nullable(row.id));
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        m_dm.ConnectionData.exec(QStringLiteral("insert into \"2TP\" (%1) values (%2)")
                                     .arg(fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                 values);
        e.stored = true;
    }
}

void AnnualTableModel::emitRowChanged(int r)
{
    emit dataChanged(index(r, 0), index(r, kColumnCount - 1), {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
}

WasteRow AnnualTableModel::newRow(const QString &name, const QString &fkko, int dangerClass) const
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
    return row;
}

void AnnualTableModel::removeWasteRow(int r)
{
    if (r < 0 || r >= m_rows.size())
        return;
    if (m_rows.at(r).stored && m_rows.at(r).row.id)
        m_dm.ConnectionData.exec(QStringLiteral("delete from \"2TP\" where \"_ID_2TP\" = ?"), {*m_rows.at(r).row.id});
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    m_current = m_rows.isEmpty() ? -1 : std::min(r, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
}

void AnnualTableModel::clearYear()
{
    m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM \"2TP\" WHERE ID_Year=?"), {m_yearId});
    open(m_orgId, m_yearId);
}

bool AnnualTableModel::hasWaste(const QString &fkko)
{
    QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("select * From \"2TP\" where ID_Year=? and FKKO=?"),
                                           {m_yearId, fkko});
    return q.next();
}

void AnnualTableModel::addWaste(const QString &name, const QString &fkko, int dangerClass)
{
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    m_rows.append({newRow(name, fkko, dangerClass), false});
    endInsertRows();
    try {
        saveRow(r);
    } catch (...) {
        // A row the database refused does not stay in the table.
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
        throw;
    }
    setCurrentRow(r);
}

void AnnualTableModel::replaceWaste(const QString &name, const QString &fkko, int dangerClass)
{
    if (m_current < 0 || m_current >= m_rows.size()) {
        addWaste(name, fkko, dangerClass);
        return;
    }
    WasteRow &row = m_rows[m_current].row;
    row.name = name;
    row.fkko = fkko;
    row.dangerClass = dangerClass;
    saveRow(m_current);
}

} // namespace norva
