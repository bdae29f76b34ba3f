#pragma once

#include "report/core/packetreader.h"

#include <optional>
#include <stdexcept>

namespace norva {

class Database;

/// Where a packet would go: the organisation with its INN and KPP and its
/// year, when they exist, and how many annual rows that year holds.
struct PacketPlace
{
    std::optional<int> orgId;
    std::optional<int> yearId;
    int annualRows = 0;
};

/// What importing a packet did.
struct PacketImportResult
{
    int orgId = 0;
    int yearId = 0;
    bool orgCreated = false;
    bool yearCreated = false;
    int rows = 0;              ///< annual rows written
    int replacedRows = 0;      ///< annual rows the packet's facts replaced
};

/// The year already has annual rows and replacing them was not allowed.
class AnnualTableNotEmpty : public std::runtime_error
{
public:
    explicit AnnualTableNotEmpty(int rows) : std::runtime_error("annual table not empty"), m_rows(rows) {}
    int rows() const { return m_rows; }

private:
    int m_rows;
};

/// Brings a packet read back into the work database.
class PacketImportRepository
{
public:
    explicit PacketImportRepository(Database &work) : m_db(work) {}

    /// The organisation by INN and KPP (an empty KPP matches a missing one;
    /// the earliest when several match) and its year \a year.
    PacketPlace place(const QString &inn, const QString &kpp, int year);

    /// In one transaction: finds or creates the organisation (with the
    /// packet's requisites) and the year, fills the year's requisites that
    /// are empty (\a officeShortName for the office), and replaces the
    /// year's annual rows by the packet's facts. Throws AnnualTableNotEmpty
    /// when the year has rows and \a replace is false, DbError when the
    /// engine refuses; either way nothing is changed.
    PacketImportResult import(const ReadPacket &packet, const QString &officeShortName, bool replace);

private:
    int createOrganisation(const ReadPacket &packet);
    int createYear(int orgId, int year);
    void fillEmptyYearRequisites(int yearId, const ReadPacket &packet, const QString &officeShortName);
    void writeFacts(int orgId, int yearId, const std::vector<WasteRow> &facts);

    Database &m_db;
};

} // namespace norva
