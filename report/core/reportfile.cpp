/*
 * Checks that a path lies inside a folder, and writes a file all or nothing.
 */
#include "report/core/reportfile.h"

#include <QDir>
#include <QSaveFile>

namespace norva {

bool liesInside(const QString &path, const QString &root)
{
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    const QString cleanPath = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    // Relative paths resolve against root. For root "/a", "b" passes, while "/ab" and "/a/" fail.
    return cleanPath.startsWith(prefix) && cleanPath.size() > prefix.size();
}

QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Never write in place: a failure must not touch the final name.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace norva
