#pragma once

#include "store/dberror.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace norva {

class Database;

/// Splits an isql-style script into statements. Comments (-- and /* */) are
/// dropped, text inside '…' and "…" is kept as is (doubled quotes included),
/// and SET TERM changes the terminator; the SET TERM lines themselves are not
/// returned. Statements come back trimmed, without their terminator; empty
/// ones are skipped.
QStringList splitSqlScript(const QString &script);

/// Creates an empty database file as SYSDBA with page size 8192 and the
/// default character set UTF8, then detaches. Throws DbError when the engine
/// refuses (the file exists, the folder is missing, …).
void createDatabaseFile(const QString &absolutePath);

/// Runs the statements of splitSqlScript() on an open database. Definitions
/// are committed one by one (the engine compiles a trigger only against
/// committed tables); the data statements that follow run in one transaction,
/// committed at the end or at a COMMIT statement of the script. isql-only
/// settings (SET SQL DIALECT, SET NAMES, SET AUTODDL, …) are skipped.
/// Throws DbError naming the failing statement; the open transaction is
/// rolled back.
void runScript(Database &db, const QStringList &statements);

/// Creates the database file and runs the script file (UTF-8, also a Qt
/// resource path) in it; then \a fill, when given, runs on the same open
/// connection. On any failure the new file is removed again and the error
/// (DbError, or whatever \a fill throws) is rethrown.
void createDatabaseFromScript(const QString &absolutePath, const QString &scriptPath,
                              const std::function<void(Database &)> &fill = {});

/// Switches a database (not open elsewhere) to read-only mode: every later
/// attachment may read it, none may write.
void setDatabaseReadOnly(const QString &absolutePath);

/// Writes of a database (not open elsewhere) are forced through at every
/// page, or with \a on false left to the system's cache (for a file that is
/// flushed once when complete).
void setForcedWrites(const QString &absolutePath, bool on);

} // namespace norva
