#pragma once

#include "store/catalogbuild/catalogerror.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace norva {

/// One line of a catalogue file split into fields.
struct CatalogRecord
{
    int line = 0;
    QStringList fields;
};

/// What the catalogue readers share: reading a file, the tab-separated
/// format and the checks of every entry. Each throws CatalogError.
namespace catalogfile {

/// "Файл «path», строка N: problem".
QString lineError(const QString &path, int line, const QString &problem);

/// The bytes of \a path.
QByteArray readBytes(const QString &path);

/// UTF-8 text with one header line that must equal \a header; fields are
/// separated by tabs and taken literally; empty lines are skipped.
QVector<CatalogRecord> readTsv(const QString &path, const QStringList &header);

/// True for a non-empty text of the digits 0–9 only.
bool allDigits(const QString &s);

/// Throws when \a name is empty.
void requireName(const QString &path, int line, const QString &name);

/// Remembers the line of each key and reports the second occurrence.
class DuplicateGuard
{
public:
    explicit DuplicateGuard(const QString &path) : m_path(path) {}
    /// \a shown is the key as the message quotes it.
    void check(const QString &key, const QString &shown, int line);

private:
    QString m_path;
    QHash<QString, int> m_seen;
};

} // namespace catalogfile
} // namespace norva
