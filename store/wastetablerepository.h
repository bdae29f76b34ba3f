#pragma once

#include "tables/core/wasterow.h"
#include "tables/core/wastetotals.h"

#include <QHash>
#include <QVector>

#include <optional>

namespace norva {

class TDM;

/// The waste tables of the work database: the annual table "2TP" and the
/// quarterly table "2TP_QUARTERS" with the quarters' disposal objects.
/// Every method throws DbError when the engine refuses; a change of several
/// statements is one transaction, so a failure leaves the data as it was.
class WasteTableRepository
{
public:
    explicit WasteTableRepository(TDM &dm);

    /// Rows of year record \a yearId in the annual table.
    QVector<WasteRow> annualRows(int yearId);
    /// Rows of year record \a yearId and \a quarter in the quarterly table.
    QVector<WasteRow> quarterRows(int yearId, int quarter);
    /// NAMENV by "_ID_OBJECTNV" of the disposal objects of a year's quarter.
    QHash<int, QString> disposalObjects(int yearId, int quarter);

    /// Next identifier of a row of \a table (each call advances the generator).
    int newRowId(WasteGrid table);
    /// Inserts \a row (its identifier set) into \a table, while its year
    /// record exists (see lockYear()).
    void insertRow(WasteGrid table, const WasteRow &row);
    /// Writes every field of stored \a row. With \a asRead (the row as this
    /// connection last read or wrote it) only while the stored row still
    /// holds those values. Throws rowChangedError() when another connection
    /// changed or deleted the row meanwhile; nothing is written then.
    void updateRow(WasteGrid table, const WasteRow &row, const std::optional<WasteRow> &asRead = std::nullopt);
    /// Writes every field of each stored row of \a rows, in one transaction.
    void updateRows(WasteGrid table, const QVector<WasteRow> &rows);
    void deleteRow(WasteGrid table, int id);
    /// Deletes stored row \a asRead while it still holds the values read;
    /// throws rowChangedError() when another connection changed or deleted it.
    void deleteRow(WasteGrid table, const WasteRow &asRead);
    /// Writes graphs 7, 12 and 15 of annual \a rows, in one transaction.
    void writeDerivedGraphs(const QVector<WasteRow> &rows);

    /// True when the year (and, quarterly, the quarter) has a row with \a fkko.
    bool hasWaste(WasteGrid table, int yearId, const QString &fkko, int quarter = 0);
    /// Deletes the annual rows of a year.
    void clearYear(int yearId);
    /// Deletes the quarter's rows and disposal objects in one transaction.
    void clearQuarter(int yearId, int quarter);

    /// Footer sums of the stored rows, one statement per footer row.
    WasteTotals totals(WasteGrid table, int yearId, int quarter = 0);

    /// Number of quarterly rows of a year.
    int quarterRowCount(int yearId);
    /// Replaces the year's annual rows by the rounded sums of its quarterly
    /// rows grouped by waste, in one transaction.
    void buildAnnualFromQuarters(int yearId);

    /// Year record of organisation \a orgId for calendar year \a year.
    std::optional<int> yearId(int orgId, int year);
    /// Annual rows of year record \a yearId with this waste and class.
    QVector<WasteRow> annualRowsOf(int yearId, const QString &fkko, int dangerClass);
    /// Stored annual row \a id.
    std::optional<WasteRow> annualRow(int id);

private:
    TDM &m_dm;
};

} // namespace norva
