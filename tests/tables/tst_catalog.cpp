/*
 * Tests the FKKO catalogue dialog TFormFKKO together with its search box, the organisation's
 * own-waste page backed by DataSetGarb, and the base-code picker TFormFKKOPick. Catalog builds a
 * service database holding either a small hand-made catalogue or one built from the shipped
 * catalogue files, plus a work database with one organisation. The dialog passes each choice to a
 * WasteTarget: FakeTarget records every call, so tests compare the exact sequence of
 * has/add/replace calls. Picker tests reach the nested modal dialog through onNextModal, and
 * PickerCloser rejects the picker whenever a check leaves the callback early.
 */
#include "store/catalogbuild/servicebuilder.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"
#include "widgets/classifierrowsmodel.h"
#include "tables/annualtablemodel.h"
#include "tables/core/fkkocode.h"
#include "tables/core/wasterow.h"
#include "tables/fkkosearchbox.h"
#include "tables/tformfkko.h"
#include "tables/tformfkkopick.h"
#include "tables/wastetarget.h"
#include "widgets/dangerclassdelegate.h"

#include <QAbstractItemModelTester>
#include <QComboBox>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

namespace {

// The only organisation, inserted by Catalog and used for every own-waste row.
const int kOrg = 5;
// Each code has 11 digits and the dialog passes on its last digit as the class: kOil 3, kSlag 4,
// kScrap 5, kLong 1, kBrush 3. kHeading ends in 0 and is shown as a heading.
const QString kOil = QStringLiteral("11111111003");
const QString kSlag = QStringLiteral("22222222224");
const QString kScrap = QStringLiteral("33311111115");
const QString kLong = QStringLiteral("40000000001");
const QString kHeading = QStringLiteral("30000000000");
const QString kBrush = QStringLiteral("55555555553");
// 289 characters, longer than the 150 that reach the target in longNameIsCut.
const QString kLongName = QStringLiteral("Отходы очень длинного наименования ").repeated(9).left(289);
const QString kNullBaseMessage = QStringLiteral("Для выбранного отхода не задан базовый код ФККО. ");
const QString kDuplicateMessage = QStringLiteral("Указанный отход уже есть в списках.");

/// The catalogue's own class column deliberately disagrees with the codes.
const QList<QVariantList> kCatalogue = {
    {1, kOil, QStringLiteral("Отходы МАСЛА моторного"), QStringLiteral("1")},
    {2, kSlag, QStringLiteral("Шлак сварочный"), QStringLiteral("1")},
    {3, kScrap, QStringLiteral("Лом О'Нил масляный"), QStringLiteral("1")},
    {4, kLong, kLongName, QStringLiteral("1")},
    {5, kHeading, QStringLiteral("ОТХОДЫ ОБРАБАТЫВАЮЩИХ ПРОИЗВОДСТВ"), QStringLiteral("0")},
    {6, kBrush, QStringLiteral("Отходы щёток елочных"), QStringLiteral("1")},
};

/// A service database built from the shipped catalogues (db/catalogs), once per run.
QString realService()
{
    // Both statics are set on the first call only, so the service database is built once and
    // shared by every test that asks for it. The static QTemporaryDir keeps the file until the
    // program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("real-service.fdb"));
        ServiceBuilder(DbFixture::source(QStringLiteral("db/service.sql")), QStringLiteral(NORVA_CATALOG_DIR))
            .build(file);
        return file;
    }();
    return path;
}

/// Code digits and names of the shipped FKKO catalogue, in its order (by code).
QList<QPair<QString, QString>> shippedCatalogue()
{
    QList<QPair<QString, QString>> entries;
    QFile file(QStringLiteral(NORVA_CATALOG_DIR "/fkko.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        entries << qMakePair(QString(fields.at(0)).remove(QLatin1Char(' ')), fields.at(1));
    }
    return entries;
}

/// The base-code picker that \a owner has open; closed unanswered should a
/// check fail, so that the test does not hang in its event loop.
TFormFKKOPick *openPicker(QWidget *owner)
{
    // Returns null both when no picker exists and when it is hidden, so a picker already closed is
    // never rejected again.
    auto *picker = owner->findChild<TFormFKKOPick *>();
    if (picker && !picker->isVisible())
        return nullptr;
    return picker;
}

// A QVERIFY that fails returns from the lambda. The destructor still runs and closes the picker,
// ending its event loop.
struct PickerCloser
{
    QWidget *owner;
    ~PickerCloser()
    {
        if (TFormFKKOPick *picker = openPicker(owner))
            picker->reject();
    }
};

/// Records what the dialog asks of the waste table.
class FakeTarget : public WasteTarget
{
public:
    // Each call is logged as "has code", "add code class" or "replace code class". existing
    // decides which codes count as already present, and quarterly changes the icons the dialog
    // uses.
    bool hasWaste(const QString &fkko) override
    {
        calls << QStringLiteral("has %1").arg(fkko);
        return existing.contains(fkko);
    }
    void addWaste(const QString &name, const QString &fkko, int dangerClass) override
    {
        calls << QStringLiteral("add %1 %2").arg(fkko).arg(dangerClass);
        names << name;
    }
    void replaceWaste(const QString &name, const QString &fkko, int dangerClass) override
    {
        calls << QStringLiteral("replace %1 %2").arg(fkko).arg(dangerClass);
        names << name;
    }
    bool isQuarterly() const override { return quarterly; }

    QSet<QString> existing;
    bool quarterly = false;
    QStringList calls;
    QStringList names;
};

/// Both databases with a small catalogue, the organisation's own list open.
struct Catalog
{
    DbFixture f;
    ScriptedMessenger messages;
    std::unique_ptr<TDM> dm;
    FakeTarget target;

    /// The small catalogue above, or the service database at \a service.
    explicit Catalog(const QString &service = {})
    {
        // An empty path gives the small hand-made catalogue in a new service file; otherwise the
        // given service file is opened as it is.
        if (service.isEmpty()) {
            f.createService();
            for (const QVariantList &row : kCatalogue)
                f.run(TDM::kServiceFile,
                      QStringLiteral(
                          "insert into DirGarbage (ID_DIRGARBAGE, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, ?)"),
                      row);
        }
        f.createWork();
        dm = std::make_unique<TDM>(f.dir.path());
        dm->ConnectionService.open(service.isEmpty() ? f.path(TDM::kServiceFile) : service);
        dm->ConnectionData.open(f.path(TDM::kWorkFile));
        // Own wastes are written only under an organisation that exists.
        dm->ConnectionData.exec(QStringLiteral("insert into Organizations (\"_ID_ORG\", Name) values (?, ?)"),
                                {kOrg, QStringLiteral("Орг")});
        // DataSetGarb reads the organisation through this callback.
        dm->DataSetGarb.setCurrentOrg([] { return kOrg; });
    }

    /// \a id stays clear of the generator's first values.
    void addOwn(int id, const QVariant &fkko, const QString &name, int dangerClass)
    {
        dm->ConnectionData.exec(QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, FKKO, NAME, CLASS_DANGER) "
                                               "values (?, ?, ?, ?, ?)"),
                                {id, kOrg, fkko, name, dangerClass});
    }

    std::unique_ptr<TFormFKKO> dialog()
    {
        // The own-waste dataset is opened before the dialog is built, so the own page shows kOrg's
        // rows. Showing the dialog makes the later isVisible checks meaningful.
        dm->DataSetGarb.open(kOrg);
        auto d = std::make_unique<TFormFKKO>(*dm, target);
        d->show();
        return d;
    }

    /// Own wastes in the database: FKKO, NAME, CLASS_DANGER per entry, ordered by code.
    QList<QVariantList> ownRows()
    {
        QList<QVariantList> rows;
        QSqlQuery q = dm->ConnectionData.exec(
            QStringLiteral("select FKKO, NAME, CLASS_DANGER from GARBAGE where ID_ORG = ? order by FKKO"), {kOrg});
        while (q.next())
            rows << QVariantList{q.value(0), q.value(1), q.value(2)};
        return rows;
    }
};

// Sorted, so the searches that only check which codes match do not depend on the grid's order.
QStringList codes(const ClassifierRowsModel &rows)
{
    QStringList list;
    for (int r = 0; r < rows.rowCount(); ++r)
        list << rows.text(r, 0);
    list.sort();
    return list;
}

/// The grid's codes in the order shown.
QStringList codesInOrder(const ClassifierRowsModel &rows)
{
    QStringList list;
    for (int r = 0; r < rows.rowCount(); ++r)
        list << rows.text(r, 0);
    return list;
}

// QFAIL records the failure and returns only from this helper; the calling test goes on to fail on
// its own checks.
void selectCode(QTableView *grid, const ClassifierRowsModel &rows, const QString &code)
{
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.text(r, 0) == code) {
            grid->setCurrentIndex(rows.index(r, 0));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no catalogue row %1").arg(code)));
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT
private slots:
    // Prepares the embedded database engine once, before any test opens a database.
    void initTestCase() { prepareEmbeddedEngine(); }

    void search_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // codes() sorts, so expected lists are in code order, not catalogue id order.
        QTest::newRow("everything") << QString() << QString()
                                    << QStringList{kOil, kSlag, kHeading, kScrap, kLong, kBrush};
        // "111" occurs in both kOil and kScrap. Adding "МАСЛ" keeps both, since "МАСЛА" and
        // "масляный" each contain it regardless of case.
        QTest::newRow("code substring") << QStringLiteral("111") << QString() << QStringList{kOil, kScrap};
        QTest::newRow("name, other case") << QString() << QStringLiteral("масла") << QStringList{kOil};
        QTest::newRow("both") << QStringLiteral("111") << QStringLiteral("МАСЛ") << QStringList{kOil, kScrap};
        // The apostrophe in the search text must be matched, not break the query.
        QTest::newRow("apostrophe") << QString() << QStringLiteral("о'нил") << QStringList{kScrap};
        QTest::newRow("nothing") << QStringLiteral("999") << QString() << QStringList{};
        // Spaces, including non-breaking ones, are dropped from a typed code before matching.
        QTest::newRow("code as printed") << QStringLiteral("2 22 222 22 22 4") << QString() << QStringList{kSlag};
        QTest::newRow("code with non-breaking spaces") << QStringLiteral("2\u00A022 222") << QString()
                                                       << QStringList{kSlag};
        // Name words match in any order and regardless of doubled spaces, but every word must
        // occur in the same name.
        QTest::newRow("words in another order") << QString() << QStringLiteral("моторного  ОТХОДЫ")
                                                << QStringList{kOil};
        QTest::newRow("every word must be found") << QString() << QStringLiteral("отходы шлак") << QStringList{};
        // ё and е match each other in both directions.
        QTest::newRow("е typed, ё stored") << QString() << QStringLiteral("щеток") << QStringList{kBrush};
        QTest::newRow("ё typed, е stored") << QString() << QStringLiteral("ЁЛОЧНЫХ щЁток") << QStringList{kBrush};
    }

    void search()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        Catalog c;
        auto d = c.dialog();
        d->search->sEdit1->setText(code);
        d->search->sEdit2->setText(name);
        QCOMPARE(codes(d->rows()), expected);
        QVERIFY(c.messages.shown.isEmpty());

        // The not-found label shows only for an empty result. The clear button empties both fields
        // and brings back all six entries.
        QCOMPARE(d->search->notFound->isVisible(), expected.isEmpty());
        d->search->sSpeedButton1->click();
        QVERIFY(d->search->sEdit1->text().isEmpty() && d->search->sEdit2->text().isEmpty());
        QCOMPARE(d->rows().rowCount(), kCatalogue.size());
        QVERIFY(!d->search->notFound->isVisible());
    }

    // Over the shipped catalogue: codes typed as printed, codes beginning with
    // the digits before codes that merely contain them, each part by code.
    void realCatalogueCodeSearch_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("expected");
        // The heading and the waste of 4 11 211 first, then the codes holding 411211 further on.
        const QStringList sulphur{QStringLiteral("41121100000"), QStringLiteral("41121191404"),
                                  QStringLiteral("23411211204"), QStringLiteral("34112111323"),
                                  QStringLiteral("43411211514"), QStringLiteral("74112111204")};
        QTest::newRow("as printed") << QStringLiteral("4 11 211") << sulphur;
        QTest::newRow("digits") << QStringLiteral("411211") << sulphur;
        QTest::newRow("whole code as printed") << QStringLiteral(" 4 11 211 91 40 4 ")
                                               << QStringList{QStringLiteral("41121191404")};
        // The typed digits 411109 give an empty result here.
        QTest::newRow("no code begins so") << QStringLiteral("4 11 109") << QStringList();

        const auto entries = shippedCatalogue();
        // Pins the size of the shipped catalogue, so a changed file is noticed here before the
        // ordering cases built from it.
        QCOMPARE(entries.size(), 9100);
        for (const QString &digits : {QStringLiteral("4111"), QStringLiteral("1109"), QStringLiteral("73")}) {
            QStringList beginning;
            QStringList inside;
            for (const auto &e : entries) {
                if (e.first.startsWith(digits))
                    beginning << e.first;
                else if (e.first.contains(digits))
                    inside << e.first;
            }
            // Each generated case must have codes that merely contain the digits; otherwise it
            // would not test the ordering at all.
            QVERIFY(!inside.isEmpty());
            QTest::addRow("prefix before contains: %s", qPrintable(digits)) << digits << beginning + inside;
        }
    }

    void realCatalogueCodeSearch()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, expected);
        // realService() builds the service database once; every row of this test reuses it.
        Catalog c(realService());
        auto d = c.dialog();
        d->search->sEdit1->setText(code);
        QCOMPARE(codesInOrder(d->rows()), expected);
        QCOMPARE(d->search->notFound->isVisible(), expected.isEmpty());
        QVERIFY(c.messages.shown.isEmpty());
    }

    // Over the shipped catalogue: the words of a name in any order, either
    // spelling of "ё", any case, give the same entries, each holding every word.
    void realCatalogueNameSearch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sameAs");
        QTest::addColumn<QString>("found");
        QTest::newRow("another order") << QStringLiteral("хлорид калия") << QStringLiteral("Калия хлорид")
                                       << QStringLiteral("41122121403");
        QTest::newRow("ё for е") << QStringLiteral("ТВЁРДОЙ пшеницы") << QStringLiteral("твердой пшеницы")
                                 << QStringLiteral("11112001495");
        QTest::newRow("words far apart") << QStringLiteral("утратившая кислота упаковке")
                                         << QStringLiteral("кислота упаковке утратившая")
                                         << QStringLiteral("41133421533");
    }

    // Two spellings of the same words must give the same list, which must include the known code.
    // Every row's name must hold each word with ё read as е, in any case.
    void realCatalogueNameSearch()
    {
        QFETCH(QString, name);
        QFETCH(QString, sameAs);
        QFETCH(QString, found);
        Catalog c(realService());
        auto d = c.dialog();
        d->search->sEdit2->setText(sameAs);
        const QStringList expected = codesInOrder(d->rows());
        d->search->sEdit2->setText(name);
        const QStringList got = codesInOrder(d->rows());
        QCOMPARE(got, expected);
        QVERIFY2(got.contains(found), qPrintable(got.join(QLatin1Char(' '))));
        const QStringList words = withoutYo(name).split(QLatin1Char(' '));
        for (int r = 0; r < d->rows().rowCount(); ++r) {
            for (const QString &w : words)
                QVERIFY2(d->rows().text(r, 1).contains(w, Qt::CaseInsensitive), qPrintable(d->rows().text(r, 1)));
        }
    }

    // Codes read grouped as printed in the catalogue, the own-waste page and
    // the grid; the grid keeps and stores the 11 digits.
    void codesAreShownGroupedAndStoredWhole()
    {
        Catalog c;
        c.addOwn(100, kSlag, QStringLiteral("Свой шлак"), 4);
        auto d = c.dialog();
        const QAbstractItemModel *catalogue = d->DBGridEh1->model();
        selectCode(d->DBGridEh1, d->rows(), kOil);
        const int row = d->DBGridEh1->currentIndex().row();
        // The catalogue grid shows the code grouped 1, 2, 3, 2, 2, 1 digits, while the row model
        // keeps the bare 11 digits.
        QCOMPARE(catalogue->data(catalogue->index(row, 0)).toString(), QStringLiteral("1 11 111 11 00 3"));
        QCOMPARE(d->rows().text(row, 0), kOil);

        const QAbstractItemModel *own = d->DBGridEh2->model();
        const int ownCode = c.dm->DataSetGarb.fieldIndex(QStringLiteral("FKKO"));
        QCOMPARE(own->data(own->index(0, ownCode)).toString(), QStringLiteral("2 22 222 22 22 4"));
        // The own-waste page shows the code grouped under the display role and returns the bare
        // digits under EditRole.
        QCOMPARE(own->data(own->index(0, ownCode), Qt::EditRole).toString(), kSlag);

        // The annual grid needs a year of the organisation to open, so year 7 is inserted first.
        c.dm->ConnectionData.exec(QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (?, ?, ?)"),
                                  {7, kOrg, 2024});
        AnnualTableModel grid(*c.dm);
        grid.open(kOrg, 7);
        // An AnnualTableModel is itself the dialog's target, so choosing inserts a "2TP" row
        // holding the bare code.
        TFormFKKO dialog(*c.dm, grid);
        dialog.show();
        selectCode(dialog.DBGridEh1, dialog.rows(), kOil);
        dialog.sb_choose->click();
        QCOMPARE(grid.rowCount(), 1);
        const QModelIndex code = grid.index(0, int(WasteColumn::Fkko));
        QCOMPARE(grid.data(code).toString(), QStringLiteral("1 11 111 11 00 3"));
        QCOMPARE(grid.data(code, Qt::EditRole).toString(), kOil);
        QCOMPARE(c.dm->ConnectionData.scalar(QStringLiteral("select FKKO from \"2TP\" where ID_YEAR = 7")).toString(),
                 kOil);
    }

    void chooseFromCatalogue()
    {
        Catalog c;
        auto d = c.dialog();
        // By default the close-after-choosing box is checked and Choose is the default button; the
        // dialog therefore closes as Accepted after one choice.
        QVERIFY(d->sCheckBox1->isChecked());
        QVERIFY(d->sb_choose->isDefault());
        selectCode(d->DBGridEh1, d->rows(), kOil);
        d->sb_choose->click();
        // The class is the code's last digit, not the catalogue's column.
        QCOMPARE(c.target.calls, (QStringList{QStringLiteral("has ") + kOil, QStringLiteral("add ") + kOil + " 3"}));
        QCOMPARE(c.target.names, QStringList{QStringLiteral("Отходы МАСЛА моторного")});
        QVERIFY(c.messages.shown.isEmpty());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    void headingsAndNoChoiceNeverBecomeRows()
    {
        Catalog c;
        auto d = c.dialog();
        // Nothing is preselected.
        QVERIFY(!d->DBGridEh1->currentIndex().isValid());
        QVERIFY(!d->DBGridEh1->selectionModel()->hasSelection());
        // Three attempts follow: Choose with nothing current, Choose on the heading, and a
        // double-click on the heading. Together they show two messages and make no target call.
        d->sb_choose->click();

        int heading = -1;
        for (int r = 0; r < d->rows().rowCount(); ++r) {
            if (d->rows().text(r, 0) == kHeading)
                heading = r;
        }
        QVERIFY(heading >= 0);
        const QModelIndex cell = d->rows().index(heading, 1);
        // The heading row cannot be selected and is drawn bold. An ordinary row has no font set.
        QVERIFY(!(d->rows().flags(cell) & Qt::ItemIsSelectable));
        QVERIFY(d->rows().data(cell, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!d->rows().data(d->rows().index(0, 1), Qt::FontRole).isValid());
        d->DBGridEh1->setCurrentIndex(cell);
        d->sb_choose->click();
        emit d->DBGridEh1->doubleClicked(cell);

        QVERIFY(c.target.calls.isEmpty());
        QCOMPARE(c.messages.shown.size(), 2);
        for (const Message &m : c.messages.shown)
            QCOMPARE(m.text, QStringLiteral("Выберите вид отхода в списке."));
        QVERIFY(d->isVisible());
    }

    void duplicate_data()
    {
        QTest::addColumn<bool>("quarterly");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("call");
        QTest::newRow("annual, add") << false << false << int(MsgIcon::Information) << QStringLiteral("add");
        QTest::newRow("annual, replace") << false << true << int(MsgIcon::Information) << QStringLiteral("replace");
        QTest::newRow("quarterly, add") << true << false << int(MsgIcon::Information) << QStringLiteral("add");
        // Only a quarterly target in replace mode gets a Warning; the other three cases get
        // Information. Every case shows an Ok-only message and then still calls the target.
        QTest::newRow("quarterly, replace") << true << true << int(MsgIcon::Warning) << QStringLiteral("replace");
    }

    void duplicate()
    {
        QFETCH(bool, quarterly);
        QFETCH(bool, replace);
        QFETCH(int, icon);
        QFETCH(QString, call);
        Catalog c;
        c.target.quarterly = quarterly;
        c.target.existing << kSlag;
        auto d = c.dialog();
        d->setReplaceMode(replace);
        selectCode(d->DBGridEh1, d->rows(), kSlag);
        d->sb_choose->click();

        QCOMPARE(c.messages.shown.size(), 1);
        const Message m = c.messages.shown.first();
        QCOMPARE(m.caption, QStringLiteral("Сообщение"));
        QCOMPARE(m.text, kDuplicateMessage);
        QCOMPARE(int(m.icon), icon);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        // The message informs; the waste goes in all the same.
        QCOMPARE(c.target.calls.last(), call + QLatin1Char(' ') + kSlag + QStringLiteral(" 4"));
    }

    // Replace mode lasts for one choice and then reverts to adding. With the close box unchecked,
    // the dialog stays open for the second choice.
    void replaceOnceThenAddWithDialogKeptOpen()
    {
        Catalog c;
        auto d = c.dialog();
        d->setReplaceMode(true);
        d->sCheckBox1->setChecked(false);
        selectCode(d->DBGridEh1, d->rows(), kOil);
        d->sb_choose->click();
        QVERIFY(!d->replaceMode());
        selectCode(d->DBGridEh1, d->rows(), kScrap);
        d->sb_choose->click();
        QCOMPARE(c.target.calls, (QStringList{QStringLiteral("has ") + kOil, QStringLiteral("replace ") + kOil + " 3",
                                              QStringLiteral("has ") + kScrap, QStringLiteral("add ") + kScrap + " 5"}));
        QVERIFY(d->isVisible());
    }

    void longNameIsCut()
    {
        Catalog c;
        auto d = c.dialog();
        selectCode(d->DBGridEh1, d->rows(), kLong);
        QCOMPARE(d->rows().text(d->DBGridEh1->currentIndex().row(), 1).size(), 289);
        d->sb_choose->click();
        // Only the first 150 characters of the name are passed on.
        QCOMPARE(c.target.names, QStringList{kLongName.left(150)});
    }

    void ownWasteWithoutBaseCode()
    {
        Catalog c;
        // A null QString variant inserts NULL into FKKO.
        c.addOwn(100, QVariant(QMetaType(QMetaType::QString)), QStringLiteral("Без кода"), 2);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);
        // The three own-page buttons are visible only while page 1 is current.
        QVERIFY(d->sBitBtn1->isVisible() && d->sBitBtn2->isVisible() && d->sBitBtn3->isVisible());
        // Choosing an entry with no base code shows an error and makes no target call.
        d->sb_choose->click();
        QVERIFY(c.target.calls.isEmpty());
        QCOMPARE(c.messages.texts(), QStringList{kNullBaseMessage});
        QCOMPARE(c.messages.shown.first().caption, QStringLiteral("Ошибка"));
        QCOMPARE(c.messages.shown.first().icon, MsgIcon::Error);

        // Nor may the dialog close while that entry is there.
        d->sb_Close->click();
        QVERIFY(d->isVisible());
        QCOMPARE(c.messages.texts().last(),
                 QStringLiteral("В таблице содержатся отходы без базового кода ФККО. Для продолжения работы укажите "
                                "код для каждого отхода."));
        d->sPageControl1->setCurrentIndex(0);
        QVERIFY(!d->sBitBtn1->isVisible());
    }

    void ownWasteIsChosenWithItsOwnClass()
    {
        Catalog c;
        // The own entry's class 2 is passed on instead of 4, the last digit of kSlag.
        c.addOwn(100, kSlag, QStringLiteral("Свой шлак"), 2);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);

        // The grid: the base code read-only on yellow, name and class typed in place.
        const QAbstractItemModel *grid = d->DBGridEh2->model();
        const OwnWasteModel &own = c.dm->DataSetGarb;
        const QModelIndex code = grid->index(0, own.fieldIndex(QStringLiteral("FKKO")));
        const QModelIndex name = grid->index(0, own.fieldIndex(QStringLiteral("NAME")));
        QCOMPARE(grid->headerData(code.column(), Qt::Horizontal).toString(), QStringLiteral("Базовый код ФККО"));
        QVERIFY(!(grid->flags(code) & Qt::ItemIsEditable));
        QCOMPARE(grid->data(code, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 128));
        QVERIFY(grid->flags(name) & Qt::ItemIsEditable);
        // The key column is hidden, the base code is read-only on its own background, and the name
        // is editable in place.
        QVERIFY(d->DBGridEh2->isColumnHidden(own.fieldIndex(OwnWasteModel::kKeyField)));

        d->sb_choose->click();
        QCOMPARE(c.target.calls, (QStringList{QStringLiteral("has ") + kSlag, QStringLiteral("add ") + kSlag + " 2"}));
        QCOMPARE(c.target.names, QStringList{QStringLiteral("Свой шлак")});
        QVERIFY(!d->isVisible());
    }

    void enterSavesAnEditedEntry()
    {
        Catalog c;
        c.addOwn(100, kOil, QStringLiteral("Своё масло"), 3);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);
        QAbstractItemModel *grid = d->DBGridEh2->model();
        QVERIFY(grid->setData(grid->index(0, c.dm->DataSetGarb.fieldIndex(QStringLiteral("NAME"))),
                              QStringLiteral("Масло отработанное")));
        // An edit stays in the page until Return is pressed; only then does the new name reach
        // GARBAGE, with code and class unchanged.
        QCOMPARE(c.ownRows().at(0).at(1).toString(), QStringLiteral("Своё масло"));
        QTest::keyClick(d->DBGridEh2, Qt::Key_Return);
        QCOMPARE(c.ownRows().at(0), (QVariantList{kOil, QStringLiteral("Масло отработанное"), 3}));
        QVERIFY(d->isVisible());
    }

    void ownWastePageIsAWellBehavedModelAndTakesTheClassFromTheList()
    {
        Catalog c;
        c.addOwn(100, QStringLiteral("11111111110"), QStringLiteral("Своя группа"), 2);
        c.addOwn(101, kOil, QStringLiteral("Своё масло"), 3);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);
        QAbstractItemModel *grid = d->DBGridEh2->model();
        // The tester watches the page's model while a class is edited and a row is deleted.
        QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The class column edits through the waste grids' list "0"…"5", written on choosing.
        const int classColumn = c.dm->DataSetGarb.fieldIndex(QStringLiteral("CLASS_DANGER"));
        const QModelIndex cell = grid->index(0, classColumn);
        QVERIFY(grid->flags(cell) & Qt::ItemIsEditable);
        QAbstractItemDelegate *delegate = d->DBGridEh2->itemDelegateForIndex(cell);
        QVERIFY(qobject_cast<DangerClassDelegate *>(delegate));
        QWidget parent;
        std::unique_ptr<QWidget> editor(delegate->createEditor(&parent, QStyleOptionViewItem(), cell));
        auto *list = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(list);
        delegate->setEditorData(list, cell);
        // The list opens on the stored class 2. Index 4 writes 4, which is stored when Return is
        // pressed.
        QCOMPARE(list->currentText(), QStringLiteral("2"));
        list->setCurrentIndex(4);
        delegate->setModelData(list, grid, cell);
        QTest::keyClick(d->DBGridEh2, Qt::Key_Return);
        QCOMPARE(c.ownRows().at(1).at(2).toInt(), 4); // ordered by code: the group comes second

        // Rows come and go through the page's commands under the tester's eye.
        c.messages.answers = {MsgAnswer::Ok};
        d->sBitBtn2->click();
        QCOMPARE(c.ownRows().size(), 1);
        QCOMPARE(grid->rowCount(), 1);
    }

    void pickerCopies_data()
    {
        QTest::addColumn<bool>("copyName");
        QTest::addColumn<bool>("copyClass");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<int>("dangerClass");
        // With copying on, the new own entry takes kSlag's name and its class 4 (the code's last
        // digit). With copying off, the name stays NULL and the class is 0.
        QTest::newRow("both") << true << true << QVariant(QStringLiteral("Шлак сварочный")) << 4;
        QTest::newRow("name only") << true << false << QVariant(QStringLiteral("Шлак сварочный")) << 0;
        QTest::newRow("class only") << false << true << QVariant() << 4;
        QTest::newRow("neither") << false << false << QVariant() << 0;
    }

    void pickerCopies()
    {
        QFETCH(bool, copyName);
        QFETCH(bool, copyClass);
        QFETCH(QVariant, name);
        QFETCH(int, dangerClass);
        Catalog c;
        c.addOwn(100, kOil, QStringLiteral("Своё масло"), 3);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);
        bool driven = false;
        // The callback runs once the picker opened by sBitBtn1 is showing. driven proves it ran
        // through to the choice.
        norva::test::onNextModal([&](QWidget *) {
            const PickerCloser closer{d.get()};
            TFormFKKOPick *picker = openPicker(d.get());
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), QStringLiteral("Выбор ФККО"));
            // Both copy boxes start checked.
            QVERIFY(picker->cb_CopyName->isChecked() && picker->cb_CopyClass->isChecked());
            picker->cb_CopyName->setChecked(copyName);
            picker->cb_CopyClass->setChecked(copyClass);
            picker->search->sEdit2->setText(QStringLiteral("шлак"));
            // "шлак" narrows the picker to kSlag alone, so Choose takes that entry.
            QCOMPARE(picker->rows().rowCount(), 1);
            picker->sb_choose->click();
            driven = true;
        });
        d->sBitBtn1->click();
        QVERIFY(driven);

        const QList<QVariantList> rows = c.ownRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0), (QVariantList{kOil, QStringLiteral("Своё масло"), 3}));
        QCOMPARE(rows.at(1).at(0).toString(), kSlag);
        QCOMPARE(rows.at(1).at(1).isNull(), name.isNull());
        if (!name.isNull())
            QCOMPARE(rows.at(1).at(1).toString(), name.toString());
        QCOMPARE(rows.at(1).at(2).toInt(), dangerClass);
        QVERIFY(c.messages.shown.isEmpty());
    }

    void pickerClosedAbandonsTheNewEntry()
    {
        Catalog c;
        c.addOwn(100, kOil, QStringLiteral("Своё масло"), 3);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);
        // Closing the picker without a choice leaves no new entry, either in the dataset or in
        // GARBAGE.
        norva::test::onNextModal([&](QWidget *) {
            const PickerCloser closer{d.get()};
            TFormFKKOPick *picker = openPicker(d.get());
            QVERIFY(picker);
            picker->sb_Close->click();
        });
        d->sBitBtn1->click();
        QCOMPARE(c.dm->DataSetGarb.rowCount(), 1);
        QCOMPARE(c.ownRows().size(), 1);
        // Nothing without a base code is left behind: the dialog closes.
        d->sb_Close->click();
        QVERIFY(!d->isVisible());
        QVERIFY(c.messages.shown.isEmpty());
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("quarterly");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("left");
        // The question warns for an annual target and informs for a quarterly one. Cancel keeps
        // the entry and Ok deletes it.
        QTest::newRow("annual, cancel") << false << int(MsgAnswer::Cancel) << int(MsgIcon::Warning) << 1;
        QTest::newRow("annual, ok") << false << int(MsgAnswer::Ok) << int(MsgIcon::Warning) << 0;
        QTest::newRow("quarterly, ok") << true << int(MsgAnswer::Ok) << int(MsgIcon::Information) << 0;
    }

    void deleteAsks()
    {
        QFETCH(bool, quarterly);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QFETCH(int, left);
        Catalog c;
        c.target.quarterly = quarterly;
        c.addOwn(100, kOil, QStringLiteral("Своё масло"), 3);
        auto d = c.dialog();
        d->sPageControl1->setCurrentIndex(1);
        c.messages.answers << MsgAnswer(answer);
        d->sBitBtn2->click();
        QCOMPARE(c.messages.shown.size(), 1);
        QCOMPARE(c.messages.shown.first().text, QStringLiteral("Удалить загрязняющее вещество?"));
        QCOMPARE(c.messages.shown.first().buttons, MsgButtons::OkCancel);
        QCOMPARE(int(c.messages.shown.first().icon), icon);
        QCOMPARE(c.ownRows().size(), left);

        // With an empty list nothing is asked.
        if (left == 0) {
            d->sBitBtn2->click();
            QCOMPARE(c.messages.shown.size(), 1);
        }
    }
};

QTEST_MAIN(TestCatalog)

#include "tst_catalog.moc"
