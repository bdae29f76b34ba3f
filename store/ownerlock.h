#pragma once

#include <QVariant>

namespace norva {

class Database;

/// Rows are written under their owner only while it exists: each of these
/// locks the owner's row until the running transaction ends, so a deletion
/// of the owner on another workstation cannot slip in between and leave the
/// new rows without it (that deletion meets the lock as a conflict instead).
/// Both throw DbError of kind Conflict, in the user's words, when the owner
/// is gone.

/// Locks organisation \a orgId.
void lockOrganisation(Database &db, const QVariant &orgId);
/// Locks year record \a yearId.
void lockYear(Database &db, const QVariant &yearId);

} // namespace norva
