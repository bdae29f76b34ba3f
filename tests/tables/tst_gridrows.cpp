/*
 * Drives the annual and quarterly waste grids through key presses, mouse clicks and direct model
 * calls, then reads back what the database ends up holding. Each test builds a RowsWorld, inserts
 * its starting rows with SQL, constructs a table on the world's data manager and context, and
 * loads it before any cursor move. The cursor is always placed through the grouping proxy, so a
 * table row and column become a grid index. A pending row is one the model shows but has not yet
 * written; touching it stores it, and leaving it untouched drops it.
 */
#include "store/tdm.h"
#include "support/scriptedmessenger.h"
#include "tables/annualtable.h"
#include "tables/grouprowsproxy.h"
#include "tables/quarterlytable.h"
#include "tables/tablesworld.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

using namespace norva;
using norva::test::ScriptedMessenger;

namespace {

// Extends the shared tables fixture with grid options and helpers that write and count rows of the
// annual table.
struct RowsWorld : norva::test::TablesWorld
{
    // Every test in this file builds its table from these options, after changing a field if it
    // needs to, as frozenColumns and footerRows are changed below.
    GridOptions options{0, false, 0};

    // Inserts a row for the world's organisation and year with a fixed FKKO and danger class 4,
    // then returns the largest _ID_2TP, which is the new row's id while ids only grow.
    int annualRow(const QString &name)
    {
        db().exec(QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS) "
                                 "values (?, ?, ?, '12345671004', 4)"),
                  {org, year, name});
        return db().scalar(QStringLiteral("select max(\"_ID_2TP\") from \"2TP\"")).toInt();
    }
    // Counts every row of the table, not only those of the world's organisation and year.
    int annualCount() { return db().scalar(QStringLiteral("select count(*) from \"2TP\"")).toInt(); }
};

// graphColumn's result is converted so it can be passed straight to index() and compared with
// column().
int graphCol(int g) { return int(graphColumn(g)); }

/// The first row \a sql selects, column by column.
QVariantList firstRow(Database &db, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = db.exec(sql, params);
    QVariantList values;
    // With no matching row the list stays empty, so a following QCOMPARE fails instead of reading
    // past the result.
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    }
    return values;
}

/// Puts the grid's cursor on table row \a row, column \a column.
void placeCursor(WasteTableView &t, int row, int column)
{
    // The grid shows the grouping proxy, not the model, so the model index must be mapped; grid
    // rows and table rows differ whenever group rows are shown.
    t.grid()->setCurrentIndex(t.groups().mapFromSource(t.wasteModel().index(row, column)));
}

} // namespace

// QtTest runs each private slot as one test case, in declaration order.
class TestGridRows : public QObject
{
    Q_OBJECT

private slots:
    // With the C locale, typed amounts such as "2.5" and "1.25" parse with a decimal point,
    // whatever the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void rowStartedInTheGridIsStoredOnlyOnceTouched()
    {
        RowsWorld w;
        w.annualRow(QStringLiteral("Первый"));
        w.annualRow(QStringLiteral("Второй"));
        AnnualTable t(*w.dm, w.ctx, w.options);
        // Checks every structural change and signal of the proxy while the test runs, and any
        // inconsistency fails this test through QtTest.
        QAbstractItemModelTester tester(&t.groups(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.loadTable2TP();
        AnnualTableModel &m = t.model();

        // Down on the last row appends a row that the database does not see yet.
        placeCursor(t, 1, graphCol(2));
        QTest::keyClick(t.grid(), Qt::Key_Down);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.pendingRow(), 2);
        QCOMPARE(m.currentRow(), 2);
        QCOMPARE(t.grid()->currentIndex().column(), graphCol(2));
        QTest::keyClick(t.grid(), Qt::Key_Down); // stays on the new row
        QCOMPARE(m.rowCount(), 3);
        // Still two stored rows: appending by itself writes nothing to the database.
        QCOMPARE(w.annualCount(), 2);

        // Leaving it untouched drops it.
        QTest::keyClick(t.grid(), Qt::Key_Up);
        QCOMPARE(m.rowCount(), 2);
        // -1 means no row is pending.
        QCOMPARE(m.pendingRow(), -1);
        QCOMPARE(m.currentRow(), 1);

        // Insert starts one before the current row; a typed amount stores it
        // with the open organisation and year, class 0 and zero amounts.
        placeCursor(t, 0, graphCol(2));
        // The new row takes index 0, which pushes "Первый" down to index 1.
        QTest::keyClick(t.grid(), Qt::Key_Insert);
        QCOMPARE(m.pendingRow(), 0);
        QCOMPARE(m.row(1).name.value_or(QString()), QStringLiteral("Первый"));
        // Setting an amount is the touch that stores the row: pendingRow returns to -1 and the
        // stored count grows from 2 to 3.
        QVERIFY(m.setData(m.index(0, graphCol(2)), QStringLiteral("2.5")));
        QCOMPARE(m.pendingRow(), -1);
        QCOMPARE(w.annualCount(), 3);
        const QVariantList stored =
            firstRow(w.db(), QStringLiteral("select ID_ORG, ID_YEAR, DANGERCLASS, GarbageOnStartPeriod, "
                                                       "GarbageForPeriod, GarbageOnEndPeriod, NAME, FKKO from \"2TP\" "
                                                       "where \"_ID_2TP\" = ?"),
                        {*m.row(0).id});
        // Columns in order: organisation, year, class 0, start 0.0, for the period 2.5 and end
        // 2.5, which here equals 0.0 + 2.5.
        QCOMPARE(stored.mid(0, 6), (QVariantList{w.org, w.year, 0, 0.0, 2.5, 2.5}));
        // Name and FKKO were never given, so they are stored as NULL.
        QVERIFY(stored.at(6).isNull() && stored.at(7).isNull());
    }

    void wasteChosenForANewRowFillsItLikeACatalogueRow()
    {
        RowsWorld w;
        w.annualRow(QStringLiteral("Первый"));
        AnnualTable t(*w.dm, w.ctx, w.options);
        t.loadTable2TP();
        placeCursor(t, 0, int(WasteColumn::Name));
        QTest::keyClick(t.grid(), Qt::Key_Down);
        // Picking a waste is enough to store the appended row, with no amount typed.
        t.model().replaceWaste(QStringLiteral("Новый"), QStringLiteral("73310001724"), 4);
        QCOMPARE(t.model().pendingRow(), -1);
        const QVariantList stored = firstRow(
            w.db(),
            QStringLiteral("select ID_ORG, ID_YEAR, NAME, DANGERCLASS, GarbageOnStartPeriod, GarbageToOtherOrgToBurial, "
                           "GarbageOnOwnObjectsToBurial from \"2TP\" where FKKO = '73310001724'"));
        // The row gets the chosen name and class, the open organisation and year, and zero
        // amounts.
        QCOMPARE(stored, (QVariantList{w.org, w.year, QStringLiteral("Новый"), 4, 0.0, 0.0, 0.0}));
    }

    void quarterRowStartedInTheGridKeepsTheObjectOfTheCursorRow()
    {
        RowsWorld w;
        w.db().exec(QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", NAMENV, ID_YEAR, QUARTER) "
                                   "values (7, 'Полигон', ?, 2)"),
                    {w.year});
        w.db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, ID_OBJECTNV) "
                                   "values (?, ?, 2, 'На полигоне', 7)"),
                    {w.org, w.year});
        // The table loads quarter 2, where both inserted rows lie.
        w.ctx.quarter = 2;
        QuarterlyTable t(*w.dm, w.ctx, w.options);
        t.loadTable2TPQ();
        placeCursor(t, 0, graphCol(2));
        QTest::keyClick(t.grid(), Qt::Key_Insert);
        QVERIFY(t.model().setData(t.model().index(0, graphCol(2)), QStringLiteral("1.25")));
        const QVariantList stored = firstRow(
            w.db(), QStringLiteral("select ID_ORG, ID_YEAR, QUARTER, ID_OBJECTNV, GarbageForPeriod from "
                                           "\"2TP_QUARTERS\" where NAME is null"));
        QCOMPARE(stored, (QVariantList{w.org, w.year, 2, 7, 1.25}));
    }

    void clickOnAQuarterlyAmountOpensItsEditorWithTheValueSelected()
    {
        RowsWorld w;
        w.db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, DANGERCLASS, "
                                   "GarbageForPeriod) values (?, ?, 1, 'A', '12345671004', 4, 1.5)"),
                    {w.org, w.year});
        w.options.frozenColumns = 0;
        QuarterlyTable t(*w.dm, w.ctx, w.options);
        // The window has to be shown and exposed, so that visualRect gives real geometry and
        // clicks reach the viewport.
        t.resize(1200, 500);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.loadTable2TPQ();
        // Clicks the centre of row 0 in the given column and returns the last visible line edit
        // inside the viewport, or nullptr when no editor is open.
        const auto click = [&t](int column) {
            const QModelIndex cell = t.groups().mapFromSource(t.model().index(0, column));
            QTest::mouseClick(t.grid()->viewport(), Qt::LeftButton, {}, t.grid()->visualRect(cell).center());
            QLineEdit *editor = nullptr;
            for (QLineEdit *e : t.grid()->viewport()->findChildren<QLineEdit *>()) {
                if (e->isVisible())
                    editor = e;
            }
            return editor;
        };
        QLineEdit *editor = click(graphCol(2));
        QVERIFY(editor);
        // The whole value is selected, so typing replaces 1.5 instead of adding to it.
        QCOMPARE(editor->selectedText(), QStringLiteral("1.5"));
        QVERIFY(!click(int(WasteColumn::Fkko))); // read-only: no editor, the open one is closed
    }

    void ctrlDeleteAsksFirst()
    {
        RowsWorld w;
        w.annualRow(QStringLiteral("Первый"));
        AnnualTable t(*w.dm, w.ctx, w.options);
        t.loadTable2TP();
        placeCursor(t, 0, graphCol(2));
        ScriptedMessenger messages;
        // Answers are used in order: Cancel for the first press keeps the row, Ok for the second
        // deletes it.
        messages.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
        QTest::keyClick(t.grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(w.annualCount(), 1);
        QTest::keyClick(t.grid(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(w.annualCount(), 0);
        // Each press asked the same question, so Cancel does not skip the confirmation the next
        // time.
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Удалить вещество?"), QStringLiteral("Удалить вещество?")}));
    }

    void quarterlySaveWritesItsTraceMarkersInOrder()
    {
        RowsWorld w;
        w.db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME) values (?, ?, 1, 'A')"),
                    {w.org, w.year});
        // The footer has rows here, and the expected trace includes its totals step.
        w.options.footerRows = 6;
        QuarterlyTable t(*w.dm, w.ctx, w.options);
        t.loadTable2TPQ();
        // The log is on only around this single setData, so the file holds the markers of this one
        // save.
        w.dm->log.setEnabled(true);
        QVERIFY(t.model().setData(t.model().index(0, graphCol(2)), QStringLiteral("1")));
        w.dm->log.setEnabled(false);

        QFile f(w.dm->log.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList markers;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                markers << QString::fromLatin1(line.trimmed()).section(QLatin1Char(' '), 1);
        }
        // The markers nest: recalc runs inside prepare row, footer totals inside announce row, and
        // announcing starts only after preparing has ended.
        QCOMPARE(markers, (QStringList{">prepare row", ">recalc", "<recalc", "<prepare row", ">announce row",
                                       ">footer totals", "<footer totals", "<announce row"}));
    }
};

// QTEST_MAIN creates the application object the widgets need. The moc include is required because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestGridRows)
#include "tst_gridrows.moc"
