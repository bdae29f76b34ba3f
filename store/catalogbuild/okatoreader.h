#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

namespace norva {

/// Reads okato.tsv: columns code, name, type, place; every entry is of
/// section 1.
class OkatoReader
{
public:
    /// Throws CatalogError naming the file and line of the first fault.
    static QVector<OkatoEntry> read(const QString &path);
};

} // namespace norva
