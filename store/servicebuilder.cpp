/*
 * Builds a read-only service database of the FKKO, OKATO and OKOGU catalogues. build() first reads
 * and checks every catalogue file, so a bad file fails before any file is created. The catalogues
 * are tab-separated UTF-8 files with a fixed header, or, when a Rosstat OKATO path is set, a
 * semicolon-separated Windows-1251 export. It then creates a temporary database from the script,
 * inserts all rows in one transaction, records the catalogue version in SERVICE_TABLE, marks the
 * file read-only and renames it over the output. Row errors name the file and the source line.
 */
#include "store/servicebuilder.h"

#include "store/database.h"
#include "store/dbscript.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace norva {

namespace {

struct Record
{
    // The 1-based source line where the record starts, counting blank lines, so messages match the
    // line numbering of the file.
    int line = 0;
    QStringList fields;
};

QString fileError(const QString &path, int line, const QString &problem)
{
    return QStringLiteral("Файл «%1», строка %2: %3").arg(QDir::toNativeSeparators(path)).arg(line).arg(problem);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // Existence is checked on its own so that a missing file and an unreadable one give different
    // messages.
    if (!file.exists())
        throw CatalogError(QStringLiteral("Не найден файл каталога «%1».").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

/// Tab-separated text with one header line; fields are taken literally.
QVector<Record> readTsv(const QString &path, const QStringList &header)
{
    const QByteArray bytes = readBytes(path);
    // The whole file is decoded at once, and any invalid byte sequence rejects it. A leading
    // byte-order mark is then dropped so it cannot spoil the header comparison.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        throw CatalogError(QStringLiteral("Файл «%1» не в кодировке UTF-8.").arg(QDir::toNativeSeparators(path)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    const QStringList lines = text.split(QLatin1Char('\n'));
    QVector<Record> records;
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Dropping a trailing carriage return accepts CRLF line ends.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are skipped anywhere, including before the header, but still count in the
        // line numbers i + 1.
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            // The header must equal the expected names exactly, in the same order and case,
            // untrimmed. Fields are likewise kept untrimmed, and each reader trims what it uses.
            if (fields != header)
                throw CatalogError(fileError(path, i + 1,
                                             QStringLiteral("заголовок «%1» не совпадает с ожидаемым «%2».")
                                                 .arg(fields.join(QLatin1Char(' ')), header.join(QLatin1Char(' ')))));
            headerSeen = true;
            continue;
        }
        if (fields.size() != header.size())
            throw CatalogError(fileError(path, i + 1, QStringLiteral("ожидается столбцов: %1, найдено: %2.")
                                                          .arg(header.size())
                                                          .arg(fields.size())));
        records.append({i + 1, fields});
    }
    // Only a file without a header counts as empty. A header with no rows returns an empty list.
    if (!headerSeen)
        throw CatalogError(QStringLiteral("Файл «%1» пуст.").arg(QDir::toNativeSeparators(path)));
    return records;
}

bool allDigits(const QString &s)
{
    // Empty text does not count as digits, so an empty code part is rejected.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

/// Remembers the line of each key and reports the second occurrence.
class DuplicateGuard
{
public:
    explicit DuplicateGuard(const QString &path) : m_path(path) {}
    // key is what is compared and shown is what the message prints, so a normalised code can be
    // reported as written. The first line of each key is kept and named in the message.
    void check(const QString &key, const QString &shown, int line)
    {
        const auto it = m_seen.constFind(key);
        if (it != m_seen.cend())
            throw CatalogError(fileError(m_path, line, QStringLiteral("код «%1» уже встречался в строке %2.")
                                                           .arg(shown)
                                                           .arg(*it)));
        m_seen.insert(key, line);
    }

private:
    QString m_path;
    QHash<QString, int> m_seen;
};

void requireName(const QString &path, int line, const QString &name)
{
    if (name.isEmpty())
        throw CatalogError(fileError(path, line, QStringLiteral("не заполнено наименование.")));
}

/// Semicolon-separated text; a field in double quotes may hold ; and line
/// breaks, "" inside it is one quote.
QVector<Record> readSemicolonCsv(const QString &text)
{
    QVector<Record> records;
    Record current;
    QString field;
    int line = 1;
    int recordLine = 1;
    bool fieldQuoted = false;
    bool anything = false;

    auto endField = [&] {
        // Quoted fields are kept exactly as written; unquoted ones are trimmed.
        current.fields << (fieldQuoted ? field : field.trimmed());
        field.clear();
        fieldQuoted = false;
    };
    auto endRecord = [&] {
        // A record is kept only if something was seen, so a line of spaces gives no record.
        // Otherwise the open field is closed and the record takes recordLine, the line of its
        // first content.
        if (anything) {
            endField();
            current.line = recordLine;
            records.append(current);
        }
        current = Record();
        field.clear();
        fieldQuoted = false;
        anything = false;
    };

    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // A quote opens a quoted field only when the field so far is blank; a quote inside
        // unquoted text stays a literal character. Example: a; "b""c" ;d gives the fields a, b"c
        // and d.
        if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !fieldQuoted) {
            if (!anything)
                recordLine = line;
            anything = true;
            fieldQuoted = true;
            field.clear();
            ++i;
            while (i < n) {
                const QChar q = text.at(i);
                if (q == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A line break inside quotes stays in the field but still advances the line count.
                if (q == QLatin1Char('\n'))
                    ++line;
                field += q;
                ++i;
            }
            // Whatever follows the closing quote up to the separator is dropped.
            while (i < n && text.at(i) != QLatin1Char(';') && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!anything)
                recordLine = line;
            anything = true;
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
        } else if (c != QLatin1Char('\r')) {
            if (!anything && !c.isSpace())
                recordLine = line;
            if (!c.isSpace())
                anything = true;
            field += c;
        }
        ++i;
    }
    // Closes a last record that has no final line break.
    endRecord();
    return records;
}

QString nextConnectionName()
{
    // A process-wide atomic counter gives each call a different connection name, also across
    // threads.
    static QAtomicInt counter;
    return QStringLiteral("norva-service-%1").arg(counter.fetchAndAddRelaxed(1));
}

/// Runs a prepared insert with the given values; engine errors name the
/// source line.
void insertRow(Statement &insert, const QVariantList &values, const QString &source, int line)
{
    try {
        insert.run(values);
    } catch (const DbError &e) {
        // Keeps the engine message and prefixes it with the file and line of the source row.
        throw DbError(fileError(source, line, e.message()));
    }
}

void removeFile(const QString &path)
{
    std::error_code ignored;
    // The error_code overload throws nothing, so a missing or undeletable file is ignored.
    std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

} // namespace

QString decodeWindows1251(const QByteArray &bytes)
{
    QStringDecoder codec("windows-1251");
    // The platform codec is used when available; the table below is only the fallback.
    if (codec.isValid())
        return codec(bytes);

    // 0x80–0xBF; 0xC0–0xFF are А–я in order; 0x98 is unassigned.
    static const char16_t upper[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
        0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
        0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
        0x0458, 0x0405, 0x0455, 0x0457,
    };
    QString out;
    out.reserve(bytes.size());
    // Each byte gives one character, so the reserved size is exact. Bytes below 0x80 map to
    // themselves, 0x80 to 0xBF go through the table at b - 0x80, and higher bytes become 0x0410 +
    // (b - 0xC0), so 0xC5 gives 0x0415.
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += QChar(b);
        else if (b < 0xC0)
            out += QChar(upper[b - 0x80]);
        else
            out += QChar(char16_t(0x0410 + (b - 0xC0)));
    }
    return out;
}

ServiceBuilder::ServiceBuilder(const QString &scriptPath, const QString &catalogDir)
    : m_scriptPath(scriptPath), m_catalogDir(catalogDir)
{
}

QString ServiceBuilder::versionForDate(const QDate &date)
{
    // Parts are not zero-padded, so month 3 and day 7 appear as 3 and 7. The catalogue edition is
    // the fourth part.
    return QStringLiteral("%1.%2.%3.%4").arg(date.year()).arg(date.month()).arg(date.day()).arg(kCatalogEdition);
}

QDate ServiceBuilder::fkkoDateFromReadme(const QString &readmePath)
{
    QFile file(readmePath);
    // An unreadable README gives an invalid date, which sprVersion() turns into an error.
    if (!file.open(QIODevice::ReadOnly))
        return QDate();
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // | `fkko.tsv` | catalogue | rows | date | status |
        const QStringList cells = line.split(QLatin1Char('|'));
        // The line begins with a bar, so cells.at(1) is the first table cell. Only the row whose
        // first cell is fkko.tsv in backticks counts, and the first cell in it shaped YYYY-MM-DD
        // is parsed. A match that is not a calendar date is returned as an invalid date, and the
        // search stops there.
        if (cells.size() < 3 || cells.at(1).trimmed() != QLatin1String("`fkko.tsv`"))
            continue;
        for (const QString &cell : cells) {
            if (isoDate.match(cell.trimmed()).hasMatch())
                return QDate::fromString(cell.trimmed(), Qt::ISODate);
        }
    }
    return QDate();
}

QString ServiceBuilder::sprVersion() const
{
    // A version set beforehand is used as is, without reading the README.
    if (!m_sprVersion.isEmpty())
        return m_sprVersion;
    const QString readme = m_catalogDir + QStringLiteral("/README.md");
    const QDate date = fkkoDateFromReadme(readme);
    if (!date.isValid())
        throw CatalogError(QStringLiteral("В файле «%1» не найдена дата каталога fkko.tsv (строка таблицы "
                                          "с датой ГГГГ-ММ-ДД).")
                               .arg(QDir::toNativeSeparators(readme)));
    return versionForDate(date);
}

int ServiceBuilder::okatoType(const QString &code)
{
    // The level comes from the rightmost non-zero group of the 11 digits, grouped 2, 1, 2, 1, 2
    // and 3. For 12300000000 only the third digit is non-zero, giving 3; a code that is not 11
    // digits gives 0.
    if (code.size() != 11 || !allDigits(code))
        return 0;
    if (code.mid(8, 3) != QLatin1String("000"))
        return 7;
    if (code.mid(6, 2) != QLatin1String("00"))
        return 6;
    if (code.at(5) != QLatin1Char('0'))
        return 5;
    if (code.mid(3, 2) != QLatin1String("00"))
        return 4;
    if (code.at(2) != QLatin1Char('0'))
        return 3;
    return 2;
}

QVector<FkkoEntry> ServiceBuilder::readFkko(const QString &path)
{
    const QVector<Record> records = readTsv(path, {QStringLiteral("code"), QStringLiteral("name")});
    QVector<FkkoEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (const Record &r : records) {
        QString digits = r.fields.at(0);
        // Spaces are removed so a code written in groups is accepted. The duplicate check uses the
        // bare digits while the message shows the code as written, and the code's last digit is
        // stored as classDanger.
        digits.remove(QLatin1Char(' '));
        if (digits.size() != 11 || !allDigits(digits))
            throw CatalogError(fileError(path, r.line, QStringLiteral("неверный код ФККО «%1».").arg(r.fields.at(0))));
        const QString name = r.fields.at(1).trimmed();
        requireName(path, r.line, name);
        guard.check(digits, r.fields.at(0), r.line);
        entries.append({digits, name, digits.right(1), r.line});
    }
    return entries;
}

QVector<OkatoEntry> ServiceBuilder::readOkato(const QString &path)
{
    const QVector<Record> records = readTsv(
        path, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("place")});
    QVector<OkatoEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (const Record &r : records) {
        const QString code = r.fields.at(0).trimmed();
        if (code.size() != 11 || !allDigits(code))
            throw CatalogError(fileError(path, r.line, QStringLiteral("неверный код ОКАТО «%1».").arg(code)));
        bool ok = false;
        const int type = r.fields.at(2).trimmed().toInt(&ok);
        if (!ok)
            throw CatalogError(fileError(path, r.line, QStringLiteral("неверный тип «%1».").arg(r.fields.at(2))));
        const QString name = r.fields.at(1).trimmed();
        requireName(path, r.line, name);
        guard.check(code, code, r.line);
        // Every entry of this format goes to section 1.
        entries.append({code, name, type, r.fields.at(3).trimmed(), 1, r.line});
    }
    return entries;
}

QVector<OkoguEntry> ServiceBuilder::readOkogu(const QString &path)
{
    const QVector<Record> records =
        readTsv(path, {QStringLiteral("section"), QStringLiteral("code"), QStringLiteral("name"),
                       QStringLiteral("short_name"), QStringLiteral("caption")});
    QVector<OkoguEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (const Record &r : records) {
        bool ok = false;
        const int section = r.fields.at(0).trimmed().toInt(&ok);
        if (!ok)
            throw CatalogError(fileError(path, r.line, QStringLiteral("неверный раздел «%1».").arg(r.fields.at(0))));
        const QString code = r.fields.at(1).trimmed();
        if (code.size() != 7 || !allDigits(code))
            throw CatalogError(fileError(path, r.line, QStringLiteral("неверный код ОКОГУ «%1».").arg(code)));
        const QString name = r.fields.at(2).trimmed();
        requireName(path, r.line, name);
        guard.check(code, code, r.line);
        entries.append({section, code, name, r.fields.at(3).trimmed(), r.fields.at(4).trimmed(), r.line});
    }
    return entries;
}

QVector<OkatoEntry> ServiceBuilder::readRosstatOkato(const QString &path)
{
    const QVector<Record> records = readSemicolonCsv(decodeWindows1251(readBytes(path)));
    static const int widths[4] = {2, 3, 3, 3};
    constexpr int columns = 12;

    QVector<OkatoEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (int index = 0; index < records.size(); ++index) {
        const Record &r = records.at(index);
        // Only the first record is checked for a header. It is skipped when its first field is Ter
        // in any case.
        if (index == 0 && r.fields.at(0).compare(QLatin1String("Ter"), Qt::CaseInsensitive) == 0)
            continue;
        // A separator after the last column gives one empty field more.
        int count = r.fields.size();
        // Only empty fields beyond the twelfth are dropped, so a short record still fails the
        // count.
        while (count > columns && r.fields.at(count - 1).isEmpty())
            --count;
        if (count != columns)
            throw CatalogError(fileError(path, r.line, QStringLiteral("ожидается столбцов: %1, найдено: %2.")
                                                           .arg(columns)
                                                           .arg(count)));
        QString code;
        // The four code parts are left-padded to 2, 3, 3 and 3 digits, and an empty or too wide
        // part fails. Example: 45;263;5;12 gives 45263005012.
        for (int k = 0; k < 4; ++k) {
            const QString part = r.fields.at(k).trimmed();
            if (!allDigits(part) || part.size() > widths[k])
                throw CatalogError(fileError(path, r.line, QStringLiteral("неверный код ОКАТО «%1;%2;%3;%4».")
                                                               .arg(r.fields.at(0), r.fields.at(1),
                                                                    r.fields.at(2), r.fields.at(3))));
            code += part.rightJustified(widths[k], QLatin1Char('0'));
        }
        bool ok = false;
        const int razdel = r.fields.at(4).trimmed().toInt(&ok);
        if (!ok || razdel < 1)
            throw CatalogError(fileError(path, r.line, QStringLiteral("неверный раздел «%1».").arg(r.fields.at(4))));
        QString name = r.fields.at(5).trimmed();
        // A trailing slash is removed together with the spaces before it.
        if (name.endsWith(QLatin1Char('/')))
            name = name.chopped(1).trimmed();
        requireName(path, r.line, name);
        // The key joins code and section, so one code may appear once in each section.
        guard.check(code + QLatin1Char('/') + QString::number(razdel),
                    QStringLiteral("%1 (раздел %2)").arg(code).arg(razdel), r.line);
        entries.append({code, name, okatoType(code), r.fields.at(6).trimmed(), razdel, r.line});
    }
    // Unlike the tab-separated readers, an export with no entries is rejected.
    if (entries.isEmpty())
        throw CatalogError(QStringLiteral("Файл «%1» не содержит записей ОКАТО.").arg(QDir::toNativeSeparators(path)));
    return entries;
}

ServiceBuildResult ServiceBuilder::build(const QString &outputPath) const
{
    // Everything is read and checked before a file is created.
    const QString fkkoPath = m_catalogDir + QStringLiteral("/fkko.tsv");
    // A Rosstat path set beforehand replaces okato.tsv and its reader.
    const QString okatoPath = m_rosstatOkato.isEmpty() ? m_catalogDir + QStringLiteral("/okato.tsv") : m_rosstatOkato;
    const QString okoguPath = m_catalogDir + QStringLiteral("/okogu.tsv");
    const QVector<FkkoEntry> fkko = readFkko(fkkoPath);
    const QVector<OkatoEntry> okato = m_rosstatOkato.isEmpty() ? readOkato(okatoPath) : readRosstatOkato(okatoPath);
    const QVector<OkoguEntry> okogu = readOkogu(okoguPath);
    ServiceBuildResult result;
    // The version is resolved before any file is created, so a README without the date stops the
    // build early.
    result.sprVersion = sprVersion();

    const QString temporary = outputPath + QStringLiteral(".building");
    removeFile(temporary); // left over from an interrupted build
    createDatabaseFromScript(temporary, m_scriptPath);
    try {
        {
            Database db(nextConnectionName());
            db.open(temporary);
            Transaction tr(db);

            {
                int id = 0;
                Statement dirGarbage(db, QStringLiteral(
                    "insert into DirGarbage (ID_DIRGARBAGE, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, ?)"));
                // DirGarbage and OKOGU keys are numbered from 1 in file order; OKATO rows are
                // inserted without one.
                for (const FkkoEntry &e : fkko)
                    insertRow(dirGarbage, {++id, e.fkko, e.name, e.classDanger}, fkkoPath, e.line);

                Statement okatoRows(db, QStringLiteral(
                    "insert into OKATO (CODE, RAZDEL, NAME, TYPE, PLACE) values (?, ?, ?, ?, ?)"));
                for (const OkatoEntry &e : okato)
                    insertRow(okatoRows, {e.code, e.razdel, e.name, e.type, e.place}, okatoPath, e.line);

                Statement okoguRows(db, QStringLiteral(
                    "insert into OKOGU (\"_ID_OKOGU\", SECTION, POSITIONCODE, NAME, SHORTNAME, CAPTION) "
                    "values (?, ?, ?, ?, ?, ?)"));
                id = 0;
                for (const OkoguEntry &e : okogu)
                    insertRow(okoguRows, {++id, e.section, e.code, e.name, e.shortName, e.caption}, okoguPath, e.line);
            } // the statements are released before the connection closes

            // SERVICE_TABLE is cleared so that it ends with the one version row.
            db.exec(QStringLiteral("delete from SERVICE_TABLE"));
            db.exec(QStringLiteral("insert into SERVICE_TABLE (SPR_VERSION) values (?)"), {result.sprVersion});
            tr.commit();
            // The Database is destroyed at the end of this block, so the file is no longer open
            // when it is made read-only and renamed.
            db.close();
        }
        setDatabaseReadOnly(temporary);

        // POSIX rename replaces the old file in one step.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                                std::filesystem::path(QFile::encodeName(outputPath).toStdString()), error);
        // A failed rename throws into the catch below, which removes the temporary file.
        if (error)
            throw DbError(QStringLiteral("Не удалось переименовать «%1» в «%2»: %3")
                              .arg(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(outputPath),
                                   QString::fromLocal8Bit(error.message().c_str())));
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    // The counts are filled only after the rename has succeeded.
    result.fkko = fkko.size();
    result.okato = okato.size();
    result.okogu = okogu.size();
    return result;
}

} // namespace norva
