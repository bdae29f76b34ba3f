#pragma once

#include "report/core/reportchecks.h"
#include "report/core/reportpacket.h"

#include <functional>
#include <vector>

namespace norva {

class Database;

/// An organisation of the register with its INN and KPP.
struct ReportOrgKey
{
    int orgId = 0;
    QString inn;
    QString kpp;
};

/// What the report of one organisation and year reads from the work
/// database. Every method throws DbError when the engine fails.
class ReportRepository
{
public:
    explicit ReportRepository(Database &work) : m_db(work) {}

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
    /// 15), both rounded to three decimals by the engine; the requisites and
    /// the rows.
    ReportCheckFacts checkFacts(int orgId, int yearId);

    /// Every organisation, in the order of creation.
    std::vector<ReportOrgKey> organisations();

    /// The years of \a orgId, earliest first.
    std::vector<std::pair<int, int>> years(int orgId);

private:
    Database &m_db;
};

} // namespace norva
