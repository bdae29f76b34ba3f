#pragma once

#include "tables/core/wasterow.h"

class QSqlRecord;

namespace norva {

/// A row of "2TP" or "2TP_QUARTERS" as read by "select *": every field the
/// record holds, NULL kept as none; fields of no WasteRow member are ignored.
WasteRow wasteRowFromRecord(const QSqlRecord &record);

} // namespace norva
