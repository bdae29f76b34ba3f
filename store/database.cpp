/*
 * Wraps one named Qt QIBASE connection: open() and attach() both end in connect(), and every
 * statement passes through prepare() and run(), which turn engine failures into DbError with a
 * kind picked by classify(). m_inTransaction mirrors whether beginTransaction() has an open
 * transaction, so close() knows to roll back and Transaction knows whether its destructor must.
 * Statement keeps one prepared query for repeated runs. Before any connection,
 * prepareEmbeddedEngine() must set the lock folder, because the embedded engine reads
 * FIREBIRD_LOCK from the environment.
 */
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>

#include <cerrno>

namespace norva {

void prepareEmbeddedEngine()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // The engine creates only the last level of the folder, and only when
        // its parent exists.
        QDir().mkpath(qEnvironmentVariable("FIREBIRD_LOCK"));
        // qputenv below sets the variable for the whole process, so every later call takes this
        // branch.
        return;
    }
    // The user's runtime folder when the session has one, else the user's cache.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A set but missing or non-folder runtime path counts as unset.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base.clear();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/norvalink-") + qEnvironmentVariable("USER");
    // For example, a runtime folder R gives R/norvalink-2tp/firebird-lock; mkpath creates every
    // missing level.
    const QString lockDir = base + QStringLiteral("/norvalink-2tp/firebird-lock");
    QDir().mkpath(lockDir);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lockDir));
}

namespace {
void clearStaleErrno()
{
    // The engine retries fstat() on its lock files while errno reads EINTR,
    // without looking at fstat's own result: an EINTR left over from a call
    // a signal interrupted earlier (the event loop's poll) makes attach and
    // detach spin for ever.
    errno = 0;
}
} // namespace

Database::Database(const QString &connectionName) : m_name(connectionName)
{
    // Reuses a connection already registered under this name instead of registering a second one.
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

Database::~Database()
{
    close();
    // removeDatabase warns while a handle is alive; the scope ends ours first.
    { QSqlDatabase db = QSqlDatabase::database(m_name, false); db = QSqlDatabase(); }
    // Also runs when the connection was never opened; close() then only resets the transaction
    // flag.
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    // false keeps Qt from opening the connection as a side effect.
    return QSqlDatabase::database(m_name, false);
}

void Database::open(const QString &absolutePath)
{
    close();
    // Set before the checks, so path() names the file even when opening fails.
    m_path = absolutePath;
    const QFileInfo fi(absolutePath);
    // These checks come before the engine so each cause gets its own kind instead of a parsed
    // engine message.
    if (!fi.exists())
        throw DbError(QStringLiteral("Файл не найден: %1").arg(absolutePath), DbError::Kind::Missing);
    if (fi.isDir())
        throw DbError(QStringLiteral("На месте файла базы данных находится папка: %1").arg(absolutePath),
                      DbError::Kind::NotADatabase);
    if (fi.size() == 0)
        throw DbError(QStringLiteral("Файл базы данных пуст: %1").arg(absolutePath),
                      DbError::Kind::NotADatabase);

    // The embedded engine is attached as SYSDBA with an empty password.
    connect(absolutePath, QStringLiteral("SYSDBA"), QString());
}

void Database::attach(const QString &target, const QString &user, const QString &password)
{
    close();
    m_path = target;
    connect(target, user, password);
}

void Database::connect(const QString &name, const QString &user, const QString &password)
{
    QSqlDatabase db = handle();
    db.setDatabaseName(name);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    clearStaleErrno();
    const bool opened = db.open();
    // The driver keeps what it was given: the password stays no longer than the attachment needs it.
    db.setPassword(QString());
    if (!opened) {
        // The engine's own text is preferred; the driver's summary is used only when it is empty.
        const QString text = db.lastError().databaseText().isEmpty() ? db.lastError().text()
                                                                     : db.lastError().databaseText();
        db.close();
        throw DbError(text, classify(text));
    }
}

void Database::close()
{
    QSqlDatabase db = handle();
    // An uncommitted transaction is rolled back before closing, so a close never keeps its work.
    if (db.isValid() && db.isOpen()) {
        if (m_inTransaction)
            db.rollback();
        clearStaleErrno();
        db.close();
    }
    m_inTransaction = false;
}

bool Database::isOpen() const
{
    const QSqlDatabase db = handle();
    return db.isValid() && db.isOpen();
}

DbError::Kind Database::classify(const QString &t)
{
    // The first matching group wins, so the order matters: a text naming both a lock manager and a
    // permission is classed Locked.
    if (t.contains(QLatin1String("already opened"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("lock manager"), Qt::CaseInsensitive))
        return DbError::Kind::Locked;
    if (t.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("concurrent transaction number"), Qt::CaseInsensitive))
        return DbError::Kind::Conflict;
    // The engine says the same for an unknown user and a wrong password.
    if (t.contains(QLatin1String("user name and password are not defined"), Qt::CaseInsensitive))
        return DbError::Kind::BadLogin;
    if (t.contains(QLatin1String("Unable to complete network request"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("Failed to establish a connection"), Qt::CaseInsensitive))
        return DbError::Kind::NoServer;
    if (t.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
        return DbError::Kind::Missing;
    if (t.contains(QLatin1String("not a valid database"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("unsupported on-disk structure"), Qt::CaseInsensitive))
        return DbError::Kind::NotADatabase;
    // A damaged page, a file cut short, or a header whose flags read as
    // encrypted (this program never encrypts its databases).
    if (t.contains(QLatin1String("corrupt"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("File size is less than expected"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("page appears encrypted"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("consistency check"), Qt::CaseInsensitive))
        return DbError::Kind::Corrupt;
    // Any unmatched text, including an empty one, is classed Other.
    if (t.contains(QLatin1String("permission"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("read-only"), Qt::CaseInsensitive)
        || t.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive))
        return DbError::Kind::NoAccess;
    return DbError::Kind::Other;
}

QSqlQuery Database::prepare(const QString &sql)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Нет соединения с базой данных."));
    QSqlQuery q(handle());
    // Forward-only, so the driver does not cache rows already read; callers can only step ahead
    // with next().
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        const QString text = q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                    : q.lastError().databaseText();
        throw DbError(text, classify(text));
    }
    return q;
}

namespace {

const QString kChangedByOthers = QStringLiteral("Данные изменены другим пользователем. Ваши изменения не сохранены; "
                                                "откройте данные заново.");

// The engine's own text, led by a sentence in the user's words where one fits.
QString explain(const QString &engineText)
{
    QString lead;
    if (engineText.contains(QLatin1String("string truncation"), Qt::CaseInsensitive)
        || engineText.contains(QLatin1String("string right truncation"), Qt::CaseInsensitive))
        lead = QStringLiteral("Введенный текст длиннее, чем допускает поле базы данных. Данные не сохранены.");
    else if (engineText.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive))
        lead = QStringLiteral("Такая запись уже есть в базе данных. Данные не сохранены.");
    else if (Database::classify(engineText) == DbError::Kind::Conflict)
        lead = kChangedByOthers;
    else if (engineText.contains(QLatin1String("numeric overflow"), Qt::CaseInsensitive))
        lead = QStringLiteral("Число слишком велико для поля базы данных. Данные не сохранены.");
    // With a lead, the result is two lines: the user-facing sentence, then the engine's text
    // unchanged.
    return lead.isEmpty() ? engineText : lead + QLatin1Char('\n') + engineText;
}

} // namespace

void Database::run(QSqlQuery &q, const QString &sql)
{
    // The driver reports a failed automatic commit only through lastError().
    if (!q.exec() || q.lastError().isValid()) {
        const QString text = q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                    : q.lastError().databaseText();
        // An empty error text is replaced by a message quoting the statement; the kind is still
        // classified from the empty text, which gives Other.
        throw DbError(text.isEmpty() ? QStringLiteral("Ошибка выполнения запроса: %1").arg(sql) : explain(text),
                      classify(text));
    }
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = prepare(sql);
    // Values bind by position: params[0] to the first ?, and so on.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    run(q, sql);
    return q;
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &named)
{
    QSqlQuery q = prepare(sql);
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    run(q, sql);
    return q;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    // Only the first row is read; any further rows are ignored.
    return q.next() ? q.value(0) : QVariant();
}

QStringList Database::userTables()
{
    QStringList names;
    QSqlQuery q = exec(QStringLiteral(
        "select rdb$relation_name from rdb$relations "
        "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

void Database::beginTransaction()
{
    if (!isOpen())
        throw DbError(QStringLiteral("Нет соединения с базой данных."));
    // A failed start leaves m_inTransaction false.
    if (!handle().transaction())
        throw DbError(handle().lastError().text());
    m_inTransaction = true;
}

void Database::commit()
{
    // The flag is cleared before the commit is tried, so it stays false even when commit throws.
    m_inTransaction = false;
    QSqlDatabase db = handle();
    if (!db.commit())
        throw DbError(db.lastError().databaseText().isEmpty() ? db.lastError().text()
                                                              : db.lastError().databaseText());
}

void Database::rollback()
{
    m_inTransaction = false;
    // The result of rollback is not checked; the flag is cleared regardless.
    handle().rollback();
}

// Preparing in the initializer list means a bad statement throws before any Statement exists.
Statement::Statement(Database &db, const QString &sql) : m_db(db), m_sql(sql), m_query(db.prepare(sql)) {}

void Statement::run(const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, params.at(i));
    // Every run rebinds all positions; a position not given keeps its earlier binding.
    m_db.run(m_query, m_sql);
}

QSqlQuery &Statement::select(const QVariantList &params)
{
    run(params);
    // The returned reference is the member query, valid only while this Statement lives and until
    // the next run.
    return m_query;
}

Transaction::~Transaction()
{
    // Nothing is rolled back when the connection's transaction already ended some other way, such
    // as a commit made directly on the Database.
    if (!m_done && m_db.inTransaction())
        m_db.rollback();
}

void Transaction::commit()
{
    // Marked done before committing, so a commit that throws is not followed by a rollback from
    // the destructor.
    m_done = true;
    m_db.commit();
}

DbError rowChangedError()
{
    // Shares kChangedByOthers with explain(), so a conflict detected by the program reads the same
    // as one the engine reports.
    return DbError(kChangedByOthers, DbError::Kind::Conflict);
}

QString textOf(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // BLOB columns arrive as raw bytes, which toString() alone would not decode as UTF-8.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

} // namespace norva
