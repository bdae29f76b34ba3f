#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <stdexcept>

namespace norva {

/// A catalogue file is missing or malformed. The message names the file and,
/// where it applies, the line.
class CatalogError : public std::runtime_error
{
public:
    explicit CatalogError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// One entry of the waste catalogue as stored in DirGarbage.
struct FkkoEntry
{
    QString fkko;        ///< the 11 digits, no blanks
    QString name;
    QString classDanger; ///< last digit of the code; "0" marks a heading
    int line = 0;        ///< line in the source file
};

/// One entry of the territory classifier as stored in OKATO.
struct OkatoEntry
{
    QString code;        ///< 11 digits
    QString name;
    int type = 0;        ///< level: 2 region … 7 rural settlement
    QString place;
    int razdel = 1;      ///< 2 = rural settlements
    int line = 0;
};

/// One entry of the classifier of state authorities as stored in OKOGU.
struct OkoguEntry
{
    int section = 1;
    QString code;        ///< POSITIONCODE, 7 digits
    QString name;
    QString shortName;
    QString caption;
    int line = 0;
};

/// Row counts of a finished build.
struct ServiceBuildResult
{
    int fkko = 0;
    int okato = 0;
    int okogu = 0;
    QString sprVersion;
};

/// Builds the service database "2TP_SERVICE.FDB" from the catalogue folder
/// (fkko.tsv, okato.tsv, okogu.tsv, README.md; UTF-8, tab-separated, one header
/// line, no quoting) and the schema script. OKATO may come instead from the
/// official Rosstat file (Windows-1251, semicolon-separated).
class ServiceBuilder
{
public:
    /// Fourth part of SPR_VERSION: the edition of the catalogues of one date.
    static constexpr int kCatalogEdition = 1;

    ServiceBuilder(const QString &scriptPath, const QString &catalogDir);

    /// Takes OKATO from the Rosstat file instead of okato.tsv.
    void setRosstatOkato(const QString &path) { m_rosstatOkato = path; }
    /// Overrides SPR_VERSION, otherwise derived from the FKKO date in README.md.
    void setSprVersion(const QString &version) { m_sprVersion = version; }

    /// SPR_VERSION the build writes.
    QString sprVersion() const;

    /// Reads every catalogue, then builds the database into a temporary file
    /// beside outputPath, switches it to read-only mode and renames it over
    /// outputPath. Throws CatalogError or DbError; on failure no file is left
    /// behind and an existing outputPath is untouched.
    ServiceBuildResult build(const QString &outputPath) const;

    static QVector<FkkoEntry> readFkko(const QString &path);
    static QVector<OkatoEntry> readOkato(const QString &path);
    static QVector<OkoguEntry> readOkogu(const QString &path);

    /// Reads the Rosstat OKATO file: columns Ter;Kod1;Kod2;Kod3;Razdel;Name1;
    /// Centrum;NomDescr;NomAkt;Status;DateUtv;DateVved, fields optionally in
    /// double quotes, an optional header line.
    static QVector<OkatoEntry> readRosstatOkato(const QString &path);

    /// Level of an 11-digit OKATO code (2 … 7), 0 for a malformed code.
    static int okatoType(const QString &code);

    /// "2026.3.25.1" for 2026-03-25.
    static QString versionForDate(const QDate &date);

    /// Date of fkko.tsv from the table in the catalogue README; invalid when
    /// the file or its row is missing.
    static QDate fkkoDateFromReadme(const QString &readmePath);

private:
    QString m_scriptPath;
    QString m_catalogDir;
    QString m_rosstatOkato;
    QString m_sprVersion;
};

/// Windows-1251 to Unicode; a codec of the platform when there is one,
/// otherwise a built-in table.
QString decodeWindows1251(const QByteArray &bytes);

} // namespace norva
