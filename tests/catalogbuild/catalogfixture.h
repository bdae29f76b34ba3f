#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace norva::test {

/// Writes a file, replacing what was there.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

/// A small, valid catalogue folder: three FKKO rows, two OKATO rows, two OKOGU
/// rows and a README naming the FKKO date 2024-01-09.
inline bool writeSmallCatalogs(const QString &dir)
{
    QDir().mkpath(dir);
    return writeFile(dir + QStringLiteral("/fkko.tsv"),
                     "code\tname\n"
                     "1 00 000 00 00 0\tОТХОДЫ СЕЛЬСКОГО ХОЗЯЙСТВА\n"
                     "1 11 010 11 49 5\tОтходы \"семян\"\n"
                     "4 71 101 01 52 1\tлампы ртутные\n")
        && writeFile(dir + QStringLiteral("/okato.tsv"),
                     "code\tname\ttype\tplace\n"
                     "01000000000\tАлтайский край\t2\tг Барнаул\n"
                     "45000000000\tг Москва\t2\t\n")
        && writeFile(dir + QStringLiteral("/okogu.tsv"),
                     "section\tcode\tname\tshort_name\tcaption\n"
                     "1\t1000000\tГосударственная власть\t\t\n"
                     "1\t1310500\tМинистерство внутренних дел Российской Федерации\tМВД России\t\n")
        && writeFile(dir + QStringLiteral("/README.md"),
                     "| file | catalogue | rows (without header) | state of the data | status |\n"
                     "| --- | --- | --- | --- | --- |\n"
                     "| `fkko.tsv` | ФККО | 3 | 2024-01-09 | complete |\n");
}

} // namespace norva::test
