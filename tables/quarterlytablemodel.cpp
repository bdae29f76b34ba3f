/*
 * Adapts the shared waste-table model to one quarter of one year: quarter headings, numbers in
 * full precision, and three extra columns after the end-of-period column (quarter, object name,
 * object id). open loads the quarter's rows and its disposal objects together. setData edits a
 * row's object by id, checks it against those objects and saves the whole row. New rows take the
 * open quarter and the current row's object, and go in at the current row.
 */
#include "tables/quarterlytablemodel.h"

#include "tables/annualtablemodel.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <algorithm>

namespace norva {

QuarterlyTableModel::QuarterlyTableModel(TDM &dm, QObject *parent) : WasteTableModel(dm, WasteGrid::Quarterly, parent)
{
}

QString QuarterlyTableModel::heading(WasteColumn column)
{
    switch (column) {
    case WasteColumn::ForPeriod:
        return QStringLiteral("Образование отходов за отчетный квартал|2");
    case WasteColumn::OnOwnObjectsTotal:
        return QStringLiteral("Размещение отходов на собственных объектах за отчетный квартал|всего|12");
    case WasteColumn::OnOwnObjectsToStorage:
        return QStringLiteral("Размещение отходов на собственных объектах за отчетный квартал|из них:|хранение|13");
    case WasteColumn::OnOwnObjectsToBurial:
        return QStringLiteral("Размещение отходов на собственных объектах за отчетный квартал|из них:|захоронение|14");
    case WasteColumn::OnEndPeriod:
        return QStringLiteral("Наличие на предприятии на конец отчетного квартала (СПРАВОЧНО)|15");
    // Columns with no quarterly wording take the annual model's headings.
    default:
        return AnnualTableModel::heading(column);
    }
}

void QuarterlyTableModel::recalcRow(WasteRow &row) const
{
    const auto mark = m_trace.scope("recalc");
    recalcQuarterly(row);
}

QString QuarterlyTableModel::amountText(double value) const
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits and no group separator: 12345.6 shows without a thousands
    // separator, and 0.1 + 0.2 shows as 0.3, not its 17-digit form.
    return l.toString(value, 'g', 15);
}

void QuarterlyTableModel::applySaveRules(WasteRow &row) const
{
    // A row started in the grid belongs to the open quarter as well.
    fillRowOwner(row, m_orgId, m_yearId, m_quarter);
}

QColor QuarterlyTableModel::plainBackground() const
{
    return QGuiApplication::palette().color(QPalette::Button);
}

QString QuarterlyTableModel::objectGroupText(const QString &value, int count)
{
    // A value "Site A" with 3 rows gives "Объект НВ: Site A [3]".
    return QStringLiteral("Объект НВ: ") + value + QStringLiteral(" [") + QString::number(count) + QLatin1Char(']');
}

QString QuarterlyTableModel::extraHeading(int extra) const
{
    // extra counts from 0 at the first column after OnEndPeriod, so adding OnEndPeriod + 1 turns
    // it into a model column; every column that is neither quarter nor object name is taken as the
    // object id.
    switch (extra + int(WasteColumn::OnEndPeriod) + 1) {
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
    switch (extra + int(WasteColumn::OnEndPeriod) + 1) {
    case QuarterColumn:
        // An unset quarter or object id gives a null QVariant rather than 0.
        return row.quarter ? QVariant(*row.quarter) : QVariant();
    case ObjectNVColumn:
        return objectName(row.idObjectNv);
    default:
        return row.idObjectNv ? QVariant(*row.idObjectNv) : QVariant();
    }
}

int QuarterlyTableModel::newRowPosition() const
{
    // With no current row the new row goes last; otherwise it takes the current row's place and
    // pushes that row down.
    return m_current < 0 ? int(m_rows.size()) : m_current;
}

void QuarterlyTableModel::initNewRow(WasteRow &row) const
{
    row.quarter = m_quarter;
    // currentObjectNV returns 0 when no row is current or the current row has no object, so the
    // new row then gets object id 0 rather than none.
    row.idObjectNv = currentObjectNV();
}

int QuarterlyTableModel::currentObjectNV() const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return 0;
    return m_rows.at(m_current).row.idObjectNv.value_or(0);
}

QVector<QPair<int, QString>> QuarterlyTableModel::objectChoices() const
{
    QVector<QPair<int, QString>> choices;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        choices.append({it.key(), it.value()});
    // Sorted by name ignoring case, then by id when names are equal: (7,"b"), (3,"A"), (5,"a")
    // become (3,"A"), (5,"a"), (7,"b").
    std::sort(choices.begin(), choices.end(), [](const QPair<int, QString> &a, const QPair<int, QString> &b) {
        const int byName = a.second.compare(b.second, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.first < b.first;
    });
    return choices;
}

Qt::ItemFlags QuarterlyTableModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags f = WasteTableModel::flags(index);
    // Only the object-name column is made editable here; the base model decides every other
    // column.
    return isRowIndex(index) && index.column() == ObjectNVColumn ? f | Qt::ItemIsEditable : f;
}

bool QuarterlyTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isRowIndex(index) || index.column() != ObjectNVColumn)
        return WasteTableModel::setData(index, value, role);
    // On this column only EditRole can change the object.
    if (role != Qt::EditRole)
        return false;
    std::optional<int> object;
    // A null value clears the object; any other value must convert to an int that is one of the
    // quarter's objects, or nothing is saved and false is returned.
    if (!value.isNull()) {
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!ok || !m_objects.contains(id))
            return false;
        object = id;
    }
    // The row is copied, changed and handed whole to saveRow instead of being edited in place.
    WasteRow row = m_rows.at(index.row()).row;
    row.idObjectNv = object;
    saveRow(index.row(), row);
    return true;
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
    // Cleared before loading, so a failure leaves no objects from the previous quarter.
    m_objects.clear();
    try {
        setStoredRows(m_store.quarterRows(yearId, quarter));
        m_objects = m_store.disposalObjects(yearId, quarter);
    } catch (...) {
        dropRows();
        m_open = false;
        m_current = -1;
        endResetModel();
        throw;
    }
    endResetModel();
    emit currentRowChanged(m_current);
}

void QuarterlyTableModel::reopen()
{
    open(m_orgId, m_yearId, m_quarter);
}

void QuarterlyTableModel::clearQuarter()
{
    // The stored quarter is cleared first, then reloaded so the model shows it empty.
    m_store.clearQuarter(m_yearId, m_quarter);
    open(m_orgId, m_yearId, m_quarter);
}

bool QuarterlyTableModel::hasWaste(const QString &fkko)
{
    return m_store.hasWaste(WasteGrid::Quarterly, m_yearId, fkko, m_quarter);
}

} // namespace norva
