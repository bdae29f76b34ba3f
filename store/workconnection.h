#pragma once

#include <QString>

#include <optional>

namespace norva {

/// Where the work database lives: the embedded file beside the executable
/// (no host) or a database on a Firebird server. Kept in the "[Database]"
/// section of settings.ini; the password is never part of it.
struct WorkConnection
{
    static const QString kSection; ///< "Database"

    QString host;  ///< empty: the embedded file
    int port = 0;  ///< 0: the server's default port
    QString path;  ///< the database path or alias on the server

    bool isServer() const { return !host.trimmed().isEmpty(); }
    /// "host:path" or "host/port:path", the attachment string of the client library.
    QString target() const;

    /// The section of \a iniPath; a missing file, section or key reads as
    /// empty (the embedded file), a port that is not a number as 0.
    static WorkConnection read(const QString &iniPath);
    /// "host:path", "host/port:path" or "host:port:path" (a port is all
    /// digits); none when the text names no host or no path.
    static std::optional<WorkConnection> fromText(const QString &text);

    bool operator==(const WorkConnection &o) const
    {
        return host == o.host && port == o.port && path == o.path;
    }
};

/// Who signs in to a server. Held in memory only.
struct Credentials
{
    QString user;
    QString password;
};

} // namespace norva
