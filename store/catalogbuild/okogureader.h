#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

namespace norva {

/// Reads okogu.tsv: columns section, code (7 digits), name, short_name,
/// caption.
class OkoguReader
{
public:
    /// Throws CatalogError naming the file and line of the first fault.
    static QVector<OkoguEntry> read(const QString &path);
};

} // namespace norva
