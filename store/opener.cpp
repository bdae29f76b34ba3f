#include "store/opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>

namespace norva {

const QStringList BaseOpener::kWorkTables = {QStringLiteral("2tp"), QStringLiteral("2tp_Quarters"),
                                             QStringLiteral("ObjectsNV"), QStringLiteral("Organizations"),
                                             QStringLiteral("Years")};
const QStringList BaseOpener::kServiceTables = {QStringLiteral("DangerGroup"), QStringLiteral("DirGarbage"),
                                                QStringLiteral("Garbage"), QStringLiteral("OKATO"),
                                                QStringLiteral("OKOGU")};
const QString BaseOpener::kExecutableName = QStringLiteral("Norvalink-2ТП (отходы).exe");
const QString BaseOpener::kHelpFile = QStringLiteral("Руководство по Norvalink-2ТП (отходы).pdf");

namespace {

struct UpgradeColumn
{
    const char *name;
    const char *type;
    const char *fill; // default fill after adding, or null
};

struct UpgradeTable
{
    const char *table;
    std::vector<UpgradeColumn> columns;
};

const std::vector<UpgradeTable> &upgradeLists()
{
    static const std::vector<UpgradeTable> lists = {
        {"ORGANIZATIONS",
         {{"SNAME", "varchar(150)", nullptr},
          {"FINDIVID", "integer", "update \"ORGANIZATIONS\" set \"FINDIVID\" = 0"},
          {"SEP_DIV", "integer", "update \"ORGANIZATIONS\" set \"SEP_DIV\" = 0"},
          {"REG_DATE", "date", nullptr},
          {"ADDJ_INDEX", "bigint", nullptr},
          {"ADDJ_STREET", "varchar(128)", nullptr},
          {"ORG_SCALE", "integer", "update \"ORGANIZATIONS\" set \"ORG_SCALE\" = 0"}}},
        {"YEARS",
         {{"ADDJ_INDEX", "bigint", nullptr},
          {"ADDJ_STREET", "varchar(128)", nullptr},
          {"EDOC_ID", "varchar(8)", nullptr},
          {"ROSPRIR", "varchar(255)", nullptr}}},
        {"OBJECTSNV", {{"ISOTHERSTORAGE", "bool", nullptr}, {"ISOTHERBURIAL", "bool", nullptr}}},
    };
    return lists;
}

const QString kFilesByName = QStringLiteral(
    "select \"_ID_FILE\" from FILES where upper(FILENAME) = upper(?)");
const QString kFilesByNameNoPath = QStringLiteral(
    "select \"_ID_FILE\" from FILES where upper(FILENAME) = upper(?) "
    "and ( (upper(FILEPATH) is null) OR (FILEPATH  = '') )");

} // namespace

QString BaseOpener::describe(const DbError &e, const QString &file) const
{
    const QString path = m_dm.filePath(file);
    QString cause;
    switch (e.kind()) {
    case DbError::Kind::Missing:
        cause = QStringLiteral("Файл «%1» не найден.").arg(path);
        break;
    case DbError::Kind::NotADatabase:
        cause = QFileInfo(path).isDir()
                    ? QStringLiteral("На месте файла «%1» находится папка.").arg(path)
                    : QStringLiteral("Файл «%1» не является базой данных.").arg(path);
        break;
    case DbError::Kind::Corrupt:
        cause = QStringLiteral("Файл базы данных «%1» поврежден.").arg(path);
        break;
    case DbError::Kind::Locked:
        cause = QStringLiteral("Файл «%1» уже открыт другой запущенной копией программы. "
                               "Закройте ее и запустите программу снова.").arg(path);
        break;
    case DbError::Kind::NoAccess:
        cause = QStringLiteral("Нет прав на чтение и запись файла «%1».").arg(path);
        break;
    case DbError::Kind::Other:
        cause = QStringLiteral("Файл «%1»: %2").arg(path, e.message());
        break;
    }
    if (file == TDM::kServiceFile && m_swapped)
        cause += QStringLiteral(" Предыдущая сервисная база сохранена как «%1.OLD».").arg(TDM::kServiceFile);
    return cause;
}

QString BaseOpener::executableVersion()
{
    return QStringLiteral(NORVA_VERSION);
}

OpenResult BaseOpener::open()
{
    OpenResult result;
    m_swapped = false;
    m_dm.ConnectionData.close();
    m_dm.ConnectionService.close();

    QString opening = TDM::kWorkFile;
    try {
        m_dm.ConnectionData.open(m_dm.filePath(TDM::kWorkFile));
        serviceSwap();
        opening = TDM::kServiceFile;
        m_dm.ConnectionService.open(m_dm.filePath(TDM::kServiceFile));
    } catch (const DbError &e) {
        result.status = OpenResult::Status::ConnectFailed;
        result.cause = describe(e, opening);
        return result;
    }

    upgradeWork();

    if (!m_dm.ConnectionData.isOpen() || !m_dm.ConnectionService.isOpen()) {
        result.status = OpenResult::Status::NotConnected;
        return result;
    }

    result.executableVersion = executableVersion();
    setFilesVersion(kFilesByNameNoPath, {kExecutableName}, result.executableVersion);
    setFilesVersion(kFilesByName, {TDM::kServiceFile}, readCatalogueVersion());

    QString missing = firstMissing(kWorkTables, m_dm.ConnectionData.userTables());
    if (!missing.isEmpty()) {
        result.status = OpenResult::Status::WorkTableMissing;
    } else {
        missing = firstMissing(kServiceTables, m_dm.ConnectionService.userTables());
        if (!missing.isEmpty())
            result.status = OpenResult::Status::ServiceTableMissing;
    }
    if (!missing.isEmpty()) {
        m_dm.ConnectionData.close();
        m_dm.ConnectionService.close();
        return result;
    }

    result.status = OpenResult::Status::Ok;
    result.catalogueVersion = readCatalogueVersion();
    return result;
}

void BaseOpener::serviceSwap()
{
    const QDir dir(m_dm.appDir());
    const QString service = dir.absoluteFilePath(TDM::kServiceFile);
    if (QFileInfo::exists(service + QStringLiteral(".new"))) {
        // A missing or unreadable file, section or key reads as the empty text.
        QSettings ini(dir.absoluteFilePath(QStringLiteral("updates.ini")), QSettings::IniFormat);
        const QString version = ini.value(QStringLiteral("2TP_Service/Version")).toString().trimmed();

        QFile::remove(service + QStringLiteral(".OLD"));
        QFile::rename(service, service + QStringLiteral(".OLD"));
        m_swapped = QFile::rename(service + QStringLiteral(".new"), service);
        setFilesVersion(kFilesByName, {TDM::kServiceFile}, version);
    }

    // QFile::rename never replaces an existing file: both copies stay.
    const QString help = dir.absoluteFilePath(kHelpFile);
    if (QFileInfo::exists(help + QStringLiteral(".new")))
        QFile::rename(help + QStringLiteral(".new"), help);
}

void BaseOpener::upgradeWork()
{
    Database &db = m_dm.ConnectionData;
    QString stored;
    {
        QSqlQuery q = db.exec(QStringLiteral("select version from files where filename = '2TP_DATA.FDB'"));
        if (q.next()) {
            stored = textOf(q.value(0));
        } else {
            q.finish();
            db.exec(QStringLiteral(
                "insert into files (filename, version) values ('2TP_DATA.FDB', '1.5.0.0')"));
            stored = QStringLiteral("1.5.0.0");
        }
    }
    if (stored.compare(QStringLiteral("2.0.0.0"), Qt::CaseSensitive) >= 0)
        return;

    for (const UpgradeTable &t : upgradeLists()) {
        const QString table = QString::fromLatin1(t.table);
        QStringList fields;
        {
            QSqlQuery q = db.exec(QStringLiteral("select RDB$FIELD_NAME  as field from RDB$RELATION_FIELDS "
                                                 "where RDB$RELATION_NAME = '%1'").arg(table));
            while (q.next())
                fields << q.value(0).toString();
        }
        for (const UpgradeColumn &c : t.columns) {
            const QString name = QString::fromLatin1(c.name).toUpper();
            const bool present = std::any_of(fields.cbegin(), fields.cend(),
                                             [&](const QString &f) { return f.startsWith(name); });
            if (present)
                continue;
            db.exec(QStringLiteral("alter table \"%1\" add \"%2\"%3").arg(table, name, QString::fromLatin1(c.type)));
            db.exec(QStringLiteral("commit"));
            if (c.fill)
                db.exec(QString::fromLatin1(c.fill));
        }
    }
    db.exec(QStringLiteral("update files set version = '2.0.0.0' where filename = '2TP_DATA.FDB'"));
}

QString BaseOpener::readCatalogueVersion()
{
    QSqlQuery q = m_dm.ConnectionService.exec(QStringLiteral("select * from SERVICE_TABLE"));
    if (!q.next())
        return QString();
    return textOf(q.value(QStringLiteral("SPR_VERSION"))).trimmed();
}

void BaseOpener::setFilesVersion(const QString &sql, const QVariantList &params, const QString &version)
{
    QVariant id;
    {
        QSqlQuery q = m_dm.ConnectionData.exec(sql, params);
        if (q.next())
            id = q.value(0);
    }
    if (id.isValid())
        m_dm.ConnectionData.exec(QStringLiteral("update FILES set VERSION = ? where \"_ID_FILE\" = ?"),
                                 {version, id});
}

QString BaseOpener::firstMissing(const QStringList &required, const QStringList &present)
{
    for (const QString &name : required) {
        if (!present.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

} // namespace norva
