/*
 * Sums the fifteen listed amount columns of a waste table for one year (and, in the quarterly
 * table, one quarter): once for each danger class I–V and once over all classes, keeping the
 * results for the footer rows. statement builds the query text from the shared column list.
 * compute runs that query once per footer row, with the matching parameters, inside a single
 * transaction. label gives each footer row its caption, and format turns each sum into its
 * displayed text.
 */
#include "tables/wastetotals.h"

#include "store/database.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <optional>

namespace norva {

namespace {

// Each line names one summed column S1, S2 and so on. compute reads the results back by those
// names, so m_sums keeps the columns in this order.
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

const char *const kLabels[WasteTotals::kRowCount] = {
    "Всего по I классу опасности",  "Всего по II классу опасности", "Всего по III классу опасности",
    "Всего по IV классу опасности", "Всего по V классу опасности",  "ВСЕГО",
};

// For example, the quarterly by-class text ends "where ID_Year=? AND DangerClass = ? AND Quarter =
// ?", so the parameters must be bound as year, class, quarter, which is the order compute appends
// them in.
QString statement(WasteGrid grid, bool byClass)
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

void WasteTotals::compute(Database &db, int yearId, int quarter)
{
    const QString byClass = statement(m_grid, true);
    const QString all = statement(m_grid, false);
    // One transaction for the six statements: one commit instead of six.
    std::optional<Transaction> reading;
    // When a transaction is already open, the queries run inside it and nothing is committed here;
    // only a transaction started here is committed.
    if (!db.inTransaction())
        reading.emplace(db);
    for (int row = 0; row < kRowCount; ++row) {
        QVariantList params{yearId};
        // Rows 0–4 bind classes 1–5; the grand-total row binds no class and runs the statement
        // without the class condition.
        if (row != kGrandTotalRow)
            params << row + 1;
        if (m_grid == WasteGrid::Quarterly)
            params << quarter;
        QSqlQuery q = db.exec(row == kGrandTotalRow ? all : byClass, params);
        // When the query yields no row, every sum of that footer row is set to 0.
        const bool found = q.next();
        for (int g = 1; g <= kGraphCount; ++g) {
            // SUM over no rows is NULL, which reads as 0.
            m_sums[std::size_t(row)][std::size_t(g - 1)]
                = found ? q.value(QStringLiteral("S%1").arg(g)).toDouble() : 0.0;
        }
    }
    if (reading)
        reading->commit();
}

QString WasteTotals::label(int row)
{
    return QString::fromUtf8(kLabels[row]);
}

QString WasteTotals::format(WasteGrid grid, double value)
{
    QLocale locale;
    // Annual values are first rounded to ten significant digits and then shown with three
    // decimals, e.g. 0.1234567890123 becomes 0.123456789 and is shown as 0.123; the default number
    // options keep the locale's group separator.
    if (grid == WasteGrid::Annual) {
        // Ten significant digits; eleven or more before the point go scientific.
        if (std::fabs(value) >= 1e10)
            return locale.toString(value, 'E', 9);
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
        return locale.toString(QString::number(value, 'g', 10).toDouble(), 'f', 3);
    }
    // Quarterly values show up to fifteen significant digits, with no group separator and no fixed
    // number of decimals.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace norva
