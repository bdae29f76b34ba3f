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

    /// \a appDir is the folder of the database files (by default the one
    /// setDefaultFolders() names, else the executable's).
    explicit TDM(const QString &appDir = QString(), QObject *parent = nullptr);
    ~TDM() override;

    /// The folders a data module made without an explicit folder uses: \a data
    /// for the work database, settings, log and reports; \a shared for the
    /// files only read (service database, manual) while \a data has none.
    static void setDefaultFolders(const QString &data, const QString &shared);

    QString appDir() const { return m_appDir; }
    /// The folder of the files only read; empty when it is appDir().
    QString sharedDir() const { return m_sharedDir; }
    /// Absolute path of \a fileName in the program's folder.
    QString filePath(const QString &fileName) const;
    /// Absolute path of a file only read (\a fileName): the program's folder's
    /// copy when there is one (or no shared folder), else the shared folder's.
    QString readOnlyFilePath(const QString &fileName) const;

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
    QString m_sharedDir;
    WorkConnection m_work;
    Credentials m_who;
};

} // namespace norva
