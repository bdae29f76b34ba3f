#include "store/catalogrepository.h"

#include "store/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace norva {

namespace {

const QString kOkatoRows = QStringLiteral("select Code, Name, Place from OKATO");
const QString kOkoguRows = QStringLiteral("select Section, PositionCode, Name, ShortName, Caption from OKOGU");
// The pattern is the search text and "%": one character wider than the field.
const QString kLikeCode = QStringLiteral("PositionCode like cast(? as varchar(501))");

} // namespace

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

QStringList CatalogRepository::names(const QString &sql, const QVariantList &params)
{
    QStringList result;
    QSqlQuery q = m_service.exec(sql, params);
    while (q.next())
        result << textOf(q.value(0));
    return result;
}

ClassifierRows CatalogRepository::fkko(const QString &code, const QString &name)
{
    // Bound, cast texts: an untyped parameter cannot be compared.
    return rows(2,
                QStringLiteral("select FKKO, NAME from DirGarbage where FKKO containing cast(? as "
                               "varchar(255)) and Name containing cast(? as varchar(500))"),
                {textParam(code), textParam(name)});
}

ClassifierRows CatalogRepository::okato()
{
    return rows(3, kOkatoRows);
}

ClassifierRows CatalogRepository::okatoByPrefix(const QString &prefix)
{
    return rows(3, kOkatoRows + QStringLiteral(" where Code like ?"), {prefix + QLatin1Char('%')});
}

ClassifierRows CatalogRepository::okatoContaining(OkatoColumn column, const QString &text)
{
    const QString name = column == OkatoColumn::Code ? QStringLiteral("Code")
                         : column == OkatoColumn::Name ? QStringLiteral("Name")
                                                       : QStringLiteral("Place");
    return rows(3, kOkatoRows + QStringLiteral(" where %1 containing cast(? as varchar(%2))").arg(name).arg(kSearchLength),
                {textParam(text)});
}

QStringList CatalogRepository::okatoRegions()
{
    return names(QStringLiteral("select Name from OKATO where Type=2 order by Name"), {});
}

QStringList CatalogRepository::okatoKinds(const QString &prefix)
{
    return names(QStringLiteral("select Name from OKATO where Type=3 and Code like ? group by Name"),
                 {prefix + QLatin1Char('%')});
}

QStringList CatalogRepository::okatoAreas(const QString &prefix)
{
    return names(QStringLiteral("select Name from OKATO where Type=4 and Code like ?"), {prefix + QLatin1Char('%')});
}

QString CatalogRepository::okatoCode(const QString &name)
{
    return textOf(m_service.scalar(QStringLiteral("select Code from OKATO where Name = ?"), {textParam(name)}));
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
