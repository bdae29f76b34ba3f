#pragma once

#include "store/catalogbuild/catalogerror.h"

#include <QDate>
#include <QString>

#include <functional>

namespace norva {

/// Row counts of a finished build.
struct ServiceBuildResult
{
    int fkko = 0;
    int okato = 0;
    int okogu = 0;
    QString sprVersion;
};

/// The build was stopped by its progress callback; nothing is left behind.
class BuildCancelled : public CatalogError
{
public:
    BuildCancelled() : CatalogError(QStringLiteral("Сборка справочников прервана.")) {}
};

/// Builds the service database "2TP_SERVICE.FDB" from the catalogue folder
/// (fkko.tsv, okato.tsv with the regions, okato-cities.tsv with their towns,
/// okogu.tsv, README.md; UTF-8, tab-separated, one header line, no quoting)
/// and the schema script. Each catalogue may come instead from a file of its
/// own (OKATO whole from the official Rosstat file, FKKO from the register as
/// published, OKOGU in the okogu.tsv format), and the catalogues without one
/// from an existing service database instead of the folder. Files are read
/// as streams: each entry goes into the database as it is read.
class ServiceBuilder
{
public:
    /// Fourth part of SPR_VERSION: the edition of the catalogues of one date.
    static constexpr int kCatalogEdition = 1;

    /// The service database's schema script compiled into the builder.
    static QString builtInScript() { return QStringLiteral(":/db/service.sql"); }

    /// \a catalogDir may be empty when a base database is set.
    ServiceBuilder(const QString &scriptPath, const QString &catalogDir);

    /// Takes OKATO from the Rosstat file instead of okato.tsv and okato-cities.tsv.
    void setRosstatOkato(const QString &path) { m_rosstatOkato = path; }
    /// Takes FKKO from the register as published (CSV or XLSX, FkkoRegisterReader).
    void setFkkoRegister(const QString &path) { m_fkkoRegister = path; }
    /// Takes OKOGU from a file in the okogu.tsv format.
    void setOkoguFile(const QString &path) { m_okoguFile = path; }
    /// Catalogues without a file of their own are copied from this service
    /// database instead of read from the catalogue folder.
    void setBaseDatabase(const QString &path) { m_baseDatabase = path; }
    /// Overrides SPR_VERSION, otherwise derived from the FKKO date in README.md.
    void setSprVersion(const QString &version) { m_sprVersion = version; }
    /// Called now and then with the share done, 0 … 100; returning false
    /// stops the build with BuildCancelled.
    void setProgress(std::function<bool(int)> progress) { m_progress = std::move(progress); }

    /// SPR_VERSION the build writes. Throws CatalogError.
    QString sprVersion() const;

    /// Builds the database into a temporary file beside outputPath, switches
    /// it to read-only mode and renames it over outputPath. Throws
    /// CatalogError, BuildCancelled or DbError; on failure no file is left
    /// behind and an existing outputPath is untouched.
    ServiceBuildResult build(const QString &outputPath) const;

    /// "2026.3.25.1" for 2026-03-25.
    static QString versionForDate(const QDate &date);

private:
    QString m_scriptPath;
    QString m_catalogDir;
    QString m_rosstatOkato;
    QString m_fkkoRegister;
    QString m_okoguFile;
    QString m_baseDatabase;
    QString m_sprVersion;
    std::function<bool(int)> m_progress;
};

} // namespace norva
