#include "tables/quarterlytablemodel.h"

#include "store/tdm.h"
#include "tables/annualtablemodel.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QSqlQuery>

namespace norva {

QuarterlyTableModel::QuarterlyTableModel(TDM &dm, QObject *parent) : WasteTableModel(dm, parent) {}

QString QuarterlyTableModel::heading(WasteColumn column)
{
    switch (column) {
    case WasteColumn::GarbageForPeriod:
        return QStringLiteral("Образование отходов за отчетный квартал|2");
    case WasteColumn::GarbageOnOwnObjectsTotal:
        return QStringLiteral("Размещение отходов на собственных объектах за отчетный квартал|всего|12");
    case WasteColumn::GarbageOnOwnObjectsToStorage:
        return QStringLiteral("Размещение отходов на собственных объектах за отчетный квартал|из них:|хранение|13");
    case WasteColumn::GarbageOnOwnObjectsToBurial:
        return QStringLiteral("Размещение отходов на собственных объектах за отчетный квартал|из них:|захоронение|14");
    case WasteColumn::GarbageOnEndPeriod:
        return QStringLiteral("Наличие на предприятии на конец отчетного квартала (СПРАВОЧНО)|15");
    default:
        return AnnualTableModel::heading(column);
    }
}

Generator QuarterlyTableModel::generator() const
{
    return Generator::Table2TPQ;
}

void QuarterlyTableModel::recalcRow(WasteRow &row) const
{
    for (const char *m : {">recalc", ">edit", "<edit"})
        m_traceLog->write(QLatin1String(m));
    recalcQuarterly(row);
    for (const char *m : {"<1", "<2", "<3", "<recalc"})
        m_traceLog->write(QLatin1String(m));
}

QString QuarterlyTableModel::amountText(double value) const
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

void QuarterlyTableModel::normalizeRow(WasteRow &row) const
{
    // A row started in the grid belongs to the open quarter as well.
    if (!row.quarter)
        row.quarter = m_quarter;
}

QColor QuarterlyTableModel::plainBackground() const
{
    return QGuiApplication::palette().color(QPalette::Button);
}

QString QuarterlyTableModel::DBGridEh2TPQuartersTDBGridEhDataGroupsEhGroupLevels0GetGroupRowText(
    const QString &value, int count)
{
    return QStringLiteral("Объект НВ: ") + value + QStringLiteral(" [") + QString::number(count) + QLatin1Char(']');
}

QString QuarterlyTableModel::extraHeading(int extra) const
{
    switch (extra + int(WasteColumn::GarbageOnEndPeriod) + 1) {
    case QuarterColumn:
        return QStringLiteral("Квартал");
    case ObjectNVColumn:
        return QStringLiteral("Объект НВ");
    default:
        return QStringLiteral("ID_OBJECTNV");
    }
}

QVariant QuarterlyTableModel::extraData(const WasteRow &row, int extra) const
{
    switch (extra + int(WasteColumn::GarbageOnEndPeriod) + 1) {
    case QuarterColumn:
        return row.quarter ? QVariant(*row.quarter) : QVariant();
    case ObjectNVColumn:
        return objectName(row.idObjectNv);
    default:
        return row.idObjectNv ? QVariant(*row.idObjectNv) : QVariant();
    }
}

void QuarterlyTableModel::extraFields(const WasteRow &row, QStringList &fields, QVariantList &values) const
{
    fields << QStringLiteral("QUARTER") << QStringLiteral("ID_OBJECTNV");
    values << nullable(row.quarter) << nullable(row.idObjectNv);
}

int QuarterlyTableModel::newRowPosition() const
{
    return m_current < 0 ? int(m_rows.size()) : m_current;
}

void QuarterlyTableModel::initNewRow(WasteRow &row) const
{
    row.quarter = m_quarter;
    row.idObjectNv = currentObjectNV();
}

int QuarterlyTableModel::currentObjectNV() const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return 0;
    return m_rows.at(m_current).row.idObjectNv.value_or(0);
}

QString QuarterlyTableModel::objectName(const std::optional<int> &id) const
{
    return id ? m_objects.value(*id) : QString();
}

void QuarterlyTableModel::open(int orgId, int yearId, int quarter)
{
    beginResetModel();
    m_orgId = orgId;
    m_yearId = yearId;
    m_quarter = quarter;
    m_objects.clear();
    try {
        loadRows(QStringLiteral("select * from \"2TP_QUARTERS\" where ID_Year = ? AND Quarter = ?"), {yearId, quarter});
        QSqlQuery q = m_dm.ConnectionData.exec(
            QStringLiteral("select \"_ID_OBJECTNV\", NAMENV from ObjectsNV where ID_Year = ? and Quarter = ?"),
            {yearId, quarter});
        while (q.next())
            m_objects.insert(q.value(0).toInt(), textOf(q.value(1)));
    } catch (...) {
        m_rows.clear();
        m_open = false;
        m_current = -1;
        endResetModel();
        throw;
    }
    endResetModel();
    emit currentRowChanged(m_current);
}

void QuarterlyTableModel::clearQuarter()
{
    {
        Transaction t(m_dm.ConnectionData);
        m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM \"2TP_QUARTERS\" WHERE ID_Year=? AND Quarter=?"),
                                 {m_yearId, m_quarter});
        m_dm.ConnectionData.exec(QStringLiteral("DELETE FROM ObjectsNV WHERE ID_Year=? AND Quarter=?"),
                                 {m_yearId, m_quarter});
        t.commit();
    }
    open(m_orgId, m_yearId, m_quarter);
}

bool QuarterlyTableModel::hasWaste(const QString &fkko)
{
    QSqlQuery q = m_dm.ConnectionData.exec(
        QStringLiteral("select * From \"2TP_QUARTERS\" where ID_Year=? and FKKO=? and Quarter=?"),
        {m_yearId, fkko, m_quarter});
    return q.next();
}

} // namespace norva
