#include "store/catalogbuild/fkkoreader.h"

#include "store/catalogbuild/catalogfile.h"

namespace norva {

using namespace catalogfile;

QVector<FkkoEntry> FkkoReader::read(const QString &path)
{
    const QVector<CatalogRecord> records = readTsv(path, {QStringLiteral("code"), QStringLiteral("name")});
    QVector<FkkoEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (const CatalogRecord &r : records) {
        QString digits = r.fields.at(0);
        digits.remove(QLatin1Char(' '));
        if (digits.size() != 11 || !allDigits(digits))
            throw CatalogError(lineError(path, r.line, QStringLiteral("неверный код ФККО «%1».").arg(r.fields.at(0))));
        const QString name = r.fields.at(1).trimmed();
        requireName(path, r.line, name);
        guard.check(digits, r.fields.at(0), r.line);
        entries.append({digits, name, digits.right(1), r.line});
    }
    return entries;
}

} // namespace norva
