#pragma once

#include <QTableView>

namespace norva {

/// Width of the first \a count columns of \a grid that are shown: the room
/// the fixed leading columns take over a grid or its footer.
inline int frozenWidth(const QTableView *grid, int count)
{
    int width = 0;
    for (int c = 0; c < count; ++c) {
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    }
    return width;
}

} // namespace norva
