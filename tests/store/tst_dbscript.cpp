/*
 * Checks the SQL script tools: how splitSqlScript cuts a script into statements, and what
 * createDatabaseFromScript and createDatabaseFile produce. initTestCase prepares the embedded
 * engine and builds one work database from db/work.sql. Most tests share it through m_work, so
 * rows they add stay there for later tests; the values they insert are chosen so one test's rows
 * don't collide with another's. Other tests build their own files in the same temporary folder.
 * These include an old-structure database brought up to the current columns, a file at an awkward
 * path, a refused existing target, a failing script and a script mixing definitions with data.
 */
#include "store/database.h"
#include "store/dbscript.h"

#include <QFile>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace norva;

namespace {

// NORVA_SOURCE_DIR is a string literal macro joined with the relative path at compile time.
const QString workScript = QStringLiteral(NORVA_SOURCE_DIR "/db/work.sql");
// A script for the older structure, used to check that the upgrade statements below give the
// current columns.
const QString oldWorkScript = QStringLiteral(NORVA_SOURCE_DIR "/tests/fixtures/work-1.5.0.0.sql");

// Reads a table's column names from the system table rdb$relation_fields. The names are trimmed
// because the stored values are blank-padded. The table name must be passed as stored, e.g.
// "ORGANIZATIONS" in upper case.
QSet<QString> columnsOf(Database &db, const QString &table)
{
    QSet<QString> names;
    QSqlQuery q = db.exec(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = ?"),
                          {table});
    while (q.next())
        names.insert(q.value(0).toString().trimmed());
    return names;
}

} // namespace

class TestDbScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void split_data();
    void split();

    void workTables();
    void workVersionRow();
    void insertWithoutKey_data();
    void insertWithoutKey();
    void generatorQueries();
    void yearUniquePerOrganization();
    void upgradeOfOldStructureMatchesCurrent();

    void createFileWithAwkwardPath();
    void createRefusesExistingFile();
    void failedScriptLeavesNoFile();
    void dataAfterDefinitionsInOneScript();

private:
    QTemporaryDir m_dir;
    // Created in initTestCase and deleted in cleanupTestCase; shared by the tests that read or
    // change the work database.
    Database *m_work = nullptr;
};

void TestDbScript::initTestCase()
{
    // Runs before any database is created or opened.
    prepareEmbeddedEngine();
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("2TP_DATA.FDB"));
    createDatabaseFromScript(path, workScript);
    m_work = new Database(QStringLiteral("work"));
    m_work->open(path);
}

void TestDbScript::cleanupTestCase()
{
    delete m_work;
}

void TestDbScript::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // Blank lines between statements don't make empty statements.
    QTest::newRow("plain") << QStringLiteral("create table a (x int);\n\ninsert into a values (1);\n")
                           << QStringList{QStringLiteral("create table a (x int)"),
                                          QStringLiteral("insert into a values (1)")};
    QTest::newRow("last statement without terminator")
        << QStringLiteral("select 1 from t;  select 2 from t  ")
        << QStringList{QStringLiteral("select 1 from t"), QStringLiteral("select 2 from t")};
    // Semicolons inside line and block comments don't end statements, and the comments are not
    // kept.
    QTest::newRow("comments dropped")
        << QStringLiteral("-- heading; not a statement\n/* block; also\n not one */\nselect 1 from t; -- tail;\n")
        << QStringList{QStringLiteral("select 1 from t")};
    // A doubled quote stays inside the string, so the later semicolon and comment marks are plain
    // text.
    QTest::newRow("semicolons and comment marks in strings")
        << QStringLiteral("insert into t values ('a;b', 'it''s -- not; /* a comment */');")
        << QStringList{QStringLiteral("insert into t values ('a;b', 'it''s -- not; /* a comment */')")};
    // Double-quoted identifiers, including doubled quotes inside them, shield semicolons the same
    // way strings do.
    QTest::newRow("quoted identifiers")
        << QStringLiteral("select \"a;b\", \"say \"\"x;\"\"\" from \"2TP\";")
        << QStringList{QStringLiteral("select \"a;b\", \"say \"\"x;\"\"\" from \"2TP\"")};
    // SET TERM swaps the terminator, so semicolons inside the trigger body stay in one statement;
    // the SET TERM lines themselves give no statement.
    QTest::newRow("set term")
        << QStringLiteral("SET TERM ^ ;\n"
                          "CREATE TRIGGER T1 FOR T AS BEGIN NEW.X = 1; NEW.Y = ';'; END^\n"
                          "SET TERM ; ^\n"
                          "insert into t (x) values (2);")
        << QStringList{QStringLiteral("CREATE TRIGGER T1 FOR T AS BEGIN NEW.X = 1; NEW.Y = ';'; END"),
                       QStringLiteral("insert into t (x) values (2)")};
    // The keyword is matched in any case, and the terminator may be two characters long.
    QTest::newRow("set term lower case, two-character terminator")
        << QStringLiteral("set term !! ;\na; b!!\nset term ; !!\nc;")
        << QStringList{QStringLiteral("a; b"), QStringLiteral("c")};
    // Empty statements between terminators are dropped, giving an empty list.
    QTest::newRow("only comments") << QStringLiteral("/* nothing */ -- here\n;;") << QStringList{};
}

void TestDbScript::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(splitSqlScript(script), expected);
}

void TestDbScript::workTables()
{
    const QStringList tables = m_work->userTables();
    // The table name is printed if it is missing.
    for (const char *name : {"ORGANIZATIONS", "YEARS", "2TP", "2TP_QUARTERS", "OBJECTSNV", "GARBAGE", "FILES"})
        QVERIFY2(tables.contains(QLatin1String(name)), name);
    // The BOOL domain must exist with character length 1 and the field type the query names.
    QCOMPARE(m_work->scalar(QStringLiteral("select trim(rdb$field_name) from rdb$fields "
                                           "where rdb$field_name = 'BOOL' and rdb$character_length = 1 and rdb$field_type = 14"))
                 .toString(),
             QStringLiteral("BOOL"));
}

void TestDbScript::workVersionRow()
{
    // Exactly one version row for the work file.
    QSqlQuery q = m_work->exec(QStringLiteral("select version from files where filename = '2TP_DATA.FDB'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2.0.0.0"));
    QVERIFY(!q.next());
}

void TestDbScript::insertWithoutKey_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("insert");

    // Uses the table name as the row tag.
    auto row = [](const char *table, const char *key, const char *insert) {
        QTest::newRow(table) << QString::fromUtf8(table) << QString::fromUtf8(key) << QString::fromUtf8(insert);
    };
    row("ORGANIZATIONS", "_ID_ORG", "insert into Organizations (Name) values ('ООО «Тест»')");
    // %1 becomes the loop index, so the two YEARS rows go to organisations 900 and 901 and don't
    // break the one-year-per-organisation rule.
    row("YEARS", "_ID_YEAR", "insert into Years (\"ID_ORG\", \"YEAR\") values (900 + %1, 2023)");
    row("2TP", "_ID_2TP", "insert into \"2TP\" (ID_YEAR, FKKO) values (1, '11101011495')");
    row("2TP_QUARTERS", "_ID_2TPQ", "insert into \"2TP_QUARTERS\" (ID_YEAR, QUARTER) values (1, 2)");
    row("OBJECTSNV", "_ID_OBJECTNV", "insert into ObjectsNV (NAMENV, ISOTHERBURIAL) values ('Полигон', '1')");
    row("GARBAGE", "_ID_GARBAGE", "insert into Garbage (ID_ORG, FKKO, NAME) values (1, '', 'Свой отход')");
    row("FILES", "_ID_FILE", "insert into Files (FILENAME, VERSION) values ('a.txt', '1.0.0.0')");
}

void TestDbScript::insertWithoutKey()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, insert);

    const QString maxKey = QStringLiteral("select max(\"%1\") from \"%2\"").arg(key, table);
    QSet<int> keys;
    for (int i = 0; i < 2; ++i) {
        // The insert names no key column, so the key must come from the table's trigger.
        m_work->exec(insert.contains(QLatin1String("%1")) ? insert.arg(i) : insert);
        // The largest key after each insert is recorded; two different values mean each insert got
        // its own key.
        const QVariant id = m_work->scalar(maxKey);
        QVERIFY(!id.isNull());
        keys.insert(id.toInt());
    }
    QCOMPARE(keys.size(), 2);
    // No row may be left with a null key.
    QCOMPARE(m_work->scalar(QStringLiteral("select count(*) from \"%1\" where \"%2\" is null").arg(table, key)).toInt(),
             0);
}

void TestDbScript::generatorQueries()
{
    // The program draws keys itself with these queries; the trigger must not
    // hand out a value it already drew.
    const int drawn = m_work->scalar(QStringLiteral("select GEN_ID(GEN_ID_2TP, 1)  From RDB$DATABASE")).toInt();
    // The drawn key is inserted explicitly; the next insert relies on the trigger, which must give
    // drawn + 1, e.g. 7 then 8.
    m_work->exec(QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_YEAR) values (?, 5)"), {drawn});
    m_work->exec(QStringLiteral("insert into \"2TP\" (ID_YEAR) values (5)"));
    QCOMPARE(m_work->scalar(QStringLiteral("select max(\"_ID_2TP\") from \"2TP\" where ID_YEAR = 5")).toInt(),
             drawn + 1);
    for (const char *generator : {"GEN_ID_2TPQ", "GEN_ID_GARBAGE", "GEN_ID_FILES"}) {
        QSqlQuery q = m_work->exec(QStringLiteral("select GEN_ID(%1, 1) From RDB$DATABASE").arg(QLatin1String(generator)));
        QVERIFY2(q.next(), generator);
        // The single result column must be named GEN_ID.
        QCOMPARE(q.record().fieldName(0), QStringLiteral("GEN_ID"));
    }
}

void TestDbScript::yearUniquePerOrganization()
{
    m_work->exec(QStringLiteral("insert into Years (\"ID_ORG\", \"YEAR\") values (77, 2024)"));
    m_work->exec(QStringLiteral("insert into Years (\"ID_ORG\", \"YEAR\") values (78, 2024)"));
    // The same year under another organisation is allowed, but a repeat for one organisation
    // raises DbError.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             m_work->exec(QStringLiteral("insert into Years (\"ID_ORG\", \"YEAR\") values (77, 2024)")));
    // Deleting a year and opening it again is an ordinary sequence.
    m_work->exec(QStringLiteral("delete from Years where \"ID_ORG\" = 77"));
    m_work->exec(QStringLiteral("insert into Years (\"ID_ORG\", \"YEAR\") values (77, 2024)"));
}

void TestDbScript::upgradeOfOldStructureMatchesCurrent()
{
    const QString path = m_dir.filePath(QStringLiteral("old.fdb"));
    createDatabaseFromScript(path, oldWorkScript);
    Database old(QStringLiteral("old"));
    old.open(path);
    // The old structure starts with an empty FILES table.
    QCOMPARE(old.scalar(QStringLiteral("select count(*) from files")).toInt(), 0);

    // The upgrade's own statements, column name glued to its type.
    const QList<QPair<QString, QStringList>> added = {
        {QStringLiteral("ORGANIZATIONS"),
         {"SNAME\"varchar(150)", "FINDIVID\"integer", "SEP_DIV\"integer", "REG_DATE\"date",
          "ADDJ_INDEX\"bigint", "ADDJ_STREET\"varchar(128)", "ORG_SCALE\"integer"}},
        {QStringLiteral("YEARS"),
         {"ADDJ_INDEX\"bigint", "ADDJ_STREET\"varchar(128)", "EDOC_ID\"varchar(8)", "ROSPRIR\"varchar(255)"}},
        {QStringLiteral("OBJECTSNV"), {"ISOTHERSTORAGE\"bool", "ISOTHERBURIAL\"bool"}},
    };
    for (const auto &[table, columns] : added) {
        for (const QString &column : columns) {
            // The text before the quote is the column name, e.g. SNAME from SNAME"varchar(150); it
            // must not exist before it is added.
            QVERIFY2(!columnsOf(old, table).contains(column.section(QLatin1Char('"'), 0, 0)), qPrintable(column));
            // The quote in the column text closes the identifier opened here, giving e.g. alter
            // table "YEARS" add "EDOC_ID"varchar(8).
            old.exec(QStringLiteral("alter table \"%1\" add \"%2").arg(table, column));
            // Each change is committed before the next column is checked.
            old.exec(QStringLiteral("commit"));
        }
    }
    // After the upgrade, each table's column set must equal the current work structure's.
    for (const char *table : {"ORGANIZATIONS", "YEARS", "2TP", "2TP_QUARTERS", "OBJECTSNV", "GARBAGE", "FILES"})
        QCOMPARE(columnsOf(old, QLatin1String(table)), columnsOf(*m_work, QLatin1String(table)));
}

void TestDbScript::createFileWithAwkwardPath()
{
    // A folder name with Cyrillic letters, a space and an apostrophe, plus a file name with
    // quotes, checks that paths are passed through unchanged.
    const QString folder = m_dir.filePath(QStringLiteral("Отчеты O'Brien"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/база 'данных'.fdb");
    createDatabaseFile(path);
    QVERIFY(QFileInfo(path).size() > 0);
    Database db(QStringLiteral("awkward"));
    db.open(path);
    db.exec(QStringLiteral("create table t (s varchar(10))"));
    db.exec(QStringLiteral("insert into t values (?)"), {QStringLiteral("Ёж")});
    QCOMPARE(db.scalar(QStringLiteral("select s from t")).toString(), QStringLiteral("Ёж"));
    // The new file uses the UTF8 character set, so the Cyrillic value comes back intact.
    QCOMPARE(db.scalar(QStringLiteral("select trim(rdb$character_set_name) from rdb$database")).toString(),
             QStringLiteral("UTF8"));

    db.close();
    // Switched while closed; after reopening, reads still work and writes raise DbError.
    setDatabaseReadOnly(path);
    db.open(path);
    QCOMPARE(db.scalar(QStringLiteral("select s from t")).toString(), QStringLiteral("Ёж"));
    QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into t values ('x')")));
}

void TestDbScript::createRefusesExistingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("taken.fdb"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    // Creating over an existing file is refused, and the file keeps its content.
    QVERIFY_THROWS_EXCEPTION(DbError, createDatabaseFromScript(path, workScript));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));
}

void TestDbScript::failedScriptLeavesNoFile()
{
    const QString script = m_dir.filePath(QStringLiteral("bad.sql"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The second statement redefines t, so the script fails partway through.
    f.write("create table t (x integer);\ncreate table t (y integer);\n");
    f.close();
    const QString path = m_dir.filePath(QStringLiteral("bad.fdb"));
    try {
        createDatabaseFromScript(path, script);
        QFAIL("no error");
    } catch (const DbError &e) {
        // The error message must name the failing statement.
        QVERIFY2(e.message().contains(QLatin1String("create table t (y integer)")), qPrintable(e.message()));
    }
    // The partly built database file is removed after the failure.
    QVERIFY(!QFileInfo::exists(path));
}

void TestDbScript::dataAfterDefinitionsInOneScript()
{
    // Definitions, data that uses them, more definitions, more data.
    const QString script = m_dir.filePath(QStringLiteral("mixed.sql"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script mixes dialect and commit statements with data that depends on earlier
    // definitions; b must receive x + 1 = 2.
    f.write("SET SQL DIALECT 3;\n"
            "create table a (x integer);\n"
            "insert into a values (1);\n"
            "create table b (y integer);\n"
            "insert into b select x + 1 from a;\n"
            "COMMIT WORK;\n");
    f.close();
    const QString path = m_dir.filePath(QStringLiteral("mixed.fdb"));
    createDatabaseFromScript(path, script);
    Database db(QStringLiteral("mixed"));
    db.open(path);
    QCOMPARE(db.scalar(QStringLiteral("select y from b")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestDbScript)
#include "tst_dbscript.moc"
