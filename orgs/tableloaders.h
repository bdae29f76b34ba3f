#pragma once

namespace norva {

/// The waste tables as the year commands see them; the grids implement it.
class TableLoaders
{
public:
    virtual ~TableLoaders() = default;
    /// Loads the annual table of the current year record.
    virtual void loadTable2TP() {}
    /// Loads the quarterly table of the current year record and quarter.
    virtual void loadTable2TPQ() {}
    /// Closes every dataset behind the waste tables.
    virtual void closeTables() {}
};

} // namespace norva
