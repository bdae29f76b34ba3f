#pragma once

#include "common/applog.h"
#include "store/database.h"
#include "store/ownwastemodel.h"
#include "store/keyedlist.h"
#include "store/workconnection.h"

#include <QObject>

namespace norva {

/// Generators of the work database that hand out row identifiers.
enum class Generator { Table2TP, Table2TPQ, OwnWaste, Files };

/// The data module: both connections and the rules applied when rows are saved.
class TDM : public QObject
{
    Q_OBJECT
public:
    static const QString kWorkFile;    ///< "2TP_DATA.FDB"
    static const QString kServiceFile; ///< "2TP_SERVICE.FDB"

    /// \a appDir is the folder of the database files (the executable's by default).
    explicit TDM(const QString &appDir = QString(), QObject *parent = nullptr);
    ~TDM() override;

    QString appDir() const { return m_appDir; }
    /// Absolute path of \a fileName in the program's folder.
    QString filePath(const QString &fileName) const;

    /// Where openWork() attaches: the embedded file (the default) or a
    /// database on a server, signed in as \a who (kept in memory only).
    void setWorkConnection(const WorkConnection &where, const Credentials &who = {});
    const WorkConnection &workConnection() const { return m_work; }
    bool workOnServer() const { return m_work.isServer(); }
    /// The work database's file path, or its attachment string on a server.
    QString workLocation() const;
    /// Opens ConnectionData where setWorkConnection() said. Throws DbError.
    void openWork();

    Database ConnectionData;
    Database ConnectionService;
    AppLog log;

    /// The organisation register, keyed by "_ID_ORG".
    KeyedListModel DataSetOrg;
    /// The current organisation's years, keyed by "_ID_YEAR".
    KeyedListModel DataSetOrgYears;
    /// The current organisation's own wastes (GARBAGE).
    OwnWasteModel DataSetGarb{*this};

    /// Opens the organisation register in the order of creation.
    void openOrgList();

    /// Identifier rule: the next value of \a g (each call advances it by one).
    int nextId(Generator g);

private:
    QString m_appDir;
    WorkConnection m_work;
    Credentials m_who;
};

} // namespace norva
