/*
 * Reads okogu.tsv through readTsv, checks each row's section, code and name, and passes it to the
 * sink as an OkoguEntry; the vector overload only collects what the sink gets.
 */
#include "store/catalogbuild/okogureader.h"

#include "store/catalogbuild/catalogfile.h"

namespace norva {

using namespace catalogfile;

void OkoguReader::read(const QString &path, const std::function<void(const OkoguEntry &)> &sink)
{
    DuplicateGuard guard(path);
    readTsv(path,
            {QStringLiteral("section"), QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("short_name"),
             QStringLiteral("caption")},
            [&](const CatalogRecord &r) {
                bool ok = false;
                // The section only has to parse as an integer; zero and negative values pass.
                const int section = r.fields.at(0).trimmed().toInt(&ok);
                if (!ok)
                    throw CatalogError(
                        lineError(path, r.line, QStringLiteral("неверный раздел «%1».").arg(r.fields.at(0))));
                const QString code = r.fields.at(1).trimmed();
                // Codes are taken after trimming and must be exactly 7 digits.
                if (code.size() != 7 || !allDigits(code))
                    throw CatalogError(lineError(path, r.line, QStringLiteral("неверный код ОКОГУ «%1».").arg(code)));
                const QString name = r.fields.at(2).trimmed();
                requireName(path, r.line, name);
                // The key is the code alone, so the same code under two sections is reported as a
                // duplicate.
                guard.check(code, code, r.line);
                // The short name and caption are trimmed but may be empty.
                sink({section, code, name, r.fields.at(3).trimmed(), r.fields.at(4).trimmed(), r.line});
            });
}

QVector<OkoguEntry> OkoguReader::read(const QString &path)
{
    QVector<OkoguEntry> entries;
    read(path, [&](const OkoguEntry &e) { entries.append(e); });
    return entries;
}

} // namespace norva
