/*
 * Specialises the shared waste-table model for the annual grid: headings, three-decimal amount
 * text, save rules and grouping by danger class come from the core helpers, and open() loads one
 * year's rows through the store. Opening recomputes the derived graphs of every row, writes back
 * only the rows whose values changed, then passes all rows to the base model. clearYear() deletes
 * the year in the store and reopens the same organisation and year.
 */
#include "tables/annualtablemodel.h"
#include "tables/core/annualheadings.h"

#include <QLocale>

#include <optional>
#include <tuple>

namespace norva {

namespace {

// Amounts show in the user's locale without digit grouping, so in a comma locale 1234.5 reads
// "1234,500" rather than "1 234,500".
QLocale numberLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

} // namespace

AnnualTableModel::AnnualTableModel(TDM &dm, QObject *parent) : WasteTableModel(dm, WasteGrid::Annual, parent) {}

QString AnnualTableModel::heading(WasteColumn column)
{
    return annualColumnHeading(column);
}

QString AnnualTableModel::amountText(double value) const
{
    return numberLocale().toString(value, 'f', 3);
}

void AnnualTableModel::applySaveRules(WasteRow &row) const
{
    fillRowOwner(row, m_orgId, m_yearId);
    normalizeAnnualRow(row);
}

void AnnualTableModel::open(int orgId, int yearId)
{
    beginResetModel();
    m_orgId = orgId;
    m_yearId = yearId;
    try {
        QVector<WasteRow> rows = m_store.annualRows(yearId);

        // Every row gets its derived graphs recomputed; the rows whose stored
        // values differ are written back in one transaction. Rows that are
        // already up to date cost no write, so opening a year stays cheap.
        QVector<WasteRow> changed;
        for (WasteRow &row : rows) {
            const auto before = std::make_tuple(row.graph(7), row.graph(12), row.graph(15));
            recalcAnnual(row);
            if (before != std::make_tuple(row.graph(7), row.graph(12), row.graph(15)))
                changed.append(row);
        }
        m_store.writeDerivedGraphs(changed);
        setStoredRows(rows);
    } catch (...) {
        dropRows();
        m_current = -1;
        endResetModel();
        throw;
    }
    m_open = true;
    endResetModel();
    emit currentRowChanged(m_current);
}

void AnnualTableModel::reopen()
{
    open(m_orgId, m_yearId);
}

void AnnualTableModel::clearYear()
{
    m_store.clearYear(m_yearId);
    // Reloading straight after the delete brings the grid back in step with the now empty year.
    open(m_orgId, m_yearId);
}

QString AnnualTableModel::classGroupText(const QString &value, int count)
{
    return QStringLiteral("Класс опасности: ") + value + QStringLiteral(" [") + QString::number(count)
           + QLatin1Char(']');
}

bool AnnualTableModel::hasWaste(const QString &fkko)
{
    return m_store.hasWaste(WasteGrid::Annual, m_yearId, fkko);
}

} // namespace norva
