#pragma once

#include "report/core/reportchecks.h"
#include "report/core/reportpacket.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

namespace norva {

class Database;
class Statement;

/// An organisation of the register with its INN and KPP.
struct ReportOrgKey
{
    int orgId = 0;
    QString inn;
    QString kpp;
};

/// What the report of one organisation and year reads from the work
/// database. Every method throws DbError when the engine fails. Each
/// statement is prepared on first use and kept for the repository's life, so
/// that a run over many reports prepares it once; each keeps the snapshot it
/// first read in until the repository goes: make one per action or run.
class ReportRepository
{
public:
    explicit ReportRepository(Database &work);
    ~ReportRepository();
    ReportRepository(const ReportRepository &) = delete;
    ReportRepository &operator=(const ReportRepository &) = delete;

    /// The organisation's requisites; empty ones when there is no such row.
    ReportOrganisation organisation(int orgId);

    /// The year's requisites; empty ones when there is no such row.
    ReportYear year(int yearId);

    /// The year's burial-object figures; none when there is no such row.
    BurialFigures burialFigures(int yearId);

    /// The year's annual rows, in database order.
    std::vector<WasteRow> annualRows(int yearId);
    /// Hands each annual row of year record \a yearId to \a visit as it is
    /// read, in the order annualRows() lists them.
    void forEachAnnualRow(int yearId, const std::function<void(const WasteRow &)> &visit);
    /// Number of annual rows of year record \a yearId.
    int annualRowCount(int yearId);

    /// Everything the checks before a report read, afresh: whether an annual
    /// row has no danger class (0), whether one imports more than it
    /// receives (graph 4 above graph 3) or ends the period below zero (graph
    /// 15), both rounded to three decimals by the engine, asked of each row
    /// as the rows are read (one pass); the requisites and the rows.
    ReportCheckFacts checkFacts(int orgId, int yearId);

    /// Every organisation, in the order of creation.
    std::vector<ReportOrgKey> organisations();

    /// The years of \a orgId, earliest first.
    std::vector<std::pair<int, int>> years(int orgId);

private:
    enum Query { Organisation, Year, Burial, Rows, RowCount, CheckedRows, QueryCount };
    /// The statement of \a which, run with \a params; prepared on first use.
    QSqlQuery &query(Query which, const QVariantList &params);

    Database &m_db;
    std::array<std::unique_ptr<Statement>, QueryCount> m_statements;
};

} // namespace norva
