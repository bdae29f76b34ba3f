/*
 * Runs a private Firebird server for tests. start() links the package's files into a temporary
 * root, writes its own firebird.conf with a free loopback port and a fresh security database,
 * creates SYSDBA and a normal user there through isql, launches the server with FIREBIRD pointing
 * at that root, and polls the port until it accepts connections. port(), target() and the data
 * paths are meaningful only after start() succeeds. grantToPublic() works on a database file
 * through the embedded engine instead, and stop(), also run by the destructor, ends the process.
 */
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace norva::test {

/// A Firebird server of the test's own: the Debian package's server binary
/// listening on 127.0.0.1 and a free port, with its configuration root,
/// security database and lock folder in a temporary folder. Nothing of the
/// system's configuration or service is used or changed. Stopped on destruction.
class FbServer
{
public:
    struct User
    {
        QString name;
        QString password;
    };

    // Fixed credentials of the accounts start() creates; clients of the test use them to log in.
    static QString sysdbaPassword() { return QStringLiteral("sysdba-test-pw"); }
    static QString userName() { return QStringLiteral("NORVA_USER"); }
    static QString userPassword() { return QStringLiteral("norva-test-pw"); }

    // Not copyable: the object owns the server process and the temporary folder that stop() and
    // the server depend on.
    FbServer() = default;
    ~FbServer() { stop(); }
    FbServer(const FbServer &) = delete;
    FbServer &operator=(const FbServer &) = delete;

    /// Builds the configuration, creates SYSDBA and the normal user, starts
    /// the server and waits until it accepts connections. False with
    /// \a why filled in when any step fails.
    bool start(QString *why)
    {
        if (!QFileInfo::exists(kServerBinary))
            return fail(why, QStringLiteral("no server binary at %1").arg(QLatin1String(kServerBinary)));
        // 0 means no port could be picked; see freePort().
        m_port = freePort();
        if (m_port == 0)
            return fail(why, QStringLiteral("no free port"));
        const QDir root(path(QStringLiteral("root")));
        QDir().mkpath(root.path());
        QDir().mkpath(path(QStringLiteral("data")));
        // Everything of the package's root but its configuration.
        const QDir pkg{packageRoot()};
        // packageRoot() gives an empty string when no package root is found, and this check stops
        // start() before linking anything.
        if (!pkg.exists(QStringLiteral("plugins")))
            return fail(why, QStringLiteral("no Firebird 3.0 library folder under /usr/lib"));
        // Symlinking every entry but the two configuration files lets the server load the
        // package's libraries and plugins while reading the files written next.
        for (const QFileInfo &fi : pkg.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (fi.fileName() == QLatin1String("firebird.conf") || fi.fileName() == QLatin1String("databases.conf"))
                continue;
            QFile::link(fi.absoluteFilePath(), root.filePath(fi.fileName()));
        }
        // Binds only to loopback on the chosen port and names the private security database.
        writeFile(root.filePath(QStringLiteral("firebird.conf")),
                  QStringLiteral("RemoteServicePort = %1\n"
                                 "RemoteBindAddress = 127.0.0.1\n"
                                 "SecurityDatabase = %2\n"
                                 "UdfAccess = None\n")
                      .arg(m_port)
                      .arg(securityDb()));
        // An empty databases.conf defines no aliases, so databases are opened by path.
        writeFile(root.filePath(QStringLiteral("databases.conf")), QString());

        QString out;
        // No database argument: isql runs the create statement itself.
        if (!isql(QStringLiteral("create database '%1';\n").arg(securityDb()), QString(), &out))
            return fail(why, QStringLiteral("security database: ") + out);
        if (!isql(QString(), securityDb(), &out, QStringLiteral("/usr/share/firebird/3.0/security.sql")))
            return fail(why, QStringLiteral("security structure: ") + out);
        // The commit makes the users permanent before the server opens the security database.
        QString users = QStringLiteral("create user SYSDBA password '%1' using plugin Srp;\n").arg(sysdbaPassword());
        users += QStringLiteral("create user %1 password '%2' using plugin Srp;\n").arg(userName(), userPassword());
        users += QStringLiteral("commit;\n");
        if (!isql(users, securityDb(), &out))
            return fail(why, QStringLiteral("users: ") + out);

        // Merged channels let the failure path below read the server's output and errors as one
        // log.
        m_server.setProcessEnvironment(serverEnvironment());
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QLatin1String(kServerBinary), {});
        if (!m_server.waitForStarted())
            return fail(why, m_server.errorString());
        QElapsedTimer clock;
        clock.start();
        // Polls every 50 ms; gives up when the process has exited or 60 s have passed, reading the
        // log before stop() ends the process.
        while (!accepts(m_port)) {
            if (m_server.state() != QProcess::Running || clock.elapsed() > 60000) {
                const QString log = QString::fromLocal8Bit(m_server.readAll());
                stop();
                return fail(why, QStringLiteral("server did not start: ") + log);
            }
            QThread::msleep(50);
        }
        return true;
    }

    // Does nothing when no server runs, so calling it after a failed start or twice is harmless; a
    // server that ignores terminate for 30 s is killed.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(30000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    quint16 port() const { return m_port; }
    /// A folder for database files the server opens by path.
    QString dataFolder() const { return path(QStringLiteral("data")); }
    QString dataPath(const QString &name) const { return QDir(dataFolder()).absoluteFilePath(name); }
    /// "127.0.0.1/<port>:<path>", a database on this server.
    QString target(const QString &absolutePath) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(absolutePath);
    }

    /// Lets every user of the server read and write all tables and
    /// generators of \a absolutePath (run through the embedded engine while
    /// no server attachment holds the file).
    bool grantToPublic(const QString &absolutePath, QString *out)
    {
        // "set term" swaps the terminator so the semicolons inside the block do not end it. The
        // block loops over the non-system tables and generators and runs one grant per name.
        const QString sql = QStringLiteral(
            "set term ^;\n"
            "execute block as declare n varchar(63); begin\n"
            "  for select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag,0)=0 into :n do\n"
            "    execute statement 'grant all on \"' || n || '\" to public';\n"
            "  for select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag,0)=0 into :n do\n"
            "    execute statement 'grant usage on generator \"' || n || '\" to public';\n"
            "end^\nset term ;^\ncommit;\n");
        return isqlEmbedded(sql, absolutePath, out);
    }

private:
    static constexpr const char *kServerBinary = "/usr/sbin/firebird";

    /// The package's root folder, "/usr/lib/<multiarch>/firebird/3.0".
    static QString packageRoot()
    {
        // The first subfolder of /usr/lib holding firebird/3.0/plugins wins.
        const QDir lib(QStringLiteral("/usr/lib"));
        for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString root = lib.filePath(arch + QStringLiteral("/firebird/3.0"));
            if (QFileInfo::exists(root + QStringLiteral("/plugins")))
                return root;
        }
        return QString();
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).absoluteFilePath(name); }
    QString securityDb() const { return path(QStringLiteral("security3.fdb")); }

    // Accepts a null \a why, so callers need not supply one.
    static bool fail(QString *why, const QString &text)
    {
        if (why)
            *why = text;
        return false;
    }

    // Truncates any earlier content and writes UTF-8.
    static void writeFile(const QString &name, const QString &text)
    {
        QFile f(name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }

    // Lock and temporary files go under the temporary folder, so this server shares none with
    // another instance; the tmp folder is created on each call.
    QProcessEnvironment serverEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), path(QStringLiteral("root")));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), path(QStringLiteral("lock")));
        env.insert(QStringLiteral("FIREBIRD_TMP"), path(QStringLiteral("tmp")));
        QDir().mkpath(path(QStringLiteral("tmp")));
        return env;
    }

    /// isql under the server's own configuration (its security database).
    bool isql(const QString &input, const QString &database, QString *out, const QString &inputFile = QString())
    {
        return runIsql(serverEnvironment(), input, database, out, inputFile);
    }

    /// isql with the embedded engine and a lock folder of its own.
    bool isqlEmbedded(const QString &input, const QString &database, QString *out)
    {
        // FIREBIRD is removed so this isql does not take the private root, and its lock folder is
        // kept apart from the server's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD"));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), path(QStringLiteral("embedded-lock")));
        return runIsql(env, input, database, out, QString());
    }

    static bool runIsql(const QProcessEnvironment &env, const QString &input, const QString &database, QString *out,
                        const QString &inputFile)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Quiet, stop at the first error, UTF8 connection charset, connecting as SYSDBA.
        QStringList args{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                         QStringLiteral("-user"), QStringLiteral("SYSDBA")};
        if (!inputFile.isEmpty())
            args << QStringLiteral("-i") << inputFile;
        if (!database.isEmpty())
            args << database;
        p.start(QStringLiteral("isql-fb"), args);
        if (!p.waitForStarted())
            return fail(out, p.errorString());
        // Closing stdin after the script gives isql its end of input, so it runs the statements
        // and exits.
        p.write(input.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(120000);
        *out = QString::fromLocal8Bit(p.readAll());
        // Success needs a normal exit with code 0; the output is returned either way.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    static quint16 freePort()
    {
        // Binding to loopback with port 0 lets the kernel pick a free port, which getsockname then
        // reports. The socket is closed so the server can bind that port; any failure returns 0.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        quint16 port = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    static bool accepts(quint16 port)
    {
        // One connect attempt on loopback: true once something listens on \a port.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    // Holds root, data, lock, tmp and the security database; all of it goes when the object is
    // destroyed.
    QTemporaryDir m_dir;
    QProcess m_server;
    // 0 until start() has picked a port.
    quint16 m_port = 0;
};

} // namespace norva::test
