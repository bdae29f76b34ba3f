/*
 * Guards that check the WorkContext for a current organisation and year, and warn over the owner
 * window about whichever is missing.
 */
#include "common/contextchecks.h"

#include "common/messages.h"

namespace norva {

bool requireOrg(const WorkContext &ctx, QObject *owner)
{
    if (ctx.hasOrg())
        return true;
    showWarning(QStringLiteral("Не выбрана организация."), owner);
    return false;
}

bool requireYear(const WorkContext &ctx, QObject *owner)
{
    if (ctx.hasYear())
        return true;
    showWarning(QStringLiteral("Не выбран год отчетности."), owner);
    return false;
}

bool requireOrgAndYear(const WorkContext &ctx, QObject *owner)
{
    // This short-circuits, so with no organisation only the organisation warning appears.
    return requireOrg(ctx, owner) && requireYear(ctx, owner);
}

} // namespace norva
