#pragma once

#include <QDate>
#include <QString>

namespace norva {

/// Row counts of a finished build.
struct ServiceBuildResult
{
    int fkko = 0;
    int okato = 0;
    int okogu = 0;
    QString sprVersion;
};

/// Builds the service database "2TP_SERVICE.FDB" from the catalogue folder
/// (fkko.tsv, okato.tsv with the regions, okato-cities.tsv with their towns,
/// okogu.tsv, README.md; UTF-8, tab-separated, one header line, no quoting)
/// and the schema script. OKATO may come instead, whole, from the official
/// Rosstat file (RosstatOkatoReader); the two OKATO files are not read then.
class ServiceBuilder
{
public:
    /// Fourth part of SPR_VERSION: the edition of the catalogues of one date.
    static constexpr int kCatalogEdition = 1;

    ServiceBuilder(const QString &scriptPath, const QString &catalogDir);

    /// Takes OKATO from the Rosstat file instead of okato.tsv and okato-cities.tsv.
    void setRosstatOkato(const QString &path) { m_rosstatOkato = path; }
    /// Overrides SPR_VERSION, otherwise derived from the FKKO date in README.md.
    void setSprVersion(const QString &version) { m_sprVersion = version; }

    /// SPR_VERSION the build writes. Throws CatalogError.
    QString sprVersion() const;

    /// Reads every catalogue, then builds the database into a temporary file
    /// beside outputPath, switches it to read-only mode and renames it over
    /// outputPath. Throws CatalogError or DbError; on failure no file is left
    /// behind and an existing outputPath is untouched.
    ServiceBuildResult build(const QString &outputPath) const;

    /// "2026.3.25.1" for 2026-03-25.
    static QString versionForDate(const QDate &date);

private:
    QString m_scriptPath;
    QString m_catalogDir;
    QString m_rosstatOkato;
    QString m_sprVersion;
};

} // namespace norva
