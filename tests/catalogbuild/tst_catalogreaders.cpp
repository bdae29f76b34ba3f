// The catalogue file readers on small fixtures; no database is involved.
#include "catalogfixture.h"

#include "store/catalogbuild/catalogreadme.h"
#include "store/catalogbuild/rosstatokatoreader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace norva;
using norva::test::rosstatFixture;
using norva::test::writeFile;

class TestCatalogReaders : public QObject
{
    Q_OBJECT

private slots:
    void rosstatReader_data();
    void rosstatReader();
    void readmeDate_data();
    void readmeDate();
};

void TestCatalogReaders::rosstatReader_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("razdel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("place");

    auto row = [](int index, const char *code, int razdel, const char *name, int type, const char *place) {
        QTest::addRow("%d %s/%d", index, code, razdel)
            << index << QString::fromUtf8(code) << razdel << QString::fromUtf8(name) << type
            << QString::fromUtf8(place);
    };
    row(0, "01000000000", 1, "Алтайский край", 2, "г Барнаул");
    row(1, "01200000000", 1, "Районы Алтайского края", 3, "");
    row(2, "01201000000", 1, "Алейский район", 4, "г Алейск");
    row(3, "01201800000", 1, "Сельсоветы Алейского района", 5, "");
    row(4, "01201804000", 1, "Дружбинский", 6, "п Дружба");
    row(5, "01201804000", 2, "Сельские населенные пункты, входящие в состав Дружбинского сельсовета", 6, "");
    row(6, "01201804001", 2, "поселок Дружба", 7, "");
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
    QTest::newRow("fkko row") << QByteArray("| file | catalogue | rows | date |\n|---|---|---|---|\n"
                                            "| `okato.tsv` | ОКАТО | 2 | 2023-05-01 |\n"
                                            "| `fkko.tsv` | ФККО | 3 | 2024-01-09 |\n")
                              << QDate(2024, 1, 9);
    QTest::newRow("no fkko row") << QByteArray("| `okato.tsv` | ОКАТО | 2 | 2023-05-01 |\n") << QDate();
    QTest::newRow("no readme") << QByteArray() << QDate();
}

void TestCatalogReaders::readmeDate()
{
    QFETCH(QByteArray, readme);
    QFETCH(QDate, date);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("README.md"));
    if (!readme.isEmpty())
        QVERIFY(writeFile(path, readme));
    QCOMPARE(CatalogReadme::fkkoDate(path), date);
}

QTEST_GUILESS_MAIN(TestCatalogReaders)
#include "tst_catalogreaders.moc"
