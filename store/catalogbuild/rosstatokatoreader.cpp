#include "store/catalogbuild/rosstatokatoreader.h"

#include "store/catalogbuild/catalogfile.h"
#include "store/catalogbuild/windows1251.h"

#include <QDir>

namespace norva {

using namespace catalogfile;

namespace {

/// Semicolon-separated text; a field in double quotes may hold ; and line
/// breaks, "" inside it is one quote.
QVector<CatalogRecord> readSemicolonCsv(const QString &text)
{
    QVector<CatalogRecord> records;
    CatalogRecord current;
    QString field;
    int line = 1;
    int recordLine = 1;
    bool fieldQuoted = false;
    bool anything = false;

    auto endField = [&] {
        current.fields << (fieldQuoted ? field : field.trimmed());
        field.clear();
        fieldQuoted = false;
    };
    auto endRecord = [&] {
        if (anything) {
            endField();
            current.line = recordLine;
            records.append(current);
        }
        current = CatalogRecord();
        field.clear();
        fieldQuoted = false;
        anything = false;
    };

    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !fieldQuoted) {
            if (!anything)
                recordLine = line;
            anything = true;
            fieldQuoted = true;
            field.clear();
            ++i;
            while (i < n) {
                const QChar q = text.at(i);
                if (q == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == QLatin1Char('\n'))
                    ++line;
                field += q;
                ++i;
            }
            // Whatever follows the closing quote up to the separator is dropped.
            while (i < n && text.at(i) != QLatin1Char(';') && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!anything)
                recordLine = line;
            anything = true;
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            ++line;
        } else if (c != QLatin1Char('\r')) {
            if (!anything && !c.isSpace())
                recordLine = line;
            if (!c.isSpace())
                anything = true;
            field += c;
        }
        ++i;
    }
    endRecord();
    return records;
}

} // namespace

int RosstatOkatoReader::okatoType(const QString &code)
{
    if (code.size() != 11 || !allDigits(code))
        return 0;
    if (code.mid(8, 3) != QLatin1String("000"))
        return 7;
    if (code.mid(6, 2) != QLatin1String("00"))
        return 6;
    if (code.at(5) != QLatin1Char('0'))
        return 5;
    if (code.mid(3, 2) != QLatin1String("00"))
        return 4;
    if (code.at(2) != QLatin1Char('0'))
        return 3;
    return 2;
}

QVector<OkatoEntry> RosstatOkatoReader::read(const QString &path)
{
    const QVector<CatalogRecord> records = readSemicolonCsv(decodeWindows1251(readBytes(path)));
    static const int widths[4] = {2, 3, 3, 3};
    constexpr int columns = 12;

    QVector<OkatoEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (int index = 0; index < records.size(); ++index) {
        const CatalogRecord &r = records.at(index);
        if (index == 0 && r.fields.at(0).compare(QLatin1String("Ter"), Qt::CaseInsensitive) == 0)
            continue;
        // A separator after the last column gives one empty field more.
        int count = r.fields.size();
        while (count > columns && r.fields.at(count - 1).isEmpty())
            --count;
        if (count != columns)
            throw CatalogError(lineError(path, r.line, QStringLiteral("ожидается столбцов: %1, найдено: %2.")
                                                           .arg(columns)
                                                           .arg(count)));
        QString code;
        for (int k = 0; k < 4; ++k) {
            const QString part = r.fields.at(k).trimmed();
            if (!allDigits(part) || part.size() > widths[k])
                throw CatalogError(lineError(path, r.line, QStringLiteral("неверный код ОКАТО «%1;%2;%3;%4».")
                                                               .arg(r.fields.at(0), r.fields.at(1),
                                                                    r.fields.at(2), r.fields.at(3))));
            code += part.rightJustified(widths[k], QLatin1Char('0'));
        }
        bool ok = false;
        const int razdel = r.fields.at(4).trimmed().toInt(&ok);
        if (!ok || razdel < 1)
            throw CatalogError(lineError(path, r.line, QStringLiteral("неверный раздел «%1».").arg(r.fields.at(4))));
        QString name = r.fields.at(5).trimmed();
        if (name.endsWith(QLatin1Char('/')))
            name = name.chopped(1).trimmed();
        requireName(path, r.line, name);
        guard.check(code + QLatin1Char('/') + QString::number(razdel),
                    QStringLiteral("%1 (раздел %2)").arg(code).arg(razdel), r.line);
        entries.append({code, name, okatoType(code), r.fields.at(6).trimmed(), razdel, r.line});
    }
    if (entries.isEmpty())
        throw CatalogError(QStringLiteral("Файл «%1» не содержит записей ОКАТО.").arg(QDir::toNativeSeparators(path)));
    return entries;
}

} // namespace norva
