#pragma once

#include "store/database.h"
#include "store/dbscript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace norva::test {

/// A program folder in a temporary directory with database files built
/// from the project's own scripts.
class DbFixture
{
public:
    QTemporaryDir dir;

    QString path(const QString &name) const { return QDir(dir.path()).absoluteFilePath(name); }

    static QString source(const QString &relative)
    {
        return QStringLiteral(NORVA_SOURCE_DIR "/") + relative;
    }

    void createWork(const QString &name = QStringLiteral("2TP_DATA.FDB"),
                    const QString &script = source(QStringLiteral("db/work.sql")))
    {
        createDatabaseFromScript(path(name), script);
    }

    /// A small service database: the structure and one SERVICE_TABLE row.
    void createService(const QString &name = QStringLiteral("2TP_SERVICE.FDB"),
                       const QString &version = QStringLiteral("2026.3.25.1"))
    {
        createDatabaseFromScript(path(name), source(QStringLiteral("db/service.sql")));
        run(name, QStringLiteral("insert into SERVICE_TABLE (SPR_VERSION) values (?)"), {version});
    }

    /// Runs one statement on a file of the fixture through a connection of its own.
    void run(const QString &name, const QString &sql, const QVariantList &params = {})
    {
        Database db(QUuid::createUuid().toString());
        db.open(path(name));
        db.exec(sql, params);
        db.close();
    }

    QVariant scalar(const QString &name, const QString &sql, const QVariantList &params = {})
    {
        Database db(QUuid::createUuid().toString());
        db.open(path(name));
        const QVariant v = db.scalar(sql, params);
        db.close();
        return v;
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
};

} // namespace norva::test
