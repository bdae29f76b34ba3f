/*
 * Creates Firebird database files from isql-style SQL scripts and changes file-level settings
 * through the Firebird client API. createDatabaseFromScript reads the script and splits it with
 * splitSqlScript, creates an empty file with createDatabaseFile, opens it through Database, runs
 * the statements with runScript, calls the optional fill callback, and deletes the file if any of
 * these steps throws. setDatabaseReadOnly and setForcedWrites each attach with extra database
 * parameter block entries and detach at once. Failures are thrown as DbError, classified from the
 * engine's messages.
 */
#include "store/dbscript.h"

#include "store/database.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <ibase.h>

namespace norva {

namespace {

QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    const ISC_STATUS *cursor = status;
    char buffer[1024];
    // fb_interpret writes one message per call and moves the cursor past it, so the loop collects
    // every message of the status vector.
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.join(QLatin1Char('\n'));
}

bool failed(const ISC_STATUS *status)
{
    // An error status vector starts with 1 followed by a nonzero error code; a zero code means
    // success.
    return status[0] == 1 && status[1] != 0;
}

/// Connection names must be unique per process; scripts may run repeatedly.
QString nextConnectionName()
{
    static QAtomicInt counter;
    // fetchAndAddRelaxed hands each call a distinct number, even across threads.
    return QStringLiteral("norva-script-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString firstWords(const QString &statement, int count)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // For example, "create  table t (...)" with count 2 gives "CREATE TABLE".
    return statement.split(blanks, Qt::SkipEmptyParts).mid(0, count).join(QLatin1Char(' ')).toUpper();
}

enum class StatementKind { Definition, Data, Commit, Skip, Forbidden };

StatementKind kindOf(const QString &statement)
{
    const QString two = firstWords(statement, 2);
    const QString first = two.section(QLatin1Char(' '), 0, 0);
    // COMMIT and COMMIT WORK both count as commits; the script's own commits become transaction
    // boundaries in runScript.
    if (first == QLatin1String("COMMIT"))
        return StatementKind::Commit;
    if (two == QLatin1String("CREATE DATABASE") || two == QLatin1String("CREATE SCHEMA")
        || first == QLatin1String("CONNECT") || first == QLatin1String("ROLLBACK"))
        return StatementKind::Forbidden;
    if (first == QLatin1String("SET")) {
        if (two == QLatin1String("SET GENERATOR") || two == QLatin1String("SET STATISTICS"))
            return StatementKind::Definition;
        return StatementKind::Skip; // isql settings: dialect, names, autoddl, …
    }
    static const QStringList definitions = {
        QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
        QStringLiteral("RECREATE"), QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
        QStringLiteral("GRANT"), QStringLiteral("REVOKE"),
    };
    // Anything else, such as INSERT, UPDATE or EXECUTE BLOCK, is data.
    return definitions.contains(first) ? StatementKind::Definition : StatementKind::Data;
}

/// Attaches as SYSDBA with the extra parameters and detaches at once; the
/// engine does the work they ask for while attaching.
void attachOnce(const QString &absolutePath, const QByteArray &extraDpb, const QString &failure)
{
    const QByteArray path = absolutePath.toUtf8();
    const QByteArray user = QByteArrayLiteral("SYSDBA");

    QByteArray dpb;
    // The parameter block is a version byte followed by entries of tag, length byte and value
    // bytes; a user name longer than 255 bytes would not fit the length byte.
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name));
    dpb.append(char(user.size()));
    dpb.append(user);
    dpb.append(char(isc_dpb_utf8_filename));
    // A zero-length isc_dpb_utf8_filename entry marks the path passed to attach as UTF-8.
    dpb.append(char(0));
    // The extra entries are appended unchanged and must already be in tag, length, value form.
    dpb.append(extraDpb);

    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, path.constData(), &db, static_cast<short>(dpb.size()), dpb.constData());
    if (failed(status)) {
        const QString text = statusText(status);
        // The failure text expects %1 for the path and %2 for the engine's message.
        throw DbError(failure.arg(absolutePath, text), Database::classify(text));
    }
    isc_detach_database(status, &db);
    if (failed(status))
        throw DbError(statusText(status));
}

} // namespace

QStringList splitSqlScript(const QString &script)
{
    // Only a whole statement of the form SET TERM x changes the terminator.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;

    auto finish = [&] {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(text);
        // Example: "SET TERM ^ ;" ends at ";" as "SET TERM ^", so later statements end at "^";
        // "SET TERM ; ^" then restores ";".
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements << text;
    };

    const int n = script.size();
    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // The loop stops at the newline without consuming it, so the line end is still copied
            // afterwards as an ordinary character.
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment swallows the rest of the script; the comment becomes one
            // space so words on either side stay apart.
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside the literal simply closes and reopens it.
            const int end = script.indexOf(c, i + 1);
            // Quoted text is copied whole, so a terminator inside it, as in 'a;b', does not split
            // the statement; an unclosed quote runs to the end.
            const int stop = end < 0 ? n : end + 1;
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        // Checked only outside comments and quotes, and compared as text, so a multi-character
        // terminator works too.
        if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    // A last statement without a terminator is still kept.
    finish();
    return statements;
}

void createDatabaseFile(const QString &absolutePath)
{
    prepareEmbeddedEngine();
    if (QFileInfo::exists(absolutePath))
        throw DbError(QStringLiteral("Файл уже существует: %1").arg(absolutePath));

    QString quoted = absolutePath;
    // Single quotes are doubled so the path stays one SQL string literal: a'b becomes a''b.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                          "DEFAULT CHARACTER SET UTF8")
                               .arg(quoted)
                               .toUtf8();
    // The statement length is passed as an unsigned short, so longer text cannot be given to the
    // engine.
    if (sql.size() > 0xFFFF)
        throw DbError(QStringLiteral("Слишком длинный путь к файлу базы данных: %1").arg(absolutePath));

    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE needs no prior attachment: the zero handles are filled in, and the new file
    // stays attached until the detach below.
    isc_dsql_execute_immediate(status, &db, &tr, static_cast<unsigned short>(sql.size()),
                               sql.constData(), SQL_DIALECT_V6, nullptr);
    if (failed(status)) {
        const QString text = statusText(status);
        throw DbError(QStringLiteral("Не удалось создать базу данных %1:\n%2").arg(absolutePath, text),
                      Database::classify(text));
    }
    isc_detach_database(status, &db);
    if (failed(status))
        throw DbError(statusText(status));
}

void runScript(Database &db, const QStringList &statements)
{
    // True while definitions have run since the last commit.
    bool pendingDefinitions = false;

    auto commitPending = [&] {
        if (db.inTransaction())
            db.commit();
        pendingDefinitions = false;
    };

    try {
        for (const QString &statement : statements) {
            const StatementKind kind = kindOf(statement);
            switch (kind) {
            case StatementKind::Skip:
                continue;
            case StatementKind::Forbidden:
                throw DbError(QStringLiteral("Оператор недопустим в сценарии: %1").arg(statement));
            case StatementKind::Commit:
                commitPending();
                continue;
            case StatementKind::Definition:
                pendingDefinitions = true;
                break;
            case StatementKind::Data:
                // New tables and triggers become usable only once committed.
                if (pendingDefinitions)
                    commitPending();
                break;
            }
            if (!db.inTransaction())
                db.beginTransaction();
            try {
                db.exec(statement);
            } catch (const DbError &e) {
                // The statement is appended to the message while the original kind is kept.
                throw DbError(QStringLiteral("%1\nОператор: %2").arg(e.message(), statement), e.kind());
            }
        }
        // Commits whatever the last statements left open.
        commitPending();
    } catch (...) {
        // Any error, including a forbidden statement, rolls back the uncommitted part before
        // rethrowing.
        if (db.inTransaction())
            db.rollback();
        throw;
    }
}

void createDatabaseFromScript(const QString &absolutePath, const QString &scriptPath,
                              const std::function<void(Database &)> &fill)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Не удалось прочитать файл сценария %1: %2")
                          .arg(scriptPath, file.errorString()));
    // The script is read and split before the file is created, so an unreadable script leaves no
    // file behind.
    const QStringList statements = splitSqlScript(QString::fromUtf8(file.readAll()));

    createDatabaseFile(absolutePath);
    try {
        // Scoped inside the try, so on an exception the connection is destroyed, and so closed,
        // before the catch removes the file.
        Database db(nextConnectionName());
        db.open(absolutePath);
        runScript(db, statements);
        if (fill)
            fill(db);
        db.close();
    } catch (...) {
        // Also runs when fill throws, so a partly filled file is never left.
        QFile::remove(absolutePath);
        throw;
    }
}

void setDatabaseReadOnly(const QString &absolutePath)
{
    prepareEmbeddedEngine();

    // Sweep first. Rows of a transaction at or above the oldest interesting
    // one are looked up in the transaction inventory on every read, and in
    // read-only mode Firebird 3 gets that wrong for some numbers of the last
    // writer (multiples of 4): the second transaction of a reader sees none of
    // its rows. After the sweep every writer lies below the oldest interesting
    // transaction and counts as committed without the lookup; a read-only file
    // is never swept later anyway.
    static const char sweep[] = {isc_dpb_sweep, 1, isc_dpb_records};
    // Value 1 switches read-only on.
    static const char readOnly[] = {isc_dpb_set_db_readonly, 1, 1};
    attachOnce(absolutePath, QByteArray(sweep, sizeof sweep),
               QStringLiteral("Не удалось выполнить очистку (sweep) базы данных %1:\n%2"));
    // A separate attachment after the sweep, so the sweep happens while the file can still be
    // written.
    attachOnce(absolutePath, QByteArray(readOnly, sizeof readOnly),
               QStringLiteral("Не удалось перевести базу данных %1 в режим только для чтения:\n%2"));
}

void setForcedWrites(const QString &absolutePath, bool on)
{
    // The value byte is 1 to turn forced writes on and 0 to turn them off; the change is made
    // while attaching.
    const char forceWrite[] = {isc_dpb_force_write, 1, char(on ? 1 : 0)};
    attachOnce(absolutePath, QByteArray(forceWrite, sizeof forceWrite),
               QStringLiteral("Не удалось подключиться к базе данных %1:\n%2"));
}

} // namespace norva
