#pragma once

#include "tables/core/wasterow.h"

class QSqlRecord;

namespace norva {

/// The waste row a record of "2TP" or "2TP_QUARTERS" holds. Fields the record
/// lacks stay null; the key is read from "_ID_2TP" or "_ID_2TPQ".
WasteRow wasteRowFromRecord(const QSqlRecord &record);

} // namespace norva
