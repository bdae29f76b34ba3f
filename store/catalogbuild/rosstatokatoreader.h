#pragma once

#include "store/catalogbuild/catalogentries.h"

#include <QVector>

namespace norva {

/// Reads the official Rosstat OKATO file (Windows-1251, semicolon-separated):
/// columns Ter;Kod1;Kod2;Kod3;Razdel;Name1;Centrum;NomDescr;NomAkt;Status;
/// DateUtv;DateVved, fields optionally in double quotes, an optional header
/// line.
class RosstatOkatoReader
{
public:
    /// Throws CatalogError naming the file and line of the first fault.
    static QVector<OkatoEntry> read(const QString &path);

    /// Level of an 11-digit OKATO code (2 … 7), 0 for a malformed code.
    static int okatoType(const QString &code);
};

} // namespace norva
