#pragma once

#include "store/dberror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QDate>
#include <QVariant>

namespace norva {

/// Points the embedded engine at a lock folder of this user's own (unless the
/// environment already names one). Must run before the first connection.
void prepareEmbeddedEngine();

/// One connection to a Firebird database: a file through the embedded engine
/// or a database on a server.
/// Every statement of the program goes through exec(); parameters are bound.
class Database
{
public:
    explicit Database(const QString &connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// Opens the file by absolute path as SYSDBA with character set UTF8.
    /// Throws DbError (with a kind that names the cause) when it cannot.
    void open(const QString &absolutePath);
    /// Attaches to \a target ("host[/port]:path") on a Firebird server as
    /// \a user with character set UTF8. Throws DbError (kinds BadLogin,
    /// NoServer, Missing, ...) when it cannot.
    void attach(const QString &target, const QString &user, const QString &password);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString connectionName() const { return m_name; }
    QSqlDatabase handle() const;

    /// Runs one statement with positional (?) or named (:name) parameters.
    /// Throws DbError with the engine's message on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    QSqlQuery exec(const QString &sql, const QVariantMap &named);

    /// First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    /// Names of the user tables (system tables excluded), trimmed.
    QStringList userTables();

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// Classifies an engine message (missing file, lock by another process, ...).
    static DbError::Kind classify(const QString &engineText);

private:
    friend class Statement;
    void connect(const QString &name, const QString &user, const QString &password);
    QSqlQuery prepare(const QString &sql);
    void run(QSqlQuery &q, const QString &sql);

    QString m_name;
    QString m_path;
    bool m_inTransaction = false;
};

/// Commits on commit(), rolls back when left without it (exception or return).
/// A statement prepared once and run many times with new parameters.
class Statement
{
public:
    /// Throws DbError when \a sql does not prepare.
    Statement(Database &db, const QString &sql);
    /// Binds \a params in order and runs; throws DbError on failure.
    void run(const QVariantList &params);
    /// Runs as run() does and hands back the query to read, before its first row.
    QSqlQuery &select(const QVariantList &params);

private:
    Database &m_db;
    QString m_sql;
    QSqlQuery m_query;
};

class Transaction
{
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.beginTransaction(); }
    ~Transaction();
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

/// A text to bind as a parameter: a null QString binds NULL, so a null text
/// is bound as the empty text instead.
inline QVariant textParam(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

/// A date to bind: a null date binds NULL.
inline QVariant dateParam(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

/// The refusal of a write whose row another connection changed or deleted
/// since this one read it (kind Conflict), in the same words as the
/// engine-reported update conflict.
DbError rowChangedError();

/// Text of a value read from the engine: NULL gives an empty text, BLOB bytes
/// are decoded as UTF-8. CHAR padding is the caller's to trim.
QString textOf(const QVariant &value);

} // namespace norva
