/*
 * Builds one service database in initTestCase from the service script and the real catalogue
 * folder, and keeps it open in m_service. realCatalogs and serviceTablesAndReadOnly read from that
 * shared database, so they depend on initTestCase having run first. The remaining cases create
 * their own files in m_dir or in a fresh temporary folder. The read-only case checks that
 * committed rows stay visible, rosstatBuild builds from small catalogues plus a rosstat CSV, and
 * malformedInput checks that build throws CatalogError with the exact message. On that failure the
 * earlier output file must be left as it was, with no stray working files.
 */
#include "catalogfixture.h"

#include "store/catalogbuild/catalogerror.h"
#include "store/catalogbuild/servicebuilder.h"
#include "store/database.h"
#include "store/dbscript.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace norva;
using norva::test::rosstatFixture;
using norva::test::toCp1251;
using norva::test::writeFile;
using norva::test::writeSmallCatalogs;

namespace {

// The path is fixed at compile time from NORVA_SOURCE_DIR, so every build in this file runs the
// same schema script.
const QString serviceScript = QStringLiteral(NORVA_SOURCE_DIR "/db/service.sql");

// Returns the whole file decoded as UTF-8, or an empty string when it cannot be opened;
// malformedInput uses it to see that the earlier output file still holds its placeholder text.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestServiceBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void realCatalogs_data();
    void realCatalogs();
    void serviceTablesAndReadOnly();
    void readOnlyRowsStayVisible_data();
    void readOnlyRowsStayVisible();

    void rosstatBuild();

    void malformedInput_data();
    void malformedInput();

private:
    // Holds every file created by initTestCase, readOnlyRowsStayVisible and rosstatBuild for the
    // whole run, so they are removed together when the object goes away.
    QTemporaryDir m_dir;
    // Owned raw pointer: null until initTestCase creates it, deleted in cleanupTestCase.
    Database *m_service = nullptr;
};

void TestServiceBuilder::initTestCase()
{
    // Must run before any database is created or opened.
    prepareEmbeddedEngine();
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("2TP_SERVICE.FDB"));
    QElapsedTimer timer;
    timer.start();
    // Only the elapsed time is logged; the timing itself is never checked.
    const ServiceBuildResult r = ServiceBuilder(serviceScript, QStringLiteral(NORVA_CATALOG_DIR)).build(path);
    qInfo("service database built in %lld ms", static_cast<long long>(timer.elapsed()));
    // The same count as the "FKKO rows" query below, read here from the builder's result rather
    // than from the database.
    QCOMPARE(r.fkko, 9100);
    // A successful build must leave no ".building" working file next to the target.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".building")));
    m_service = new Database(QStringLiteral("service"));
    m_service->open(path);
}

void TestServiceBuilder::cleanupTestCase()
{
    delete m_service;
}

void TestServiceBuilder::realCatalogs_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // Converts UTF-8 literals so that Cyrillic expected values compare equal with the text the
    // database returns.
    auto row = [](const char *name, const char *query, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(query) << QString::fromUtf8(expected);
    };
    row("FKKO rows", "select count(*) from DirGarbage", "9100");
    row("OKATO rows", "select count(*) from OKATO", "1189");
    row("OKATO towns", "select count(*) from OKATO where Type > 2", "1103");
    // Several columns are joined with '|' so that one scalar result checks them all at once.
    row("OKATO town", "select Name || '|' || Type from OKATO where Code = '46434000000'", "г Королёв|4");
    row("OKOGU rows", "select count(*) from OKOGU", "253");
    row("version", "select SPR_VERSION from SERVICE_TABLE", "2026.3.25.1");
    row("one version row", "select count(*) from SERVICE_TABLE", "1");
    row("class of a waste", "select CLASS_DANGER from DirGarbage where FKKO = '11101011495'", "5");
    // A heading code is stored with class 0, while the real waste above has class 5.
    row("class of a heading", "select CLASS_DANGER from DirGarbage where FKKO = '10000000000'", "0");
    row("name", "select NAME from DirGarbage where FKKO = '11101011495'",
        "Семена зерновых, зернобобовых, масличных, овощных, бахчевых, корнеплодных культур непротравленные "
        "с истекшим сроком годности");
    // The longest name must keep all 289 characters.
    row("longest name whole", "select max(char_length(NAME)) from DirGarbage", "289");
    row("no blanks in codes", "select count(*) from DirGarbage where FKKO containing ' ' or char_length(FKKO) <> 11",
        "0");
    // CLASS_DANGER is compared against the text '4', not a number.
    row("classes by text", "select count(*) from DirGarbage where CLASS_DANGER = '4'", "3463");
    row("OKATO region", "select Name || '|' || Type || '|' || Place from OKATO where Code = '01000000000'",
        "Алтайский край|2|г Барнаул");
    row("OKATO prefix search", "select count(*) from OKATO where Code like '45%' and Type in (2, 3, 4)", "1");
    row("OKOGU short name", "select SHORTNAME from OKOGU where POSITIONCODE = '1310500'", "МВД России");
    row("OKOGU keys", "select count(distinct \"_ID_OKOGU\") from OKOGU where SECTION = 1", "253");
}

void TestServiceBuilder::realCatalogs()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    // The value is compared as trimmed text, so counts, strings and padded columns are all checked
    // the same way.
    QCOMPARE(m_service->scalar(query).toString().trimmed(), expected);
}

void TestServiceBuilder::serviceTablesAndReadOnly()
{
    // Names are upper-cased first so the check does not depend on the case in which userTables
    // returns them.
    QStringList tables = m_service->userTables();
    for (QString &t : tables)
        t = t.toUpper();
    for (const char *name : {"DANGERGROUP", "DIRGARBAGE", "GARBAGE", "OKATO", "OKOGU", "SERVICE_TABLE"})
        QVERIFY2(tables.contains(QLatin1String(name)), name);
    // The built database must refuse writes: the insert throws DbError and the row count
    // afterwards is still 1.
    QVERIFY_THROWS_EXCEPTION(DbError, m_service->exec(QStringLiteral(
                                          "insert into SERVICE_TABLE (SPR_VERSION) values ('1.0.0.0')")));
    QCOMPARE(m_service->scalar(QStringLiteral("select count(*) from SERVICE_TABLE")).toInt(), 1);
}

void TestServiceBuilder::readOnlyRowsStayVisible_data()
{
    QTest::addColumn<int>("leadingReads");
    // Each read before the insert moves the writer to a later transaction
    // number; twelve of them cover every remainder modulo 4 more than once.
    for (int reads = 0; reads < 12; ++reads)
        QTest::addRow("%d reads first", reads) << reads;
}

void TestServiceBuilder::readOnlyRowsStayVisible()
{
    QFETCH(int, leadingReads);
    // The read count is part of the file name, so each data row gets its own database in m_dir.
    const QString path = m_dir.filePath(QStringLiteral("readonly-%1.fdb").arg(leadingReads));
    createDatabaseFile(path);
    {
        Database db(QStringLiteral("writer"));
        db.open(path);
        db.exec(QStringLiteral("create table T (I integer)"));
        for (int i = 0; i < leadingReads; ++i)
            db.scalar(QStringLiteral("select 1 from rdb$database"));
        Transaction tr(db);
        db.exec(QStringLiteral("insert into T (I) values (1)"));
        tr.commit();
    }
    // Switched to read-only only after the commit; the reads below must still see that row.
    setDatabaseReadOnly(path);

    // Every scalar() runs in a transaction of its own.
    Database db(QStringLiteral("reader"));
    db.open(path);
    // Four separate reads, each in its own transaction, so the row must be visible to several
    // consecutive reader transactions.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
}

void TestServiceBuilder::rosstatBuild()
{
    // Small catalogues replace the real folder, and setRosstatOkato below makes the rosstat CSV
    // fixture the OKATO source.
    const QString catalogs = m_dir.filePath(QStringLiteral("small"));
    QVERIFY(writeSmallCatalogs(catalogs));
    const QString rosstat = m_dir.filePath(QStringLiteral("okato-build.csv"));
    QVERIFY(writeFile(rosstat, rosstatFixture()));
    const QString path = m_dir.filePath(QStringLiteral("rosstat.fdb"));

    ServiceBuilder builder(serviceScript, catalogs);
    builder.setRosstatOkato(rosstat);
    const ServiceBuildResult r = builder.build(path);
    // The result reports the OKATO count and catalogue version; the count is checked again in the
    // built file.
    QCOMPARE(r.okato, 8);
    QCOMPARE(r.sprVersion, QStringLiteral("2024.1.9.1"));

    Database db(QStringLiteral("rosstat"));
    db.open(path);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from OKATO")).toInt(), 8);
    // One code is stored under two Razdel values; list() over the ordered subquery yields "1,2".
    QCOMPARE(db.scalar(QStringLiteral("select list(Razdel) from (select Razdel from OKATO "
                                      "where Code = '01201804000' order by Razdel)"))
                 .toString(),
             QStringLiteral("1,2"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from OKATO where Code like '01201%' and Type in (2, 3, 4)"))
                 .toInt(),
             1);
    // The rosstat file changes only OKATO; DirGarbage still gets its 3 rows from the small
    // catalogues.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from DirGarbage")).toInt(), 3);
}

void TestServiceBuilder::malformedInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("source"); // "": the catalogue folder; "rosstat", "register"
    QTest::addColumn<QString>("message");

    // A null byte array means "delete this file from the small catalogues"; each message carries
    // %1 for the catalogue folder.
    QTest::newRow("fkko missing") << QStringLiteral("fkko.tsv") << QByteArray() << QString()
                                  << QStringLiteral("Не найден файл каталога «%1/fkko.tsv».");
    QTest::newRow("fkko extra column")
        << QStringLiteral("fkko.tsv") << QByteArray("code\tname\n1 00 000 00 00 0\tА\n1 11 010 11 49 5\tБ\tлишнее\n") << QString()
        << QStringLiteral("Файл «%1/fkko.tsv», строка 3: ожидается столбцов: 2, найдено: 3.");
    QTest::newRow("fkko damaged code")
        << QStringLiteral("fkko.tsv") << QByteArray("code\tname\n2 21 \xC2\xA0" "2 11 20 5\tОтходы\n") << QString()
        << QStringLiteral("Файл «%1/fkko.tsv», строка 2: неверный код ФККО «2 21 \u00A02 11 20 5».");
    QTest::newRow("fkko duplicate code")
        << QStringLiteral("fkko.tsv") << QByteArray("code\tname\n1 11 010 11 49 5\tА\n1 11 010 11 49 5\tБ\n") << QString()
        << QStringLiteral("Файл «%1/fkko.tsv», строка 3: код «1 11 010 11 49 5» уже встречался в строке 2.");
    QTest::newRow("okogu header")
        << QStringLiteral("okogu.tsv") << QByteArray("section\tcode\tname\n1\t1000000\tА\n") << QString()
        << QStringLiteral("Файл «%1/okogu.tsv», строка 1: заголовок «section code name» не совпадает "
                          "с ожидаемым «section code name short_name caption».");
    QTest::newRow("town repeats a region")
        << QStringLiteral("okato-cities.tsv") << QByteArray("code\tname\ttype\tplace\n45000000000\tг Москва\t4\t\n") << QString()
        << QStringLiteral("Файл «%1/okato-cities.tsv», строка 2: код ОКАТО «45000000000» уже есть в файле «okato.tsv» "
                          "(строка 3).");
    QTest::newRow("towns missing") << QStringLiteral("okato-cities.tsv") << QByteArray() << QString()
                                   << QStringLiteral("Не найден файл каталога «%1/okato-cities.tsv».");
    QTest::newRow("okato not utf-8")
        << QStringLiteral("okato.tsv") << QByteArray("code\tname\ttype\tplace\n01000000000\t\xC0\xEB\xF2\xE0\xE9\t2\t\n") << QString()
        << QStringLiteral("Файл «%1/okato.tsv», строка 2: текст не в кодировке UTF-8.");
    // Rosstat rows are semicolon-separated, must have 12 columns, and are written through
    // toCp1251.
    QTest::newRow("rosstat short line")
        << QStringLiteral("rosstat.csv") << toCp1251(QStringLiteral("01;000;000;000;1;Алтайский край;г Барнаул;;;0;;\n01;200;000\n"))
        << QStringLiteral("rosstat") << QStringLiteral("Файл «%1/rosstat.csv», строка 2: ожидается столбцов: 12, найдено: 3.");
    // The reported code is the first four fields joined with ';' as they stand.
    QTest::newRow("rosstat letter in code")
        << QStringLiteral("rosstat.csv") << toCp1251(QStringLiteral("01;000;000;000;1;Край;;;;0;;\n01;2O0;000;000;1;Район;;;;0;;\n"))
        << QStringLiteral("rosstat") << QStringLiteral("Файл «%1/rosstat.csv», строка 2: неверный код ОКАТО «01;2O0;000;000».");
    // The trailing underscore avoids the C++ keyword register.
    const QString register_ = QStringLiteral("register");
    QTest::newRow("register: wrong columns")
        << QStringLiteral("fkko.csv") << QByteArray("Номер;Описание\n1;Отходы\n") << register_
        << QStringLiteral("В файле «%1/fkko.csv» не найдены столбцы «Код» и «Наименование» отходов: это не перечень ФККО.");
    QTest::newRow("register: no rows")
        << QStringLiteral("fkko.csv") << QByteArray("Код;Наименование\n\n") << register_
        << QStringLiteral("Файл «%1/fkko.csv» не содержит записей ФККО.");
    QTest::newRow("register: broken encoding")
        << QStringLiteral("fkko.csv") << QByteArray("Код;Наименование\n1 11 010 11 49 5;Отходы\n1 11 010 11 51 5;\xC0\xEB\n")
        << register_ << QStringLiteral("Файл «%1/fkko.csv», строка 3: текст не в кодировке UTF-8 или Windows-1251.");
    QTest::newRow("register: code of the wrong length")
        << QStringLiteral("fkko.csv") << QByteArray("Код;Наименование\n1 11 010 11 49 5;Отходы\n1 11 010 11 49;Б\n")
        << register_ << QStringLiteral("Файл «%1/fkko.csv», строка 3: код ФККО «1 11 010 11 49» должен состоять из 11 цифр.");
    // Starts with the zip local-header bytes but is not a valid archive, so the workbook check has
    // to go past the signature.
    QTest::newRow("register: no workbook")
        << QStringLiteral("fkko.xlsx") << QByteArray("PK\x03\x04 not really a zip") << register_
        << QStringLiteral("Файл «%1/fkko.xlsx» не является книгой Excel (.xlsx).");
}

void TestServiceBuilder::malformedInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, source);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString catalogs = dir.filePath(QStringLiteral("catalogs"));
    QVERIFY(writeSmallCatalogs(catalogs));
    // The path is built with '/', while the expected message uses native separators.
    const QString target = catalogs + QLatin1Char('/') + file;
    // isNull separates "remove the file" from writing empty content; QByteArray() is null, whereas
    // QByteArray("") is not.
    if (content.isNull())
        QVERIFY(QFile::remove(target));
    else
        QVERIFY(writeFile(target, content));

    const QString output = dir.filePath(QStringLiteral("2TP_SERVICE.FDB"));
    // The placeholder text shows afterwards whether a failed build touched the existing output.
    QVERIFY(writeFile(output, "previous"));

    ServiceBuilder builder(serviceScript, catalogs);
    // The source column chooses which setter points the builder at target; with no source, target
    // is read only as part of the catalogue folder.
    if (source == QLatin1String("rosstat"))
        builder.setRosstatOkato(target);
    else if (source == QLatin1String("register"))
        builder.setFkkoRegister(target);
    try {
        builder.build(output);
        // Reached only if build returned without throwing.
        QFAIL("no error");
    } catch (const CatalogError &e) {
        // %1 is filled with the catalogue folder in native separators, matching how the builder
        // reports paths.
        QCOMPARE(e.message(), message.arg(QDir::toNativeSeparators(catalogs)));
    }
    QCOMPARE(readText(output), QStringLiteral("previous"));
    // QDir::Files leaves out the catalogs subfolder, so exactly one file means nothing else was
    // left beside the output.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("2TP_SERVICE.FDB")});
    // The catalogue folder must not keep a ".building" file either.
    QCOMPARE(QDir(catalogs).entryList(QDir::Files).filter(QStringLiteral(".building")), QStringList());
}

QTEST_GUILESS_MAIN(TestServiceBuilder)
#include "tst_servicebuilder.moc"
