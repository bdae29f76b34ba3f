#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

#include <functional>

namespace norva {

/// Reads fkko.tsv: columns code, name. A code is 11 digits, blanks between
/// them allowed; its last digit is the danger class.
class FkkoReader
{
public:
    /// Hands each entry to \a sink as it is read; throws CatalogError naming
    /// the file and line of the first fault (the entries before it are given).
    static void read(const QString &path, const std::function<void(const FkkoEntry &)> &sink);
    /// Every entry of the file.
    static QVector<FkkoEntry> read(const QString &path);
};

} // namespace norva
