/*
 * Reads fkko.tsv through readTsv, checks each row's code and name, and turns it into an FkkoEntry
 * that goes straight to the sink; the vector overload only collects what the sink gets.
 */
#include "store/catalogbuild/fkkoreader.h"

#include "store/catalogbuild/catalogfile.h"

namespace norva {

using namespace catalogfile;

void FkkoReader::read(const QString &path, const std::function<void(const FkkoEntry &)> &sink)
{
    DuplicateGuard guard(path);
    readTsv(path, {QStringLiteral("code"), QStringLiteral("name")}, [&](const CatalogRecord &r) {
        const QString digits = fkkoDigits(r.fields.at(0));
        if (digits.isEmpty())
            throw CatalogError(lineError(path, r.line, QStringLiteral("неверный код ФККО «%1».").arg(r.fields.at(0))));
        const QString name = r.fields.at(1).trimmed();
        requireName(path, r.line, name);
        // The guard is keyed on the bare digits, so the same code written once with blanks and
        // once without is reported as a duplicate.
        guard.check(digits, r.fields.at(0), r.line);
        // The danger class is the code's eleventh digit.
        sink({digits, name, digits.right(1), r.line});
    });
}

QVector<FkkoEntry> FkkoReader::read(const QString &path)
{
    QVector<FkkoEntry> entries;
    read(path, [&](const FkkoEntry &e) { entries.append(e); });
    return entries;
}

} // namespace norva
