#pragma once

#include <QByteArray>
#include <QString>

namespace norva {

/// True when \a path lies below the folder \a root (not \a root itself).
/// Both are compared as absolute, cleaned paths: "." and ".." are resolved
/// lexically, links are not followed.
bool liesInside(const QString &path, const QString &root);

/// Writes \a bytes as the whole content of \a path through a temporary file
/// in the same folder that takes the final name only once complete. Returns
/// an empty text on success, otherwise the system's reason; then no file
/// appears under the final name (one already there stays as it was) and no
/// temporary file is left.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

} // namespace norva
