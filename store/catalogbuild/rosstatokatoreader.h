#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

#include <functional>

namespace norva {

/// Reads the official Rosstat OKATO file (Windows-1251, semicolon-separated):
/// columns Ter;Kod1;Kod2;Kod3;Razdel;Name1;Centrum;NomDescr;NomAkt;Status;
/// DateUtv;DateVved, fields optionally in double quotes, an optional header
/// line.
class RosstatOkatoReader
{
public:
    /// Hands each entry to \a sink as it is read; throws CatalogError naming
    /// the file and line of the first fault (the entries before it are given).
    /// \a progress, when given, hears the share of the file read (0 … 1)
    /// after each entry.
    static void read(const QString &path, const std::function<void(const OkatoEntry &)> &sink,
                     const std::function<void(double)> &progress = {});
    /// Every entry of the file.
    static QVector<OkatoEntry> read(const QString &path);

    /// Level of an 11-digit OKATO code (2 … 7), 0 for a malformed code.
    static int okatoType(const QString &code);
};

} // namespace norva
