#pragma once

#include "tables/core/disposalobject.h"

#include <QVector>

#include <optional>

namespace norva {

class TDM;

/// The disposal objects of the quarters ("OBJECTSNV") and the quarterly rows
/// that name them. Every method throws DbError when the engine refuses; a
/// change of several statements is one transaction, so a failure leaves the
/// data as it was.
class DisposalObjectRepository
{
public:
    explicit DisposalObjectRepository(TDM &dm);

    /// Objects of year record \a yearId and \a quarter, in the order they were added.
    QVector<DisposalObject> objects(int yearId, int quarter);
    /// Stores \a object (its identifier drawn from GEN_ID_OBJECTSNV) and returns it with that identifier.
    DisposalObject add(DisposalObject object);
    /// Writes the name and flags of stored \a object. With \a asRead (the
    /// object as read) only while the stored row still holds its name and
    /// flags. Throws rowChangedError() when another workstation changed or
    /// deleted the object meanwhile.
    void update(const DisposalObject &object, const std::optional<DisposalObject> &asRead = std::nullopt);
    /// Number of quarterly rows on object \a id.
    int rowsOn(int id);
    /// Deletes object \a id; the rows on it are left without an object (one transaction).
    void remove(int id);
    /// Copies the objects of \a quarter (1–3) to the next quarter of the same
    /// year, names and flags, leaving out names the next quarter already has
    /// (one transaction). Returns the number copied.
    int copyToNextQuarter(int yearId, int quarter);

private:
    TDM &m_dm;
};

} // namespace norva
