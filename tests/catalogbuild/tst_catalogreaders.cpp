// The catalogue file readers on small fixtures; no database is involved.
#include "catalogfixture.h"

#include "store/catalogbuild/catalogreadme.h"
#include "store/catalogbuild/fkkoregisterreader.h"
#include "store/catalogbuild/rosstatokatoreader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace norva;
using norva::test::rosstatFixture;
using norva::test::toCp1251;
using norva::test::writeXlsx;
using norva::test::writeFile;

// Checks the OKATO export reader, the README date lookup and the FKKO register reader against
// fixtures written into temporary folders.
class TestCatalogReaders : public QObject
{
    Q_OBJECT

private slots:
    void rosstatReader_data();
    void rosstatReader();
    void readmeDate_data();
    void readmeDate();
    void fkkoRegister_data();
    void fkkoRegister();
};

void TestCatalogReaders::rosstatReader_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("razdel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("place");

    // Rows are named by index, code and razdel, because a code can repeat: entries 4 and 5 share
    // 01201804000 and differ only in razdel.
    auto row = [](int index, const char *code, int razdel, const char *name, int type, const char *place) {
        QTest::addRow("%d %s/%d", index, code, razdel)
            << index << QString::fromUtf8(code) << razdel << QString::fromUtf8(name) << type
            << QString::fromUtf8(place);
    };
    row(0, "01000000000", 1, "Алтайский край", 2, "г Барнаул");
    // Heading names lose their trailing "/": the fixture's "Районы Алтайского края/" comes back
    // without it.
    row(1, "01200000000", 1, "Районы Алтайского края", 3, "");
    // The place value comes from the Centrum column. The two-line description in this row does not
    // split it into two entries.
    row(2, "01201000000", 1, "Алейский район", 4, "г Алейск");
    row(3, "01201800000", 1, "Сельсоветы Алейского района", 5, "");
    row(4, "01201804000", 1, "Дружбинский", 6, "п Дружба");
    // A section 2 row with the same code as the entry before is kept as a separate entry, not
    // merged into it.
    row(5, "01201804000", 2, "Сельские населенные пункты, входящие в состав Дружбинского сельсовета", 6, "");
    row(6, "01201804001", 2, "поселок Дружба", 7, "");
    // Leading zeros are restored from "1;201;804;2" to 01201804002, the doubled quotes become
    // single ones, and the quoted ";" stays in the name.
    row(7, "01201804002", 2, "село \"Ёлкино\"; бывш. №2", 7, "");
}

void TestCatalogReaders::rosstatReader()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    QFETCH(int, razdel);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, place);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("okato-rosstat.csv"));
    QVERIFY(writeFile(path, rosstatFixture()));
    const QVector<OkatoEntry> entries = RosstatOkatoReader::read(path);
    // Eight entries come from eight data rows: the header is skipped, and the quoted CRLF does not
    // start a new entry.
    QCOMPARE(entries.size(), 8);
    const OkatoEntry &e = entries.at(index);
    QCOMPARE(e.code, code);
    QCOMPARE(e.razdel, razdel);
    QCOMPARE(e.name, name);
    QCOMPARE(e.type, type);
    QCOMPARE(e.place, place);
}

void TestCatalogReaders::readmeDate_data()
{
    QTest::addColumn<QByteArray>("readme");
    QTest::addColumn<QDate>("date");
    // The FKKO row is found even though the OKATO row comes first, and its date is taken from the
    // same row.
    QTest::newRow("fkko row") << QByteArray("| file | catalogue | rows | date |\n|---|---|---|---|\n"
                                            "| `okato.tsv` | ОКАТО | 2 | 2023-05-01 |\n"
                                            "| `fkko.tsv` | ФККО | 3 | 2024-01-09 |\n")
                              << QDate(2024, 1, 9);
    // A README with no FKKO row, or no README at all, gives an invalid QDate rather than an error.
    QTest::newRow("no fkko row") << QByteArray("| `okato.tsv` | ОКАТО | 2 | 2023-05-01 |\n") << QDate();
    QTest::newRow("no readme") << QByteArray() << QDate();
}

void TestCatalogReaders::readmeDate()
{
    QFETCH(QByteArray, readme);
    QFETCH(QDate, date);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("README.md"));
    // An empty readme column means no file is written, which covers the missing-file case.
    if (!readme.isEmpty())
        QVERIFY(writeFile(path, readme));
    QCOMPARE(CatalogReadme::fkkoDate(path), date);
}

void TestCatalogReaders::fkkoRegister_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("csv"); // empty: an XLSX workbook is written
    QTest::addColumn<QString>("entries"); // line:digits:class:name, one per entry

    const QString expected = QStringLiteral("2:11101011495:5:Отходы \"семян\"; сорные|3:47110101521:1:лампы ртутные, утратившие свойства");
    QTest::newRow("utf-8 ; with BOM, codes with blanks")
        << QStringLiteral("register.csv")
        << QByteArray("\xEF\xBB\xBFКод отхода по ФККО;Наименование вида отхода;Класс\r\n"
                      "1 11 010 11 49 5;\"Отходы \"\"семян\"\"; сорные\";5\r\n"
                      "4 71 101 01 52 1;лампы ртутные, утратившие свойства;1\r\n")
        << expected;
    QTest::newRow("windows-1251 , codes without blanks")
        << QStringLiteral("register.csv")
        << toCp1251(QStringLiteral("Код,Наименование\n"
                                   "11101011495,\"Отходы \"\"семян\"\"; сорные\"\n"
                                   "47110101521,\"лампы ртутные, утратившие свойства\"\n"))
        << expected;
    QTest::newRow("tab, title above, name first, blank line")
        << QStringLiteral("register.txt")
        << QByteArray("Федеральный классификационный каталог отходов\n\n"
                      "Наименование\tКод ФККО\n"
                      "Отходы \"семян\"; сорные\t1 11 010 11 49 5\n"
                      "\n"
                      "лампы ртутные,   утратившие свойства\t4\u00A071 101 01 52 1\n")
        << QStringLiteral("4:11101011495:5:Отходы \"семян\"; сорные|6:47110101521:1:лампы ртутные, утратившие свойства");
    // Here the header cells are A1 and C1, so column B is empty. The first name is a shared string
    // split into two rich-text runs that must be joined. The code in row 3 is stored as the number
    // 4.7110101521E10 and must come back as the 11 digits 47110101521.
    QTest::newRow("xlsx: first sheet, shared strings, a code kept as a number")
        << QStringLiteral("register.xlsx") << QByteArray() << expected;
}

void TestCatalogReaders::fkkoRegister()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, csv);
    QFETCH(QString, entries);

    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    if (csv.isEmpty())
        QVERIFY(writeXlsx(path,
                          "<si><t>Код отхода</t></si><si><t>Наименование</t></si>"
                          "<si><r><t>Отходы \"семян\";</t></r><r><t xml:space=\"preserve\"> сорные</t></r></si>",
                          "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>1 11 010 11 49 5</t></is></c>"
                          "<c r=\"C2\" t=\"s\"><v>2</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\"><v>4.7110101521E10</v></c>"
                          "<c r=\"C3\" t=\"str\"><v>лампы ртутные, утратившие свойства</v></c></row>"));
    else
        QVERIFY(writeFile(path, csv));

    QStringList got;
    for (const FkkoEntry &e : FkkoRegisterReader::read(path))
        got << QStringLiteral("%1:%2:%3:%4").arg(e.line).arg(e.fkko, e.classDanger, e.name);
    QCOMPARE(got.join(QLatin1Char('|')), entries);
}

QTEST_GUILESS_MAIN(TestCatalogReaders)
#include "tst_catalogreaders.moc"
