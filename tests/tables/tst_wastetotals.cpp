#include "store/tdm.h"
#include "store/wastetablerepository.h"
#include "support/dbfixture.h"
#include "tables/tablesworld.h"
#include "tables/annualtable.h"
#include "tables/quarterlytable.h"
#include "tables/wastefooter.h"
#include "tables/core/wastetotals.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace norva;
using norva::test::DbFixture;

namespace {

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

const QVariant kNoClass = QVariant(QMetaType::fromType<int>());

} // namespace

class TestWasteTotals : public QObject
{
    Q_OBJECT

private slots:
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

        const double expected[WasteTotals::kRowCount] = {3.5, 0, 0, 10, 0, 1113.5};
        for (int r = 0; r < WasteTotals::kRowCount; ++r) {
            QCOMPARE(t.sum(r, 2), expected[r]);
            QCOMPARE(t.sum(r, 3), 0.0); // NULL amounts sum to zero
        }
        QCOMPARE(t.sum(0, 14), 0.25);
        QCOMPARE(t.sum(kTotal, 14), 0.25);
        // Class rows add up to less than the total when rows without a class exist.
        double classes = 0;
        for (int r = 0; r < kTotal; ++r)
            classes += t.sum(r, 2);
        QVERIFY(classes < t.sum(kTotal, 2));
    }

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
        w.addRow(w.year, 0, 3, 2000000.0);
        w.addRow(w.year, 0, 0, 1.0);
        GridOptions options;
        AnnualTable table(*w.dm, w.ctx, options);
        table.loadTable2TP();
        WasteFooter &f = *table.footer();
        QCOMPARE(f.text(2, graphCol(2)), QStringLiteral("2,000,000.000"));
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("2,000,001.000"));
        QCOMPARE(f.text(kTotal, graphCol(15)), QStringLiteral("2,000,001.000")); // derived at load

        const int r = table.model().row(0).dangerClass == 3 ? 0 : 1;
        QVERIFY(table.model().setData(table.model().index(r, graphCol(2)), QStringLiteral("5")));
        QCOMPARE(f.text(2, graphCol(2)), QStringLiteral("5.000"));
        QCOMPARE(f.text(kTotal, graphCol(15)), QStringLiteral("6.000"));

        table.model().removeWasteRow(r);
        QCOMPARE(f.text(2, graphCol(2)), QStringLiteral("0.000"));
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("1.000"));

        table.model().clearYear();
        QCOMPARE(f.text(kTotal, graphCol(2)), QStringLiteral("0.000"));
    }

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
