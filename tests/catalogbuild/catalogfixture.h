/*
 * Helpers that write catalogue fixtures to disk for the reader and tool tests. writeFile underlies
 * the others. writeSmallCatalogs fills a folder with tab-separated catalogues and a README.
 * toCp1251 turns Cyrillic fixture text into single-byte Windows-1251. rosstatFixture uses it to
 * build a semicolon-separated, quoted OKATO export with awkward rows. writeXlsx packs a minimal
 * workbook with libzip whose sheet order and relationship ids are deliberately crossed.
 */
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
    // Truncate ensures a shorter rewrite leaves no tail of the previous contents.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Returns true only when every byte was written, so a short write counts as failure.
    return f.write(bytes) == bytes.size();
}

/// A small, valid catalogue folder: three FKKO rows, two OKATO regions and two
/// towns, two OKOGU rows and a README naming the FKKO date 2024-01-09.
inline bool writeSmallCatalogs(const QString &dir)
{
    // The result of mkpath is ignored, so a folder that cannot be created shows up as a failed
    // first write.
    QDir().mkpath(dir);
    // The && chain stops at the first failed write, leaving the later files unwritten and
    // returning false.
    return writeFile(dir + QStringLiteral("/fkko.tsv"),
                     "code\tname\n"
                     "1 00 000 00 00 0\tОТХОДЫ СЕЛЬСКОГО ХОЗЯЙСТВА\n"
                     "1 11 010 11 49 5\tОтходы \"семян\"\n"
                     "4 71 101 01 52 1\tлампы ртутные\n")
        && writeFile(dir + QStringLiteral("/okato.tsv"),
                     "code\tname\ttype\tplace\n"
                     "01000000000\tАлтайский край\t2\tг Барнаул\n"
                     "45000000000\tг Москва\t2\t\n")
        && writeFile(dir + QStringLiteral("/okato-cities.tsv"),
                     "code\tname\ttype\tplace\n"
                     "01214501000\tг Змеиногорск\t6\t\n"
                     "01401000000\tг Барнаул\t4\t\n")
        && writeFile(dir + QStringLiteral("/okogu.tsv"),
                     "section\tcode\tname\tshort_name\tcaption\n"
                     "1\t1000000\tГосударственная власть\t\t\n"
                     "1\t1310500\tМинистерство внутренних дел Российской Федерации\tМВД России\t\n")
        && writeFile(dir + QStringLiteral("/README.md"),
                     "| file | catalogue | rows (without header) | state of the data | status |\n"
                     "| --- | --- | --- | --- | --- |\n"
                     "| `fkko.tsv` | ФККО | 3 | 2024-01-09 | complete |\n");
}

/// Windows-1251 for ASCII, А–я, Ё/ё and №: enough for the fixtures.
inline QByteArray toCp1251(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Code points below 0x80 are copied as single bytes unchanged.
        if (u < 0x80)
            out += char(u);
        else if (u >= 0x0410 && u <= 0x044F)
            out += char(0xC0 + (u - 0x0410));
        else if (u == 0x0401)
            out += char(0xA8);
        else if (u == 0x0451)
            out += char(0xB8);
        else if (u == 0x2116)
            out += char(0xB9);
        else
            out += '?';
    }
    return out;
}

/// Region, heading, district, heading inside the district, village council,
/// its rural-settlement heading (section 2, same code) and two settlements;
/// the last line has lost its leading zeros and carries ; and "" in quotes.
inline QByteArray rosstatFixture()
{
    // The export uses CRLF line ends and quoted fields. One description field holds a CRLF inside
    // quotes, so the reader must not split that row. The last row is unquoted with its leading
    // zeros lost ("1", "2"), which the reader test expects back as code 01201804002. It also holds
    // a ";" and doubled quotes inside a quoted name.
    const QString text = QStringLiteral(
        "Ter;Kod1;Kod2;Kod3;Razdel;Name1;Centrum;NomDescr;NomAkt;Status;DateUtv;DateVved\r\n"
        "\"01\";\"000\";\"000\";\"000\";\"1\";\"Алтайский край\";\"г Барнаул\";\"\";\"1/2003\";\"0\";\"\";\"\"\r\n"
        "\"01\";\"200\";\"000\";\"000\";\"1\";\"Районы Алтайского края/\";\"\";\"\";\"\";\"0\";\"\";\"\"\r\n"
        "\"01\";\"201\";\"000\";\"000\";\"1\";\"Алейский район\";\"г Алейск\";\"Изм.\r\nописание в две строки\";\"\";\"0\";\"\";\"\"\r\n"
        "\"01\";\"201\";\"800\";\"000\";\"1\";\"Сельсоветы Алейского района/\";\"\";\"\";\"\";\"0\";\"\";\"\"\r\n"
        "\"01\";\"201\";\"804\";\"000\";\"1\";\"Дружбинский\";\"п Дружба\";\"\";\"\";\"0\";\"\";\"\"\r\n"
        "\"01\";\"201\";\"804\";\"000\";\"2\";\"Сельские населенные пункты, входящие в состав Дружбинского сельсовета/\";\"\";\"\";\"\";\"0\";\"\";\"\"\r\n"
        "\"01\";\"201\";\"804\";\"001\";\"2\";\"поселок Дружба\";\"\";\"\";\"\";\"0\";\"\";\"\"\r\n"
        "1;201;804;2;2;\"село \"\"Ёлкино\"\"; бывш. №2\";;;;0;;\r\n");
    return toCp1251(text);
}

} // namespace norva::test

#include <zip.h>

namespace norva::test {

/// A workbook whose first sheet is \a sheetRows (the <row> elements) with the
/// shared strings \a strings (the <si> elements).
inline bool writeXlsx(const QString &path, const QByteArray &strings, const QByteArray &sheetRows)
{
    // Each entry is an archive path and its contents. The first sheet in workbook.xml uses rId7,
    // and the relationships map rId7 to sheet2.xml, which holds sheetRows. sheet1.xml holds a
    // decoy cell, so a reader that opens sheet1.xml by file name instead of following the first
    // sheet's relationship reads the wrong data.
    const QByteArray parts[][2] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"ФККО\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Прочее\" sheetId=\"2\" r:id=\"rId8\"/>"
         "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId8\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId7\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + strings + "</sst>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>не тот лист</t></is></c></row></sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetRows
             + "</sheetData></worksheet>"},
    };
    // ZIP_EXCL makes zip_open fail on an existing file, so any old file is removed first.
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    for (const auto &part : parts) {
        // zip_source_buffer is called with freep set to 1, so libzip takes the buffer and later
        // releases it with free(). That is why the bytes are copied into malloc'd memory rather
        // than passing the QByteArray's own storage.
        void *copy = malloc(size_t(part[1].size()));
        memcpy(copy, part[1].constData(), size_t(part[1].size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(part[1].size()), 1);
        // zip_discard closes the archive without writing anything, so a failed add leaves no
        // partial workbook behind.
        if (!source || zip_file_add(archive, part[0].constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    // The entries are written only at zip_close, and a non-zero result there means the workbook
    // was not produced.
    return zip_close(archive) == 0;
}

} // namespace norva::test
