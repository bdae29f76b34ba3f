/*
 * Draws a totals strip under a waste grid. The strip is a QTableView over its own
 * QStandardItemModel with WasteTotals::kRowCount rows and the grid's column count, plus a second
 * view over the same model laid on top for the frozen leading columns. The constructor fills in
 * labels and zeros, then wires the grid's header, scroll bars and vertical header so that column
 * order, widths, hidden state, horizontal scroll and side margins follow the grid. setTotals()
 * writes only the graph cells; setFrozenCount() shows or hides the overlay and sizes it with
 * frozenWidth(). Changes the grid does not signal are caught in showEvent() and eventFilter().
 */
#include "tables/wastefooter.h"

#include "tables/core/wastetotals.h"
#include "tables/frozencolumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace norva {

namespace {

const QColor kFooterBackground(204, 224, 247);

// Both strips take no input and scroll only when told. They have no edits, selection, focus or
// scroll bars of their own, and the header is hidden because the grid shows the headings. A
// minimum section size of 0 lets a zero-width grid column be copied exactly.
void setupStrip(QTableView *view, QAbstractItemModel *model)
{
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->horizontalHeader()->hide();
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

} // namespace

WasteFooter::WasteFooter(QTableView *grid, WasteGrid kind, QWidget *parent)
    : QWidget(parent), m_grid(grid)
{
    // The column count is taken once, from the grid's model as it is at construction.
    const int columns = grid->model()->columnCount();
    m_cells = new QStandardItemModel(WasteTotals::kRowCount, columns, this);
    QFont bold = font();
    bold.setBold(true);
    // Every amount cell shows the formatted zero for this grid kind until setTotals() runs.
    const QString zero = WasteTotals::format(kind, 0.0);
    for (int r = 0; r < WasteTotals::kRowCount; ++r) {
        m_cells->setVerticalHeaderItem(r, new QStandardItem(QString()));
        for (int c = 0; c < columns; ++c) {
            auto *item = new QStandardItem;
            item->setBackground(kFooterBackground);
            // Only the grand-total row is bold.
            if (r == WasteTotals::kGrandTotalRow)
                item->setFont(bold);
            // The name column carries the row labels and the columns after DangerClass up to
            // OnEndPeriod hold amounts; any other column, such as quarterly extras, stays blank.
            if (c == int(WasteColumn::Name))
                item->setText(WasteTotals::label(r));
            else if (c > int(WasteColumn::DangerClass) && c <= int(WasteColumn::OnEndPeriod))
                item->setText(zero);
            m_cells->setItem(r, c, item);
        }
    }

    m_view = new QTableView(this);
    m_view->setObjectName(grid->objectName() + QStringLiteral("Footer"));
    setupStrip(m_view, m_cells);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // A child of m_view stacked above its viewport, so it covers the first columns while the strip
    // scrolls beneath it.
    m_frozen = new QTableView(m_view);
    m_frozen->setObjectName(m_view->objectName() + QStringLiteral("Fixed"));
    setupStrip(m_frozen, m_cells);
    m_frozen->verticalHeader()->hide();
    // No border, so a frame does not shift the cells it covers.
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozen->hide();
    m_view->viewport()->stackUnder(m_frozen);

    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Exactly kRowCount rows plus both frame edges; for example, two rows of 25 pixels with a
    // 1-pixel frame would give 52.
    m_view->setFixedHeight(WasteTotals::kRowCount * rowHeight + 2 * m_view->frameWidth());
    setFixedHeight(m_view->height());

    // A width change shifts every later column, so the overlay is resized as well.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        syncColumn(section);
        updateFrozenGeometry();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, &WasteFooter::syncOrder);
    // The strips have no horizontal scroll bar of their own; the grid's position is mirrored into
    // m_view.
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, m_view->horizontalScrollBar(),
            &QScrollBar::setValue);
    // The grid's row-number column and vertical scroll bar narrow its
    // viewport; the footer keeps the same room so that the columns line up.
    // The row numbers widen as rows come (from none to "1", "10", ...), which
    // the header's geometry shows first.
    connect(grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &WasteFooter::updateMargins);
    connect(grid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &WasteFooter::updateMargins);
    // Resize, show and hide of the row-number header arrive through eventFilter().
    grid->verticalHeader()->installEventFilter(this);
    // Resizes of the strip reposition the overlay.
    m_view->installEventFilter(this);

    syncColumns();
    updateMargins();
}

void WasteFooter::setTotals(const WasteTotals &totals)
{
    for (int r = 0; r < WasteTotals::kRowCount; ++r) {
        // Only graph columns are written; labels and the other columns keep what the constructor
        // set.
        for (int g = 1; g <= kGraphCount; ++g)
            m_cells->item(r, int(graphColumn(g)))->setText(totals.text(r, g));
    }
}

void WasteFooter::setFrozenCount(int count)
{
    m_frozenCount = count;
    syncColumns();
    m_frozen->setVisible(count > 0);
    updateFrozenGeometry();
}

void WasteFooter::syncColumns()
{
    syncOrder();
    for (int c = 0; c < m_cells->columnCount(); ++c)
        syncColumn(c);
    // Re-aligns the scroll position after widths change, since the strip may have clamped it.
    m_view->horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value());
}

QString WasteFooter::text(int row, int column) const
{
    // Row and column must lie inside the model, as item() gives null outside it.
    return m_cells->item(row, column)->text();
}

void WasteFooter::syncOrder()
{
    const QHeaderView *order = m_grid->horizontalHeader();
    // Both strips share the model, but each view keeps its own header order.
    for (QTableView *strip : {m_view, m_frozen}) {
        QHeaderView *h = strip->horizontalHeader();
        for (int v = 0; v < order->count(); ++v) {
            // Walks visual positions from left to right and moves the footer section showing the
            // grid's logical column into place; earlier positions are already settled, so one pass
            // suffices. Example: with grid order 0,2,1 and footer 0,1,2, at v=1 column 2 sits at 2
            // and moves to 1, giving 0,2,1.
            const int from = h->visualIndex(order->logicalIndex(v));
            if (from != v)
                h->moveSection(from, v);
        }
    }
}

void WasteFooter::syncColumn(int column)
{
    // A column being hidden is resized to nothing before it counts as hidden.
    const bool hidden = m_grid->isColumnHidden(column) || m_grid->columnWidth(column) == 0;
    m_view->setColumnHidden(column, hidden);
    // The overlay shows only the first m_frozenCount logical columns.
    m_frozen->setColumnHidden(column, hidden || column >= m_frozenCount);
    if (!hidden) {
        m_view->setColumnWidth(column, m_grid->columnWidth(column));
        m_frozen->setColumnWidth(column, m_grid->columnWidth(column));
    }
}

void WasteFooter::updateMargins()
{
    // isHidden(), not isVisible(): the grid's page may be out of sight.
    m_view->verticalHeader()->setFixedWidth(m_grid->verticalHeader()->isHidden() ? 0
                                                                                 : m_grid->verticalHeader()->width());
    // The strip lays its viewport out again only when told.
    QMetaObject::invokeMethod(m_view, "updateGeometries");
    // A grid with a visible vertical bar has a narrower viewport, so the strip shows an always-on
    // bar of its own to lose the same width, and none otherwise.
    const bool gridScrolls = m_grid->verticalScrollBar()->maximum() > 0
                             && m_grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    m_view->setVerticalScrollBarPolicy(gridScrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    updateFrozenGeometry();
}

void WasteFooter::updateFrozenGeometry()
{
    // The overlay starts right after the row-number margin and frame and spans the viewport's
    // height.
    const int width = frozenWidth(m_grid, m_frozenCount);
    m_frozen->setGeometry(m_view->verticalHeader()->width() + m_view->frameWidth(), m_view->frameWidth(), width,
                          m_view->viewport()->height());
}

// Hiding a grid column sends no signal; the footer catches up when shown.
void WasteFooter::showEvent(QShowEvent *event)
{
    // Margins are recomputed too, as the row-number width may have changed out of sight.
    syncColumns();
    updateMargins();
    QWidget::showEvent(event);
}

bool WasteFooter::eventFilter(QObject *watched, QEvent *event)
{
    // Strip resizes change the viewport height that the overlay spans.
    if (watched == m_view && event->type() == QEvent::Resize)
        updateFrozenGeometry();
    if (watched == m_grid->verticalHeader()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateMargins();
    // Events are never consumed; the watched objects still receive them.
    return QWidget::eventFilter(watched, event);
}

} // namespace norva
