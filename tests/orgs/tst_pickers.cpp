/*
 * Tests the OKATO and OKOGU classifier pickers over service databases built four ways. These are
 * small fixed rows, a generated classifier of 1083 OKATO entries, names mixing several alphabets,
 * and the shipped catalogues; the last three are built once per run in a static temporary folder.
 * Classifiers opens one of them and gives the picker a line edit holding "старый", so a taken
 * choice shows as a changed text. Each test chooses list entries or types into search fields, then
 * compares the grid's rows with expectations. The expected rows come from the same data, filtered
 * in the test. The buttons, selection, "not found" label and the messages shown are checked as
 * well.
 */
#include "orgs/tformokatopick.h"
#include "orgs/tformokogu.h"
#include "store/catalogbuild/servicebuilder.h"
#include "store/tdm.h"
#include "widgets/classifierrowsmodel.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <tuple>
#include <memory>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

namespace {

/// An entry without a locality holds an empty text, as the service builder writes it.
const QString kNoPlace = QStringLiteral("");

/// Two regions (one with an apostrophe in its name), their kinds of
/// subdivision, districts and localities.
const QList<QVariantList> kOkato = {
    {QStringLiteral("45000000000"), QStringLiteral("Москва"), 2, kNoPlace},
    {QStringLiteral("45200000000"), QStringLiteral("Административные округа Москвы"), 3, kNoPlace},
    {QStringLiteral("45201000000"), QStringLiteral("Центральный"), 4, kNoPlace},
    {QStringLiteral("45201550000"), QStringLiteral("Арбат"), 5, QStringLiteral("Москва")},
    {QStringLiteral("45203000000"), QStringLiteral("Северный"), 4, kNoPlace},
    {QStringLiteral("45260000000"), QStringLiteral("Поселения Москвы"), 3, kNoPlace},
    {QStringLiteral("45262000000"), QStringLiteral("Внуковское"), 4, QStringLiteral("пос. Внуково")},
    {QStringLiteral("71000000000"), QStringLiteral("Край О'Нил"), 2, kNoPlace},
    {QStringLiteral("71100000000"), QStringLiteral("Районы края О'Нил"), 3, kNoPlace},
    {QStringLiteral("71110000000"), QStringLiteral("Северный"), 4, kNoPlace},
    {QStringLiteral("71140000000"), QStringLiteral("Города края"), 3, kNoPlace},
    {QStringLiteral("71145000000"), QStringLiteral("Тула"), 4, QStringLiteral("г. Тула")},
};

// Columns: id, section, position code, name, short name and caption, as the insert in Classifiers
// binds them. Section 1 holds 1100 and 1200 and section 2 holds 2100 and 1190, so a code prefix
// and a section can disagree: prefix "11" spans both sections.
const QList<QVariantList> kOkogu = {
    {1, 1, QStringLiteral("1100"), QStringLiteral("Органы власти"), QStringLiteral("ОВ"), QStringLiteral("о1")},
    {2, 1, QStringLiteral("1200"), QStringLiteral("Органы самоуправления"), QStringLiteral("ОМС"), QString()},
    {3, 2, QStringLiteral("2100"), QStringLiteral("Объединения"), QStringLiteral("ОБ"), QString()},
    {4, 2, QStringLiteral("1190"), QStringLiteral("Межгосударственные"), QStringLiteral("МГ"), QString()},
};

// The rows of kOkato are already in ascending code order, so the result compares directly with the
// sorted list from codes(). An empty prefix gives all twelve codes.
QStringList allOkatoCodes(const QString &prefix = {})
{
    QStringList codes;
    for (const QVariantList &row : kOkato)
        if (row.at(0).toString().startsWith(prefix))
            codes << row.at(0).toString();
    return codes;
}

/// The grid's codes (column \a column), sorted: the statements leave the order to the database.
QStringList codes(const ClassifierRowsModel &rows, int column = 0)
{
    QStringList list;
    for (int r = 0; r < rows.rowCount(); ++r)
        list << rows.text(r, column);
    // Sorting hides the row order. The tests that check order read the rows themselves.
    list.sort();
    return list;
}

// Every entry in list order, with the empty entry included.
QStringList entries(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

/// The empty entry first, the names after it in any order.
QStringList sortedAfterFirst(QStringList texts)
{
    // On an empty list begin() + 1 would lie past end(), so the guard is needed.
    if (!texts.isEmpty())
        std::sort(texts.begin() + 1, texts.end());
    return texts;
}

/// An OKATO entry of the generated classifier.
struct OkatoEntry
{
    QString code;
    // Goes to the Razdel column. Each council code appears twice, with razdel 1 and 2, so the code
    // alone does not order the rows.
    int razdel;
    QString name;
    int type;
    // Empty for most entries and written to Place as given, never as NULL.
    QString place;
};

/// A classifier of some thousand entries shaped like the official one: three
/// regions with two kinds of subdivision each, districts with their heading,
/// village councils (each with the heading of its settlements in section 2)
/// and settlements, and towns; names repeat across regions, some with "ё".
std::vector<OkatoEntry> generatedOkato()
{
    // named() picks a root by n modulo six, so names repeat across regions and districts. For
    // example, named(7, "ий") is "Берёзовский".
    const QStringList roots{QStringLiteral("Никольск"), QStringLiteral("Берёзовск"), QStringLiteral("Каменск"),
                            QStringLiteral("Троицк"), QStringLiteral("Озерск"), QStringLiteral("Покровск")};
    const auto named = [&](int n, const QString &end) { return roots.at(n % roots.size()) + end; };
    std::vector<OkatoEntry> rows;
    const QStringList regions{QStringLiteral("45"), QStringLiteral("52"), QStringLiteral("86")};
    // Per region: 3 headings, 6 districts of 58 rows each (district, heading, and 8 councils of 2
    // + 5 rows), and 10 towns, which makes 361 rows. Three regions make 1083 rows.
    for (int r = 0; r < regions.size(); ++r) {
        const QString rr = regions.at(r);
        const QString region = named(r, QStringLiteral("ая область"));
        rows.push_back({rr + QStringLiteral("000000000"), 1, region, 2, QString()});
        // For region 45 this gives "Районы Никольская область/" at 45200000000, the kind that
        // okatoSteps calls kinds45.
        rows.push_back({rr + QStringLiteral("200000000"), 1, QStringLiteral("Районы ") + region + '/', 3, QString()});
        rows.push_back({rr + QStringLiteral("400000000"), 1, QStringLiteral("Города ") + region + '/', 3, QString()});
        for (int d = 0; d < 6; ++d) {
            // The district number is d + 1 in two digits: d = 2 in region 45 gives "45203", so the
            // district's own entry is 45203000000.
            const QString district = rr + QStringLiteral("2%1").arg(d + 1, 2, 10, QLatin1Char('0'));
            const QString districtName = named(d + r, QStringLiteral("ий район"));
            rows.push_back({district + QStringLiteral("000000"), 1, districtName, 4, QStringLiteral("с ") + named(d, "ое")});
            rows.push_back({district + QStringLiteral("800000"), 1, QStringLiteral("Сельсоветы ") + districtName + '/', 5,
                            QString()});
            for (int c = 0; c < 8; ++c) {
                // The council number is c * 11 + 1 in two digits after an "8": c = 0 in district
                // 45203 gives "45203801", whose entry is 45203801000.
                const QString council = district + QStringLiteral("8%1").arg(c * 11 + 1, 2, 10, QLatin1Char('0'));
                const QString councilName = named(c + d, QStringLiteral("ий"));
                rows.push_back({council + QStringLiteral("000"), 1, councilName, 6, QStringLiteral("п ") + councilName});
                rows.push_back({council + QStringLiteral("000"), 2,
                                QStringLiteral("Сельские населенные пункты ") + councilName + '/', 6, QString()});
                // The village numbers are v * 43 + 1 in three digits, namely 001, 044, 087, 130
                // and 173. For example, 45203801044 is the one that "code's last digits" reaches
                // with "01044".
                for (int v = 0; v < 5; ++v)
                    rows.push_back({council + QStringLiteral("%1").arg(v * 43 + 1, 3, 10, QLatin1Char('0')), 2,
                                    QStringLiteral("село ") + named(v + c + d + r, QStringLiteral("ое")), 7, QString()});
            }
        }
        // The town number is t * 9 + 1 after a "4": t = 0 in region 45 gives 45401000000.
        for (int t = 0; t < 10; ++t)
            rows.push_back({rr + QStringLiteral("4%1000000").arg(t * 9 + 1, 2, 10, QLatin1Char('0')), 1,
                            QStringLiteral("г ") + named(t, QStringLiteral("ий")), 4, QString()});
    }
    // Sorted by code, then razdel, which is the order the grid must show. All codes have eleven
    // digits, so comparing them as text matches comparing them as numbers.
    std::sort(rows.begin(), rows.end(), [](const OkatoEntry &a, const OkatoEntry &b) {
        return std::tie(a.code, a.razdel) < std::tie(b.code, b.razdel);
    });
    return rows;
}

/// A service database with the classifier rows above and a data module over it.
struct Classifiers
{
    DbFixture f;
    ScriptedMessenger messages;
    std::unique_ptr<TDM> dm;
    // The field the pickers write into. It starts as "старый" so that every test can tell whether
    // a choice was taken.
    QLineEdit target;

    explicit Classifiers(bool withTables = true) : Classifiers(withTables, QString()) {}

    /// Over the service database at \a service.
    explicit Classifiers(const QString &service) : Classifiers(true, service) {}

    // A non-empty service path wins over withTables: the built file is opened as it is, with no
    // inserts.
    Classifiers(bool withTables, const QString &service)
    {
        if (!service.isEmpty()) {
            dm = std::make_unique<TDM>(f.dir.path());
            dm->ConnectionService.open(service);
            target.setText(QStringLiteral("старый"));
            return;
        }
        // Binds each kOkato row to Code, Name, Type and Place in order, then each kOkogu row to
        // its six columns.
        if (withTables) {
            f.createService();
            for (const QVariantList &row : kOkato)
                f.run(TDM::kServiceFile,
                      QStringLiteral("insert into OKATO (Code, Name, Type, Place) values (?, ?, ?, ?)"), row);
            for (const QVariantList &row : kOkogu)
                f.run(TDM::kServiceFile,
                      QStringLiteral("insert into OKOGU (\"_ID_OKOGU\", Section, PositionCode, Name, ShortName, "
                                     "Caption) values (?, ?, ?, ?, ?, ?)"),
                      row);
        } else {
            // A real database without the classifier tables.
            f.createWork(TDM::kServiceFile);
        }
        dm = std::make_unique<TDM>(f.dir.path());
        dm->ConnectionService.open(f.path(TDM::kServiceFile));
        target.setText(QStringLiteral("старый"));
    }

    // The target is set before the picker is shown. The unique_ptr lives in the test, which
    // declares it after the Classifiers, so the picker is destroyed before the field it writes
    // into.
    std::unique_ptr<TFormOKATOPick> okato()
    {
        auto p = std::make_unique<TFormOKATOPick>(*dm);
        p->setTarget(&target);
        p->show();
        return p;
    }

    std::unique_ptr<TFormOKOGU> okogu()
    {
        auto p = std::make_unique<TFormOKOGU>(*dm);
        p->setTarget(&target);
        p->show();
        return p;
    }
};

/// A service database built from the shipped catalogues (db/catalogs), once per run.
QString realService()
{
    // Function statics build the file on the first call only. Later tests reuse it, and the folder
    // stays until the program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("real-service.fdb"));
        // Built from the service.sql script and the catalogue folder that NORVA_CATALOG_DIR names,
        // then written to the file.
        ServiceBuilder(DbFixture::source(QStringLiteral("db/service.sql")), QStringLiteral(NORVA_CATALOG_DIR))
            .build(file);
        return file;
    }();
    return path;
}

/// A service database holding generatedOkato(), once per run.
QString generatedService()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("generated-service.fdb"));
        createDatabaseFromScript(file, DbFixture::source(QStringLiteral("db/service.sql")));
        Database db(QStringLiteral("generated-okato"));
        db.open(file);
        // All rows go in one transaction, committed once, before the path is returned to any
        // picker.
        Transaction t(db);
        Statement insert(db, QStringLiteral("insert into OKATO (Code, Razdel, Name, Type, Place) values (?, ?, ?, ?, ?)"));
        for (const OkatoEntry &e : generatedOkato())
            insert.run({e.code, e.razdel, e.name, e.type, e.place});
        t.commit();
        return file;
    }();
    return path;
}

/// A service database whose OKATO names and localities mix the cases of
/// several alphabets, "ё", digits and signs, once per run.
QString mixedNamesService()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("mixed-names.fdb"));
        createDatabaseFromScript(file, DbFixture::source(QStringLiteral("db/service.sql")));
        Database db(QStringLiteral("mixed-names"));
        db.open(file);
        Transaction t(db);
        Statement insert(db, QStringLiteral("insert into OKATO (Code, Razdel, Name, Type, Place) values (?, ?, ?, ?, ?)"));
        // Names that differ only in case, "ё" against "е", special capitals, ligatures, digits,
        // signs and blanks, including an empty name and one of two blanks.
        const char *const names[] = {"Малоозёрское", "МАЛООЗЕРСКОЕ", "малоозерское", "МалоОЗЁРСКий", "Ёлкино",
                                     "ЁЛКИ-2", "елки 12", "Straße 7", "STRASSE", "Iğdır ılıca", "İnce",
                                     "пос. № 5", "café ÉCLAIR", "ǅemal Ǆ", "Ⅻ квартал", "ⅻ", "Ωmega ω",
                                     "ſ long", "ﬀ", "хвост ", "  ", "", "Ўсё Ї ї Ґ"};
        int n = 0;
        for (const char *name : names) {
            const QString text = QString::fromUtf8(name);
            // Codes are n in eleven zero-padded digits, so the first name gets 00000000001. Place
            // is the name without its first character, so "Ёлкино" has the place "лкино" and a
            // search can match the name but not the place.
            insert.run({QStringLiteral("%1").arg(++n, 11, 10, QLatin1Char('0')), 1, text, 4,
                        QStringView(text).mid(1).toString()});
        }
        // A last row with NULL name and place, so both search paths must cope with NULL columns.
        insert.run({QStringLiteral("99000000000"), 1, QVariant(), 4, QVariant()});
        t.commit();
        return file;
    }();
    return path;
}

/// Rows of okatoFullClassifierAnswers, answered from the engine or from memory.
void okatoSteps(bool inMemory)
{
    // Each row name ends in ", memory" or ", engine" so that the two halves stay apart. Columns:
    // steps, deepest prefix, counts of "Тип" and "Районы" entries, and the loading mode.
    const auto newRow = [inMemory](const char *name) -> QTestData & {
        return QTest::addRow("%s, %s", name, inMemory ? "memory" : "engine");
    };
    // The "Районы" heading of region 45, which is 45200000000 in generatedOkato.
    const QString kinds45 = QStringLiteral("T:Районы Никольская область/");
    newRow("opened") << QStringList() << "" << 0 << 0 << inMemory;
    newRow("code keystrokes") << QStringList{"Code=4", "Code=45", "Code=452", "Code=4521"} << "" << 0 << 0 << inMemory;
    newRow("code inside the codes") << QStringList{"Code=801"} << "" << 0 << 0 << inMemory;
    newRow("code matching nothing") << QStringList{"Code=999"} << "" << 0 << 0 << inMemory;
    newRow("code's last digits") << QStringList{"Code=01044"} << "" << 0 << 0 << inMemory;
    newRow("a whole code") << QStringList{"Code=45203801001"} << "" << 0 << 0 << inMemory;
    newRow("code with a letter") << QStringList{"Code=4а"} << "" << 0 << 0 << inMemory;
    newRow("code with a blank") << QStringList{"Code=45 "} << "" << 0 << 0 << inMemory;
    newRow("name") << QStringList{"Name=НИКОЛЬСК"} << "" << 0 << 0 << inMemory;
    newRow("name with е for ё") << QStringList{"Name=березовское"} << "" << 0 << 0 << inMemory;
    newRow("name in capitals, Е for Ё") << QStringList{"Name=БЕРЕЗОВСК"} << "" << 0 << 0 << inMemory;
    newRow("name with ё") << QStringList{"Name=Берёзовский"} << "" << 0 << 0 << inMemory;
    newRow("locality") << QStringList{"Place=п троицк"} << "" << 0 << 0 << inMemory;
    // Choosing a region only: prefix "45". "Тип" holds the empty entry and the region's two
    // headings, and "Районы" stays empty.
    newRow("region") << QStringList{"R:Никольская область"} << "45" << 3 << 0 << inMemory;
    // Choosing the "Районы" kind narrows to "452" and lists the six districts, so 7 entries with
    // the empty one.
    newRow("region, kind") << QStringList{"R:Никольская область", kinds45} << "452" << 3 << 7 << inMemory;
    // "Каменский район" is named(2 + 0), so d = 2 and the district code is 45203.
    newRow("region, kind, district")
        << QStringList{"R:Никольская область", kinds45, "A:Каменский район"} << "45203" << 3 << 7 << inMemory;
    newRow("district cleared") << QStringList{"R:Никольская область", kinds45, "A:Каменский район", "A:"}
                                      << "452" << 3 << 7 << inMemory;
    newRow("kind cleared") << QStringList{"R:Никольская область", kinds45, "T:"} << "45" << 3 << 0 << inMemory;
    // With no region, "Тип" lists the two headings of all three regions plus the empty entry,
    // which is 7 entries.
    newRow("region cleared") << QStringList{"R:Каменская область", "R:"} << "" << 7 << 0 << inMemory;
    // "Берёзовская область" is region 52 (r = 1). "Троицкий район" is named(d + 1) with root 3, so
    // d = 2 and the code is 52203.
    newRow("district and name")
        << QStringList{"R:Берёзовская область", "T:Районы Берёзовская область/", "A:Троицкий район",
                       "Name=березовск"}
        << "52203" << 3 << 7 << inMemory;
    // With no kind chosen, "Районы" stays empty and the prefix is only the region's "86".
    newRow("region, code and locality")
        << QStringList{"R:Каменская область", "Code=801", "Place=П ОЗЕРСК"} << "86" << 3 << 0 << inMemory;
    newRow("code and name") << QStringList{"Code=801", "Name=КАМЕНСК"} << "" << 0 << 0 << inMemory;
    newRow("code, name and locality") << QStringList{"Code=8", "Name=ИЙ", "Place=П ТРОИЦК"} << "" << 0 << 0 << inMemory;
    newRow("locality in capitals, Ё") << QStringList{"Place=П БЕРЁЗОВСК"} << "" << 0 << 0 << inMemory;
    newRow("name cleared") << QStringList{"Name=березовск", "Name="} << "" << 0 << 0 << inMemory;
    newRow("region and name") << QStringList{"R:Никольская область", "Name=Никольское"} << "45" << 3 << 0 << inMemory;
}

/// Chooses the entry \a text of \a list as the user would; false when absent.
bool choose(QComboBox *list, const QString &text)
{
    // An exact match. An empty text finds the empty first entry, which clears that level.
    const int i = list->findText(text, Qt::MatchExactly);
    if (i < 0)
        return false;
    list->setCurrentIndex(i);
    return true;
}

} // namespace

class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareEmbeddedEngine(); }

    // The region list holds the empty entry and the regions by name. The kind and district lists
    // stay empty until a region is chosen. The tester checks the grid's model for as long as the
    // test runs.
    void okatoShowingListsRegionsAndWholeClassifier()
    {
        Classifiers w;
        auto p = w.okato();
        QAbstractItemModelTester tester(p->DBGridEh->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(p->windowTitle(), QStringLiteral("Выбор ОКАТО"));
        QCOMPARE(entries(p->cb_Region), (QStringList{QString(), QStringLiteral("Край О'Нил"), QStringLiteral("Москва")}));
        QCOMPARE(p->cb_Type->count(), 0);
        QCOMPARE(p->cb_Area->count(), 0);
        QCOMPARE(codes(p->rows()), allOkatoCodes());
        QCOMPARE(p->DBGridEh->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Населенный пункт"));
        QVERIFY(p->sb_apply->isDefault());
        QVERIFY(w.messages.shown.isEmpty());
    }

    // Each step is "R:", "T:" or "A:" (region, kind, district list) and the entry to choose.
    void okatoNarrowsStepByStep_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("areas");

        // With no region, "Тип" holds the headings of every region.
        const QStringList allKinds{QString(), QStringLiteral("Административные округа Москвы"),
                                   QStringLiteral("Города края"), QStringLiteral("Поселения Москвы"),
                                   QStringLiteral("Районы края О'Нил")};
        const QStringList moscowKinds{QString(), QStringLiteral("Административные округа Москвы"),
                                      QStringLiteral("Поселения Москвы")};
        const QStringList okrugs{QString(), QStringLiteral("Северный"), QStringLiteral("Центральный")};
        const QString okrug = QStringLiteral("T:Административные округа Москвы");

        QTest::newRow("empty region entry") << QStringList{"R:Москва", "R:"} << "" << allKinds << QStringList();
        QTest::newRow("region") << QStringList{"R:Москва"} << "45" << moscowKinds << QStringList();
        QTest::newRow("region with apostrophe")
            << QStringList{QStringLiteral("R:Край О'Нил")} << "71"
            << QStringList{QString(), QStringLiteral("Города края"), QStringLiteral("Районы края О'Нил")}
            << QStringList();
        // Choosing the Moscow okrug kind narrows to "4520". That takes in 45201... and 45203...
        // but not the 45260... kind, and lists the two okrugs as districts.
        QTest::newRow("kind") << QStringList{"R:Москва", okrug} << "4520" << moscowKinds << okrugs;
        // Clearing a kind drops its districts with it.
        QTest::newRow("kind cleared") << QStringList{"R:Москва", okrug, "T:"} << "45" << moscowKinds << QStringList();
        // "Центральный" narrows to 45201, which keeps the district and its entry 45201550000.
        QTest::newRow("district") << QStringList{"R:Москва", okrug, "A:Центральный"} << "45201" << moscowKinds
                                  << okrugs;
        QTest::newRow("district cleared") << QStringList{"R:Москва", okrug, "A:Центральный", "A:"} << "4520"
                                          << moscowKinds << okrugs;
        QTest::newRow("district and kind cleared")
            << QStringList{"R:Москва", okrug, "A:Центральный", "T:"} << "45" << moscowKinds << QStringList();
    }
    void okatoNarrowsStepByStep()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, prefix);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, areas);
        Classifiers w;
        auto p = w.okato();
        for (const QString &step : steps) {
            QComboBox *list = step.startsWith(QLatin1String("R:"))   ? p->cb_Region
                              : step.startsWith(QLatin1String("T:")) ? p->cb_Type
                                                                     : p->cb_Area;
            // On failure, the step that could not be chosen is reported.
            QVERIFY2(choose(list, step.mid(2)), qPrintable(step));
        }
        QCOMPARE(codes(p->rows()), allOkatoCodes(prefix));
        QCOMPARE(sortedAfterFirst(entries(p->cb_Type)), kinds);
        QCOMPARE(sortedAfterFirst(entries(p->cb_Area)), areas);
        QVERIFY(w.messages.shown.isEmpty());
    }

    void okatoSearchFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // A code is matched anywhere: "45" finds every Moscow code and also 71145000000.
        QTest::newRow("code anywhere")
            << "EditCode" << "45" << (allOkatoCodes(QStringLiteral("45")) << QStringLiteral("71145000000"));
        // A search longer than the code column finds nothing and must not raise an error message.
        QTest::newRow("code longer than the column") << "EditCode" << "7114500000099" << QStringList();
        QTest::newRow("name ignores case") << "EditName" << "тУЛа" << QStringList{"71145000000"};
        // The apostrophe in the search text must find both names containing it, with no message
        // shown.
        QTest::newRow("name with apostrophe") << "EditName" << "О'НИЛ" << QStringList{"71000000000", "71100000000"};
        QTest::newRow("place") << "EditPlace" << "ВНУКОВО" << QStringList{"45262000000"};
        QTest::newRow("place cleared again") << "EditPlace" << "" << allOkatoCodes();
    }
    void okatoSearchFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Classifiers w;
        auto p = w.okato();
        auto *edit = p->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // Setting another text first makes the row's text a change. An empty text set on an
        // already empty edit would emit no textChanged.
        edit->setText(QStringLiteral("что-то"));
        edit->setText(text);
        QCOMPARE(codes(p->rows()), expected);
        QCOMPARE(p->cb_Region->currentText(), QString()); // the lists are not touched
        QCOMPARE(p->cb_Type->count(), 0);
        QVERIFY(w.messages.shown.isEmpty());
    }

    // Steps "R:", "T:", "A:" choose a list entry; "Code=", "Name=", "Place="
    // type into a search field (an empty text clears it). Every list and field
    // narrows the grid together; its first row stands selected, and "Выбрать"
    // takes it, or nothing when the grid is empty.
    void okatoListsAndFieldsNarrowTogether_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        const QString okrug = QStringLiteral("T:Административные округа Москвы");

        // "москв" is in three names. "внуково" is in the place of 45262000000 only, whose name
        // lacks "москв", so both together find nothing and clearing either brings back the other's
        // rows.
        QTest::newRow("clearing the locality keeps the name")
            << QStringList{"Name=москв", "Place=внуково", "Place="}
            << QStringList{"45000000000", "45200000000", "45260000000"};
        QTest::newRow("name and locality together") << QStringList{"Name=москв", "Place=внуково"} << QStringList();
        QTest::newRow("name and locality, then name cleared")
            << QStringList{"Name=москв", "Place=внуково", "Name="} << QStringList{"45262000000"};
        QTest::newRow("region and name") << QStringList{"R:Москва", "Name=северный"} << QStringList{"45203000000"};
        // Clearing the region keeps the name: "северный" finds 45203000000 and 71110000000.
        QTest::newRow("region cleared keeps the name")
            << QStringList{"R:Москва", "Name=северный", "R:"} << QStringList{"45203000000", "71110000000"};
        // Within the okrug kind, the place "Москва" belongs only to Арбат, 45201550000.
        QTest::newRow("kind and locality") << QStringList{"R:Москва", okrug, "Place=москва"}
                                           << QStringList{"45201550000"};
        QTest::newRow("name typed before the district")
            << QStringList{"Name=арбат", "R:Москва", okrug, "A:Центральный"} << QStringList{"45201550000"};
        QTest::newRow("code and name") << QStringList{"Code=711", "Name=СЕВЕРНЫЙ"} << QStringList{"71110000000"};
    }
    void okatoListsAndFieldsNarrowTogether()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Classifiers w;
        auto p = w.okato();
        for (const QString &step : steps) {
            if (step.contains(QLatin1Char('='))) {
                auto *edit = p->findChild<QLineEdit *>(QStringLiteral("Edit") + step.section(QLatin1Char('='), 0, 0));
                QVERIFY2(edit, qPrintable(step));
                edit->setText(step.section(QLatin1Char('='), 1));
                continue;
            }
            QComboBox *list = step.startsWith(QLatin1String("R:"))   ? p->cb_Region
                              : step.startsWith(QLatin1String("T:")) ? p->cb_Type
                                                                     : p->cb_Area;
            QVERIFY2(choose(list, step.mid(2)), qPrintable(step));
        }
        // The rows are read unsorted, so the test also checks that the grid lists them by code.
        QStringList shown;
        for (int r = 0; r < p->rows().rowCount(); ++r)
            shown << p->rows().text(r, 0);
        QCOMPARE(shown, expected); // by code
        QCOMPARE(p->notFound->isVisible(), expected.isEmpty());
        QCOMPARE(p->sb_apply->isEnabled(), !expected.isEmpty());
        QCOMPARE(p->selectedRow(), expected.isEmpty() ? -1 : 0);

        // With rows, apply writes the first code and closes. With none, the picker stays open and
        // the field keeps "старый".
        p->sb_apply->click();
        QCOMPARE(p->isVisible(), expected.isEmpty());
        QCOMPARE(w.target.text(), expected.isEmpty() ? QStringLiteral("старый") : expected.first());
        QVERIFY(w.messages.shown.isEmpty());
    }

    // The grid's rows, scrolled to the end, are every entry that the lists
    // and fields ask for, by code (and section within a code). Steps as in
    // okatoListsAndFieldsNarrowTogether; the expected rows come from the
    // classifier filtered here: the code begins with the deepest list entry's
    // prefix and contains "Code", name and locality contain "Name" and
    // "Place" ignoring case and "ё"/"е".
    void okatoFullClassifierAnswers_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("kinds");  // entries of "Тип", the empty one included
        QTest::addColumn<int>("areas");  // entries of "Районы"
        QTest::addColumn<bool>("inMemory"); // the names read into memory first

        for (const bool inMemory : {false, true})
            okatoSteps(inMemory);
    }
    void okatoFullClassifierAnswers()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, prefix);
        QFETCH(int, kinds);
        QFETCH(int, areas);
        QFETCH(bool, inMemory);
        // The same rows that generatedService inserts, built again here to compute the expected
        // grid.
        const std::vector<OkatoEntry> classifier = generatedOkato();
        Classifiers w(generatedService());
        auto p = w.okato();
        // QTRY_VERIFY waits up to its default five seconds for the names to be loaded. The engine
        // rows instead check that loading has not yet happened, so their steps are answered by the
        // database.
        if (inMemory)
            QTRY_VERIFY(p->namesInMemory());
        else
            QVERIFY(!p->namesInMemory());
        QString code, name, place;
        for (const QString &step : steps) {
            if (step.contains(QLatin1Char('='))) {
                const QString field = step.section(QLatin1Char('='), 0, 0);
                const QString text = step.section(QLatin1Char('='), 1);
                (field == QLatin1String("Code") ? code : field == QLatin1String("Name") ? name : place) = text;
                auto *edit = p->findChild<QLineEdit *>(QStringLiteral("Edit") + field);
                QVERIFY2(edit, qPrintable(step));
                edit->setText(text);
                continue;
            }
            QComboBox *list = step.startsWith(QLatin1String("R:"))   ? p->cb_Region
                              : step.startsWith(QLatin1String("T:")) ? p->cb_Type
                                                                     : p->cb_Area;
            QVERIFY2(choose(list, step.mid(2)), qPrintable(step));
        }
        // Replaces "ё" with "е" and "Ё" with "Е", then lowers the case, so "Берёзовск" and
        // "БЕРЕЗОВСК" both become "березовск".
        const auto folded = [](QString s) { return s.replace(QChar(0x0451), QChar(0x0435)).replace(QChar(0x0401), QChar(0x0415)).toLower(); };
        QStringList expected;
        // Whole rows are compared as "code|name|place" in classifier order, so both content and
        // order are checked.
        for (const OkatoEntry &e : classifier) // already by code and section
            if (e.code.startsWith(prefix) && e.code.contains(code) && folded(e.name).contains(folded(name))
                && folded(e.place).contains(folded(place)))
                expected << e.code + QLatin1Char('|') + e.name + QLatin1Char('|') + e.place;

        QAbstractItemModel *grid = p->DBGridEh->model();
        // Fetches every batch first, because the grid otherwise holds only its first part.
        while (grid->canFetchMore(QModelIndex()))
            grid->fetchMore(QModelIndex());
        QStringList shown;
        for (int r = 0; r < p->rows().rowCount(); ++r)
            shown << p->rows().text(r, 0) + QLatin1Char('|') + p->rows().text(r, 1) + QLatin1Char('|')
                         + p->rows().text(r, 2);
        // The sizes are compared first, so a count mismatch reports plainly before the long list
        // comparison.
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown, expected);
        QCOMPARE(p->cb_Type->count(), kinds);
        QCOMPARE(p->cb_Area->count(), areas);
        QCOMPARE(p->selectedRow(), expected.isEmpty() ? -1 : 0);
        QCOMPARE(p->notFound->isVisible(), expected.isEmpty());
        QVERIFY(w.messages.shown.isEmpty());
    }

    // A name or locality found in memory is what the engine finds with
    // "containing": case in every alphabet, "ё", digits, signs, blanks.
    void okatoSearchInMemoryAsTheEngine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found"); // rows the engine finds
        // "ı" and "ſ" grow shorter in capitals: a text holding them is left to the engine.
        const std::tuple<const char *, int, int> searches[] = {
            {"малоозерск", 4, 0}, {"МАЛООЗЁРСК", 4, 0}, {"озёрский", 1, 1}, {"ёлк", 3, 0}, {"ЕЛКИ", 3, 0},
            {"2", 2, 2}, {"strasse", 1, 0}, {"ß", 1, 1}, {"SS", 1, 1}, {"s", 3, 1}, {"s lo", 1, 0}, {"ſ lo", 0, 0},
            {"i", 2, 2}, {"ı", 0, 0}, {"ılı", 0, 0}, {"İ", 1, 0}, {"DIR", 1, 1}, {"lic", 1, 1}, {"ICA", 1, 1},
            {"№ 5", 1, 1}, {"é", 1, 1}, {"ǆ", 1, 1}, {"ǅe", 1, 0}, {"ǆE", 1, 0}, {"ⅻ", 2, 0}, {"Ω", 1, 1},
            {"ff", 0, 0}, {"ﬀ", 1, 0}, {"ост ", 1, 1}, {" ", 12, 12}, {"  ", 1, 0}, {"ўсе ї", 1, 0}, {"ґ", 1, 1}};
        // Every text becomes one row per field, so each text is checked against both Name and
        // Place.
        for (const auto &[text, inName, inPlace] : searches) {
            QTest::addRow("Name %s", text) << QStringLiteral("Name") << QString::fromUtf8(text) << inName;
            QTest::addRow("Place %s", text) << QStringLiteral("Place") << QString::fromUtf8(text) << inPlace;
        }
    }
    void okatoSearchInMemoryAsTheEngine()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, found);
        Classifiers w(mixedNamesService());
        auto p = w.okato();
        auto *edit = p->findChild<QLineEdit *>(QStringLiteral("Edit") + field);
        // Clearing first makes the second call a change, because it sets the same text as the
        // first.
        const auto shown = [&] {
            edit->clear();
            edit->setText(text);
            QStringList codes;
            for (int r = 0; r < p->rows().rowCount(); ++r)
                codes << p->rows().text(r, 0);
            return codes;
        };
        // The first search runs before the names are loaded, so the database answers it. After
        // loading, the same text must give the same codes in the same order.
        QVERIFY(!p->namesInMemory());
        const QStringList engine = shown();
        QCOMPARE(engine.size(), found);
        QTRY_VERIFY(p->namesInMemory());
        QCOMPARE(shown(), engine);
        QVERIFY(w.messages.shown.isEmpty());
    }

    // Opening reads the rows a batch at a time: the grid holds a first part
    // of the classifier, scrolling to its end brings the next, and a row
    // reached that way is the one "Выбрать" takes.
    void okatoRowsComeAsTheGridScrolls()
    {
        const std::vector<OkatoEntry> classifier = generatedOkato();
        Classifiers w(generatedService());
        auto p = w.okato();
        // Opening reads only a first batch, fewer rows than the classifier holds.
        const int first = p->rows().rowCount();
        QVERIFY2(first > 0 && first < int(classifier.size()), qPrintable(QString::number(first)));
        QCOMPARE(p->selectedRow(), 0);
        // Scrolling to the bottom and processing events lets the view fetch the next batch.
        p->DBGridEh->scrollToBottom();
        QCoreApplication::processEvents();
        const int scrolled = p->rows().rowCount();
        QVERIFY2(scrolled > first, qPrintable(QString::number(scrolled)));
        // The last row loaded equals the classifier row at that position, so the batches arrive in
        // code order with no gap.
        QCOMPARE(p->rows().text(scrolled - 1, 0), classifier.at(size_t(scrolled - 1)).code);
        p->DBGridEh->selectRow(scrolled - 1);
        p->sb_apply->click();
        QCOMPARE(w.target.text(), classifier.at(size_t(scrolled - 1)).code);
        QVERIFY(w.messages.shown.isEmpty());
    }

    // A region whose classifier has no kinds of subdivision (the shipped one)
    // lists its towns under "Районы"; a town chosen there narrows the grid to it.
    void okatoRegionWithoutKindsListsItsTowns()
    {
        // In the shipped catalogue, "Алтайский край" has no kinds, so its towns fill "Районы",
        // sorted by name after the empty entry.
        Classifiers w(realService());
        auto p = w.okato();
        QVERIFY(choose(p->cb_Region, QStringLiteral("Алтайский край")));
        QCOMPARE(p->cb_Type->count(), 0);
        const QStringList towns = entries(p->cb_Area);
        QCOMPARE(towns.value(0), QString());
        QVERIFY2(towns.contains(QStringLiteral("г Барнаул")) && towns.contains(QStringLiteral("г Змеиногорск")),
                 qPrintable(towns.join(QLatin1Char('|'))));
        QStringList byName = towns.mid(1);
        std::sort(byName.begin(), byName.end());
        QCOMPARE(towns.mid(1), byName);
        for (const QString &code : codes(p->rows()))
            QVERIFY2(code.startsWith(QLatin1String("01")), qPrintable(code));
        // The grid shows the region row and one row per town. The empty entry counted in towns
        // makes the two sizes equal.
        QCOMPARE(p->rows().rowCount(), towns.size()); // the region and its towns

        QVERIFY(choose(p->cb_Area, QStringLiteral("г Змеиногорск"))); // a town of a district (type 6)
        QCOMPARE(codes(p->rows()), QStringList{QStringLiteral("01214501000")});
        QVERIFY(choose(p->cb_Area, QStringLiteral("г Барнаул")));
        QCOMPARE(codes(p->rows()), QStringList{QStringLiteral("01401000000")});

        // "ё" and "е" alike, across the regions.
        QVERIFY(choose(p->cb_Region, QString()));
        QCOMPARE(p->cb_Area->count(), 0);
        p->EditName->setText(QStringLiteral("королев"));
        QCOMPARE(codes(p->rows()), QStringList{QStringLiteral("46434000000")});
        QCOMPARE(p->rows().text(0, 1), QStringLiteral("г Королёв"));
        QVERIFY(w.messages.shown.isEmpty());
    }

    void okatoButtonsAndDoubleClick_data()
    {
        QTest::addColumn<QString>("code");    // text of "Код"
        QTest::addColumn<int>("row");         // grid row made current, -1 for none
        QTest::addColumn<QString>("action");  // apply, close, dclick
        QTest::addColumn<QString>("expected");

        // "7114" leaves 71140000000 and 71145000000, and the first row stands selected.
        QTest::newRow("Выбрать takes the first row") << "7114" << -1 << "apply" << "71140000000";
        QTest::newRow("Выбрать takes the selected row") << "45262" << 0 << "apply" << "45262000000";
        QTest::newRow("Выбрать with no rows") << "999" << -1 << "apply" << "старый";
        // Rows remain, but with the selection cleared there is nothing to take.
        QTest::newRow("Выбрать with the selection cleared") << "4520" << -2 << "apply" << "старый";
        // The expected code is read at run time from row 2, which the double click must take.
        QTest::newRow("double click") << "4520" << 2 << "dclick" << "";
        QTest::newRow("Закрыть") << "45262" << 0 << "close" << "старый";
    }
    void okatoButtonsAndDoubleClick()
    {
        QFETCH(QString, code);
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        Classifiers w;
        auto p = w.okato();
        p->EditCode->setText(code);
        if (row == -2)
            p->DBGridEh->clearSelection();
        if (row >= 0) {
            const QModelIndex idx = p->DBGridEh->model()->index(row, 1);
            p->DBGridEh->setCurrentIndex(idx);
            if (action == QLatin1String("dclick")) {
                expected = p->rows().text(row, 0);
                QVERIFY(!expected.isEmpty());
                const QPoint at = p->DBGridEh->visualRect(idx).center();
                // A click, then a double click at the cell's centre, the order of events a real
                // double click produces.
                QTest::mouseClick(p->DBGridEh->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(p->DBGridEh->viewport(), Qt::LeftButton, {}, at);
            }
        }
        // Only a row the grid shows and has selected can be taken.
        const bool nothingToTake = expected == QStringLiteral("старый") && action == QLatin1String("apply");
        QCOMPARE(p->sb_apply->isEnabled(), !nothingToTake);
        if (action == QLatin1String("apply"))
            p->sb_apply->click();
        else if (action == QLatin1String("close"))
            p->sb_cancel->click();
        QCOMPARE(w.target.text(), expected);
        if (nothingToTake) {
            // Called directly, past the disabled button, it must still leave the picker open and
            // the field unchanged.
            p->sb_applyClick(); // as Enter or a double click would
            QVERIFY(p->isVisible());
            QCOMPARE(w.target.text(), expected);
            return;
        }
        QVERIFY(!p->isVisible());
        QCOMPARE(p->result(), int(action == QLatin1String("close") ? QDialog::Rejected : QDialog::Accepted));
    }

    void okatoDatabaseErrorIsShownAndPickerStaysOpen()
    {
        // The service database lacks the classifier tables. Opening reports one error naming
        // OKATO, each new search reports again, and the picker stays open for the user to close.
        Classifiers w(false);
        auto p = w.okato();
        QCOMPARE(w.messages.shown.size(), 1);
        const Message &m = w.messages.shown.at(0);
        QCOMPARE(m.caption, QStringLiteral("Ошибка"));
        QCOMPARE(m.icon, MsgIcon::Error);
        QVERIFY2(m.text.contains(QLatin1String("OKATO")), qPrintable(m.text));
        p->EditName->setText(QStringLiteral("Тула"));
        QCOMPARE(w.messages.shown.size(), 2);
        QVERIFY(p->isVisible());
        p->sb_cancel->click();
        QCOMPARE(w.target.text(), QStringLiteral("старый"));
    }

    // How the list is reached: "section" selects the row after typing the code,
    // "search" types the code after selecting the row, "reclick" clicks the
    // selected row again after the code was typed.
    void okoguFilters_data()
    {
        // Row 0 of the section list stands for all sections, rows 1 and 2 for sections 1 and 2, as
        // the expectations show.
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing chosen") << -1 << "" << "section" << QStringList{"1100", "1190", "1200", "2100"};
        QTest::newRow("section 1") << 1 << "" << "section" << QStringList{"1100", "1200"};
        QTest::newRow("section 2") << 2 << "" << "section" << QStringList{"1190", "2100"};
        QTest::newRow("all sections, prefix") << 0 << "11" << "section" << QStringList{"1100", "1190"};
        QTest::newRow("section 2, prefix") << 2 << "11" << "section" << QStringList{"1190"};
        // A code prefix must start the code: "00" finds nothing even though "1100" contains it.
        QTest::newRow("prefix only, not anywhere") << 0 << "00" << "section" << QStringList();
        // Typing after choosing section 1 drops the section: "11" finds 1190 of section 2 as well.
        QTest::newRow("typing ignores the section") << 1 << "11" << "search" << QStringList{"1100", "1190"};
        // Clicking the chosen section again applies it on top of the typed code, leaving only
        // 1100.
        QTest::newRow("section clicked again") << 1 << "11" << "reclick" << QStringList{"1100"};
    }
    void okoguFilters()
    {
        QFETCH(int, section);
        QFETCH(QString, code);
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        Classifiers w;
        auto p = w.okogu();
        QAbstractItemModelTester tester(p->DBGridEh->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(p->windowTitle(), QStringLiteral("Выбор ОКОГУ"));
        QCOMPARE(p->lb_Section->count(), 3);
        QCOMPARE(codes(p->rows(), 1), (QStringList{"1100", "1190", "1200", "2100"}));
        if (how == QLatin1String("section")) {
            p->EditCode->setText(code);
            if (section >= 0)
                p->lb_Section->setCurrentRow(section);
        } else {
            p->lb_Section->setCurrentRow(section);
            p->EditCode->setText(code);
            if (how == QLatin1String("reclick")) {
                const QRect r = p->lb_Section->visualItemRect(p->lb_Section->item(section));
                // A real click at the centre of the chosen item, which setCurrentRow alone does
                // not produce once the row is current.
                QTest::mouseClick(p->lb_Section->viewport(), Qt::LeftButton, {}, r.center());
            }
        }
        QCOMPARE(codes(p->rows(), 1), expected);
        QVERIFY(w.messages.shown.isEmpty());
    }

    void okoguButtons_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Выбрать") << true << "2100";
        QTest::newRow("Закрыть") << false << "старый";
    }
    void okoguButtons()
    {
        QFETCH(bool, apply);
        QFETCH(QString, expected);
        Classifiers w;
        auto p = w.okogu();
        // "21" leaves only 2100. Both buttons close the picker, and only "Выбрать" writes the
        // code.
        p->EditCode->setText(QStringLiteral("21"));
        QCOMPARE(p->rows().rowCount(), 1);
        (apply ? p->sb_apply : p->sb_cancel)->click();
        QVERIFY(!p->isVisible());
        QCOMPARE(w.target.text(), expected);
    }

    // Without the tables, the picker reports an error naming OKOGU, shows no rows, and keeps
    // "Выбрать" disabled. A direct call to it keeps the picker open with the field unchanged.
    void okoguDatabaseErrorIsShown()
    {
        Classifiers w(false);
        auto p = w.okogu();
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.at(0).icon, MsgIcon::Error);
        QVERIFY2(w.messages.shown.at(0).text.contains(QLatin1String("OKOGU")), qPrintable(w.messages.shown.at(0).text));
        QCOMPARE(p->rows().rowCount(), 0);
        // No rows: nothing to take, the field keeps its code.
        QVERIFY(!p->sb_apply->isEnabled());
        p->sb_applyClick();
        QVERIFY(p->isVisible());
        QCOMPARE(w.target.text(), QStringLiteral("старый"));
    }
};

QTEST_MAIN(TestPickers)

#include "tst_pickers.moc"
