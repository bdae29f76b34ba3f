#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

#include <functional>

namespace norva {

/// Reads okogu.tsv: columns section, code (7 digits), name, short_name,
/// caption.
class OkoguReader
{
public:
    /// Hands each entry to \a sink as it is read; throws CatalogError naming
    /// the file and line of the first fault (the entries before it are given).
    static void read(const QString &path, const std::function<void(const OkoguEntry &)> &sink);
    /// Every entry of the file.
    static QVector<OkoguEntry> read(const QString &path);
};

} // namespace norva
