#include "tables/annualtable.h"

#include "common/contextchecks.h"
#include "common/messages.h"

namespace norva {

namespace {
// The grid options count the hidden key columns "_ID_2TP", "ID_ORG" and
// "ID_YEAR", which this grid does not show in front of NAME.
constexpr int kHiddenLeadingColumns = 3;
} // namespace

AnnualTable::AnnualTable(TDM &dm, const WorkContext &ctx, const GridOptions &options, QWidget *parent)
    : WasteTableView(dm, ctx, options, new AnnualTableModel(dm), QStringLiteral("DBGridEh2TP"), kHiddenLeadingColumns, true,
                     parent)
{
}

void AnnualTable::loadTable2TP()
{
    model().open(m_ctx.orgId, m_ctx.yearId);
}

void AnnualTable::closeTables()
{
    model().close();
}

void AnnualTable::clearTable()
{
    if (!requireYear(m_ctx, this))
        return;
    if (!confirm(QStringLiteral("Очистить таблицу за текущий отчетный период?"), this))
        return;
    if (!model().isOpen() || model().yearId() != m_ctx.yearId)
        loadTable2TP();
    model().clearYear();
}

} // namespace norva
