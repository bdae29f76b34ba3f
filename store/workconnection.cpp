#include "store/workconnection.h"

#include <QFile>

namespace norva {

const QString WorkConnection::kSection = QStringLiteral("Database");

QString WorkConnection::target() const
{
    const QString h = host.trimmed();
    return (port > 0 ? QStringLiteral("%1/%2").arg(h).arg(port) : h) + QLatin1Char(':') + path.trimmed();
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
