#pragma once

#include "orgs/core/orgrequisites.h"

#include <QVariant>
#include <optional>

class QSqlRecord;

namespace norva {

class Database;

/// The organisations of the work database (ORGANIZATIONS and the rows that
/// hang on them).
class OrgRepository
{
public:
    explicit OrgRepository(Database &db) : m_db(db) {}

    /// Adds an organisation named \a name; returns its id (also when others share the name).
    QVariant add(const QString &name);

    /// The stored requisites of \a orgId; none when there is no such row.
    std::optional<OrgRequisites> requisites(int orgId);
    /// Writes every requisite; the registration date only when one was chosen.
    /// With \a asRead (the requisites as shown for editing) only while the
    /// stored row still holds them. Throws rowChangedError() when another
    /// workstation changed or deleted the organisation meanwhile.
    void updateRequisites(int orgId, const OrgRequisites &r, const std::optional<OrgRequisites> &asRead = std::nullopt);

    /// Deletes the organisation with its years, annual and quarterly rows and
    /// disposal objects, as one transaction. Own wastes stay.
    void remove(const QVariant &orgId);

private:
    Database &m_db;
};

/// The requisites of an ORGANIZATIONS row; NULL texts read as empty, a NULL
/// ORG_SCALE as 0, a NULL REG_DATE as a null date.
OrgRequisites orgRequisitesFromRecord(const QSqlRecord &record);

/// ADDJ_INDEX for \a text: NULL when blank, else the integer (0 when it does not convert).
QVariant indexParam(const QString &text);

} // namespace norva
