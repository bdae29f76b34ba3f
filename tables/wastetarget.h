#pragma once

#include <QString>

namespace norva {

/// A waste table as the catalogue dialogs see it: the place where a chosen
/// waste type lands.
class WasteTarget
{
public:
    virtual ~WasteTarget() = default;

    /// True when the table's year (and quarter) already holds a row with \a fkko.
    virtual bool hasWaste(const QString &fkko) = 0;
    /// Adds a row for the waste with zero typed amounts and saves it.
    virtual void addWaste(const QString &name, const QString &fkko, int dangerClass) = 0;
    /// Gives the current row this waste type (starting a row on an empty
    /// table) and saves it.
    virtual void replaceWaste(const QString &name, const QString &fkko, int dangerClass) = 0;
    /// True for the quarterly table (the dialogs differ in a few details).
    virtual bool isQuarterly() const { return false; }
};

} // namespace norva
