#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

#include <functional>

namespace norva {

/// Reads the FKKO register as the authority publishes it: a CSV export
/// (UTF-8 or Windows-1251, found from the bytes; fields separated by ";",
/// "," or tabs, found from the heading line; fields optionally in double
/// quotes) or an XLSX workbook (its first sheet). The code and name columns
/// are found by their headings ("Код …", "Наименование …"); rows above the
/// heading row are skipped. Codes are 11 digits with or without blanks.
class FkkoRegisterReader
{
public:
    /// Hands each entry to \a sink as it is read; \a progress hears the share
    /// read (0 … 1). Throws CatalogError naming the file and the line (the
    /// sheet's row) of the first fault.
    static void read(const QString &path, const std::function<void(const FkkoEntry &)> &sink,
                     const std::function<void(double)> &progress = {});
    /// Every entry of the file.
    static QVector<FkkoEntry> read(const QString &path);
};

} // namespace norva
