/*
 * Writes one row of FILES through the TDM's ConnectionData, rejecting any map key other than
 * _ID_FILE, FILENAME, FILEPATH and VERSION before any statement runs. Only the columns present in
 * the map are written, and no transaction is opened here, so the statement runs in whatever the
 * connection has open.
 */
#include "store/filesrow.h"

#include "store/tdm.h"

namespace norva {

namespace {
const QString kKey = QStringLiteral("_ID_FILE");
const QStringList kColumns = {QStringLiteral("FILENAME"), QStringLiteral("FILEPATH"), QStringLiteral("VERSION")};
} // namespace

int saveFilesRow(TDM &dm, QVariantMap &row, FilesSave how)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key() != kKey && !kColumns.contains(it.key()))
            throw DbError(QStringLiteral("В таблице FILES нет поля %1.").arg(it.key()));
    }

    // An update that names no column beyond the key runs no statement and just returns the key.
    if (how == FilesSave::Update) {
        const QVariant key = row.value(kKey);
        if (key.isNull())
            throw DbError(QStringLiteral("Изменяемая запись FILES не имеет идентификатора."));
        QStringList sets;
        QVariantList params;
        for (const QString &c : kColumns) {
            if (row.contains(c)) {
                sets << c + QStringLiteral(" = ?");
                params << row.value(c);
            }
        }
        if (!sets.isEmpty()) {
            params << key;
            dm.ConnectionData.exec(QStringLiteral("update FILES set ") + sets.join(QStringLiteral(", "))
                                       + QStringLiteral(" where \"_ID_FILE\" = ?"),
                                   params);
        }
        // The key is returned as read from the map; the update never changes it.
        return key.toInt();
    }

    // The drawn identifier is written into the caller's map, so the caller sees it after an
    // insert.
    if (row.value(kKey).isNull())
        row.insert(kKey, dm.nextId(Generator::Files));
    QStringList names{QStringLiteral("\"_ID_FILE\"")};
    QStringList marks{QStringLiteral("?")};
    QVariantList params{row.value(kKey)};
    for (const QString &c : kColumns) {
        if (row.contains(c)) {
            names << c;
            marks << QStringLiteral("?");
            params << row.value(c);
        }
    }
    dm.ConnectionData.exec(QStringLiteral("insert into FILES (%1) values (%2)")
                               .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                           params);
    return row.value(kKey).toInt();
}

} // namespace norva
