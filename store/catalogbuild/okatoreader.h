#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

#include <functional>

namespace norva {

/// Reads okato.tsv: columns code, name, type, place; every entry is of
/// section 1.
class OkatoReader
{
public:
    /// Hands each entry to \a sink as it is read; throws CatalogError naming
    /// the file and line of the first fault (the entries before it are given).
    static void read(const QString &path, const std::function<void(const OkatoEntry &)> &sink);
    /// Every entry of the file.
    static QVector<OkatoEntry> read(const QString &path);
};

} // namespace norva
