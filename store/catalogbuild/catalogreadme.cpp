/*
 * Finds the date of fkko.tsv in the markdown table of a catalogue README: the first row whose
 * first cell is `fkko.tsv` and that holds a cell shaped like YYYY-MM-DD.
 */
#include "store/catalogbuild/catalogreadme.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace norva {

QDate CatalogReadme::fkkoDate(const QString &readmePath)
{
    QFile file(readmePath);
    if (!file.open(QIODevice::ReadOnly))
        return QDate();
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // | `fkko.tsv` | catalogue | rows | date | status |
        const QStringList cells = line.split(QLatin1Char('|'));
        // A table line starts with '|', so cells.at(0) is the empty text before it and the file
        // name sits in cells.at(1).
        if (cells.size() < 3 || cells.at(1).trimmed() != QLatin1String("`fkko.tsv`"))
            continue;
        for (const QString &cell : cells) {
            // The pattern checks only the shape; a cell such as 2020-13-40 still matches, and its
            // invalid QDate is returned without trying later rows.
            if (isoDate.match(cell.trimmed()).hasMatch())
                return QDate::fromString(cell.trimmed(), Qt::ISODate);
        }
    }
    return QDate();
}

} // namespace norva
