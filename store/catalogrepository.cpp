#include "store/catalogrepository.h"

#include "store/database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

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

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

ClassifierCursor::ClassifierCursor(QSqlQuery query, int columns)
    : m_query(std::make_unique<QSqlQuery>(std::move(query))), m_columns(columns)
{
}

ClassifierCursor::~ClassifierCursor() = default;

int ClassifierCursor::fetch(int count, std::vector<QString> &cells)
{
    int fetched = 0;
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
