#include "store/tdm.h"
#include "tables/annualtable.h"
#include "tables/grouprowsproxy.h"
#include "tables/quarterlytable.h"
#include "tables/tablesworld.h"
#include "tables/wastefooter.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace norva;

// What a user sees of a grid in a window of a fixed size: the current cell
// is never under the fixed leading columns, the footer cells stand under
// their columns, the headings are not cut off.

namespace {

int graphCol(int g) { return int(graphColumn(g)); }

struct ViewWorld : norva::test::TablesWorld
{
    GridOptions options;
    std::unique_ptr<QStackedWidget> window;
    WasteTableView *table = nullptr;

    /// The annual or the quarterly grid with \a rows stored rows, shown at \a size.
    void show(bool quarterly, int rows, QSize size)
    {
        // The main window's layouts: three fixed columns in either grid.
        options = quarterly ? GridOptions{6, true, 8} : GridOptions{6, true, 6};
        Transaction filling(db()); // one commit for all rows
        for (int i = 0; i < rows; ++i) {
            if (quarterly)
                db().exec(QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, "
                                         "DANGERCLASS) values (?, ?, 1, ?, '12345678904', 4)"),
                          {org, year, QStringLiteral("Отход %1").arg(i)});
            else
                db().exec(QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS) "
                                         "values (?, ?, ?, '12345678904', 4)"),
                          {org, year, QStringLiteral("Отход %1").arg(i)});
        }
        filling.commit();
        // As in the main window: the grid's page is hidden while the year is
        // chosen and the table loaded, and shown afterwards.
        window = std::make_unique<QStackedWidget>();
        window->addWidget(new QWidget);
        if (quarterly)
            table = new QuarterlyTable(*dm, ctx, options);
        else
            table = new AnnualTable(*dm, ctx, options);
        window->addWidget(table);
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        if (quarterly)
            static_cast<QuarterlyTable *>(table)->loadTable2TPQ();
        else
            static_cast<AnnualTable *>(table)->loadTable2TP();
        QCoreApplication::processEvents();
        window->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    QTableView *grid() const { return table->grid(); }
    QTableView *gridFixed() const { return grid()->findChild<QTableView *>(grid()->objectName() + "Fixed"); }
    QTableView *footer() const { return table->footer()->view(); }
    QTableView *footerFixed() const { return footer()->findChild<QTableView *>(footer()->objectName() + "Fixed"); }
    int fixedWidth() const
    {
        int w = 0;
        for (int c = 0; c < table->frozenCount(); ++c)
            w += grid()->isColumnHidden(c) ? 0 : grid()->columnWidth(c);
        return w;
    }
};

/// Both grids with a few rows and with more rows than fit.
void gridKinds()
{
    QTest::addColumn<bool>("quarterly");
    QTest::addColumn<int>("rows");
    QTest::newRow("annual, two rows") << false << 2;
    QTest::newRow("annual, rows beyond the height") << false << 40;
    QTest::newRow("quarterly, two rows") << true << 2;
    QTest::newRow("quarterly, rows beyond the height") << true << 40;
}

/// Left edge and width of \a column as \a view shows it, in screen coordinates.
QPair<int, int> span(QTableView *view, int column)
{
    const int x = view->viewport()->mapToGlobal(QPoint(view->columnViewportPosition(column), 0)).x();
    return {x, view->columnWidth(column)};
}

} // namespace

class TestGridView : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Moving left from the first scrolled column never leaves the current
    // cell under the fixed columns, where typing would go unseen.
    void currentCellStaysRightOfTheFixedColumns_data() { gridKinds(); }
    void currentCellStaysRightOfTheFixedColumns()
    {
        QFETCH(bool, quarterly);
        QFETCH(int, rows);
        ViewWorld w;
        w.show(quarterly, rows, QSize(900, 500));
        QTableView *grid = w.grid();
        const QModelIndex start = w.table->groups().mapFromSource(w.table->wasteModel().index(0, graphCol(15)));
        grid->setFocus();
        grid->setCurrentIndex(start);
        QVERIFY(grid->horizontalScrollBar()->value() > 0);

        // Left, cell by cell, into the fixed columns.
        for (int step = 0; grid->currentIndex().column() >= w.table->frozenCount(); ++step) {
            QVERIFY(step < 30);
            QTest::keyClick(grid, Qt::Key_Left);
            if (grid->currentIndex().column() < w.table->frozenCount())
                break;
            const QRect cell = grid->visualRect(grid->currentIndex());
            QVERIFY2(cell.left() >= w.fixedWidth(),
                     qPrintable(QStringLiteral("column %1 starts at %2 under the fixed %3 px")
                                    .arg(grid->currentIndex().column())
                                    .arg(cell.left())
                                    .arg(w.fixedWidth())));
            QVERIFY(cell.right() < grid->viewport()->width());
        }
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    }

    // Each footer cell stands exactly under its column, at every scroll
    // position and width, and the fixed part covers the same room as the grid's.
    void footerCellsStandUnderTheirColumns_data()
    {
        QTest::addColumn<bool>("quarterly");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("added");
        QTest::newRow("annual, two rows") << false << 2 << 0;
        QTest::newRow("annual, rows beyond the height") << false << 40 << 0;
        QTest::newRow("annual, rows added to an empty table") << false << 0 << 3;
        QTest::newRow("quarterly, two rows") << true << 2 << 0;
        QTest::newRow("quarterly, rows beyond the height") << true << 40 << 0;
        QTest::newRow("quarterly, rows added to an empty quarter") << true << 0 << 12;
    }
    void footerCellsStandUnderTheirColumns()
    {
        QFETCH(bool, quarterly);
        QFETCH(int, rows);
        QFETCH(int, added);
        ViewWorld w;
        w.show(quarterly, rows, QSize(760, 500));
        // Rows chosen from the catalogue once the empty table is in sight.
        for (int i = 0; i < added; ++i)
            w.table->wasteModel().addWaste(QStringLiteral("Отход %1").arg(i), QStringLiteral("1234567%1904").arg(i % 10), 4);
        QCoreApplication::processEvents();
        for (int width : {760, 1200}) {
            w.window->resize(width, 500);
            QCoreApplication::processEvents();
            QScrollBar *bar = w.grid()->horizontalScrollBar();
            QVERIFY(bar->maximum() > 0);
            for (int value : {0, 37, bar->maximum() / 2, bar->maximum() - 5, bar->maximum()}) {
                bar->setValue(value);
                QCoreApplication::processEvents();
                const QString where = QStringLiteral("width %1, scrolled %2").arg(width).arg(value);
                QCOMPARE(w.footerFixed()->isVisible(), true);
                QCOMPARE(w.footerFixed()->mapToGlobal(QPoint(0, 0)).x(), w.gridFixed()->mapToGlobal(QPoint(0, 0)).x());
                QCOMPARE(w.footerFixed()->width(), w.gridFixed()->width());
                int shown = 0;
                for (int c = 0; c < w.grid()->model()->columnCount(); ++c) {
                    if (w.grid()->isColumnHidden(c)) {
                        QVERIFY2(w.footer()->isColumnHidden(c), qPrintable(QString::number(c)));
                        continue;
                    }
                    const bool fixed = c < w.table->frozenCount();
                    const int left = w.grid()->columnViewportPosition(c);
                    const int right = left + w.grid()->columnWidth(c);
                    if (!fixed && (right <= w.fixedWidth() || left >= w.grid()->viewport()->width()))
                        continue; // not in sight
                    const auto gridSpan = span(fixed ? w.gridFixed() : w.grid(), c);
                    const auto footerSpan = span(fixed ? w.footerFixed() : w.footer(), c);
                    QVERIFY2(gridSpan == footerSpan,
                             qPrintable(QStringLiteral("%1: column %2 at %3+%4, its footer at %5+%6")
                                            .arg(where)
                                            .arg(c)
                                            .arg(gridSpan.first)
                                            .arg(gridSpan.second)
                                            .arg(footerSpan.first)
                                            .arg(footerSpan.second)));
                    ++shown;
                }
                QVERIFY(shown > w.table->frozenCount());
                // The footer's viewport ends where the grid's does.
                QCOMPARE(w.footer()->viewport()->mapToGlobal(QPoint(w.footer()->viewport()->width(), 0)).x(),
                         w.grid()->viewport()->mapToGlobal(QPoint(w.grid()->viewport()->width(), 0)).x());
            }
        }
    }

    // The multi-level headings are shown in full at the default widths.
    void headingsAreNotCutOff_data() { gridKinds(); }
    void headingsAreNotCutOff()
    {
        QFETCH(bool, quarterly);
        QFETCH(int, rows);
        ViewWorld w;
        w.show(quarterly, rows, QSize(1000, 500));
        QHeaderView *header = w.grid()->horizontalHeader();
        for (int c = 0; c < w.grid()->model()->columnCount(); ++c) {
            if (w.grid()->isColumnHidden(c))
                continue;
            const QString heading = w.grid()->model()->headerData(c, Qt::Horizontal).toString();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const QRect room(0, 0, header->sectionSize(c) - 2 * margin, 10000);
            const QRect needed = header->fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, heading);
            QVERIFY2(needed.height() <= header->height() - 2 * margin,
                     qPrintable(QStringLiteral("column %1 needs %2 px of %3: %4")
                                    .arg(c)
                                    .arg(needed.height())
                                    .arg(header->height())
                                    .arg(heading)));
            QVERIFY2(needed.width() <= room.width(), qPrintable(heading));
        }
    }
};

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
