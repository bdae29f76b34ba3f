/*
 * Reads catalogue source files and turns their problems into CatalogError messages that name the
 * file and line. LineSource yields one decoded line per call from Windows-1251 or UTF-8 bytes,
 * counting lines and bytes read; nextQuotedRecord() and readTsv() build CatalogRecords on top of
 * it, the first from delimiter-separated text with quoting, the second from tab-separated files
 * with a fixed header. The remaining helpers check codes and names, and DuplicateGuard remembers
 * the first line of each key.
 */
#include "store/catalogbuild/catalogfile.h"

#include "store/catalogbuild/windows1251.h"

#include <QDir>
#include <QStringDecoder>

namespace norva::catalogfile {

QString lineError(const QString &path, int line, const QString &problem)
{
    // Paths appear with the platform's separators; the line is 1-based, as LineSource counts it.
    return QStringLiteral("Файл «%1», строка %2: %3").arg(QDir::toNativeSeparators(path)).arg(line).arg(problem);
}

namespace {

void openForReading(QFile &file, const QString &path)
{
    // A missing file and an unreadable one get different messages; both throw, so callers never
    // hold an unopened file.
    if (!file.exists())
        throw CatalogError(QStringLiteral("Не найден файл каталога «%1».").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw CatalogError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    openForReading(file, path);
    return file.readAll();
}

LineSource::LineSource(const QString &path, Encoding encoding) : m_path(path), m_file(path), m_encoding(encoding)
{
    openForReading(m_file, path);
    m_size = m_file.size();
}

bool LineSource::next(QString *line)
{
    if (m_file.atEnd())
        return false;
    // readLine() keeps the newline; LF is cut first and then a CR before it, so LF and CRLF files
    // give the same text.
    QByteArray bytes = m_file.readLine();
    ++m_line;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Windows-1251 text is decoded as it is, with no byte-order mark check.
    if (m_encoding == Encoding::Windows1251) {
        *line = decodeWindows1251(bytes);
        return true;
    }
    // A UTF-8 byte-order mark is dropped only on the first line.
    if (m_line == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A fresh stateless decoder per line sets its error flag on any invalid sequence, so a bad
    // line throws with its own number.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *line = utf8(bytes);
    if (utf8.hasError())
        throw CatalogError(lineError(m_path, m_line, QStringLiteral("текст не в кодировке UTF-8.")));
    return true;
}

double LineSource::done() const
{
    // Share of bytes read so far, e.g. 250 of 1000 gives 0.25; an empty file counts as fully read.
    return m_size > 0 ? double(m_file.pos()) / double(m_size) : 1.0;
}

// Unquoted fields are trimmed, quoted ones kept exactly. With ';' the line a; "b""c" ; gives a,
// b"c and an empty last field from the trailing delimiter. Blank lines are skipped; record->line
// is where the record starts, even when a quoted field runs over several lines. Returns false only
// at end of input.
bool nextQuotedRecord(LineSource &source, QChar delimiter, CatalogRecord *record)
{
    QString text;
    while (source.next(&text)) {
        record->line = source.lineNumber();
        record->fields.clear();
        QString field;
        bool anything = false;
        int i = 0;
        for (;;) {
            const int n = text.size();
            if (i >= n) {
                if (anything) {
                    record->fields << field.trimmed();
                    return true;
                }
                break; // a blank line
            }
            const QChar c = text.at(i);
            // A quote opens a quoted field only where nothing but blanks precedes it in the field;
            // elsewhere it is an ordinary character.
            if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
                anything = true;
                field.clear();
                ++i;
                bool closed = false;
                while (!closed) {
                    if (i >= text.size()) {
                        // The quoted field goes on in the next line.
                        QString more;
                        // End of input inside quotes closes the field with what was read so far.
                        if (!source.next(&more)) {
                            closed = true;
                            break;
                        }
                        field += QLatin1Char('\n');
                        text = more;
                        i = 0;
                        continue;
                    }
                    const QChar q = text.at(i);
                    if (q == QLatin1Char('"')) {
                        // A doubled quote inside quotes stands for one quote character.
                        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                            field += q;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    field += q;
                    ++i;
                }
                // Anything between the closing quote and the next delimiter is dropped.
                while (i < text.size() && text.at(i) != delimiter)
                    ++i;
                record->fields << field;
                field.clear();
                if (i >= text.size())
                    return true;
                ++i; // the delimiter
                // A delimiter at the end of the line means one more, empty field.
                if (i >= text.size()) {
                    record->fields << QString();
                    return true;
                }
                continue;
            }
            if (c == delimiter) {
                anything = true;
                record->fields << field.trimmed();
                field.clear();
                ++i;
                if (i >= text.size()) {
                    record->fields << QString();
                    return true;
                }
                continue;
            }
            // Blanks alone do not make a line count as a record.
            if (!c.isSpace())
                anything = true;
            field += c;
            ++i;
        }
    }
    return false;
}

void readTsv(const QString &path, const QStringList &header, const RecordSink &sink)
{
    LineSource source(path, Encoding::Utf8);
    QString line;
    bool headerSeen = false;
    CatalogRecord record;
    while (source.next(&line)) {
        // Empty lines are skipped anywhere, including before the header.
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!headerSeen) {
            // The header must match exactly, column for column, and is never passed to the sink.
            if (fields != header)
                throw CatalogError(lineError(path, source.lineNumber(),
                                             QStringLiteral("заголовок «%1» не совпадает с ожидаемым «%2».")
                                                 .arg(fields.join(QLatin1Char(' ')), header.join(QLatin1Char(' ')))));
            headerSeen = true;
            continue;
        }
        if (fields.size() != header.size())
            throw CatalogError(lineError(path, source.lineNumber(),
                                         QStringLiteral("ожидается столбцов: %1, найдено: %2.")
                                             .arg(header.size())
                                             .arg(fields.size())));
        record.line = source.lineNumber();
        record.fields = fields;
        // The one record object is refilled for each row; the sink is called once per data row, in
        // file order.
        sink(record);
    }
    // A file with no non-empty line counts as empty.
    if (!headerSeen)
        throw CatalogError(QStringLiteral("Файл «%1» пуст.").arg(QDir::toNativeSeparators(path)));
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    // Only ASCII 0 to 9 count; other Unicode digits fail.
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString fkkoDigits(const QString &code)
{
    QString digits;
    digits.reserve(11);
    for (const QChar c : code)
        if (!c.isSpace())
            digits += c;
    // Blanks anywhere are dropped first, so "4 05 100 01 60 4" gives "40510001604"; any other
    // length or a non-digit gives an empty string.
    return digits.size() == 11 && allDigits(digits) ? digits : QString();
}

void requireName(const QString &path, int line, const QString &name)
{
    if (name.isEmpty())
        throw CatalogError(lineError(path, line, QStringLiteral("не заполнено наименование.")));
}

void DuplicateGuard::check(const QString &key, const QString &shown, int line)
{
    // Each key maps to the line it first appeared on; a second occurrence throws, quoting the code
    // as written (shown) and that first line.
    const auto it = m_seen.constFind(key);
    if (it != m_seen.cend())
        throw CatalogError(lineError(m_path, line, QStringLiteral("код «%1» уже встречался в строке %2.")
                                                       .arg(shown)
                                                       .arg(*it)));
    m_seen.insert(key, line);
}

} // namespace norva::catalogfile
