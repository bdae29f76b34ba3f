/*
 * Checks GroupRowsProxy, which puts a label row before each set of source rows sharing a value in
 * one column, both on small QStandardItemModel tables and inside the annual and quarterly grids.
 * The helpers build a two-column source from "name/value" strings and wrap it in a proxy that
 * groups by column 1 with a "G:value [count]" label. The rows the proxy lists are read back as
 * first-column texts and as vertical headers. Grid tests use GridWorld to insert database rows,
 * then build and load either table through the WasteTableView base. They check when grouping
 * switches on and off, how edits and the current row map through the proxy, and how the cell
 * delegate colours invalid cells.
 */
#include "store/tdm.h"
#include "support/scriptedmessenger.h"
#include "tables/annualtable.h"
#include "tables/grouprowsproxy.h"
#include "tables/quarterlytable.h"
#include "tables/tablesworld.h"
#include "widgets/wastecelldelegate.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace norva;

namespace {

/// Rows of two columns: a name and the value they are grouped by.
std::unique_ptr<QStandardItemModel> table(const QStringList &rows)
{
    // The model starts with no rows and two columns. parts.value(1) yields an empty string when a
    // row has no '/', and that row then has an empty grouping value.
    auto m = std::make_unique<QStandardItemModel>(0, 2);
    for (const QString &r : rows) {
        const QStringList parts = r.split(QLatin1Char('/'));
        m->appendRow({new QStandardItem(parts.at(0)), new QStandardItem(parts.value(1))});
    }
    return m;
}

std::unique_ptr<GroupRowsProxy> grouped(QAbstractItemModel *source)
{
    // Groups by source column 1. The label function receives the shared value and the group's row
    // count, so value 4 with two rows reads "G:4 [2]".
    auto p = std::make_unique<GroupRowsProxy>(
        1, [](const QString &value, int count) { return QStringLiteral("G:%1 [%2]").arg(value).arg(count); });
    p->setSourceModel(source);
    p->setGroupingEnabled(true);
    return p;
}

/// The rows as listed: group rows by their label, data rows by their name.
QStringList listing(const QAbstractItemModel &m)
{
    // Group rows show their label in column 0, so labels and names come out in one list.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString();
    return out;
}

QStringList rowHeaders(const QAbstractItemModel &m)
{
    // From the checks below, expanded group rows head with "−", collapsed ones with "+", and data
    // rows with a running number that counts only data rows.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.headerData(r, Qt::Vertical).toString();
    return out;
}

// Inserts annual and quarterly rows, and objects, for the fixture's organisation and year, and
// builds either grid.
struct GridWorld : norva::test::TablesWorld
{
    GridOptions options;

    void annualRow(const QString &name, int dangerClass)
    {
        // The FKKO ends in the class: class 4 gives "12345671004", and class 0 gives
        // "12345671000".
        db().exec(QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS) values (?, ?, ?, ?, ?)"),
                  {org, year, name, QStringLiteral("1234567100%1").arg(dangerClass), dangerClass});
    }
    void quarterRow(const QString &name, QVariant object)
    {
        // A null object is bound as a null QVariant of int type, so ID_OBJECTNV is stored as NULL;
        // every row goes into quarter 1.
        db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, DANGERCLASS, "
                                 "ID_OBJECTNV) values (?, ?, 1, ?, '12345671004', 4, ?)"),
                  {org, year, name, object.isNull() ? QVariant(QMetaType::fromType<int>()) : object});
    }
    // Returns the table as its WasteTableView base, so a test can run unchanged on either kind.
    std::unique_ptr<WasteTableView> makeTable(bool annual)
    {
        if (annual)
            return std::make_unique<AnnualTable>(*dm, ctx, options);
        return std::make_unique<QuarterlyTable>(*dm, ctx, options);
    }
    // The two kinds load through differently named methods; a view that is not an AnnualTable is
    // assumed to be a QuarterlyTable.
    static void load(WasteTableView &view)
    {
        if (auto *a = qobject_cast<AnnualTable *>(&view))
            a->loadTable2TP();
        else
            static_cast<QuarterlyTable &>(view).loadTable2TPQ();
    }
    void object(int id, const QString &name)
    {
        // The object is filed under quarter 1, the same quarter quarterRow uses, so quarterly rows
        // can refer to it.
        db().exec(QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", NAMENV, ID_YEAR, QUARTER) values (?, ?, ?, 1)"),
                  {id, name, year});
    }
};

/// Exposes the painting options a delegate gives a cell.
struct ProbeDelegate : WasteCellDelegate
{
    using WasteCellDelegate::WasteCellDelegate;
    // Calls the delegate's own initStyleOption on a fresh option, so the colour is the one the
    // delegate chooses for the index now, given the current cell and focus.
    QColor background(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option.backgroundBrush.color();
    }
};

} // namespace

// Each private slot is one QtTest case; the _data slots feed their rows to the slot of the same
// name.
class TestGrouping : public QObject
{
    Q_OBJECT

private slots:
    // The C locale keeps number parsing and formatting the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Numeric values sort as numbers (1, 4, 10, not 1, 10, 4). Rows keep table order inside a
    // group, an empty value comes first, and texts are ordered ignoring case, yet "карьер" and
    // "Карьер" still form two groups.
    void groupsAreOrderedAndLabelled_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("numbers by value, table order inside")
            << QStringList{"a/4", "b/1", "c/4", "d/10"}
            << QStringList{"G:1 [1]", "b", "G:4 [2]", "a", "c", "G:10 [1]", "d"};
        QTest::newRow("empty value first")
            << QStringList{"a/Полигон", "b/", "c/"} << QStringList{"G: [2]", "b", "c", "G:Полигон [1]", "a"};
        QTest::newRow("texts without regard to case")
            << QStringList{"a/карьер", "b/Полигон", "c/Карьер"}
            << QStringList{"G:Карьер [1]", "c", "G:карьер [1]", "a", "G:Полигон [1]", "b"};
        QTest::newRow("empty table") << QStringList{} << QStringList{};
    }

    void groupsAreOrderedAndLabelled()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, listed);
        auto source = table(rows);
        auto proxy = grouped(source.get());
        QAbstractItemModelTester tester(proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(listing(*proxy), listed);

        // With grouping off, the proxy lists the source rows in table order and reports no groups.
        proxy->setGroupingEnabled(false);
        QStringList names;
        for (const QString &r : rows)
            names << r.section(QLatin1Char('/'), 0, 0);
        QCOMPARE(listing(*proxy), names);
        QCOMPARE(proxy->groupCount(), 0);
    }

    void groupsFollowTheTable()
    {
        auto source = table({"a/4", "b/1", "c/4"});
        auto proxy = grouped(source.get());
        QAbstractItemModelTester tester(proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Group rows head with "−" while expanded; data rows are numbered 1, 2, 3 past the group
        // rows.
        QCOMPARE(rowHeaders(*proxy), (QStringList{"−", "1", "−", "2", "3"}));
        QVERIFY(proxy->isGroupRow(0));
        QVERIFY(!proxy->isGroupRow(1));
        // Group rows are not editable, refuse setData, and are drawn bold on the background colour
        // (221, 231, 244).
        QVERIFY(!(proxy->flags(proxy->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!proxy->setData(proxy->index(0, 0), QStringLiteral("x")));
        QCOMPARE(proxy->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(221, 231, 244));
        QVERIFY(proxy->index(0, 0).data(Qt::FontRole).value<QFont>().bold());

        // Row "c" changes its group; an index on it follows.
        QPersistentModelIndex c = proxy->index(4, 0);
        QCOMPARE(c.data().toString(), QStringLiteral("c"));
        QVERIFY(proxy->setData(proxy->index(4, 1), QStringLiteral("1")));
        QCOMPARE(listing(*proxy), (QStringList{"G:1 [2]", "b", "c", "G:4 [1]", "a"}));
        // After "c" takes value 1 the list reads G:1, b, c, G:4, a, and the persistent index has
        // moved from row 4 to row 2.
        QCOMPARE(c.row(), 2);

        // Insertions and removals in the table regroup the rows.
        source->insertRow(0, {new QStandardItem(QStringLiteral("n")), new QStandardItem(QStringLiteral("5"))});
        // After the insertion "a" is at source row 1, so the source now holds n, b and c.
        source->removeRow(1); // "a"
        QCOMPARE(listing(*proxy), (QStringList{"G:1 [2]", "b", "c", "G:5 [1]", "n"}));
        QCOMPARE(c.row(), 2);

        // A collapsed group hides its rows; the numbers follow what is shown.
        proxy->toggleGroup(0);
        QCOMPARE(listing(*proxy), (QStringList{"G:1 [2]", "G:5 [1]", "n"}));
        QCOMPARE(rowHeaders(*proxy), (QStringList{"+", "−", "1"}));
        // "c" is hidden in the collapsed group, so its persistent index is invalidated, and
        // mapFromSource gives no index for the hidden "b".
        QVERIFY(!c.isValid());
        QVERIFY(!proxy->mapFromSource(source->index(1, 0)).isValid());
        // The argument is a source row: row 1 is "b", so the collapsed group 1 opens again.
        proxy->expandGroupOf(1);
        QCOMPARE(listing(*proxy), (QStringList{"G:1 [2]", "b", "c", "G:5 [1]", "n"}));
        QCOMPARE(proxy->mapToSource(proxy->index(2, 0)), source->index(2, 0));
        // Proxy row 3 is the "G:5" label, which has no source row.
        QCOMPARE(proxy->mapToSource(proxy->index(3, 0)), QModelIndex());
    }

    void rowBeingFilledInStaysWhereItWasStarted()
    {
        auto source = table({"a/4", "b/1", "c/4"});
        int loose = -1;
        GroupRowsProxy proxy(1, [](const QString &v, int n) { return QStringLiteral("G:%1 [%2]").arg(v).arg(n); });
        // The callback names the one source row that stays where it was inserted instead of
        // joining a group; -1 names none.
        proxy.setLooseRow([&loose] { return loose; });
        proxy.setSourceModel(source.get());
        proxy.setGroupingEnabled(true);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

        loose = 2; // started before "c"
        source->insertRow(2, {new QStandardItem(QStringLiteral("new")), new QStandardItem()});
        QCOMPARE(listing(proxy), (QStringList{"G:1 [1]", "b", "G:4 [2]", "a", "new", "c"}));
        // The loose row keeps the spot it was inserted at, after "a", but is not counted, since
        // the label still reads "G:4 [2]".
        QCOMPARE(rowHeaders(proxy), (QStringList{"−", "1", "−", "2", "3", "4"}));

        // Saved: it joins the group of its value.
        loose = -1;
        source->setData(source->index(2, 1), QStringLiteral("1"));
        // Once the callback returns -1 again, a data change regroups the row under value 1.
        QCOMPARE(listing(proxy), (QStringList{"G:1 [2]", "b", "new", "G:4 [2]", "a", "c"}));

        // Index 4 is the row appendRow adds to the four source rows a, b, new and c.
        loose = 4; // appended
        source->appendRow({new QStandardItem(QStringLiteral("last")), new QStandardItem()});
        QCOMPARE(listing(proxy).constLast(), QStringLiteral("last"));
    }

    void gridsGroupWhenTheirTablesOpen_data()
    {
        QTest::addColumn<bool>("annual");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("withRows");
        // Eight combinations: table kind, the grouping option, and whether the table has rows.
        for (bool annual : {true, false}) {
            for (bool option : {true, false}) {
                for (bool withRows : {true, false}) {
                    QTest::addRow("%s, option %s, %s", annual ? "annual" : "quarterly", option ? "on" : "off",
                                  withRows ? "rows" : "empty")
                        << annual << option << withRows;
                }
            }
        }
    }

    void gridsGroupWhenTheirTablesOpen()
    {
        QFETCH(bool, annual);
        QFETCH(bool, option);
        QFETCH(bool, withRows);
        GridWorld w;
        w.options.grouping = option;
        if (withRows) {
            // Both tables receive a row, so either kind has data to load.
            w.annualRow(QStringLiteral("Отход"), 4);
            w.quarterRow(QStringLiteral("Отход"), QVariant());
        }
        std::unique_ptr<WasteTableView> view = w.makeTable(annual);
        QCOMPARE(view->isGrouping(), option); // the option holds until the table opens
        GridWorld::load(*view);
        // Loading turns grouping on whenever the table has rows, even with the option off, and off
        // when the table is empty, even with the option on.
        QCOMPARE(view->isGrouping(), withRows);
        // One group row plus its single data row.
        QCOMPARE(view->groups().rowCount(), withRows ? 2 : 0);

        // The settings dialog switches it to the option again.
        view->applyOptions();
        QCOMPARE(view->isGrouping(), option);
    }

    void groupRowTextsAndSpans()
    {
        GridWorld w;
        for (const char *n : {"Первый", "Второй", "Третий"})
            w.annualRow(QString::fromUtf8(n), 4);
        w.annualRow(QStringLiteral("Пятый"), 5);
        w.object(7, QStringLiteral("Полигон"));
        w.quarterRow(QStringLiteral("Без объекта"), QVariant());
        w.quarterRow(QStringLiteral("Тоже без объекта"), QVariant());
        w.quarterRow(QStringLiteral("На полигоне"), 7);

        AnnualTable annual(*w.dm, w.ctx, w.options);
        annual.loadTable2TP();
        QCOMPARE(listing(annual.groups()),
                 (QStringList{"Класс опасности: 4 [3]", "Первый", "Второй", "Третий", "Класс опасности: 5 [1]",
                              "Пятый"}));
        // A group row spans every column of the grid, while a data row keeps single cells.
        QCOMPARE(annual.grid()->columnSpan(0, 0), annual.groups().columnCount());
        QCOMPARE(annual.grid()->columnSpan(1, 0), 1);

        QuarterlyTable quarterly(*w.dm, w.ctx, w.options);
        quarterly.loadTable2TPQ();
        // The rows without an object form the first group, under a label with an empty name.
        QCOMPARE(listing(quarterly.groups()), (QStringList{"Объект НВ:  [2]", "Без объекта", "Тоже без объекта",
                                                           "Объект НВ: Полигон [1]", "На полигоне"}));
    }

    void editsThroughTheGroupedGridReachTheirRow()
    {
        GridWorld w;
        w.annualRow(QStringLiteral("Четвертый"), 4);
        w.annualRow(QStringLiteral("Пятый"), 5);
        // The footer is given no rows.
        w.options.footerRows = 0;
        AnnualTable t(*w.dm, w.ctx, w.options);
        t.loadTable2TP();
        // Grid rows: group 4, "Четвертый", group 5, "Пятый".
        t.grid()->setCurrentIndex(t.groups().index(3, int(graphColumn(2))));
        // Grid row 3 is "Пятый", which is table row 1.
        QCOMPARE(t.model().currentRow(), 1);
        QVERIFY(t.groups().setData(t.groups().index(3, int(graphColumn(2))), QStringLiteral("2.5")));
        QCOMPARE(w.db().scalar(QStringLiteral("select GarbageForPeriod from \"2TP\" where NAME = 'Пятый'")).toDouble(),
                 2.5);

        // A group row is no table row: nothing is current to delete.
        t.grid()->setCurrentIndex(t.groups().index(2, 0));
        // A group row maps to no source row, so the model reports no current row and deleting does
        // nothing, not even asking.
        QCOMPARE(t.model().currentRow(), -1);
        norva::test::ScriptedMessenger messages;
        t.deleteCurrentRow();
        QVERIFY(messages.shown.isEmpty());

        // The table makes a row current: the grid follows, opening its group.
        t.groups().toggleGroup(0);
        t.model().setCurrentRow(0);
        QCOMPARE(t.groups().mapToSource(t.grid()->currentIndex()).row(), 0);
        // The grid's current index maps back to table row 0, and its group is expanded again.
        QVERIFY(t.groups().isExpanded(0));
    }

    void emptiedTableUngroups_data()
    {
        QTest::addColumn<bool>("annual");
        QTest::addColumn<bool>("regroupedByNewRow");
        // The annual table regroups as soon as a row is added; the quarterly one waits for the
        // next load.
        QTest::newRow("annual") << true << true;
        QTest::newRow("quarterly") << false << false;
    }

    void emptiedTableUngroups()
    {
        QFETCH(bool, annual);
        QFETCH(bool, regroupedByNewRow);
        GridWorld w;
        w.annualRow(QStringLiteral("Отход"), 4);
        w.quarterRow(QStringLiteral("Отход"), QVariant());
        std::unique_ptr<WasteTableView> view = w.makeTable(annual);
        GridWorld::load(*view);
        QVERIFY(view->isGrouping());
        // Removing the only row leaves the table empty, which ends grouping.
        view->wasteModel().removeWasteRow(0);
        QVERIFY(!view->isGrouping());
        view->wasteModel().addWaste(QStringLiteral("Новый"), QStringLiteral("12345671004"), 4);
        QCOMPARE(view->isGrouping(), regroupedByNewRow);
        GridWorld::load(*view);
        QVERIFY(view->isGrouping());
    }

    void invalidCellsInTheCurrentRowAreLighter()
    {
        GridWorld w;
        // Class 0 is invalid; so is graph 7 when negative (more handed over than held).
        w.annualRow(QStringLiteral("Отход"), 0);
        w.annualRow(QStringLiteral("Другой"), 0);
        // Grouping is off in both the options and the view, so grid rows are table rows and row 1
        // is "Другой".
        w.options.grouping = false;
        AnnualTable t(*w.dm, w.ctx, w.options);
        t.loadTable2TP();
        t.setGrouping(false);
        t.show();
        t.grid()->setFocus();
        // The window is made active and the focus awaited, because the colours checked below
        // depend on whether the grid has focus.
        QApplication::setActiveWindow(&t);
        QTRY_VERIFY(t.grid()->hasFocus());

        ProbeDelegate probe(t.grid());
        const QModelIndex classCell = t.groups().index(0, int(WasteColumn::DangerClass));
        const QModelIndex otherRow = t.groups().index(1, int(WasteColumn::DangerClass));
        t.grid()->setCurrentIndex(t.groups().index(0, int(WasteColumn::Name)));
        // In the current row the invalid class cell is drawn lighter, (255, 153, 153), than the
        // same cell in another row, (255, 128, 128).
        QCOMPARE(probe.background(classCell), QColor(255, 153, 153));
        QCOMPARE(probe.background(otherRow), QColor(255, 128, 128));
        t.grid()->setCurrentIndex(classCell); // the focused cell keeps the plain red
        QCOMPARE(probe.background(classCell), QColor(255, 128, 128));
        t.grid()->setCurrentIndex(t.groups().index(0, int(WasteColumn::Name)));
        t.grid()->clearFocus();
        QTRY_VERIFY(!t.grid()->hasFocus());
        // Without focus, the current row's invalid cell falls back to the plain (255, 128, 128).
        QCOMPARE(probe.background(classCell), QColor(255, 128, 128));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every slot; the moc include is
// required because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestGrouping)
#include "tst_grouping.moc"
