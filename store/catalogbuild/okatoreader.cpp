#include "store/catalogbuild/okatoreader.h"

#include "store/catalogbuild/catalogfile.h"

namespace norva {

using namespace catalogfile;

QVector<OkatoEntry> OkatoReader::read(const QString &path)
{
    const QVector<CatalogRecord> records = readTsv(
        path, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("place")});
    QVector<OkatoEntry> entries;
    entries.reserve(records.size());
    DuplicateGuard guard(path);
    for (const CatalogRecord &r : records) {
        const QString code = r.fields.at(0).trimmed();
        if (code.size() != 11 || !allDigits(code))
            throw CatalogError(lineError(path, r.line, QStringLiteral("неверный код ОКАТО «%1».").arg(code)));
        bool ok = false;
        const int type = r.fields.at(2).trimmed().toInt(&ok);
        if (!ok)
            throw CatalogError(lineError(path, r.line, QStringLiteral("неверный тип «%1».").arg(r.fields.at(2))));
        const QString name = r.fields.at(1).trimmed();
        requireName(path, r.line, name);
        guard.check(code, code, r.line);
        entries.append({code, name, type, r.fields.at(3).trimmed(), 1, r.line});
    }
    return entries;
}

} // namespace norva
