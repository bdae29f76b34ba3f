/*
 * Reads the Rosstat OKATO export as Windows-1251 records split on ';'. Each record's four code
 * parts are padded into an 11-digit code, and its level is derived from which digit groups are
 * non-zero. The entry goes to the sink as it is read, with progress after each one. A file with no
 * entries throws once the end of the file is reached.
 */
#include "store/catalogbuild/rosstatokatoreader.h"

#include "store/catalogbuild/catalogfile.h"

#include <QDir>

namespace norva {

using namespace catalogfile;

// Tests digit groups from the right, and the rightmost non-zero group gives the level: for
// "45286560000", digits 8–10 are "000", while digits 6–7 are "60", so the type is 6. An all-zero
// code past the first two digits gives 2.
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

void RosstatOkatoReader::read(const QString &path, const std::function<void(const OkatoEntry &)> &sink,
                              const std::function<void(double)> &progress)
{
    // Field widths of Ter, Kod1, Kod2 and Kod3, which make up the 11 digits.
    static const int widths[4] = {2, 3, 3, 3};
    constexpr int columns = 12;

    LineSource source(path, Encoding::Windows1251);
    CatalogRecord r;
    DuplicateGuard guard(path);
    bool first = true;
    int count = 0;
    QString code;
    code.reserve(11);
    while (nextQuotedRecord(source, QLatin1Char(';'), &r)) {
        // Only the first record can be a header, and it is recognised by its first field.
        const bool header = first && r.fields.at(0).compare(QLatin1String("Ter"), Qt::CaseInsensitive) == 0;
        first = false;
        if (header)
            continue;
        // A separator after the last column gives one empty field more.
        int fields = r.fields.size();
        // Only trailing empty fields beyond the twelfth are dropped; 13 fields whose last one is
        // empty count as 12, while a non-empty thirteenth still fails.
        while (fields > columns && r.fields.at(fields - 1).isEmpty())
            --fields;
        if (fields != columns)
            throw CatalogError(lineError(path, r.line, QStringLiteral("ожидается столбцов: %1, найдено: %2.")
                                                           .arg(columns)
                                                           .arg(fields)));
        code.clear();
        for (int k = 0; k < 4; ++k) {
            const QString part = r.fields.at(k).trimmed();
            // An empty part fails allDigits and throws. Short parts are padded on the left:
            // "45;286;560;0" gives "45" + "286" + "560" + "000" = "45286560000".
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
        // A trailing '/' on the name is dropped together with the blanks before it.
        if (name.endsWith(QLatin1Char('/')))
            name = name.chopped(1).trimmed();
        requireName(path, r.line, name);
        // The key pairs the code with the section, so one code may appear once in each section.
        guard.check(code + QLatin1Char('/') + QString::number(razdel),
                    QStringLiteral("%1 (раздел %2)").arg(code).arg(razdel), r.line);
        sink({code, name, okatoType(code), r.fields.at(6).trimmed(), razdel, r.line});
        ++count;
        if (progress)
            progress(source.done());
    }
    // A file holding only the header line, or nothing, ends here.
    if (count == 0)
        throw CatalogError(QStringLiteral("Файл «%1» не содержит записей ОКАТО.").arg(QDir::toNativeSeparators(path)));
}

QVector<OkatoEntry> RosstatOkatoReader::read(const QString &path)
{
    QVector<OkatoEntry> entries;
    read(path, [&](const OkatoEntry &e) { entries.append(e); });
    return entries;
}

} // namespace norva
