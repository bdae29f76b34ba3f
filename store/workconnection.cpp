/*
 * Describes where the work database lives and converts that description to and from text. target()
 * renders the attachment string, fromText() parses one typed in, and read() takes the fields from
 * the [Database] section of an ini file. An empty host means the embedded file, and a port of 0 is
 * left out of target().
 */
#include "store/workconnection.h"

#include <QFile>
#include <QRegularExpression>

namespace norva {

const QString WorkConnection::kSection = QStringLiteral("Database");

QString WorkConnection::target() const
{
    const QString h = host.trimmed();
    // For example, host " srv ", port 3050 and path "/db/w.fdb" give "srv/3050:/db/w.fdb"; with
    // port 0 the result is "srv:/db/w.fdb".
    return (port > 0 ? QStringLiteral("%1/%2").arg(h).arg(port) : h) + QLatin1Char(':') + path.trimmed();
}

std::optional<WorkConnection> WorkConnection::fromText(const QString &text)
{
    const QString t = text.trimmed();
    const int colon = int(t.indexOf(QLatin1Char(':')));
    // Text with no colon, or with a colon first and so no host, is rejected.
    if (colon <= 0)
        return std::nullopt;
    WorkConnection c;
    QString host = t.left(colon).trimmed();
    QString rest = t.mid(colon + 1);
    auto portOf = [&c](const QString &digits) {
        bool ok = false;
        const int port = digits.toInt(&ok);
        c.port = port;
        // Only ports from 1 to 65535 are accepted.
        return ok && port > 0 && port < 65536;
    };
    if (const int slash = int(host.indexOf(QLatin1Char('/'))); slash >= 0) {
        if (!portOf(host.mid(slash + 1)))
            return std::nullopt;
        host = host.left(slash).trimmed();
    } else if (const int next = int(rest.indexOf(QLatin1Char(':'))); next > 0) {
        // "host:port:path"; a drive letter ("host:C:\\db.fdb") is no port.
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        // "srv:3050:/db/w.fdb" takes port 3050 and path "/db/w.fdb". In "srv:C:\db.fdb" the part
        // before the second colon is "C", which is not all digits, so the whole rest stays the
        // path.
        if (digits.match(rest.left(next)).hasMatch()) {
            if (!portOf(rest.left(next)))
                return std::nullopt;
            rest = rest.mid(next + 1);
        }
    }
    c.host = host;
    c.path = rest.trimmed();
    if (c.host.isEmpty() || c.path.isEmpty())
        return std::nullopt;
    return c;
}

WorkConnection WorkConnection::read(const QString &iniPath)
{
    // Read line by line rather than through QSettings, which would take the
    // backslashes of a Windows path as escapes and a comma as a list.
    WorkConnection c;
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return c;
    const QByteArray header = '[' + kSection.toLatin1() + ']';
    bool inSection = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray t = raw.trimmed();
        if (t.startsWith('[')) {
            // Section names are compared exactly, case included. Lines before any section or
            // inside other sections are skipped, and a later key overwrites an earlier one.
            inSection = t == header;
            continue;
        }
        const int eq = int(t.indexOf('='));
        if (!inSection || eq <= 0)
            continue;
        const QByteArray key = t.left(eq).trimmed();
        const QString value = QString::fromUtf8(t.mid(eq + 1)).trimmed();
        if (key == "Host") {
            c.host = value;
        } else if (key == "Port") {
            bool ok = false;
            const int port = value.toInt(&ok);
            c.port = ok && port > 0 && port < 65536 ? port : 0;
        } else if (key == "Path") {
            c.path = value;
        }
    }
    return c;
}

} // namespace norva
