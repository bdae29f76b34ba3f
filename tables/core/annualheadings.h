#pragma once

#include "tables/core/wasterow.h"

#include <QString>

namespace norva {

/// Heading of \a column in the annual table (grid and printed form), its
/// levels from the top separated by "|"; the last level is the column's
/// letter or graph number.
QString annualColumnHeading(WasteColumn column);

} // namespace norva
