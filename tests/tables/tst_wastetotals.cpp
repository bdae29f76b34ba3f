/*
 * Tests the waste totals. WasteTableRepository::totals reads per-class and grand-total sums from
 * the database. WasteTotals::format renders them by grid kind and locale. Each table's footer
 * follows loads, edits, deletions, clears, quarter switches, the footer option and the grid's
 * column geometry. World::addRow writes rows by plain SQL. compareFooterWithStoredSums checks
 * every footer cell against the database's sums after each step of a seeded random sequence of
 * edits.
 */
#include "store/tdm.h"
#include "store/wastetablerepository.h"
#include "support/dbfixture.h"
#include "tables/tablesworld.h"
#include "store/database.h"
#include "tables/annualtable.h"
#include "tables/grouprowsproxy.h"
#include "tables/quarterlytable.h"
#include "tables/wastefooter.h"
#include "tables/core/wastetotals.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <random>

using namespace norva;
using norva::test::DbFixture;

namespace {

// Index of the grand-total footer row. The danger-class rows come before it, class 1 in row 0.
constexpr int kTotal = WasteTotals::kGrandTotalRow;

int graphCol(int graph)
{
    return int(graphColumn(graph));
}

struct World : norva::test::TablesWorld
{
    /// A row with graph 2 = \a forPeriod and graph 14 = \a burial; quarter 0 puts it in the annual table.
    void addRow(int yearId, int quarter, const QVariant &dangerClass, double forPeriod, double burial = 0)
    {
        // Quarter 0 writes to the annual "2TP" table. Only quarterly rows get the QUARTER column,
        // and one "?" is built for each value so the columns and values line up.
        const QString table = quarter == 0 ? QStringLiteral("\"2TP\"") : QStringLiteral("\"2TP_QUARTERS\"");
        QString fields = QStringLiteral("ID_ORG, ID_YEAR, DANGERCLASS, GarbageForPeriod, GarbageOnOwnObjectsToBurial");
        QVariantList values{org, yearId, dangerClass, forPeriod, burial};
        if (quarter != 0) {
            fields += QStringLiteral(", QUARTER");
            values << quarter;
        }
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        dm->ConnectionData.exec(
            QStringLiteral("insert into %1 (%2) values (%3)").arg(table, fields, marks.join(QLatin1Char(','))),
            values);
    }
};

// A typed null int, stored as a NULL DANGERCLASS.
const QVariant kNoClass = QVariant(QMetaType::fromType<int>());

/// Every sum the footer shows is the database's own SUM: the same text in
/// the annual table's three decimals; in the quarterly one's fifteen digits
/// the same number but for the last bits, which the database's order of
/// adding leaves and the footer's compensated sums do not.
void compareFooterWithStoredSums(WasteTableView &table, const WasteTotals &kept, World &w, int quarter,
                                 const char *step)
{
    const WasteTotals stored = WasteTableRepository(*w.dm).totals(kept.grid(), w.year, quarter);
    for (int r = 0; r < WasteTotals::kRowCount; ++r) {
        for (int g = 1; g <= kGraphCount; ++g) {
            const QString shown = table.footer()->text(r, graphCol(g));
            const double expected = stored.sum(r, g);
            // Annual cells must show the database's own text exactly. Quarterly cells must show
            // the kept totals' text, and the kept sum must lie within a relative 1e-9 of the
            // database's. For example, an expected 0.5 allows 1e-9, while an expected 1e6 allows
            // 1e-3.
            const bool same = kept.grid() == WasteGrid::Annual
                ? shown == stored.text(r, g)
                : shown == kept.text(r, g) && qAbs(kept.sum(r, g) - expected) <= 1e-9 * qMax(1.0, qAbs(expected));
            if (!same)
                QFAIL(qPrintable(QStringLiteral("%1: footer row %2, graph %3 shows %4, the database sums %5")
                                     .arg(QLatin1String(step)).arg(r).arg(g).arg(shown, stored.text(r, g))));
        }
    }
}

} // namespace

class TestWasteTotals : public QObject
{
    Q_OBJECT

private slots:
    // The locale is reset before and after each test, so the locale set by formats does not leak
    // into other tests.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sumsCountEachClassAndTheOpenPeriodOnly_data()
    {
        QTest::addColumn<int>("grid");
        QTest::newRow("annual") << int(WasteGrid::Annual);
        QTest::newRow("quarterly") << int(WasteGrid::Quarterly);
    }

    void sumsCountEachClassAndTheOpenPeriodOnly()
    {
        QFETCH(int, grid);
        const auto kind = WasteGrid(grid);
        const int q = kind == WasteGrid::Annual ? 0 : 2;
        World w;
        w.addRow(w.year, q, 1, 1.5, 0.25);
        w.addRow(w.year, q, 1, 2.0);
        w.addRow(w.year, q, 4, 10.0);
        w.addRow(w.year, q, 0, 100.0);        // class 0: grand total only
        w.addRow(w.year, q, kNoClass, 1000.0); // no class: grand total only
        w.addRow(w.otherYear, q, 1, 7777.0);
        if (kind == WasteGrid::Quarterly) {
            w.addRow(w.year, 1, 1, 5555.0);
            w.addRow(w.year, 3, 4, 6666.0);
        }

        const WasteTotals t = WasteTableRepository(*w.dm).totals(kind, w.year, q);

        // Class 1 gives 1.5 + 2.0 = 3.5 in row 0 and class 4 gives 10 in row 3. The total is 3.5 +
        // 10 + 100 + 1000 = 1113.5. The other year's 7777 and the other quarters' rows are
        // excluded.
        const double expected[WasteTotals::kRowCount] = {3.5, 0, 0, 10, 0, 1113.5};
        for (int r = 0; r < WasteTotals::kRowCount; ++r) {
            QCOMPARE(t.sum(r, 2), expected[r]);
            // No row sets graph 3, so its NULLs must sum to zero rather than to a null.
            QCOMPARE(t.sum(r, 3), 0.0); // NULL amounts sum to zero
        }
        // Only the first class-1 row has a burial amount, 0.25, so it appears once in row 0 and
        // once in the total.
        QCOMPARE(t.sum(0, 14), 0.25);
        QCOMPARE(t.sum(kTotal, 14), 0.25);
        // Class rows add up to less than the total when rows without a class exist.
        double classes = 0;
        for (int r = 0; r < kTotal; ++r)
            classes += t.sum(r, 2);
        // Here the class rows give 3.5 + 10 = 13.5, against a total of 1113.5.
        QVERIFY(classes < t.sum(kTotal, 2));
    }

    // Uses the same data rows. Only the other year has a row, so every cell of the requested
    // period must read exactly zero.
    void emptyPeriodReadsZero_data() { sumsCountEachClassAndTheOpenPeriodOnly_data(); }
    void emptyPeriodReadsZero()
    {
        QFETCH(int, grid);
        World w;
        w.addRow(w.otherYear, grid == int(WasteGrid::Annual) ? 0 : 1, 2, 9.0);
        const WasteTotals t = WasteTableRepository(*w.dm).totals(WasteGrid(grid), w.year, 1);
        for (int r = 0; r < WasteTotals::kRowCount; ++r) {
            for (int g = 1; g <= kGraphCount; ++g)
                QCOMPARE(t.sum(r, g), 0.0);
        }
    }

    // Annual totals use three fixed decimals with grouping. Quarterly totals keep up to fifteen
    // digits with no grouping or trailing zeros. In annual, 12345678.9126 keeps ten significant
    // digits, giving 12345678.91 and then "12,345,678.910". An eleven-digit integer part switches
    // to scientific notation.
    void formats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("grid");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        const int a = int(WasteGrid::Annual);
        const int q = int(WasteGrid::Quarterly);
        QTest::newRow("annual zero") << "en_US" << a << 0.0 << "0.000";
        QTest::newRow("quarterly zero") << "en_US" << q << 0.0 << "0";
        QTest::newRow("annual million, grouped") << "en_US" << a << 1234567.5 << "1,234,567.500";
        QTest::newRow("quarterly million, not grouped") << "en_US" << q << 1234567.5 << "1234567.5";
        QTest::newRow("annual rounds to three decimals") << "en_US" << a << 0.0016 << "0.002";
        QTest::newRow("quarterly keeps 15 digits") << "en_US" << q << 0.123456789012345 << "0.123456789012345";
        QTest::newRow("annual, Russian separators")
            << "ru_RU" << a << 1234567.25 << QStringLiteral("1\u00a0234\u00a0567,250");
        QTest::newRow("quarterly, Russian separators") << "ru_RU" << q << 1234567.25 << "1234567,25";
        QTest::newRow("annual, ten significant digits") << "en_US" << a << 12345678.9126 << "12,345,678.910";
        QTest::newRow("annual, largest fixed") << "en_US" << a << 9999999999.0 << "9,999,999,999.000";
        QTest::newRow("annual, eleven digits go scientific") << "en_US" << a << 12345678901.0 << "1.234567890E+10";
    }

    void formats()
    {
        QFETCH(QString, locale);
        QFETCH(int, grid);
        QFETCH(double, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(WasteTotals::format(WasteGrid(grid), value), text);
    }

    // Before any load, every footer row shows its label in the Name column, zeros in the graphs
    // and nothing under Fkko. The grand total is bold and the class rows have a tinted background.
    void footerLabelsAndInitialValues()
    {
        World w;
        GridOptions options;
        AnnualTable annual(*w.dm, w.ctx, options);
        const GridOptions quarterlyOptions{6, true, 8};
        QuarterlyTable quarterly(*w.dm, w.ctx, quarterlyOptions);
        for (int r = 0; r < WasteTotals::kRowCount; ++r) {
            QCOMPARE(annual.footer()->text(r, int(WasteColumn::Name)), WasteTotals::label(r));
            QCOMPARE(annual.footer()->text(r, graphCol(1)), QStringLiteral("0.000"));
            QCOMPARE(quarterly.footer()->text(r, graphCol(15)), QStringLiteral("0"));
            QCOMPARE(annual.footer()->text(r, int(WasteColumn::Fkko)), QString());
        }
        QCOMPARE(WasteTotals::label(0), QStringLiteral("Всего по I классу опасности"));
        QCOMPARE(WasteTotals::label(kTotal), QStringLiteral("ВСЕГО"));
        QVERIFY(annual.footer()->view()->model()->index(kTotal, graphCol(2)).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(annual.footer()->view()->model()->index(0, graphCol(2)).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(204, 224, 247));
    }

    void annualFooterFollowsLoadSaveDeleteAndClear()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        World w;
        // A class-3 row of 2,000,000 and a class-0 row of 1. Class 3 shows in footer row 2, and
        // the total is 2,000,001.
        w.addRow(w.year, 0, 3, 2000000.0);
        w.addRow(w.year, 0, 0, 1.0);
        GridOptions options;
        AnnualTable table(*w.dm, w.ctx, options);
        table.loadTable2TP();
        WasteFooter &f = *table.footer();
        QCOMPARE(f.text(2, graphCol(2)), QStringLiteral("2,000,000.000"));
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("2,000,001.000"));
        QCOMPARE(f.text(kTotal, graphCol(15)), QStringLiteral("2,000,001.000")); // derived at load

        // The order the two rows load in is not assumed, so the class-3 row is found by its class.
        const int r = table.model().row(0).dangerClass == 3 ? 0 : 1;
        QVERIFY(table.model().setData(table.model().index(r, graphCol(2)), QStringLiteral("5")));
        QCOMPARE(f.text(2, graphCol(2)), QStringLiteral("5.000"));
        // The derived graph 15 total becomes the new 5 plus the class-0 row's 1, which is 6.
        QCOMPARE(f.text(kTotal, graphCol(15)), QStringLiteral("6.000"));

        table.model().removeWasteRow(r);
        QCOMPARE(f.text(2, graphCol(2)), QStringLiteral("0.000"));
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("1.000"));

        table.model().clearYear();
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("0.000"));
    }

    // Only quarter 1 is loaded, so its class-2 row shows 1.5 in footer row 1. Quarter 2's 1000
    // appears only after chooseQuarter(2).
    void quarterlyFooterReflectsTheSavedQuarterOnly()
    {
        World w;
        w.addRow(w.year, 1, 2, 1.5);
        w.addRow(w.year, 2, 2, 1000.0);
        const GridOptions options{6, true, 8};
        QuarterlyTable table(*w.dm, w.ctx, options);
        table.loadTable2TPQ();
        WasteFooter &f = *table.footer();
        QCOMPARE(f.text(1, graphCol(2)), QStringLiteral("1.5"));
        QCOMPARE(f.text(0, graphCol(2)), QStringLiteral("0"));

        QVERIFY(table.model().setData(table.model().index(0, graphCol(2)), QStringLiteral("1234567.25")));
        for (int r : {1, kTotal}) {
            QCOMPARE(f.text(r, graphCol(2)), QStringLiteral("1234567.25"));
            QCOMPARE(f.text(r, graphCol(15)), QStringLiteral("1234567.25"));
        }

        table.chooseQuarter(2);
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("1000"));
    }

    // Runs each grid kind both with and without row grouping, so edits also pass through group
    // rows.
    void footerFollowsRandomEditsAsTheDatabaseSumsThem_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("grouping");
        QTest::newRow("annual, grouped by class") << int(WasteGrid::Annual) << true;
        QTest::newRow("annual, not grouped") << int(WasteGrid::Annual) << false;
        QTest::newRow("quarterly, grouped by object") << int(WasteGrid::Quarterly) << true;
        QTest::newRow("quarterly, not grouped") << int(WasteGrid::Quarterly) << false;
    }

    // Amounts, classes (a row moving between class rows), added and deleted
    // rows, and saves the database refuses, which must change no total.
    void footerFollowsRandomEditsAsTheDatabaseSumsThem()
    {
        // The fixed seed makes every run, and any failure, repeat exactly. amount is 0 one time in
        // four, otherwise a random value in thousandths from 0 to 1999.999.
        QFETCH(int, grid);
        QFETCH(bool, grouping);
        const auto kind = WasteGrid(grid);
        const int q = kind == WasteGrid::Annual ? 0 : 2;
        World w;
        std::mt19937 rng(20261213);
        const auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const auto amount = [&] { return below(4) == 0 ? 0.0 : below(2'000'000) / 1000.0; };
        // Row 6 has no class, and the others get class i % 6, so classes 0 to 5 appear. Rows in
        // the other year and, for the quarterly grid, in quarter 1 must never enter the footer.
        for (int i = 0; i < 12; ++i)
            w.addRow(w.year, q, i % 7 == 6 ? kNoClass : QVariant(i % 6), amount(), amount());
        w.addRow(w.otherYear, q, 1, 7777.0);
        if (q)
            w.addRow(w.year, 1, 1, 5555.0);
        // Class rows take a class (their code leaves it open); 666 is refused.
        w.db().exec(QStringLiteral("update %1 set FKKO = '12345678900'")
                        .arg(q ? QStringLiteral("\"2TP_QUARTERS\"") : QStringLiteral("\"2TP\"")));
        // The exception and the triggers make the database refuse any insert or update that stores
        // GarbageForPeriod = 666, in both tables.
        w.db().exec(QStringLiteral("CREATE EXCEPTION NORVA_REFUSED 'refused'"));
        for (const char *table : {"2TP", "2TP_QUARTERS"}) {
            w.db().exec(QStringLiteral("CREATE TRIGGER REFUSE_%1 FOR \"%2\" BEFORE INSERT OR UPDATE AS BEGIN "
                                       "IF (NEW.GarbageForPeriod = 666) THEN EXCEPTION NORVA_REFUSED; END")
                            .arg(QString::fromLatin1(table).replace(QLatin1Char('2'), QLatin1Char('X')),
                                 QLatin1String(table)));
        }

        GridOptions options;
        options.grouping = grouping;
        std::unique_ptr<WasteTableView> table;
        WasteTableModel *opened = nullptr;
        if (kind == WasteGrid::Annual) {
            auto annual = std::make_unique<AnnualTable>(*w.dm, w.ctx, options);
            annual->loadTable2TP();
            opened = &annual->model();
            table = std::move(annual);
        } else {
            auto quarterly = std::make_unique<QuarterlyTable>(*w.dm, w.ctx, options);
            quarterly->chooseQuarter(q);
            opened = &quarterly->model();
            table = std::move(quarterly);
        }
        WasteTableModel &model = *opened;
        compareFooterWithStoredSums(*table, model.totals(), w, q, "open");
        GroupRowsProxy &groups = table->groups();

        for (int step = 0; step < 60; ++step) {
            const QByteArray name = "step " + QByteArray::number(step);
            // Now and then a row added, one deleted and a refused save, the rest random.
            const int action = step % 10 == 9 ? 5 : step % 15 == 7 ? 0 : step % 15 == 11 ? 1 : below(20);
            if (action == 0) {
                model.setCurrentRow(below(model.rowCount()));
                model.addWaste(QStringLiteral("Новый"), QStringLiteral("12345678900"), 1 + below(5));
            } else if (action == 1 && model.rowCount() > 3) {
                model.removeWasteRow(below(model.rowCount()));
            } else {
                int row = below(groups.rowCount());
                // Group rows are skipped by stepping forward and wrapping. This always ends,
                // because deletions stop at three rows, so a data row always remains.
                while (groups.isGroupRow(row))
                    row = (row + 1) % groups.rowCount();
                const bool classEdit = action < 5;
                const int graph = action == 5 ? 2 : 1 + below(kGraphCount);
                const QModelIndex cell
                    = groups.index(row, classEdit ? int(WasteColumn::DangerClass) : graphCol(graph));
                // Read-only cells, such as derived graphs, are skipped with no edit. The footer is
                // then not checked for that step.
                if (!(groups.flags(cell) & Qt::ItemIsEditable))
                    continue;
                const QModelIndex source = groups.mapToSource(cell);
                const QString before = source.data().toString();
                if (action == 5) {
                    // The refused save must throw, and the cell must keep its earlier text.
                    // refreshTotals then rereads the sums before the comparison.
                    QVERIFY_THROWS_EXCEPTION(DbError, groups.setData(cell, 666.0));
                    QCOMPARE(model.index(source.row(), source.column()).data().toString(), before);
                    table->refreshTotals();
                } else if (classEdit) {
                    QVERIFY(groups.setData(cell, QString::number(below(6))));
                } else {
                    QVERIFY(groups.setData(cell, amount()));
                }
            }
            compareFooterWithStoredSums(*table, model.totals(), w, q, name.constData());
        }
    }

    // With footerRows at 0, the footer is hidden and reads nothing. Setting 6 and calling
    // applyOptions shows it and reads the stored 4.
    void footerRowsOptionShowsAndHidesTheFooter()
    {
        World w;
        w.addRow(w.year, 0, 1, 4.0);
        GridOptions options;
        options.footerRows = 0;
        AnnualTable table(*w.dm, w.ctx, options);
        table.loadTable2TP();
        QVERIFY(table.footer()->isHidden());
        QCOMPARE(table.footer()->text(0, graphCol(2)), QStringLiteral("0.000")); // nothing read while off

        options.footerRows = 6;
        table.applyOptions();
        QVERIFY(!table.footer()->isHidden());
        QCOMPARE(table.footer()->text(0, graphCol(2)), QStringLiteral("4.000"));
    }

    // The table is shown first so its scroll bar has a range. The footer must copy column widths,
    // hidden columns and the horizontal scroll position from the grid.
    void footerFollowsTheGridColumns()
    {
        World w;
        const GridOptions options{6, true, 8};
        QuarterlyTable table(*w.dm, w.ctx, options);
        table.resize(800, 600);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTableView *footer = table.footer()->view();
        table.grid()->setColumnWidth(graphCol(4), 77);
        QCOMPARE(footer->columnWidth(graphCol(4)), 77);
        QVERIFY(footer->isColumnHidden(QuarterlyTableModel::QuarterColumn));
        table.grid()->horizontalScrollBar()->setValue(150);
        QCOMPARE(footer->horizontalScrollBar()->value(), table.grid()->horizontalScrollBar()->value());
    }
};

QTEST_MAIN(TestWasteTotals)
#include "tst_wastetotals.moc"
