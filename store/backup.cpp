/*
 * Backs up and restores the work database by running gbak as a child process and polling its
 * merged output. backup() and restore() both let gbak write under a fresh temporary name beside
 * the final file and move it into place with one rename, so a failed run leaves the final name as
 * it was. Because gbak attaches the database file itself, the shared Database connection is closed
 * around the run and reopened through reattach(); a successful restore leaves it closed instead.
 * runGbak() feeds progress to the callback, which cancels by returning false.
 */
#include "store/backup.h"

#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace norva {

namespace {

const QString kGbak = QStringLiteral("gbak");

/// A fresh name in \a folder that no file has; the file is not created.
QString freeName(const QString &folder, const QString &pattern)
{
    QTemporaryFile probe(QDir(folder).absoluteFilePath(pattern));
    if (!probe.open())
        return QString();
    const QString name = probe.fileName();
    probe.close();
    probe.remove();
    return name;
}

/// Renames \a from to \a to, replacing \a to in one step; false with
/// \a cause set when the system refuses.
bool replaceFile(const QString &from, const QString &to, QString &cause)
{
    // On POSIX, rename() replaces an existing target atomically when both names lie on one file
    // system, which is why every staged file is created in its target's own folder.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    cause = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Canonical paths resolve links, so two routes to one existing file compare equal; when either
    // is missing, only the cleaned absolute paths are compared.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

WorkBackup::WorkBackup(Database &db, const QString &databasePath) : m_db(db), m_path(databasePath) {}

QString WorkBackup::keptCopyPath(const QString &databasePath)
{
    return databasePath + QStringLiteral(".bak");
}

BackupResult WorkBackup::runGbak(const QStringList &arguments, const BackupProgress &progress)
{
    BackupResult result;
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    // gbak's engine gets a lock folder of its own and none of the program's
    // open files: sharing the program's lock tables, it could wait for ever on
    // a lock of the engine that waits for it. It only ever works on files the
    // program does not hold (a detached database, a new file, a backup file).
    QTemporaryDir lockFolder;
    if (lockFolder.isValid()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder.path());
        gbak.setProcessEnvironment(env);
    }
    // Runs in the child before gbak starts: closes every descriptor above stdin, stdout and
    // stderr. When sysconf gives no limit, 1024 is used; 65536 caps the loop either way.
    gbak.setChildProcessModifier([] {
        const long last = ::sysconf(_SC_OPEN_MAX);
        for (int fd = 3; fd < (last > 0 ? last : 1024) && fd < 65536; ++fd)
            ::close(fd);
    });
    gbak.start(kGbak, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + arguments);
    if (!gbak.waitForStarted()) {
        result.cause = gbak.errorString();
        return result;
    }
    // A damaged backup makes gbak ask for the next volume: no input ends it.
    gbak.closeWriteChannel();

    QString last;
    QStringList errors;
    // Drains complete lines only; a partial line stays buffered until its newline arrives or the
    // final readAll(). The text after "ERROR:" (six characters) is kept, so "gbak: ERROR:cannot
    // open" adds "cannot open".
    auto readLines = [&] {
        while (gbak.canReadLine()) {
            const QString line = QString::fromLocal8Bit(gbak.readLine()).trimmed();
            if (line.isEmpty())
                continue;
            last = line;
            if (line.contains(QLatin1String("ERROR:")))
                errors << line.mid(line.indexOf(QLatin1String("ERROR:")) + 6).trimmed();
        }
    };
    // The callback is asked once before the first wait, with an empty line, so a caller can cancel
    // before any output; afterwards after each wait of at most 100 ms.
    bool cancelled = progress && !progress(last);
    while (!cancelled && gbak.state() != QProcess::NotRunning) {
        gbak.waitForReadyRead(100);
        readLines();
        cancelled = progress && !progress(last);
    }
    if (cancelled) {
        // A cancelled run replaces nothing: backup()'s temporary file goes with its QTemporaryFile
        // and restore() removes its restored file.
        gbak.kill();
        gbak.waitForFinished(-1);
        result.status = BackupResult::Status::Cancelled;
        return result;
    }
    gbak.waitForFinished(-1);
    // Reads what the loop left, including a last line with no newline.
    const QByteArray rest = gbak.readAll();
    for (const QString &line : QString::fromLocal8Bit(rest).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        last = line.trimmed();
        if (last.contains(QLatin1String("ERROR:")))
            errors << last.mid(last.indexOf(QLatin1String("ERROR:")) + 6).trimmed();
    }
    if (gbak.exitStatus() == QProcess::NormalExit && gbak.exitCode() == 0) {
        result.status = BackupResult::Status::Done;
        return result;
    }
    // The cause prefers all ERROR lines joined by newlines, then the last output line, then the
    // exit code, for example "gbak: 1".
    result.cause = errors.isEmpty() ? last : errors.join(QLatin1Char('\n'));
    if (result.cause.isEmpty())
        result.cause = QStringLiteral("gbak: %1").arg(gbak.exitCode());
    return result;
}

void WorkBackup::reattach(bool wasOpen, BackupResult &result)
{
    // A connection that was closed before stays closed.
    if (!wasOpen)
        return;
    try {
        m_db.open(m_path);
    } catch (const DbError &e) {
        result.status = BackupResult::Status::Failed;
        result.cause = e.message();
    }
}

BackupResult WorkBackup::backup(const QString &target, const BackupProgress &progress)
{
    BackupResult result;
    // Refused before anything is touched; otherwise the finished backup would be renamed over the
    // database itself.
    if (sameFile(target, m_path)) {
        result.cause = QStringLiteral("Резервную копию нельзя записать на место самой базы данных.");
        return result;
    }
    const QFileInfo targetInfo(target);
    // The hidden ".<name>.XXXXXX.part" file sits in the target's folder so the final rename stays
    // on one file system.
    QTemporaryFile part(targetInfo.absoluteDir().absoluteFilePath(
        QStringLiteral(".%1.XXXXXX.part").arg(targetInfo.fileName())));
    if (!part.open()) {
        result.cause = part.errorString();
        return result;
    }
    // Only the name is needed; gbak writes the file itself, and the QTemporaryFile still removes
    // it on destruction unless the rename succeeds.
    part.close();

    const bool wasOpen = m_db.isOpen();
    // Closed even when it was not open; wasOpen alone decides whether reattach() reopens it.
    m_db.close();
    result = runGbak({QStringLiteral("-b"), QStringLiteral("-v"), m_path, part.fileName()}, progress);
    if (result.status == BackupResult::Status::Done) {
        QString cause;
        if (replaceFile(part.fileName(), targetInfo.absoluteFilePath(), cause)) {
            // After the rename the temporary name no longer exists, so auto-removal is turned off
            // before the destructor runs.
            part.setAutoRemove(false);
        } else {
            result.status = BackupResult::Status::Failed;
            result.cause = cause;
        }
    }
    reattach(wasOpen, result);
    return result;
}

BackupResult WorkBackup::restore(const QString &source, const QStringList &requiredTables,
                                 const BackupProgress &progress)
{
    BackupResult result;
    const QFileInfo dbInfo(m_path);
    // The restored file goes beside the database, not beside the source, so the later swap is a
    // rename within one folder.
    const QString restored = freeName(dbInfo.absolutePath(), dbInfo.fileName() + QStringLiteral(".XXXXXX.restore"));
    if (restored.isEmpty()) {
        result.cause = QStringLiteral("Нет прав на запись в папку «%1».").arg(dbInfo.absolutePath());
        return result;
    }
    auto dropRestored = [&] { QFile::remove(restored); };

    result = runGbak({QStringLiteral("-c"), QStringLiteral("-v"), source, restored}, progress);
    if (result.status != BackupResult::Status::Done) {
        dropRestored();
        return result;
    }

    // The restored file must open and hold the work tables.
    try {
        // The check uses a separate Database object with a fresh UUID-based name, while the work
        // connection is still open.
        Database check(QStringLiteral("restore-check-") + QUuid::createUuid().toString());
        check.open(restored);
        const QStringList present = check.userTables();
        check.close();
        // The first table missing, compared ignoring case, ends the check and becomes the cause;
        // an empty list accepts any file that opens.
        for (const QString &table : requiredTables) {
            if (!present.contains(table, Qt::CaseInsensitive)) {
                result.status = BackupResult::Status::NotWorkDatabase;
                result.cause = table;
                break;
            }
        }
    } catch (const DbError &e) {
        result.status = BackupResult::Status::Failed;
        result.cause = e.message();
    }
    if (result.status != BackupResult::Status::Done) {
        dropRestored();
        return result;
    }
    // The restored file takes the current file's permissions, so the swap does not change who may
    // open the database.
    if (dbInfo.exists())
        QFile::setPermissions(restored, QFile::permissions(m_path));

    const bool wasOpen = m_db.isOpen();
    m_db.close();
    // The current file stays whole under its own name until the restored one
    // replaces it in one rename; a second name for it becomes the kept copy.
    if (dbInfo.exists()) {
        const QString kept = keptCopyPath(m_path);
        const QString keptPart = freeName(dbInfo.absolutePath(), dbInfo.fileName() + QStringLiteral(".XXXXXX.bak"));
        QString cause;
        bool keptOk = !keptPart.isEmpty();
        if (keptOk && ::link(QFile::encodeName(m_path).constData(), QFile::encodeName(keptPart).constData()) != 0)
            keptOk = QFile::copy(m_path, keptPart); // a file system without hard links
        // Renaming the staged copy over keptCopyPath() replaces any older kept copy in one step;
        // if any stage fails, the staged name is removed and the database stays in place and is
        // reopened.
        if (!keptOk || !replaceFile(keptPart, kept, cause)) {
            if (!keptPart.isEmpty())
                QFile::remove(keptPart);
            result.status = BackupResult::Status::Failed;
            // When only the link and copy failed there is no system message, so the kept path is
            // named instead.
            result.cause = cause.isEmpty()
                ? QStringLiteral("Не удалось сохранить копию «%1».").arg(kept) : cause;
            dropRestored();
            reattach(wasOpen, result);
            return result;
        }
    }
    QString cause;
    // A kept copy already made stays in place even when this last rename fails.
    if (!replaceFile(restored, m_path, cause)) {
        result.status = BackupResult::Status::Failed;
        result.cause = cause;
        dropRestored();
        reattach(wasOpen, result);
        return result;
    }
    // Unlike every failure path, success skips reattach().
    result.status = BackupResult::Status::Done;
    return result;
}

} // namespace norva
