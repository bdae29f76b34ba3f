#pragma once

#include "orgs/core/yearrequisites.h"

#include <QVariant>
#include <optional>

class QSqlRecord;

namespace norva {

class Database;
class KeyedListModel;

/// The reporting years of the work database (YEARS and the rows that hang on them).
class YearRepository
{
public:
    explicit YearRepository(Database &db) : m_db(db) {}

    /// Opens \a years over the years of \a orgId, earliest first.
    void openList(KeyedListModel &years, int orgId);

    /// True when \a orgId already has the year \a year.
    bool exists(int orgId, int year);
    /// Adds \a year to \a orgId, with the organisation's requisites copied into
    /// it when \a copyRequisites, as one transaction. Returns the new id.
    QVariant add(int orgId, int year, bool copyRequisites);
    /// Deletes the year with its annual and quarterly rows and disposal
    /// objects, as one transaction.
    void remove(const QVariant &yearId);

    /// The stored requisites of \a yearId; none when there is no such row.
    std::optional<YearRequisites> requisites(int yearId);
    /// Writes every requisite; the filling date only when one was chosen.
    /// With \a asRead (the requisites as shown for editing) only while the
    /// stored row still holds them. Throws rowChangedError() when another
    /// workstation changed or deleted the year meanwhile.
    void updateRequisites(int yearId, const YearRequisites &r,
                          const std::optional<YearRequisites> &asRead = std::nullopt);
    /// Writes the three burial-object columns of \a yearId.
    void updateBurialObjects(const QVariant &yearId, const BurialObjects &b);

private:
    Database &m_db;
};

/// The requisites of a YEARS row; NULL texts read as empty.
YearRequisites yearRequisitesFromRecord(const QSqlRecord &record);
/// The burial objects of a YEARS row.
BurialObjects burialObjectsFromRecord(const QSqlRecord &record);

} // namespace norva
