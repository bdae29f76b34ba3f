#pragma once

namespace norva {

/// How a waste grid is laid out: footer rows of totals, data grouping and
/// the number of leading columns that stay fixed while scrolling sideways.
struct GridOptions
{
    int footerRows = 6;
    bool grouping = true;
    int frozenColumns = 6;
};

} // namespace norva
