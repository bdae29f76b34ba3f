#include "store/catalogrepository.h"

#include "store/database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace norva {

namespace {

const QString kOkatoRows = QStringLiteral("select Code, Name, Place from OKATO");
const QString kOkoguRows = QStringLiteral("select Section, PositionCode, Name, ShortName, Caption from OKOGU");
// The pattern is the search text and "%": one character wider than the field.
const QString kLikeCode = QStringLiteral("PositionCode like cast(? as varchar(501))");

/// \a column with "ё" read as "е", as withoutYo() reads a search text.
QString folded(const QString &column)
{
    return QStringLiteral("replace(replace(%1, 'ё', 'е'), 'Ё', 'Е')").arg(column);
}
const QString kFoldedName = folded(QStringLiteral("NAME"));

/// Length of an OKATO code.
constexpr int kOkatoCodeLength = 11;

/// "Code containing \a digits" as the tails of the code from each position
/// starting with them: every tail has its index (db/service.sql). One
/// parameter per position.
QString codeTailsCondition(const QString &digits, QVariantList &params)
{
    QStringList tails;
    for (int from = 1; from + digits.size() - 1 <= kOkatoCodeLength; ++from) {
        tails << (from == 1 ? QStringLiteral("Code") : QStringLiteral("substring(Code from %1)").arg(from))
                     + QStringLiteral(" starting with cast(? as varchar(%1))").arg(kOkatoCodeLength);
        params << digits;
    }
    return QLatin1Char('(') + tails.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

/// Each UTF-16 unit as "containing" compares it: upper case, one unit for
/// one ("ß" stays), with "Ё" read as "Е" as folded() and withoutYo() read it.
const std::array<char16_t, 0x10000> &foldTable()
{
    static const auto table = [] {
        std::array<char16_t, 0x10000> t{};
        for (uint c = 0; c < t.size(); ++c) {
            const uint upper = QChar::isSurrogate(c) ? c : QChar::toUpper(c);
            t[c] = char16_t(upper == 0x0401 ? 0x0415 : upper <= 0xFFFF ? upper : c);
        }
        return t;
    }();
    return table;
}

/// A search text as the in-memory search compares it.
std::u16string foldedText(QStringView text)
{
    const auto &fold = foldTable();
    std::u16string result(size_t(text.size()), u'\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        result[size_t(i)] = fold[text[i].unicode()];
    return result;
}

/// True when every character of \a text keeps its length in UTF-8 in
/// capitals: the engine finds others ("ı", "ſ") in no text, memory would.
bool foldsInPlace(QStringView text)
{
    const auto width = [](uint c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; };
    const auto &fold = foldTable();
    return std::all_of(text.begin(), text.end(), [&](QChar c) {
        return !c.isSurrogate() && width(c.unicode()) == width(fold[c.unicode()]);
    });
}

/// True when \a text holds \a pattern (folded), ignoring case and "ё"/"е".
bool holdsFolded(QStringView text, const std::u16string &pattern)
{
    const auto &fold = foldTable();
    const qsizetype m = qsizetype(pattern.size());
    const char16_t first = pattern[0];
    const char16_t *s = reinterpret_cast<const char16_t *>(text.data());
    for (qsizetype i = 0, last = text.size() - m; i <= last; ++i) {
        if (fold[s[i]] != first)
            continue;
        qsizetype k = 1;
        while (k < m && fold[s[i + k]] == pattern[size_t(k)])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

struct OkatoPattern;

/// One column of the OKATO entries held in memory, entry after entry: a
/// character of ASCII or of the Cyrillic block (U+0400..U+047F) in one byte,
/// an entry with any other character kept aside whole.
struct OkatoColumn
{
    void append(const QString &text);
    void squeeze();
    QString text(size_t row) const;
    /// True when entry \a row holds \a pattern as "containing" finds it.
    bool holds(size_t row, const OkatoPattern &pattern) const;

    static int byteOf(char16_t c); ///< -1 for a character without one byte
    static char16_t charOf(uchar b);
    size_t size() const { return ends.size(); }

private:
    std::pair<quint32, quint32> span(size_t row) const
    {
        const quint32 from = row == 0 ? 0 : ends[row - 1];
        return {from, ends[row] - from};
    }
    const QString *other(size_t row) const;

    QByteArray bytes;
    std::vector<quint32> ends;
    std::vector<std::pair<quint32, QString>> others; ///< by entry
};

/// The OKATO entries in memory in the order of the grid (code, section).
struct OkatoList
{
    OkatoColumn code, name, place;
    size_t size() const { return code.size(); }
};

/// A text searched for in an OKATO column: folded as foldTable() folds
/// it, and in the one-byte form of OkatoColumn when it has one.
struct OkatoPattern
{
    explicit OkatoPattern(QStringView text) : folded(foldedText(text))
    {
        for (char16_t c : folded) {
            const int b = OkatoColumn::byteOf(c);
            if (b < 0) {
                bytes.clear();
                inBytes = false;
                break;
            }
            bytes.push_back(char(b));
        }
    }
    bool empty() const { return folded.empty(); }

    std::u16string folded;
    std::string bytes;
    bool inBytes = true; ///< false: no entry in one-byte form can hold it
};

char16_t OkatoColumn::charOf(uchar b)
{
    return b < 0x80 ? char16_t(b) : char16_t(0x0400 + (b - 0x80));
}

int OkatoColumn::byteOf(char16_t c)
{
    return c < 0x80 ? int(c) : c >= 0x0400 && c < 0x0480 ? 0x80 + (c - 0x0400) : -1;
}

void OkatoColumn::append(const QString &text)
{
    const qsizetype start = bytes.size();
    for (QChar c : text) {
        const int b = byteOf(c.unicode());
        if (b < 0) {
            bytes.truncate(start);
            others.emplace_back(quint32(ends.size()), text);
            break;
        }
        bytes.append(char(b));
    }
    ends.push_back(quint32(bytes.size()));
}

void OkatoColumn::squeeze()
{
    bytes.squeeze();
    ends.shrink_to_fit();
    others.shrink_to_fit();
}

const QString *OkatoColumn::other(size_t row) const
{
    if (others.empty() || span(row).second != 0)
        return nullptr;
    const auto it = std::lower_bound(others.begin(), others.end(), quint32(row),
                                     [](const auto &o, quint32 r) { return o.first < r; });
    return it != others.end() && it->first == row ? &it->second : nullptr;
}

QString OkatoColumn::text(size_t row) const
{
    if (const QString *o = other(row))
        return *o;
    const auto [from, size] = span(row);
    QString result(size, Qt::Uninitialized);
    for (quint32 i = 0; i < size; ++i)
        result[i] = QChar(charOf(uchar(bytes[from + i])));
    return result;
}

bool OkatoColumn::holds(size_t row, const OkatoPattern &pattern) const
{
    if (const QString *o = other(row))
        return holdsFolded(*o, pattern.folded);
    if (!pattern.inBytes)
        return false;
    static const auto fold = [] {
        std::array<uchar, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = uchar(byteOf(foldTable()[charOf(uchar(b))]));
        return t;
    }();
    const auto [from, size] = span(row);
    const uchar *s = reinterpret_cast<const uchar *>(bytes.constData()) + from;
    const qsizetype m = qsizetype(pattern.bytes.size());
    const uchar first = uchar(pattern.bytes[0]);
    for (qsizetype i = 0, last = qsizetype(size) - m; i <= last; ++i) {
        if (fold[s[i]] != first)
            continue;
        qsizetype k = 1;
        while (k < m && fold[s[i + k]] == uchar(pattern.bytes[size_t(k)]))
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

ClassifierCursor::ClassifierCursor(QSqlQuery query, int columns)
    : m_query(std::make_unique<QSqlQuery>(std::move(query))), m_columns(columns)
{
}

ClassifierCursor::ClassifierCursor(std::shared_ptr<const OkatoList> list, std::vector<quint32> rows)
    : m_list(std::move(list)), m_listRows(std::move(rows)), m_columns(3), m_atEnd(m_listRows.empty())
{
}

ClassifierCursor::~ClassifierCursor() = default;

int ClassifierCursor::fetch(int count, std::vector<QString> &cells)
{
    int fetched = 0;
    if (m_list) {
        for (; !m_atEnd && fetched < count; ++fetched) {
            const size_t row = m_listRows[m_nextListRow];
            cells.push_back(m_list->code.text(row));
            cells.push_back(m_list->name.text(row));
            cells.push_back(m_list->place.text(row));
            m_atEnd = ++m_nextListRow == m_listRows.size();
        }
        return fetched;
    }
    while (!m_atEnd && fetched < count) {
        if (!m_query->next()) {
            m_atEnd = true;
            const QSqlError error = m_query->lastError();
            // The statement and its transaction end with the last row.
            *m_query = QSqlQuery();
            if (error.isValid())
                throw DbError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
            break;
        }
        for (int c = 0; c < m_columns; ++c)
            cells.push_back(textOf(m_query->value(c)));
        ++fetched;
    }
    return fetched;
}

CatalogRepository::CatalogRepository(Database &service) : m_service(service) {}

CatalogRepository::~CatalogRepository() = default;

bool CatalogRepository::okatoListComplete() const
{
    return m_okatoList && !m_okatoLoading;
}

bool CatalogRepository::loadOkatoList(int rows)
{
    if (okatoListComplete())
        return true;
    if (!m_okatoList) {
        m_okatoLoading = std::make_unique<QSqlQuery>(m_service.exec(kOkatoRows + QStringLiteral(" order by Code, Razdel")));
        m_okatoList = std::make_shared<OkatoList>();
    }
    OkatoList &list = *m_okatoList;
    QSqlQuery &q = *m_okatoLoading;
    for (int n = 0; n < rows; ++n) {
        if (!q.next()) {
            const QSqlError error = q.lastError();
            m_okatoLoading.reset();
            if (error.isValid()) {
                m_okatoList.reset();
                throw DbError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
            }
            for (OkatoColumn *column : {&list.code, &list.name, &list.place})
                column->squeeze();
            return true;
        }
        list.code.append(q.value(0).toString());
        list.name.append(q.value(1).toString());
        list.place.append(q.value(2).toString());
    }
    return false;
}

ClassifierRows CatalogRepository::rows(int columns, const QString &sql, const QVariantList &params)
{
    QSqlQuery query = m_service.exec(sql, params);
    ClassifierRows result;
    result.columns = columns;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            result.cells.push_back(textOf(query.value(c)));
    }
    if (query.lastError().isValid())
        throw DbError(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                 : query.lastError().databaseText());
    return result;
}

std::vector<CatalogRepository::OkatoListEntry> CatalogRepository::listEntries(const QString &sql,
                                                                          const QVariantList &params)
{
    std::vector<OkatoListEntry> result;
    QSqlQuery q = m_service.exec(sql, params);
    while (q.next())
        result.push_back({textOf(q.value(0)), q.value(1).toInt(), textOf(q.value(2))});
    return result;
}

ClassifierRows CatalogRepository::fkko(const FkkoSearch &search)
{
    // One condition per word, each bound; the words narrow a single pass.
    QString words;
    QVariantList wordParams;
    for (const QString &word : search.words) {
        words += QStringLiteral(" and ") + kFoldedName + QStringLiteral(" containing cast(? as varchar(%1))").arg(kSearchLength);
        wordParams << textParam(withoutYo(word));
    }
    const QString select = QStringLiteral("select FKKO, NAME from DirGarbage where ");
    const QString byCode = QStringLiteral(" order by FKKO");
    if (search.code.isEmpty())
        return rows(2, select + QStringLiteral("1=1") + words + byCode, wordParams);

    // Codes that begin with the digits come through the code's index, then
    // those that merely contain them.
    const QVariant code = textParam(search.code);
    ClassifierRows result = rows(2, select + QStringLiteral("FKKO starting with cast(? as varchar(255))") + words + byCode,
                                 QVariantList{code} + wordParams);
    ClassifierRows inside = rows(2,
                                 select
                                     + QStringLiteral("FKKO containing cast(? as varchar(255)) and "
                                                      "not FKKO starting with cast(? as varchar(255))")
                                     + words + byCode,
                                 QVariantList{code, code} + wordParams);
    result.cells.insert(result.cells.end(), inside.cells.begin(), inside.cells.end());
    return result;
}

std::unique_ptr<ClassifierCursor> CatalogRepository::okato(const OkatoFilter &filter)
{
    if (okatoListComplete() && (!filter.name.isEmpty() || !filter.place.isEmpty()) && foldsInPlace(filter.code)
        && foldsInPlace(filter.name) && foldsInPlace(filter.place)) {
        // The conditions of the statement below, in memory: "starting with"
        // as is, "containing" ignoring case, the name and locality also "ё".
        const OkatoList &list = *m_okatoList;
        const OkatoPattern code(filter.code), name(withoutYo(filter.name)), place(withoutYo(filter.place));
        std::vector<quint32> found;
        for (size_t row = 0; row < list.size(); ++row) {
            if ((filter.prefix.isEmpty() || list.code.text(row).startsWith(filter.prefix))
                && (code.empty() || list.code.holds(row, code)) && (name.empty() || list.name.holds(row, name))
                && (place.empty() || list.place.holds(row, place)))
                found.push_back(quint32(row));
        }
        return std::make_unique<ClassifierCursor>(m_okatoList, std::move(found));
    }
    QString where;
    QVariantList params;
    const auto add = [&](const QString &condition) {
        where += (where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condition;
    };
    if (!filter.prefix.isEmpty()) {
        add(QStringLiteral("Code starting with cast(? as varchar(%1))").arg(kOkatoCodeLength));
        params << filter.prefix;
    }
    // Digits are found through the indexes of the code's tails; anything else
    // (or more digits than a code has) cannot use them.
    if (allDigits(filter.code) && filter.code.size() <= kOkatoCodeLength) {
        add(codeTailsCondition(filter.code, params));
    } else if (!filter.code.isEmpty()) {
        add(QStringLiteral("Code containing cast(? as varchar(%1))").arg(kSearchLength));
        params << filter.code;
    }
    for (const auto &[column, text] : {std::pair{QStringLiteral("Name"), withoutYo(filter.name)},
                                       std::pair{QStringLiteral("Place"), withoutYo(filter.place)}}) {
        if (text.isEmpty())
            continue;
        // Folding the column costs a pass of its own; only a text with an
        // "е" can meet a "ё" of the column.
        const bool fold = text.contains(QChar(0x0435), Qt::CaseInsensitive);
        add((fold ? folded(column) : column) + QStringLiteral(" containing cast(? as varchar(%1))").arg(kSearchLength));
        params << text;
    }
    return std::make_unique<ClassifierCursor>(
        m_service.exec(kOkatoRows + where + QStringLiteral(" order by Code, Razdel"), params), 3);
}

std::vector<CatalogRepository::OkatoListEntry> CatalogRepository::okatoRegions()
{
    return listEntries(QStringLiteral("select Code, Type, Name from OKATO where Type=2 order by Name"), {});
}

std::vector<CatalogRepository::OkatoListEntry> CatalogRepository::okatoKinds(const QString &prefix)
{
    return listEntries(QStringLiteral("select min(Code), 3, Name from OKATO where Type=3 and Code starting with "
                                      "cast(? as varchar(11)) group by Name order by Name"),
                       {textParam(prefix)});
}

std::vector<CatalogRepository::OkatoListEntry> CatalogRepository::okatoAreas(const QString &prefix)
{
    return listEntries(QStringLiteral("select Code, Type, Name from OKATO where Type=4 and Code starting with "
                                      "cast(? as varchar(11)) order by Name, Code"),
                       {textParam(prefix)});
}

std::vector<CatalogRepository::OkatoListEntry> CatalogRepository::okatoPlaces(const QString &prefix)
{
    return listEntries(QStringLiteral("select Code, Type, Name from OKATO where Type>2 and Code starting with "
                                      "cast(? as varchar(11)) order by Name, Code"),
                       {textParam(prefix)});
}

ClassifierRows CatalogRepository::okogu()
{
    return rows(5, kOkoguRows);
}

ClassifierRows CatalogRepository::okogu(int section, const QString &codePrefix)
{
    const QString like = codePrefix + QLatin1Char('%');
    switch (section) {
    case 1:
        return rows(5, kOkoguRows + QStringLiteral(" where Section=1 AND ") + kLikeCode, {like});
    case 2:
        return rows(5, kOkoguRows + QStringLiteral(" where Section=2 AND ") + kLikeCode, {like});
    default:
        return rows(5, kOkoguRows + QStringLiteral(" where ") + kLikeCode, {like});
    }
}

} // namespace norva
