/*
 * The data module's folders and work connection. The constructor picks the data folder: the
 * explicit argument, else the default set by setDefaultFolders(), else the executable's folder. It
 * keeps the shared folder only when no explicit folder was given. filePath() resolves names in the
 * data folder, and readOnlyFilePath() falls back to the shared folder for files the data folder
 * lacks. setWorkConnection() has to come before openWork(), which either attaches to a server or
 * opens the embedded work file, and nextId() needs ConnectionData open.
 */
#include "store/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace norva {

const QString TDM::kWorkFile = QStringLiteral("2TP_DATA.FDB");
const QString TDM::kServiceFile = QStringLiteral("2TP_SERVICE.FDB");

namespace {
// Numbers the instances so each module's connections get names of their own; the second module
// made uses "norva-data-2" and "norva-service-2".
int g_instance = 0;
// These are read only in the constructor, so setDefaultFolders() affects modules made after the
// call.
QString g_defaultData;
QString g_defaultShared;

// Each query advances its generator by one and returns the new value as the single row of
// RDB$DATABASE.
QString generatorQuery(Generator g)
{
    switch (g) {
    case Generator::Table2TP:
        return QStringLiteral("select GEN_ID(GEN_ID_2TP, 1)  From RDB$DATABASE");
    case Generator::Table2TPQ:
        return QStringLiteral("select GEN_ID(GEN_ID_2TPQ, 1) From RDB$DATABASE");
    case Generator::OwnWaste:
        return QStringLiteral("select GEN_ID(GEN_ID_GARBAGE, 1) From RDB$DATABASE");
    case Generator::Files:
        return QStringLiteral("select GEN_ID(GEN_ID_FILES, 1) From RDB$DATABASE");
    }
    // An empty query, for a value outside the enumeration.
    return {};
}
} // namespace

// ConnectionData is declared before ConnectionService, so it is initialised first and increments
// the counter, and ConnectionService reuses the same number. Only a module made without a folder
// gets the shared folder.
TDM::TDM(const QString &appDir, QObject *parent)
    : QObject(parent)
    , ConnectionData(QStringLiteral("norva-data-%1").arg(++g_instance))
    , ConnectionService(QStringLiteral("norva-service-%1").arg(g_instance))
    , DataSetOrg(ConnectionData, QStringLiteral("_ID_ORG"), QStringLiteral("NAME"))
    , DataSetOrgYears(ConnectionData, QStringLiteral("_ID_YEAR"), QStringLiteral("YEAR"))
    , m_appDir(!appDir.isEmpty()           ? appDir
               : !g_defaultData.isEmpty() ? g_defaultData
                                          : QCoreApplication::applicationDirPath())
    , m_sharedDir(appDir.isEmpty() ? g_defaultShared : QString())
{
    // The log is kept in the data folder.
    log.setFolder(m_appDir);
}

void TDM::setDefaultFolders(const QString &data, const QString &shared)
{
    g_defaultData = data;
    g_defaultShared = shared;
}

TDM::~TDM() = default;

QString TDM::filePath(const QString &fileName) const
{
    return QDir(m_appDir).absoluteFilePath(fileName);
}

QString TDM::readOnlyFilePath(const QString &fileName) const
{
    const QString own = filePath(fileName);
    // The module's own copy wins. With no shared folder, the own path is returned even when the
    // file is missing there.
    if (m_sharedDir.isEmpty() || QFileInfo::exists(own))
        return own;
    return QDir(m_sharedDir).absoluteFilePath(fileName);
}

void TDM::setWorkConnection(const WorkConnection &where, const Credentials &who)
{
    m_work = where;
    m_who = who;
}

QString TDM::workLocation() const
{
    // On a server this is the attachment string, not a local path.
    return m_work.isServer() ? m_work.target() : filePath(kWorkFile);
}

void TDM::openWork()
{
    if (m_work.isServer())
        ConnectionData.attach(m_work.target(), m_who.user, m_who.password);
    else
        ConnectionData.open(filePath(kWorkFile));
}

void TDM::openOrgList()
{
    DataSetOrg.open(QStringLiteral("select *  from Organizations order by \"_ID_ORG\" ASC"));
}

int TDM::nextId(Generator g)
{
    const QVariant v = ConnectionData.scalar(generatorQuery(g));
    // An invalid variant means the query gave back no value.
    if (!v.isValid())
        throw DbError(QStringLiteral("Генератор не вернул значение."));
    return v.toInt();
}

} // namespace norva
