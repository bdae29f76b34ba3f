/*
 * Reads a service database's catalogue version and entry counts, loads FKKO code-to-name maps,
 * diffs two such maps into sorted added, removed and renamed lists, and gathers the FKKO codes a
 * work database uses. Every query goes through Database, so a failure surfaces as DbError.
 */
#include "store/catalogstatus.h"

#include "store/database.h"

#include <QRegularExpression>

#include <algorithm>

namespace norva::catalogstatus {

QDate fkkoDateOfVersion(const QString &version)
{
    // Matches four dot-separated numbers, the first three being year, month and day; "2026.13.1.1"
    // matches but gives an invalid QDate.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})\\.\\d+$"));
    const QRegularExpressionMatch m = pattern.match(version.trimmed());
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

CatalogStatus read(Database &service)
{
    CatalogStatus s;
    // With no row, scalar gives an invalid QVariant, so the version is empty and fkkoDate comes
    // out invalid.
    s.sprVersion = service.scalar(QStringLiteral("select first 1 SPR_VERSION from SERVICE_TABLE")).toString().trimmed();
    s.fkkoDate = fkkoDateOfVersion(s.sprVersion);
    s.fkko = service.scalar(QStringLiteral("select count(*) from DirGarbage")).toInt();
    s.okato = service.scalar(QStringLiteral("select count(*) from OKATO")).toInt();
    s.okogu = service.scalar(QStringLiteral("select count(*) from OKOGU")).toInt();
    return s;
}

QHash<QString, QString> fkkoNames(Database &service)
{
    QHash<QString, QString> names;
    QSqlQuery q = service.exec(QStringLiteral("select FKKO, NAME from DirGarbage"));
    while (q.next())
        names.insert(q.value(0).toString().remove(QLatin1Char(' ')), q.value(1).toString().trimmed());
    return names;
}

FkkoChanges compare(const QHash<QString, QString> &current, const QHash<QString, QString> &next)
{
    FkkoChanges c;
    // Example: current {A:x, B:y} and next {B:z, C:w} give added C, renamed B, removed A.
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        const auto old = current.constFind(it.key());
        if (old == current.cend())
            c.added << it.key();
        else if (*old != it.value())
            c.renamed << it.key();
    }
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        if (!next.contains(it.key()))
            c.removed << it.key();
    // Sorted because QHash iteration order is arbitrary.
    std::sort(c.added.begin(), c.added.end());
    std::sort(c.removed.begin(), c.removed.end());
    std::sort(c.renamed.begin(), c.renamed.end());
    return c;
}

QStringList fkkoCodesInUse(Database &work)
{
    QStringList codes;
    QSqlQuery q = work.exec(QStringLiteral("select FKKO from \"2TP\" union select FKKO from \"2TP_QUARTERS\" "
                                           "union select FKKO from GARBAGE"));
    while (q.next()) {
        const QString code = q.value(0).toString().remove(QLatin1Char(' ')).trimmed();
        // The SQL union drops only exact duplicates; stripping spaces can merge two stored
        // spellings into one code, and NULL reads as empty text, so both cases are filtered here.
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace norva::catalogstatus
