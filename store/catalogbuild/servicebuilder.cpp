#include "store/catalogbuild/servicebuilder.h"

#include "store/catalogbuild/catalogfile.h"
#include "store/catalogbuild/catalogreadme.h"
#include "store/catalogbuild/fkkoreader.h"
#include "store/catalogbuild/okatoreader.h"
#include "store/catalogbuild/okogureader.h"
#include "store/catalogbuild/rosstatokatoreader.h"
#include "store/database.h"
#include "store/dbscript.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <filesystem>
#include <system_error>

namespace norva {

namespace {

/// Runs a prepared insert with the given values; engine errors name the
/// source line.
void insertRow(Statement &insert, const QVariantList &values, const QString &source, int line)
{
    try {
        insert.run(values);
    } catch (const DbError &e) {
        throw DbError(catalogfile::lineError(source, line, e.message()));
    }
}

void removeFile(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

} // namespace

ServiceBuilder::ServiceBuilder(const QString &scriptPath, const QString &catalogDir)
    : m_scriptPath(scriptPath), m_catalogDir(catalogDir)
{
}

QString ServiceBuilder::versionForDate(const QDate &date)
{
    return QStringLiteral("%1.%2.%3.%4").arg(date.year()).arg(date.month()).arg(date.day()).arg(kCatalogEdition);
}

QString ServiceBuilder::sprVersion() const
{
    if (!m_sprVersion.isEmpty())
        return m_sprVersion;
    const QString readme = m_catalogDir + QStringLiteral("/README.md");
    const QDate date = CatalogReadme::fkkoDate(readme);
    if (!date.isValid())
        throw CatalogError(QStringLiteral("В файле «%1» не найдена дата каталога fkko.tsv (строка таблицы "
                                          "с датой ГГГГ-ММ-ДД).")
                               .arg(QDir::toNativeSeparators(readme)));
    return versionForDate(date);
}

ServiceBuildResult ServiceBuilder::build(const QString &outputPath) const
{
    // Everything is read and checked before a file is created.
    const QString fkkoPath = m_catalogDir + QStringLiteral("/fkko.tsv");
    const QString okatoPath = m_rosstatOkato.isEmpty() ? m_catalogDir + QStringLiteral("/okato.tsv") : m_rosstatOkato;
    const QString citiesPath = m_catalogDir + QStringLiteral("/okato-cities.tsv");
    const QString okoguPath = m_catalogDir + QStringLiteral("/okogu.tsv");
    const QVector<FkkoEntry> fkko = FkkoReader::read(fkkoPath);
    const QVector<OkatoEntry> okato =
        m_rosstatOkato.isEmpty() ? OkatoReader::read(okatoPath) : RosstatOkatoReader::read(okatoPath);
    // The official file holds the towns already; the regions of okato.tsv get theirs here.
    const QVector<OkatoEntry> cities = m_rosstatOkato.isEmpty() ? OkatoReader::read(citiesPath) : QVector<OkatoEntry>();
    {
        QHash<QString, int> regionLines;
        for (const OkatoEntry &e : okato)
            regionLines.insert(e.code, e.line);
        for (const OkatoEntry &e : cities) {
            if (regionLines.contains(e.code))
                throw CatalogError(catalogfile::lineError(
                    citiesPath, e.line,
                    QStringLiteral("код ОКАТО «%1» уже есть в файле «okato.tsv» (строка %2).")
                        .arg(e.code)
                        .arg(regionLines.value(e.code))));
        }
    }
    const QVector<OkoguEntry> okogu = OkoguReader::read(okoguPath);
    ServiceBuildResult result;
    result.sprVersion = sprVersion();

    const QString temporary = outputPath + QStringLiteral(".building");
    removeFile(temporary); // left over from an interrupted build
    createDatabaseFromScript(temporary, m_scriptPath, [&](Database &db) {
        Transaction tr(db);
        {
            int id = 0;
            Statement insertFkko(db, QStringLiteral(
                "insert into DirGarbage (ID_DIRGARBAGE, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, ?)"));
            for (const FkkoEntry &e : fkko)
                insertRow(insertFkko, {++id, e.fkko, e.name, e.classDanger}, fkkoPath, e.line);

            Statement okatoRows(db, QStringLiteral(
                "insert into OKATO (CODE, RAZDEL, NAME, TYPE, PLACE) values (?, ?, ?, ?, ?)"));
            for (const OkatoEntry &e : okato)
                insertRow(okatoRows, {e.code, e.razdel, e.name, e.type, e.place}, okatoPath, e.line);
            for (const OkatoEntry &e : cities)
                insertRow(okatoRows, {e.code, e.razdel, e.name, e.type, e.place}, citiesPath, e.line);

            Statement okoguRows(db, QStringLiteral(
                "insert into OKOGU (\"_ID_OKOGU\", SECTION, POSITIONCODE, NAME, SHORTNAME, CAPTION) "
                "values (?, ?, ?, ?, ?, ?)"));
            id = 0;
            for (const OkoguEntry &e : okogu)
                insertRow(okoguRows, {++id, e.section, e.code, e.name, e.shortName, e.caption}, okoguPath, e.line);
        } // the statements are released before the connection closes

        db.exec(QStringLiteral("delete from SERVICE_TABLE"));
        db.exec(QStringLiteral("insert into SERVICE_TABLE (SPR_VERSION) values (?)"), {result.sprVersion});
        tr.commit();
    });

    try {
        setDatabaseReadOnly(temporary);

        // POSIX rename replaces the old file in one step.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                                std::filesystem::path(QFile::encodeName(outputPath).toStdString()), error);
        if (error)
            throw DbError(QStringLiteral("Не удалось переименовать «%1» в «%2»: %3")
                              .arg(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(outputPath),
                                   QString::fromLocal8Bit(error.message().c_str())));
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    result.fkko = fkko.size();
    result.okato = okato.size() + cities.size();
    result.okogu = okogu.size();
    return result;
}

} // namespace norva
