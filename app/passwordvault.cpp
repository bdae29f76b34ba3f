/*
 * Stores, reads and deletes per-user passwords in the system keyring through QtKeychain, every
 * entry under one service name and a key built by keyOf(). Each public call first asks
 * available(), which probes the keyring once per run and caches the answer, and does nothing for
 * an empty user name. Each job is then run to its end synchronously by finish().
 */
#include "app/passwordvault.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

#include <optional>

namespace norva {

namespace {

const QString kService = QStringLiteral("norvalink-2tp");

QString keyOf(const WorkConnection &where, const QString &user)
{
    // User "u1" on a connection whose target() is "T" gets the key "u1@T", so one user on two
    // connections keeps two separate entries.
    return user + QLatin1Char('@') + where.target();
}

/// Runs \a job to its end; its error afterwards.
QKeychain::Error finish(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself when finished; the
    // insecure fallback is off so a password never goes to a plain file.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Blocks until the job finishes while still handling non-input events, so the windows keep
    // painting but cannot be used meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

} // namespace

bool PasswordVault::available()
{
    static std::optional<bool> answer;
    if (answer)
        return *answer;
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        answer = false;
        return false;
    }
    QKeychain::ReadPasswordJob probe(kService);
    probe.setKey(QStringLiteral("probe"));
    const QKeychain::Error e = finish(probe);
    // EntryNotFound and AccessDenied still prove that a service answered; any other error marks
    // the keyring unavailable for the rest of the run.
    answer = e == QKeychain::NoError || e == QKeychain::EntryNotFound || e == QKeychain::AccessDenied;
    return *answer;
}

QString PasswordVault::read(const WorkConnection &where, const QString &user)
{
    if (!available() || user.isEmpty())
        return QString();
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(keyOf(where, user));
    return finish(job) == QKeychain::NoError ? job.textData() : QString();
}

bool PasswordVault::write(const WorkConnection &where, const QString &user, const QString &password)
{
    if (!available() || user.isEmpty())
        return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(keyOf(where, user));
    job.setTextData(password);
    return finish(job) == QKeychain::NoError;
}

void PasswordVault::forget(const WorkConnection &where, const QString &user)
{
    if (!available() || user.isEmpty())
        return;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(keyOf(where, user));
    // The result is ignored: forgetting an entry that is not there is no failure for the caller.
    finish(job);
}

} // namespace norva
