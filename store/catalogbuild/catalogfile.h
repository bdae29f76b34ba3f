#pragma once

#include "store/catalogbuild/catalogerror.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <functional>

namespace norva {

/// One line of a catalogue file split into fields.
struct CatalogRecord
{
    int line = 0;
    QStringList fields;
};

/// What the catalogue readers share: reading a file as a stream of lines or
/// records, the tab-separated format and the checks of every entry. Each
/// throws CatalogError.
namespace catalogfile {

enum class Encoding { Utf8, Windows1251 };

/// "Файл «path», строка N: problem".
QString lineError(const QString &path, int line, const QString &problem);

/// The bytes of \a path.
QByteArray readBytes(const QString &path);

/// A text file read one line at a time; nothing but the current line is held.
class LineSource
{
public:
    /// Throws CatalogError when the file is missing or unreadable.
    LineSource(const QString &path, Encoding encoding);

    /// The next line without its line end; false at the end of the file.
    /// A UTF-8 line that does not decode throws CatalogError naming it.
    bool next(QString *line);
    int lineNumber() const { return m_line; }
    QString path() const { return m_path; }
    /// Share of the file read so far, 0 … 1.
    double done() const;

private:
    QString m_path;
    QFile m_file;
    Encoding m_encoding;
    qint64 m_size = 0;
    int m_line = 0;
};

/// Reads delimited records from \a source: a field that starts with a double
/// quote runs to the closing quote (it may hold the delimiter and line breaks;
/// "" inside it is one quote; text after the closing quote is dropped); other
/// fields are trimmed. Lines with nothing but blanks are skipped. False at the
/// end of the file.
bool nextQuotedRecord(LineSource &source, QChar delimiter, CatalogRecord *record);

using RecordSink = std::function<void(const CatalogRecord &)>;

/// UTF-8 text with one header line that must equal \a header; fields are
/// separated by tabs and taken literally; empty lines are skipped. Each
/// record goes to \a sink as it is read.
void readTsv(const QString &path, const QStringList &header, const RecordSink &sink);

/// True for a non-empty text of the digits 0–9 only.
bool allDigits(const QString &s);

/// The 11 digits of an FKKO code written with or without blanks between
/// them; empty when the text is no such code.
QString fkkoDigits(const QString &code);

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
