#pragma once

#include "common/workcontext.h"

class QObject;

namespace norva {

/// Warns "Не выбрана организация." and returns false when none is current.
bool requireOrg(const WorkContext &ctx, QObject *owner);
/// Warns "Не выбран год отчетности." and returns false when none is current.
bool requireYear(const WorkContext &ctx, QObject *owner);
/// requireOrg, then requireYear.
bool requireOrgAndYear(const WorkContext &ctx, QObject *owner);

} // namespace norva
