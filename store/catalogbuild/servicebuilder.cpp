/*
 * Builds a catalogue database into a temporary "<output>.building" file and renames it over the
 * output only after every step has worked. The schema comes from the SQL script. FKKO, OKATO and
 * OKOGU rows come, in that order and in one transaction, from an explicitly given source file,
 * else from a base database, else from the TSV files of the catalogue folder. The version string
 * is stored in SERVICE_TABLE. Progress is split into 0–15, 15–90, 90–98 and 98–100. Any exception
 * removes the temporary file before it propagates.
 */
#include "store/catalogbuild/servicebuilder.h"

#include "store/catalogbuild/catalogfile.h"
#include "store/catalogbuild/catalogreadme.h"
#include "store/catalogbuild/fkkoreader.h"
#include "store/catalogbuild/fkkoregisterreader.h"
#include "store/catalogbuild/okatoreader.h"
#include "store/catalogbuild/okogureader.h"
#include "store/catalogbuild/rosstatokatoreader.h"
#include "store/database.h"
#include "store/dbscript.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace norva {

namespace {

/// Runs a prepared insert with the given values; engine errors name the
/// source line.
void insertRow(Statement &insert, const QVariantList &values, const QString &source, int line)
{
    // Wrapping rewrites a database error so that it names the source file and line that supplied
    // the row.
    try {
        insert.run(values);
    } catch (const DbError &e) {
        throw DbError(catalogfile::lineError(source, line, e.message()));
    }
}

void removeFile(const QString &path)
{
    std::error_code ignored;
    // Errors are ignored, so removing a file that does not exist is harmless.
    std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

/// Puts what the system holds of the file on the disk.
void flushFile(const QString &path)
{
    // A file that cannot be opened is skipped without error; a failed fsync is not reported.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString uniqueConnectionName()
{
    // Each connection needs its own name, and the atomic counter keeps names distinct even across
    // threads.
    static std::atomic<int> counter{0};
    return QStringLiteral("catalog-build-%1").arg(++counter);
}

/// Reports the build's progress: each stage has its share of 0 … 100.
class Progress
{
public:
    explicit Progress(const std::function<bool(int)> &callback) : m_callback(callback) {}
    // Reports the stage's start at once, so the callback also gets a chance to cancel when each
    // stage begins.
    void stage(int from, int to)
    {
        m_from = from;
        m_to = to;
        report(0.0);
    }
    /// \a done is the stage's share done, 0 … 1; passed on every few hundred rows.
    void step(double done)
    {
        // The counter runs across stages, so the first report of a stage may come sooner than
        // after 512 rows.
        if (m_callback && ++m_rows % 512 == 0)
            report(done);
    }
    void report(double done)
    {
        // The share maps linearly onto the stage: in stage(15, 90), done = 0.5 gives 15 + int(75 ×
        // 0.5) = 52. A callback that returns false cancels the build by throwing BuildCancelled.
        if (m_callback && !m_callback(m_from + int((m_to - m_from) * qBound(0.0, done, 1.0))))
            throw BuildCancelled();
    }

private:
    // A reference to the builder's callback, which lives as long as build().
    const std::function<bool(int)> &m_callback;
    int m_from = 0;
    int m_to = 0;
    qint64 m_rows = 0;
};

} // namespace

ServiceBuilder::ServiceBuilder(const QString &scriptPath, const QString &catalogDir)
    : m_scriptPath(scriptPath), m_catalogDir(catalogDir)
{
}

QString ServiceBuilder::versionForDate(const QDate &date)
{
    // Month and day are written without leading zeros, followed by the catalogue edition.
    return QStringLiteral("%1.%2.%3.%4").arg(date.year()).arg(date.month()).arg(date.day()).arg(kCatalogEdition);
}

QString ServiceBuilder::sprVersion() const
{
    // An explicitly set version wins, and README.md is then not read.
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
    ServiceBuildResult result;
    result.sprVersion = sprVersion();
    // A base database supplies FKKO and OKATO only where no explicit source file is set; OKOGU
    // follows the same rule with m_okoguFile.
    const bool fromBase = !m_baseDatabase.isEmpty();
    const QString fkkoPath = !m_fkkoRegister.isEmpty() ? m_fkkoRegister : m_catalogDir + QStringLiteral("/fkko.tsv");
    const QString okatoPath = !m_rosstatOkato.isEmpty() ? m_rosstatOkato : m_catalogDir + QStringLiteral("/okato.tsv");
    // The towns file is used only when OKATO comes from the folder's okato.tsv.
    const QString citiesPath = m_catalogDir + QStringLiteral("/okato-cities.tsv");
    const QString okoguPath = !m_okoguFile.isEmpty() ? m_okoguFile : m_catalogDir + QStringLiteral("/okogu.tsv");
    Progress progress(m_progress);

    const QString temporary = outputPath + QStringLiteral(".building");
    // Clearing the file first lets createDatabaseFile start from nothing.
    removeFile(temporary); // left over from an interrupted build
    try {
        QFile script(m_scriptPath);
        if (!script.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Не удалось прочитать файл сценария %1: %2")
                              .arg(m_scriptPath, script.errorString()));
        const QStringList statements = splitSqlScript(QString::fromUtf8(script.readAll()));
        createDatabaseFile(temporary);
        // Forced writes stay off during the load; flushFile puts the data on disk before the
        // rename.
        setForcedWrites(QFileInfo(temporary).absoluteFilePath(), false);
        {
            Database db(uniqueConnectionName());
            db.open(QFileInfo(temporary).absoluteFilePath());
            runScript(db, statements);
            // When fromBase is false, this connection is never opened and baseCount is never
            // called.
            Database base(uniqueConnectionName());
            if (fromBase)
                base.open(QFileInfo(m_baseDatabase).absoluteFilePath());
            auto baseCount = [&](const QString &table) {
                // A minimum of 1 keeps the share finite when a base table is empty.
                return qMax(base.scalar(QStringLiteral("select count(*) from ") + table).toInt(), 1);
            };

            // The secondary indexes of OKATO are built once after the load
            // rather than kept up row by row.
            QStringList okatoIndexes;
            {
                // Lists the active OKATO indexes that back no constraint; only these are switched
                // off for the load.
                QSqlQuery q = db.exec(QStringLiteral(
                    "select trim(RDB$INDEX_NAME) from RDB$INDICES where RDB$RELATION_NAME = 'OKATO' "
                    "and RDB$INDEX_NAME not in (select RDB$INDEX_NAME from RDB$RELATION_CONSTRAINTS "
                    "where RDB$INDEX_NAME is not null) and coalesce(RDB$INDEX_INACTIVE, 0) = 0"));
                while (q.next())
                    okatoIndexes << q.value(0).toString();
            }
            for (const QString &index : okatoIndexes)
                db.exec(QStringLiteral("alter index %1 inactive").arg(index));

            // All three tables and the version row are loaded in this one transaction.
            Transaction tr(db);
            {
                // FKKO
                progress.stage(0, 15);
                // IDs run from 1 in reading order, so the last id is also the row count reported
                // in result.fkko.
                int id = 0;
                Statement insertFkko(db, QStringLiteral(
                    "insert into DirGarbage (ID_DIRGARBAGE, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, ?)"));
                auto putFkko = [&](const FkkoEntry &e) {
                    insertRow(insertFkko, {++id, e.fkko, e.name, e.classDanger}, fkkoPath, e.line);
                };
                if (!m_fkkoRegister.isEmpty()) {
                    FkkoRegisterReader::read(fkkoPath, putFkko, [&](double done) { progress.step(done); });
                } else if (fromBase) {
                    const int total = baseCount(QStringLiteral("DirGarbage"));
                    QSqlQuery q = base.exec(QStringLiteral(
                        "select FKKO, NAME, CLASS_DANGER from DirGarbage order by ID_DIRGARBAGE"));
                    while (q.next()) {
                        ++id;
                        // Rows copied from the base use run() directly, so their errors name no
                        // source line.
                        insertFkko.run({id, q.value(0), q.value(1), q.value(2)});
                        progress.step(double(id) / total);
                    }
                } else {
                    FkkoReader::read(fkkoPath, putFkko);
                }
                result.fkko = id;

                // OKATO
                progress.stage(15, 90);
                Statement okatoRows(db, QStringLiteral(
                    "insert into OKATO (CODE, RAZDEL, NAME, TYPE, PLACE) values (?, ?, ?, ?, ?)"));
                int okato = 0;
                if (!m_rosstatOkato.isEmpty()) {
                    // The official file holds the towns already.
                    RosstatOkatoReader::read(
                        okatoPath,
                        [&](const OkatoEntry &e) {
                            insertRow(okatoRows, {e.code, e.razdel, e.name, e.type, e.place}, okatoPath, e.line);
                            ++okato;
                        },
                        [&](double done) { progress.step(done); });
                } else if (fromBase) {
                    const int total = baseCount(QStringLiteral("OKATO"));
                    QSqlQuery q = base.exec(QStringLiteral("select CODE, RAZDEL, NAME, TYPE, PLACE from OKATO"));
                    while (q.next()) {
                        okatoRows.run({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
                        ++okato;
                        progress.step(double(okato) / total);
                    }
                } else {
                    // The regions of okato.tsv, then their towns from okato-cities.tsv.
                    QHash<QString, int> regionLines;
                    OkatoReader::read(okatoPath, [&](const OkatoEntry &e) {
                        insertRow(okatoRows, {e.code, e.razdel, e.name, e.type, e.place}, okatoPath, e.line);
                        // Remembering each region's line lets a clashing town name the okato.tsv
                        // line it repeats.
                        regionLines.insert(e.code, e.line);
                        ++okato;
                    });
                    OkatoReader::read(citiesPath, [&](const OkatoEntry &e) {
                        // A town with a code already in okato.tsv is rejected; duplicates within
                        // okato-cities.tsv itself are caught by that file's own reader.
                        if (regionLines.contains(e.code))
                            throw CatalogError(catalogfile::lineError(
                                citiesPath, e.line,
                                QStringLiteral("код ОКАТО «%1» уже есть в файле «okato.tsv» (строка %2).")
                                    .arg(e.code)
                                    .arg(regionLines.value(e.code))));
                        insertRow(okatoRows, {e.code, e.razdel, e.name, e.type, e.place}, citiesPath, e.line);
                        ++okato;
                    });
                }
                result.okato = okato;

                // OKOGU
                progress.stage(90, 98);
                Statement okoguRows(db, QStringLiteral(
                    "insert into OKOGU (\"_ID_OKOGU\", SECTION, POSITIONCODE, NAME, SHORTNAME, CAPTION) "
                    "values (?, ?, ?, ?, ?, ?)"));
                // OKOGU IDs start again from 1.
                id = 0;
                // OKOGU reports no row progress, only the start of its stage.
                if (fromBase && m_okoguFile.isEmpty()) {
                    QSqlQuery q = base.exec(QStringLiteral(
                        "select SECTION, POSITIONCODE, NAME, SHORTNAME, CAPTION from OKOGU order by \"_ID_OKOGU\""));
                    while (q.next())
                        okoguRows.run({++id, q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
                } else {
                    OkoguReader::read(okoguPath, [&](const OkoguEntry &e) {
                        insertRow(okoguRows, {++id, e.section, e.code, e.name, e.shortName, e.caption}, okoguPath,
                                  e.line);
                    });
                }
                result.okogu = id;
            } // the statements are released before the connection closes

            // Leaves exactly one version row, whatever the script inserted.
            db.exec(QStringLiteral("delete from SERVICE_TABLE"));
            db.exec(QStringLiteral("insert into SERVICE_TABLE (SPR_VERSION) values (?)"), {result.sprVersion});
            tr.commit();
            // The indexes are rebuilt only after the commit, over the full OKATO table.
            for (const QString &index : okatoIndexes)
                db.exec(QStringLiteral("alter index %1 active").arg(index));
            db.close();
        }
        progress.stage(98, 100);
        // The file becomes read-only and is flushed only after the connection is closed.
        setDatabaseReadOnly(temporary);
        flushFile(temporary);

        // POSIX rename replaces the old file in one step.
        std::error_code error;
        // Before this step, outputPath is untouched, so a failure anywhere earlier leaves the old
        // catalogue in place.
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                                std::filesystem::path(QFile::encodeName(outputPath).toStdString()), error);
        if (error)
            throw DbError(QStringLiteral("Не удалось переименовать «%1» в «%2»: %3")
                              .arg(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(outputPath),
                                   QString::fromLocal8Bit(error.message().c_str())));
    } catch (...) {
        // Any failure, including cancellation, removes the partial file and rethrows the same
        // exception.
        removeFile(temporary);
        throw;
    }
    if (m_progress)
        m_progress(100);
    return result;
}

} // namespace norva
