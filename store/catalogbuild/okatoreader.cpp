/*
 * Reads okato.tsv through readTsv. Each row's code, type and name are checked, and the row goes
 * straight to the sink as an OkatoEntry of section 1; the vector overload only collects what the
 * sink gets.
 */
#include "store/catalogbuild/okatoreader.h"

#include "store/catalogbuild/catalogfile.h"

namespace norva {

using namespace catalogfile;

void OkatoReader::read(const QString &path, const std::function<void(const OkatoEntry &)> &sink)
{
    DuplicateGuard guard(path);
    readTsv(path, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("place")},
            [&](const CatalogRecord &r) {
                const QString code = r.fields.at(0).trimmed();
                // The code is checked after trimming and must be exactly 11 digits, so codes with
                // blanks are not accepted here.
                if (code.size() != 11 || !allDigits(code))
                    throw CatalogError(lineError(path, r.line, QStringLiteral("неверный код ОКАТО «%1».").arg(code)));
                bool ok = false;
                // The type is only parsed as an integer; its value is not range-checked.
                const int type = r.fields.at(2).trimmed().toInt(&ok);
                if (!ok)
                    throw CatalogError(
                        lineError(path, r.line, QStringLiteral("неверный тип «%1».").arg(r.fields.at(2))));
                const QString name = r.fields.at(1).trimmed();
                requireName(path, r.line, name);
                // The code alone is the key, as every entry here shares section 1.
                guard.check(code, code, r.line);
                // The 1 is the section; place is passed on trimmed and may be empty.
                sink({code, name, type, r.fields.at(3).trimmed(), 1, r.line});
            });
}

QVector<OkatoEntry> OkatoReader::read(const QString &path)
{
    QVector<OkatoEntry> entries;
    read(path, [&](const OkatoEntry &e) { entries.append(e); });
    return entries;
}

} // namespace norva
