#pragma once

#include <QDate>
#include <QString>

namespace norva {

/// The README of the catalogue folder, whose table gives the date of each file.
class CatalogReadme
{
public:
    /// Date of fkko.tsv from the table in \a readmePath; invalid when the
    /// file or its row is missing.
    static QDate fkkoDate(const QString &readmePath);
};

} // namespace norva
