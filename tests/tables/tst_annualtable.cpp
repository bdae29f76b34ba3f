/*
 * Tests AnnualTableModel and AnnualTable against a real work database: loading one organisation
 * and year's rows from "2TP", typed edits with rounding and recomputed derived graphs, colours and
 * editability, and adding, replacing, deleting and clearing rows. AnnualWorld inserts raw rows by
 * SQL and reads single fields back, so most checks look at what reached the database as well as at
 * the model. ScriptedMessenger supplies the answers to the confirmation questions AnnualTable asks
 * and records each message shown.
 */
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "tables/tablesworld.h"
#include "support/scriptedmessenger.h"
#include "tables/annualtable.h"
#include "widgets/dangerclassdelegate.h"
#include "tables/annualtablemodel.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QComboBox>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

namespace {

struct AnnualWorld : norva::test::TablesWorld
{
    // Handed to each AnnualTable the tests build.
    GridOptions options;

    /// Inserts an annual row of \a yearId; \a fields maps column names to values.
    int insertRow(int yearId, const QVariantMap &fields = {})
    {
        QStringList names = {QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR")};
        QVariantList values = {org, yearId};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db().exec(QStringLiteral("insert into \"2TP\" (%1) values (%2)").arg(names.join(','), marks.join(',')), values);
        return db().scalar(QStringLiteral("select max(\"_ID_2TP\") from \"2TP\"")).toInt();
    }

    // Returns the raw QVariant so that tests can tell a NULL field from a stored 0.
    QVariant stored(int id, const QString &field)
    {
        return db().scalar(QStringLiteral("select %1 from \"2TP\" where \"_ID_2TP\" = ?").arg(field), {id});
    }

    // Counts the "2TP" rows of one year, whatever the organisation.
    int count(int yearId)
    {
        return db().scalar(QStringLiteral("select count(*) from \"2TP\" where ID_Year = ?"), {yearId}).toInt();
    }
};

int col(WasteColumn c) { return int(c); }
// Turns a printed graph number into its model column, e.g. graphCol(15) is the end-of-period
// balance column.
int graphCol(int g) { return int(graphColumn(g)); }

// The background the model gives cells it finds invalid.
const QColor kRed(255, 128, 128);

} // namespace

class TestAnnualTable : public QObject
{
    Q_OBJECT

private slots:
    // The C locale makes '.' the decimal separator, so "2.500" and "5.000" are formatted as
    // expected and "1,234.5" counts as unparseable.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // QAbstractItemModelTester checks the model's signals and indexes after every change that
    // follows, including addWaste, removeWasteRow, clearYear and close.
    void modelPassesTheTesterThroughLoadEditAddDeleteAndClear()
    {
        AnnualWorld w;
        w.insertRow(w.year, {{QStringLiteral("FKKO"), QStringLiteral("12345671")}, {QStringLiteral("DANGERCLASS"), 1}});
        w.insertRow(w.year, {{QStringLiteral("FKKO"), QStringLiteral("12345670")}});
        AnnualTableModel model(*w.dm);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        model.open(w.org, w.year);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 18);
        // Typing 5 into graph 2 makes graph 15 read 5.000: the balance is recomputed at once and
        // shown with three decimals.
        QVERIFY(model.setData(model.index(0, graphCol(2)), QStringLiteral("5")));
        QCOMPARE(model.data(model.index(0, graphCol(15))).toString(), QStringLiteral("5.000"));
        model.addWaste(QStringLiteral("Новый"), QStringLiteral("22222223"), 3);
        QCOMPARE(model.rowCount(), 3);
        // addWaste makes the new last row the current one.
        QCOMPARE(model.currentRow(), 2);
        model.removeWasteRow(0);
        QCOMPARE(model.rowCount(), 2);
        model.clearYear();
        QCOMPARE(model.rowCount(), 0);
        model.close();
        QVERIFY(!model.isOpen());
    }

    void headingsShowTheirLevelsOnSeparateLines()
    {
        AnnualWorld w;
        AnnualTableModel model(*w.dm);
        // Heading levels appear one per line, with the graph number on the last line, while
        // heading() keeps them in one string with " |" before the number.
        QCOMPARE(model.headerData(graphCol(8), Qt::Horizontal).toString(),
                 QStringLiteral("Передача отходов другим организациям\nиз них:\nдля использования\n8"));
        QCOMPARE(AnnualTableModel::heading(WasteColumn::OnEndPeriod),
                 QStringLiteral("Наличие на предприятии на конец отчетного года |15"));
        // Vertical headers are 1-based: row 4 is headed 5.
        QCOMPARE(model.headerData(4, Qt::Vertical).toInt(), 5);
    }

    void savingAnEditAppliesTheSaveRules_data()
    {
        QTest::addColumn<int>("graph");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("derivedGraph");
        QTest::addColumn<double>("derived");

        // 0.0625 is exact in binary and stores as 0.062, which is rounding half to even at the
        // third decimal. Graph 7 is derived from graph 8, so it follows.
        QTest::newRow("tie to even") << 8 << "0.0625" << 0.062 << 7 << 0.062;
        QTest::newRow("rounded down") << 8 << "1.0004" << 1.0 << 7 << 1.0;
        // 2.0005 and 1.0005 cannot be held exactly as doubles; the nearest doubles lie above and
        // below the half, giving 2.001 and 1.0.
        QTest::newRow("double above the half") << 2 << "2.0005" << 2.001 << 15 << 2.001;
        QTest::newRow("double below the half") << 2 << "1.0005" << 1.0 << 15 << 1.0;
        QTest::newRow("cleared amount") << 2 << "" << 0.0 << 15 << 0.0;
        // The row starts with GarbageForPeriod 7. Storing 5 (graph 13) leaves the balance at 7,
        // while burying 5 (graph 14) gives 7 − 5 = 2.
        QTest::newRow("storage does not reduce the balance") << 13 << "5" << 5.0 << 15 << 7.0;
        QTest::newRow("burial does") << 14 << "5" << 5.0 << 15 << 2.0;
    }

    void savingAnEditAppliesTheSaveRules()
    {
        QFETCH(int, graph);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(int, derivedGraph);
        QFETCH(double, derived);

        AnnualWorld w;
        // A row with NULL amounts and class: the save fills them in.
        const int id = w.insertRow(w.year, {{QStringLiteral("GarbageForPeriod"), 7.0}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);

        QVERIFY(model.setData(model.index(0, graphCol(graph)), typed));
        QCOMPARE(w.stored(id, wasteFieldName(graphColumn(graph))).toDouble(), stored);
        QCOMPARE(w.stored(id, wasteFieldName(graphColumn(derivedGraph))).toDouble(), derived);
        QCOMPARE(model.row(0).graphValue(derivedGraph), derived);
        QCOMPARE(w.stored(id, QStringLiteral("DANGERCLASS")).toInt(), 0);
        QVERIFY(!w.stored(id, QStringLiteral("DANGERCLASS")).isNull());
        // Every typed amount is stored, NULLs as 0; derived ones are computed.
        for (int g = 1; g <= kGraphCount; ++g)
            QVERIFY2(!w.stored(id, wasteFieldName(graphColumn(g))).isNull(), qPrintable(QString::number(g)));
    }

    // Text that cannot be parsed is rejected whole: setData returns false, and both the display
    // and the stored 2.5 are unchanged.
    void unparseableTextLeavesTheValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("two separators") << "1,234.5";
    }

    void unparseableTextLeavesTheValue()
    {
        QFETCH(QString, typed);
        AnnualWorld w;
        const int id = w.insertRow(w.year, {{QStringLiteral("GarbageForPeriod"), 2.5}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        QVERIFY(!model.setData(model.index(0, graphCol(2)), typed));
        QCOMPARE(model.data(model.index(0, graphCol(2))).toString(), QStringLiteral("2.500"));
        QCOMPARE(w.stored(id, QStringLiteral("GarbageForPeriod")).toDouble(), 2.5);
    }

    // The FKKO code ends in 0, so the class may be edited. The delegate's list holds "0" to "5",
    // opens on the stored 4, and writes index 3 straight to the database as 3.
    void classIsChosenFromTheList()
    {
        AnnualWorld w;
        const int id = w.insertRow(w.year, {{QStringLiteral("FKKO"), QStringLiteral("73310000000")},
                                            {QStringLiteral("DANGERCLASS"), 4}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        const QModelIndex cell = model.index(0, col(WasteColumn::DangerClass));
        QTableView grid;
        DangerClassDelegate delegate(&grid);
        QWidget parent;
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), cell));
        auto *list = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, (QStringList{"0", "1", "2", "3", "4", "5"}));
        delegate.setEditorData(list, cell);
        QCOMPARE(list->currentText(), QStringLiteral("4"));
        list->setCurrentIndex(3);
        delegate.setModelData(list, &model, cell);
        QCOMPARE(w.stored(id, QStringLiteral("DANGERCLASS")).toInt(), 3);
    }

    // Each column listed refuses edits in two ways: the flags lack ItemIsEditable and setData
    // returns false. A typed graph such as graph 1 stays editable.
    void derivedAndWasteTypeColumnsAreReadOnly()
    {
        AnnualWorld w;
        w.insertRow(w.year, {{QStringLiteral("NAME"), QStringLiteral("Отход")}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        for (WasteColumn c : {WasteColumn::Name, WasteColumn::Fkko, WasteColumn::ToOtherOrgTotal,
                              WasteColumn::OnOwnObjectsTotal, WasteColumn::OnEndPeriod}) {
            QVERIFY(!(model.flags(model.index(0, col(c))) & Qt::ItemIsEditable));
            QVERIFY(!model.setData(model.index(0, col(c)), QStringLiteral("1")));
        }
        QVERIFY(model.flags(model.index(0, graphCol(1))) & Qt::ItemIsEditable);
        QCOMPARE(model.row(0).name, std::optional<QString>(QStringLiteral("Отход")));
    }

    // New ids come from the Firebird generator GEN_ID_2TP; GEN_ID with step 0 reads its value
    // without advancing it. Each addWaste inserts at once, so the two rows get the next two
    // values.
    void newRowsTakeTheNextGeneratorValue()
    {
        AnnualWorld w;
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        const int before = w.db().scalar(QStringLiteral("select GEN_ID(GEN_ID_2TP, 0) from RDB$DATABASE")).toInt();
        model.addWaste(QStringLiteral("А"), QStringLiteral("11111111"), 1);
        model.addWaste(QStringLiteral("Б"), QStringLiteral("22222222"), 2);
        QCOMPARE(model.row(0).id, std::optional<int>(before + 1));
        QCOMPARE(model.row(1).id, std::optional<int>(before + 2));
        QCOMPARE(w.stored(before + 2, QStringLiteral("ID_ORG")).toInt(), w.org);
        QCOMPARE(w.stored(before + 2, QStringLiteral("ID_YEAR")).toInt(), w.year);
        // Editing a stored row keeps its identifier.
        QVERIFY(model.setData(model.index(0, graphCol(1)), QStringLiteral("3")));
        QCOMPARE(model.row(0).id, std::optional<int>(before + 1));
        QCOMPARE(w.count(w.year), 2);
    }

    // Loading recomputes the derived graphs: 7 = 3 (using), 12 = 1 (burial), and 15 = 10 + 5 − 3 −
    // 1 = 11. These overwrite the stored 0 and 999. Typed amounts that are NULL are not written.
    void loadingRecomputesAndStoresTheDerivedGraphs()
    {
        AnnualWorld w;
        const int id = w.insertRow(w.year, {{QStringLiteral("GarbageOnStartPeriod"), 10.0},
                                            {QStringLiteral("GarbageForPeriod"), 5.0},
                                            {QStringLiteral("GarbageToOtherOrgToUsing"), 3.0},
                                            {QStringLiteral("GarbageOnOwnObjectsToBurial"), 1.0},
                                            {QStringLiteral("GarbageToOtherOrgTotal"), 0.0},
                                            {QStringLiteral("GarbageOnEndPeriod"), 999.0}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        QCOMPARE(model.row(0).graphValue(7), 3.0);
        QCOMPARE(model.row(0).graphValue(12), 1.0);
        QCOMPARE(model.row(0).graphValue(15), 11.0);
        QCOMPARE(w.stored(id, QStringLiteral("GarbageToOtherOrgTotal")).toDouble(), 3.0);
        QCOMPARE(w.stored(id, QStringLiteral("GarbageOnOwnObjectsTotal")).toDouble(), 1.0);
        QCOMPARE(w.stored(id, QStringLiteral("GarbageOnEndPeriod")).toDouble(), 11.0);
        // The load saves no typed amounts: NULLs stay NULL.
        QVERIFY(w.stored(id, QStringLiteral("GarbageUsing")).isNull());
    }

    void invalidCellsArePaintedRed_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("invalid");

        // classOk only gives a row with a valid class. With all amounts NULL, the balance reads 0
        // and is not red.
        const QVariantMap classOk = {{QStringLiteral("DANGERCLASS"), 3}};
        QTest::newRow("class 0") << QVariantMap{{QStringLiteral("DANGERCLASS"), 0}} << col(WasteColumn::DangerClass) << true;
        QTest::newRow("class null") << QVariantMap{} << col(WasteColumn::DangerClass) << true;
        QTest::newRow("class 3") << classOk << col(WasteColumn::DangerClass) << false;
        // Graph 4 is red when the import (5) exceeds the total (3), and not red when the two are
        // equal.
        QTest::newRow("import above total")
            << QVariantMap{{QStringLiteral("GarbageFromOtherOrgTotal"), 3.0}, {QStringLiteral("GarbageFromOtherOrgImport"), 5.0}}
            << graphCol(4) << true;
        QTest::newRow("import equal to total")
            << QVariantMap{{QStringLiteral("GarbageFromOtherOrgTotal"), 5.0}, {QStringLiteral("GarbageFromOtherOrgImport"), 5.0}}
            << graphCol(4) << false;
        // GarbageUsing 2 with nothing else makes the balance −2, which is painted red.
        QTest::newRow("negative balance") << QVariantMap{{QStringLiteral("GarbageUsing"), 2.0}} << graphCol(15) << true;
        QTest::newRow("balance zero") << classOk << graphCol(15) << false;
    }

    void invalidCellsArePaintedRed()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(int, column);
        QFETCH(bool, invalid);
        AnnualWorld w;
        w.insertRow(w.year, fields);
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        const QColor painted = model.data(model.index(0, column), Qt::BackgroundRole).value<QColor>();
        QCOMPARE(painted == kRed, invalid);
    }

    // Each kind of column has its own background: name and code share one, the class has another,
    // derived graphs 7 and 12 share a third, and typed graph 1 has a fourth.
    void cellColoursByKind()
    {
        AnnualWorld w;
        w.insertRow(w.year, {{QStringLiteral("DANGERCLASS"), 2}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        auto bg = [&](int c) { return model.data(model.index(0, c), Qt::BackgroundRole).value<QColor>(); };
        QCOMPARE(bg(col(WasteColumn::Name)), QColor(253, 254, 168));
        QCOMPARE(bg(col(WasteColumn::Fkko)), QColor(253, 254, 168));
        QCOMPARE(bg(col(WasteColumn::DangerClass)), QColor(170, 250, 175));
        QCOMPARE(bg(graphCol(7)), QColor(204, 224, 247));
        QCOMPARE(bg(graphCol(12)), QColor(204, 224, 247));
        QCOMPARE(bg(graphCol(1)), QColor(247, 247, 247));
    }

    void classEditabilityFollowsTheCode_data()
    {
        QTest::addColumn<QString>("fkkoSql");
        QTest::addColumn<bool>("editable");
        // Class editability depends on the FKKO code: a code ending in 1 or NULL locks it, while a
        // code ending in 0 or an empty code leaves it open. A locked class keeps its stored 1
        // because setData fails.
        QTest::newRow("ends in 1") << "'12345671'" << false;
        QTest::newRow("ends in 0") << "'12345670'" << true;
        QTest::newRow("null") << "NULL" << false;
        QTest::newRow("empty") << "''" << true;
    }

    void classEditabilityFollowsTheCode()
    {
        QFETCH(QString, fkkoSql);
        QFETCH(bool, editable);
        AnnualWorld w;
        // The code is spliced in as an SQL literal so that NULL and '' can both be inserted.
        w.db().exec(QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, FKKO, DANGERCLASS) values (?, ?, %1, 1)").arg(fkkoSql),
                    {w.org, w.year});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        const QModelIndex cls = model.index(0, col(WasteColumn::DangerClass));
        QCOMPARE(bool(model.flags(cls) & Qt::ItemIsEditable), editable);
        QCOMPARE(model.setData(cls, 4), editable);
        QCOMPARE(model.row(0).dangerClass, std::optional<int>(editable ? 4 : 1));
    }

    // Clearing the class stores 0, which is then painted red as invalid. 6 lies outside 0 to 5, is
    // rejected, and leaves the 0 in place.
    void emptyClassIsSavedAsZero()
    {
        AnnualWorld w;
        const int id = w.insertRow(w.year, {{QStringLiteral("FKKO"), QStringLiteral("12345670")},
                                            {QStringLiteral("DANGERCLASS"), 4}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);
        const QModelIndex cls = model.index(0, col(WasteColumn::DangerClass));
        QVERIFY(model.setData(cls, QString()));
        QCOMPARE(w.stored(id, QStringLiteral("DANGERCLASS")).toInt(), 0);
        QCOMPARE(model.data(cls, Qt::BackgroundRole).value<QColor>(), kRed);
        QVERIFY(!model.setData(cls, 6));
        QCOMPARE(w.stored(id, QStringLiteral("DANGERCLASS")).toInt(), 0);
    }

    // The first question gets the queued Cancel and nothing is deleted. With no answers left, the
    // later questions go ahead, deleting one row and then the other. Reading ID_YEAR of the
    // deleted row gives NULL because the row is gone.
    void deletingAsksFirst()
    {
        AnnualWorld w;
        ScriptedMessenger messages;
        const int first = w.insertRow(w.year);
        w.insertRow(w.year);
        AnnualTable table(*w.dm, w.ctx, w.options);
        table.loadTable2TP();

        messages.answers = {MsgAnswer::Cancel};
        table.deleteCurrentRow();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Удалить вещество?"));
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Сообщение"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Question);
        QCOMPARE(messages.shown.at(0).buttons, MsgButtons::OkCancel);
        QCOMPARE(w.count(w.year), 2);

        table.model().setCurrentRow(0);
        table.deleteCurrentRow();
        QCOMPARE(w.count(w.year), 1);
        QVERIFY(w.stored(first, QStringLiteral("ID_YEAR")).isNull());
        QCOMPARE(table.model().rowCount(), 1);

        table.deleteCurrentRow();
        QCOMPARE(table.model().rowCount(), 0);
        // An empty table: no question, nothing happens.
        messages.shown.clear();
        table.deleteCurrentRow();
        QVERIFY(messages.shown.isEmpty());
    }

    // Clearing removes only "2TP" rows of the open year. The other year's row and the
    // "2TP_QUARTERS" row are left.
    void clearingRemovesOnlyTheYearsAnnualRows()
    {
        AnnualWorld w;
        ScriptedMessenger messages;
        w.insertRow(w.year);
        w.insertRow(w.year);
        w.insertRow(w.otherYear);
        w.db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER) values (?, ?, 1)"), {w.org, w.year});
        AnnualTable table(*w.dm, w.ctx, w.options);
        table.loadTable2TP();

        messages.answers = {MsgAnswer::Cancel};
        table.clearTable();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Очистить таблицу за текущий отчетный период?")});
        QCOMPARE(w.count(w.year), 2);

        table.clearTable();
        QCOMPARE(w.count(w.year), 0);
        QCOMPARE(table.model().rowCount(), 0);
        QCOMPARE(w.count(w.otherYear), 1);
        QCOMPARE(w.db().scalar(QStringLiteral("select count(*) from \"2TP_QUARTERS\"")).toInt(), 1);
    }

    // With yearId −1, each of the three commands shows the same warning and touches no rows.
    void commandsNeedAYear()
    {
        AnnualWorld w;
        ScriptedMessenger messages;
        w.insertRow(w.year);
        w.ctx.yearId = -1;
        AnnualTable table(*w.dm, w.ctx, w.options);
        table.addWaste();
        table.deleteCurrentRow();
        table.clearTable();
        QCOMPARE(messages.shown.size(), 3);
        for (const Message &m : messages.shown) {
            QCOMPARE(m.text, QStringLiteral("Не выбран год отчетности."));
            QCOMPARE(m.icon, MsgIcon::Warning);
        }
        QCOMPARE(w.count(w.year), 1);
    }

    void wasteTargetAddsLooksUpAndReplaces()
    {
        AnnualWorld w;
        w.insertRow(w.otherYear, {{QStringLiteral("FKKO"), QStringLiteral("33333333")}});
        AnnualTableModel model(*w.dm);
        model.open(w.org, w.year);

        // Replace on an empty table starts a row of the year.
        QVERIFY(!model.hasWaste(QStringLiteral("33333333")));
        model.replaceWaste(QStringLiteral("Первый"), QStringLiteral("33333333"), 3);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.hasWaste(QStringLiteral("33333333")));
        const int id = *model.row(0).id;
        QCOMPARE(w.stored(id, QStringLiteral("ID_ORG")).toInt(), w.org);
        QCOMPARE(w.stored(id, QStringLiteral("GarbageUsing")).toDouble(), 0.0);
        QVERIFY(!w.stored(id, QStringLiteral("GarbageUsing")).isNull());

        // The same code twice gives two rows.
        model.addWaste(QStringLiteral("Второй"), QStringLiteral("33333333"), 3);
        QCOMPARE(w.count(w.year), 2);

        // Replacing a saved row keeps its amounts.
        model.setCurrentRow(0);
        QVERIFY(model.setData(model.index(0, graphCol(2)), QStringLiteral("4.5")));
        // Replacing changes name, code and class (0 here) of the current row and keeps its
        // amounts. The balance, 4.5, is stored from graph 2.
        model.replaceWaste(QStringLiteral("Замена"), QStringLiteral("44444440"), 0);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(w.stored(id, QStringLiteral("NAME")).toString(), QStringLiteral("Замена"));
        QCOMPARE(w.stored(id, QStringLiteral("FKKO")).toString(), QStringLiteral("44444440"));
        QCOMPARE(w.stored(id, QStringLiteral("DANGERCLASS")).toInt(), 0);
        QCOMPARE(w.stored(id, QStringLiteral("GarbageForPeriod")).toDouble(), 4.5);
        QCOMPARE(w.stored(id, QStringLiteral("GarbageOnEndPeriod")).toDouble(), 4.5);
        QVERIFY(!model.hasWaste(QStringLiteral("12345678")));
    }

};

QTEST_MAIN(TestAnnualTable)
#include "tst_annualtable.moc"
