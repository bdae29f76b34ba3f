/*
 * Sets up a table view as a display-only list with whole-row single selection.
 */
#include "widgets/readonlygrid.h"

#include <QHeaderView>
#include <QTableView>

namespace norva {

void setupReadOnlyGrid(QTableView *grid, QAbstractItemModel *model)
{
    // Without a model the grid keeps the one it already has.
    if (model)
        grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

} // namespace norva
