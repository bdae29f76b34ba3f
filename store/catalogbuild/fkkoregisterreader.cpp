/*
 * Reads an FKKO register from either an XLSX workbook or a delimited text file and feeds each row,
 * as a CatalogRecord, to one RegisterRows, which finds the code and name columns from the heading
 * row and turns every later row into an FkkoEntry for the sink. read picks the format from the
 * first four bytes. For text, the encoding comes from a full pass over the bytes, the delimiter
 * from a second pass, and the records from a third. For a workbook, the shared strings and the
 * first sheet's part name are read before the sheet's rows are walked. RegisterRows::finish must
 * run after the last row; it throws when no headings or no entries were found.
 */
#include "store/catalogbuild/fkkoregisterreader.h"

#include "store/catalogbuild/catalogfile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace norva {

using namespace catalogfile;

namespace {

// Paths in messages use the platform's separators.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

/// Finds the heading row, then turns each row below it into an entry.
class RegisterRows
{
public:
    RegisterRows(const QString &path, const std::function<void(const FkkoEntry &)> &sink)
        : m_path(path), m_sink(sink), m_guard(path)
    {
    }

    // Until the headings are found, every non-blank row is tried as the heading row; after that,
    // every non-blank row must be an entry. Blank rows are skipped at both stages.
    void take(const CatalogRecord &r)
    {
        if (isBlank(r.fields))
            return;
        if (m_codeColumn < 0) {
            findHeadings(r);
            return;
        }
        const QString code = r.fields.value(m_codeColumn).trimmed();
        // simplified() folds line breaks and runs of blanks inside a quoted or wrapped name into
        // single spaces.
        const QString name = r.fields.value(m_nameColumn).simplified();
        if (code.isEmpty())
            throw CatalogError(lineError(m_path, r.line, QStringLiteral("не заполнен код ФККО.")));
        const QString digits = fkkoDigits(code);
        if (digits.isEmpty())
            throw CatalogError(lineError(m_path, r.line,
                                         QStringLiteral("код ФККО «%1» должен состоять из 11 цифр.").arg(code)));
        requireName(m_path, r.line, name);
        // Duplicates are keyed on the 11 digits, but the message quotes the code as the file wrote
        // it.
        m_guard.check(digits, code, r.line);
        m_sink({digits, name, digits.right(1), r.line});
        // m_count lets finish() reject a file that has headings but no rows under them.
        ++m_count;
    }

    // Also called from findHeadings when the search limit is reached; there m_codeColumn is still
    // -1, so the first throw always applies.
    void finish() const
    {
        if (m_codeColumn < 0)
            throw CatalogError(QStringLiteral("В файле «%1» не найдены столбцы «Код» и «Наименование» отходов: "
                                              "это не перечень ФККО.")
                                   .arg(shown(m_path)));
        if (m_count == 0)
            throw CatalogError(QStringLiteral("Файл «%1» не содержит записей ФККО.").arg(shown(m_path)));
    }

    /// Rows read before the headings are looked through for them this long.
    static constexpr int kHeadingSearch = 30;

private:
    static bool isBlank(const QStringList &fields)
    {
        for (const QString &f : fields)
            if (!f.trimmed().isEmpty())
                return false;
        return true;
    }

    // Headings are compared in lower case after folding blanks. A name heading is tested first,
    // and a column that is a name is never taken as a code. The leftmost match of each kind wins:
    // for "Код по ФККО" | "Наименование вида отхода", code = 0 and name = 1. Both must be found in
    // the same row.
    void findHeadings(const CatalogRecord &r)
    {
        int code = -1;
        int name = -1;
        for (int i = 0; i < r.fields.size(); ++i) {
            const QString h = r.fields.at(i).simplified().toLower();
            const bool isName = h.startsWith(QStringLiteral("наименование")) || h.startsWith(QStringLiteral("название"))
                                || h == QLatin1String("name");
            const bool isCode = !isName && (h.startsWith(QStringLiteral("код")) || h == QLatin1String("code"));
            if (isCode && code < 0)
                code = i;
            else if (isName && name < 0)
                name = i;
        }
        if (code >= 0 && name >= 0) {
            m_codeColumn = code;
            m_nameColumn = name;
        } else if (++m_rowsBeforeHeadings >= kHeadingSearch) {
            finish();
        }
    }

    QString m_path;
    // Only a reference is held, so the sink passed to the constructor must outlive this object.
    const std::function<void(const FkkoEntry &)> &m_sink;
    DuplicateGuard m_guard;
    int m_codeColumn = -1;
    int m_nameColumn = -1;
    int m_rowsBeforeHeadings = 0;
    int m_count = 0;
};

/// UTF-8 when every byte sequence is valid UTF-8; Windows-1251 when the text
/// is no UTF-8 at all. Throws for bytes that neither can be: a NUL, the
/// unassigned 0x98, or UTF-8 broken after valid Cyrillic.
Encoding detectEncoding(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        readBytes(path); // throws with the reason
    int line = 1;
    int multiByte = 0;
    int pending = 0; // continuation bytes still expected
    int firstBadLine = 0;
    bool cp1251Possible = true;
    // 64 KiB is read at a time, so the file is never held whole.
    char buffer[1 << 16];
    qint64 n;
    while ((n = file.read(buffer, sizeof buffer)) > 0) {
        for (qint64 i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(buffer[i]);
            if (b == 0)
                throw CatalogError(lineError(path, line, QStringLiteral("текст не в кодировке UTF-8 или Windows-1251.")));
            if (b == 0x98)
                cp1251Possible = false;
            if (b == '\n')
                ++line;
            // Once a bad line is found, only NUL, 0x98 and the line count matter.
            if (firstBadLine)
                continue;
            if (pending > 0) {
                if ((b & 0xC0) == 0x80) {
                    // multiByte counts complete sequences only, and only those before the first
                    // bad byte.
                    if (--pending == 0)
                        ++multiByte;
                    continue;
                }
                firstBadLine = line;
                continue;
            }
            if (b < 0x80)
                continue;
            // 0xC0 and 0xC1 are rejected as lead bytes, as are 0xF5 and above, so those bytes mark
            // the line bad.
            if ((b & 0xE0) == 0xC0 && b >= 0xC2)
                pending = 1;
            else if ((b & 0xF0) == 0xE0)
                pending = 2;
            else if ((b & 0xF8) == 0xF0 && b <= 0xF4)
                pending = 3;
            else
                firstBadLine = line;
        }
    }
    // A sequence cut off by the end of the file is as bad as a broken one.
    if (pending > 0 && !firstBadLine)
        firstBadLine = line;
    if (!firstBadLine)
        return Encoding::Utf8;
    // Valid multi-byte UTF-8 followed by a broken sequence means text that is neither encoding
    // throughout; 0x98 has no Windows-1251 character.
    if (multiByte > 0 || !cp1251Possible)
        throw CatalogError(lineError(path, firstBadLine, QStringLiteral("текст не в кодировке UTF-8 или Windows-1251.")));
    return Encoding::Windows1251;
}

/// The delimiter of the first line that has any: the most frequent of ; tab ,
/// outside quotes.
QChar detectDelimiter(const QString &path, Encoding encoding)
{
    LineSource source(path, encoding);
    QString line;
    while (source.next(&line)) {
        int semicolons = 0, tabs = 0, commas = 0;
        bool quoted = false;
        for (const QChar c : line) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted)
                semicolons += c == QLatin1Char(';'), tabs += c == QLatin1Char('\t'), commas += c == QLatin1Char(',');
        }
        if (semicolons + tabs + commas == 0)
            continue;
        if (semicolons >= tabs && semicolons >= commas)
            return QLatin1Char(';');
        return tabs >= commas ? QLatin1Char('\t') : QLatin1Char(',');
    }
    return QLatin1Char(';');
}

// Progress is reported after every record as the share of the file's bytes read.
void readCsv(const QString &path, RegisterRows &rows, const std::function<void(double)> &progress)
{
    const Encoding encoding = detectEncoding(path);
    const QChar delimiter = detectDelimiter(path, encoding);
    LineSource source(path, encoding);
    CatalogRecord r;
    while (nextQuotedRecord(source, delimiter, &r)) {
        rows.take(r);
        if (progress)
            progress(source.done());
    }
}

// XLSX --------------------------------------------------------------------

struct ZipCloser
{
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only.
    void operator()(zip_t *z) const { zip_discard(z); }
};

// A missing part throws only when required; otherwise it gives an empty array. A short or failed
// read always throws, because a truncated part would parse as a truncated sheet.
QByteArray zipEntry(zip_t *archive, const char *name, const QString &path, bool required)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name, 0, &st) != 0) {
        if (required)
            throw CatalogError(QStringLiteral("Файл «%1» не является книгой Excel (.xlsx): нет части %2.")
                                   .arg(shown(path), QString::fromLatin1(name)));
        return QByteArray();
    }
    zip_file_t *f = zip_fopen(archive, name, 0);
    if (!f)
        throw CatalogError(QStringLiteral("Не удалось прочитать часть %1 книги «%2».")
                               .arg(QString::fromLatin1(name), shown(path)));
    QByteArray bytes;
    bytes.resize(qsizetype(st.size));
    const zip_int64_t got = zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    if (got < 0 || zip_uint64_t(got) != st.size)
        throw CatalogError(QStringLiteral("Не удалось прочитать часть %1 книги «%2».")
                               .arg(QString::fromLatin1(name), shown(path)));
    return bytes;
}

void requireWellFormed(const QXmlStreamReader &xml, const QString &path, const char *part)
{
    if (xml.hasError())
        throw CatalogError(QStringLiteral("Книга «%1» повреждена (%2): %3")
                               .arg(shown(path), QString::fromLatin1(part), xml.errorString()));
}

// Each si item becomes one string, in order, so a cell's index into the list is its position in
// the file. Rich-text runs are joined by appending every t inside the item.
QStringList sharedStrings(const QByteArray &bytes, const QString &path)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        } else if (inItem && xml.isStartElement() && xml.name() == QLatin1String("t")) {
            current += xml.readElementText();
        } else if (inItem && xml.isStartElement() && xml.name() == QLatin1String("rPh")) {
            xml.skipCurrentElement(); // phonetic hints are no part of the text
        }
    }
    requireWellFormed(xml, path, "xl/sharedStrings.xml");
    return strings;
}

/// The part name of the workbook's first sheet.
QByteArray firstSheet(zip_t *archive, const QString &path)
{
    // The relationship id comes from the first sheet element, whatever prefix its id attribute
    // carries; the loop stops once it is found.
    QString relId;
    {
        QXmlStreamReader xml(zipEntry(archive, "xl/workbook.xml", path, true));
        while (!xml.atEnd() && relId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        relId = a.value().toString();
            }
        }
    }
    // The relationships part is optional; when it or the id is missing, the loop does not match
    // and the conventional sheet1 path is used.
    QXmlStreamReader rels(zipEntry(archive, "xl/_rels/workbook.xml.rels", path, false));
    while (!relId.isEmpty() && !rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")
            && rels.attributes().value(QLatin1String("Id")) == relId) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            // A target starting with '/' is rooted at the archive, e.g. "/xl/worksheets/a.xml"
            // becomes "xl/worksheets/a.xml"; otherwise it is relative to xl/, e.g.
            // "worksheets/a.xml" becomes "xl/worksheets/a.xml".
            if (target.startsWith(QLatin1Char('/')))
                target.remove(0, 1);
            else
                target.prepend(QStringLiteral("xl/"));
            return target.toUtf8();
        }
    }
    return QByteArrayLiteral("xl/worksheets/sheet1.xml");
}

/// "BC12" → 54 (A = 0); -1 without letters.
int columnOf(QStringView reference)
{
    // Letters are read as base-26 digits with A = 1, and the digits stop the loop: for "BC12", B
    // gives 2, then C gives 2 × 26 + 3 = 55, and subtracting 1 gives 54. Lower-case letters count
    // as no letters.
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++letters;
    }
    return letters ? column - 1 : -1;
}

// Only texts with an exponent are rewritten: "1.1101011495E10" parses to 11101011495 and prints
// with no decimals as "11101011495". Plain numbers such as "42" are returned unchanged.
QString numberText(const QString &value)
{
    // Codes kept as numbers may be written as 1.1101011495E10.
    if (value.contains(QLatin1Char('E')) || value.contains(QLatin1Char('e'))) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return QString::number(d, 'f', 0);
    }
    return value;
}

void readXlsx(const QString &path, RegisterRows &rows, const std::function<void(double)> &progress)
{
    // The bytes are thrown away; the read is made only so that readBytes reports a missing or
    // unreadable file.
    readBytes(path).clear(); // a missing or unreadable file gets its message
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!archive)
        throw CatalogError(QStringLiteral("Файл «%1» не является книгой Excel (.xlsx).").arg(shown(path)));
    // The shared strings part is optional, for a workbook with no text cells.
    const QStringList strings = sharedStrings(zipEntry(archive.get(), "xl/sharedStrings.xml", path, false), path);
    const QByteArray sheetName = firstSheet(archive.get(), path);
    const QByteArray sheet = zipEntry(archive.get(), sheetName.constData(), path, true);

    QXmlStreamReader xml(sheet);
    CatalogRecord record;
    int rowNumber = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            // The sheet's own row number, when present, becomes the record's line, so messages
            // name the row Excel shows; a row without one follows the previous row.
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            rowNumber = r > 0 ? r : rowNumber + 1;
            record.line = rowNumber;
            record.fields.clear();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            // Empty rows are written as row elements with no cells and reach take() as records
            // with no fields, which take() skips as blank.
            rows.take(record);
            if (progress)
                progress(double(xml.characterOffset()) / qMax<qsizetype>(sheet.size(), 1));
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString type = attributes.value(QLatin1String("t")).toString();
            int column = columnOf(attributes.value(QLatin1String("r")));
            // A cell without a usable reference goes to the next free column.
            if (column < 0)
                column = record.fields.size();
            QString value;
            // Collects v for ordinary cells and t for inline strings up to the end of this cell.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")))
                    value += xml.readElementText();
            }
            // A shared-string cell holds an index into strings; an index out of range gives an
            // empty text. Untyped and "n" cells are numbers. Any other type keeps its text as
            // read.
            if (type == QLatin1String("s")) {
                const int index = value.toInt();
                value = index >= 0 && index < strings.size() ? strings.at(index) : QString();
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                value = numberText(value);
            }
            // Excel omits empty cells, so the gaps are filled with empty fields; this keeps the
            // heading columns pointing at the right fields.
            while (record.fields.size() <= column)
                record.fields << QString();
            record.fields[column] = value;
        }
    }
    requireWellFormed(xml, path, sheetName.constData());
}

bool isZip(const QString &path)
{
    QFile file(path);
    // Only the local file header signature counts as a workbook; any other start, including a file
    // shorter than four bytes, is read as delimited text.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

} // namespace

void FkkoRegisterReader::read(const QString &path, const std::function<void(const FkkoEntry &)> &sink,
                              const std::function<void(double)> &progress)
{
    // One RegisterRows spans the whole file, so its heading state and duplicate guard carry from
    // row to row.
    RegisterRows rows(path, sink);
    if (isZip(path))
        readXlsx(path, rows, progress);
    else
        readCsv(path, rows, progress);
    // Runs only after every row has been taken, to reject a file with no headings or no entries.
    rows.finish();
}

QVector<FkkoEntry> FkkoRegisterReader::read(const QString &path)
{
    QVector<FkkoEntry> entries;
    read(path, [&](const FkkoEntry &e) { entries.append(e); });
    return entries;
}

} // namespace norva
