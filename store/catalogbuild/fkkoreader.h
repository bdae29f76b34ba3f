#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

namespace norva {

/// Reads fkko.tsv: columns code, name. A code is 11 digits, blanks between
/// them allowed; its last digit is the danger class.
class FkkoReader
{
public:
    /// Throws CatalogError naming the file and line of the first fault.
    static QVector<FkkoEntry> read(const QString &path);
};

} // namespace norva
