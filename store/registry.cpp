/*
 * Reads and writes the FILES registry through the ConnectionData connection of the TDM. version(),
 * add() and setVersion() match a file name exactly. recordVersion() matches ignoring case; it
 * first resolves one row's key, then updates that row alone. insert() and update() build their
 * column lists with givenColumns(), so an absent optional field is left out of the statement
 * rather than written as NULL.
 */
#include "store/registry.h"

#include "store/tdm.h"

namespace norva {

namespace {

/// The given columns of \a file as names and values, in table order.
void givenColumns(const RegisteredFile &file, QStringList &names, QVariantList &values)
{
    // Pointers to the optional fields avoid copying them. Columns come out in FILENAME, FILEPATH,
    // VERSION order and only when set, so names and values stay aligned.
    const std::pair<const char *, const std::optional<QString> *> columns[] = {
        {"FILENAME", &file.name}, {"FILEPATH", &file.path}, {"VERSION", &file.version}};
    for (const auto &[name, value] : columns) {
        if (*value) {
            names << QLatin1String(name);
            values << **value;
        }
    }
}

} // namespace

std::optional<QString> Registry::version(const QString &fileName)
{
    QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("select version from files where filename = ?"),
                                           {fileName});
    if (!q.next())
        return std::nullopt;
    return textOf(q.value(0));
}

void Registry::add(const QString &fileName, const QString &version)
{
    m_dm.ConnectionData.exec(QStringLiteral("insert into files (filename, version) values (?, ?)"),
                             {fileName, version});
}

void Registry::setVersion(const QString &fileName, const QString &version)
{
    m_dm.ConnectionData.exec(QStringLiteral("update files set version = ? where filename = ?"),
                             {version, fileName});
}

bool Registry::recordVersion(const QString &fileName, const QString &version, Rows rows)
{
    QString sql = QStringLiteral("select \"_ID_FILE\" from FILES where upper(FILENAME) = upper(?)");
    if (rows == Rows::WithoutPath)
        sql += QStringLiteral(" and ( (upper(FILEPATH) is null) OR (FILEPATH  = '') )");
    QVariant id;
    {
        QSqlQuery q = m_dm.ConnectionData.exec(sql, {fileName});
        if (q.next())
            id = q.value(0);
    }
    if (!id.isValid())
        return false;
    m_dm.ConnectionData.exec(QStringLiteral("update FILES set VERSION = ? where \"_ID_FILE\" = ?"), {version, id});
    return true;
}

int Registry::insert(RegisteredFile &file)
{
    // The key is drawn and stored in file before the insert runs, so file keeps it even if the
    // insert throws.
    if (!file.id)
        file.id = m_dm.nextId(Generator::Files);
    QStringList names{QStringLiteral("\"_ID_FILE\"")};
    QVariantList values{*file.id};
    givenColumns(file, names, values);
    // One ? per name, with the key always first. With no optional field set, only the key is
    // inserted.
    const QStringList marks(names.size(), QStringLiteral("?"));
    m_dm.ConnectionData.exec(QStringLiteral("insert into FILES (%1) values (%2)")
                                 .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                             values);
    return *file.id;
}

void Registry::update(const RegisteredFile &file)
{
    if (!file.id)
        throw DbError(QStringLiteral("Изменяемая запись FILES не имеет идентификатора."));
    QStringList names;
    QVariantList values;
    givenColumns(file, names, values);
    // The key check above runs first, so a file without a key throws even when it gives no column.
    // A file with a key but no columns runs nothing.
    if (names.isEmpty())
        return;
    for (QString &n : names)
        n += QStringLiteral(" = ?");
    values << *file.id;
    m_dm.ConnectionData.exec(QStringLiteral("update FILES set ") + names.join(QStringLiteral(", "))
                                 + QStringLiteral(" where \"_ID_FILE\" = ?"),
                             values);
}

} // namespace norva
