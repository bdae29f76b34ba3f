#pragma once

class QAbstractItemModel;
class QTableView;

namespace norva {

/// A grid that only shows rows: whole-row single selection, no editing, no
/// word wrap, no row numbers, the last column stretched. Sets \a model when given.
void setupReadOnlyGrid(QTableView *grid, QAbstractItemModel *model = nullptr);

} // namespace norva
