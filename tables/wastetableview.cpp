/*
 * Builds the widget that shows one WasteTableModel: a main grid over a GroupRowsProxy, a second
 * view over the grid's left edge for the fixed leading columns, and a WasteFooter of totals below.
 * Both views share the proxy and one selection model, and their vertical scroll bars and row
 * heights are tied together, so the fixed part moves with the grid. Model signals drive the rest:
 * a reset re-lays the columns and sets grouping, saves and removals refresh the footer, and
 * currentRowChanged moves the grid's cursor. Keys and double clicks on the grid start, delete or
 * reload rows, or open the waste catalogue through TFormFKKO.
 */
#include "tables/wastetableview.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "store/tdm.h"
#include "widgets/dangerclassdelegate.h"
#include "tables/frozencolumns.h"
#include "tables/grouprowsproxy.h"
#include "tables/tformfkko.h"
#include "tables/wastefooter.h"
#include "tables/wastetablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace norva {

namespace {

// Default column width, kept by the amount columns that get no width of their own.
constexpr int kAmountWidth = 120;
// Smallest header height; fitHeadings only grows it.
constexpr int kHeaderHeight = 150;

// Shared by both views so the fixed part looks and scrolls like the grid; per-pixel scrolling
// keeps both views at the same vertical position.
void setupGrid(QTableView *view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key opens an editor; the keys the event filter takes are consumed before that happens.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *h = view->horizontalHeader();
    // The header wraps long headings within their sections.
    h->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    h->setFixedHeight(kHeaderHeight);
    h->setMinimumSectionSize(40);
    h->setDefaultSectionSize(kAmountWidth);
}

/// The main grid. Scrolling to a cell (moving the cursor, opening an
/// editor) also keeps the cell clear of the fixed leading columns laid over
/// the grid's left edge.
class ClearOfFixedColumnsGrid : public QTableView
{
public:
    ClearOfFixedColumnsGrid(std::function<int()> fixedCount, QWidget *parent)
        : QTableView(parent), m_fixedCount(std::move(fixedCount))
    {
    }

    // After the normal scroll, a cell that ends up under the fixed columns is pulled clear. With
    // 250 px covered and the cell starting at 180, the scroll bar moves back 70 px. The fixed
    // columns and hidden cells need no correction.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        QTableView::scrollTo(index, hint);
        if (!index.isValid() || index.column() < m_fixedCount() || isIndexHidden(index))
            return;
        const int covered = frozenWidth(this, m_fixedCount());
        const int left = visualRect(index).left();
        if (covered > 0 && left < covered)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (covered - left));
    }

private:
    std::function<int()> m_fixedCount;
};

bool isWasteTypeColumn(int column)
{
    return column == int(WasteColumn::Name) || column == int(WasteColumn::Fkko);
}

} // namespace

WasteTableView::WasteTableView(TDM &dm, const WorkContext &ctx, const GridOptions &options, WasteTableModel *model,
                               const QString &gridName, int hiddenLeadingColumns, bool regroupWhenFilled,
                               QWidget *parent)
    : QWidget(parent), m_dm(dm), m_ctx(ctx), m_options(options), m_model(model),
      m_hiddenLeading(hiddenLeadingColumns), m_regroupWhenFilled(regroupWhenFilled)
{
    // The model becomes a child of this widget and is destroyed with it.
    m_model->setParent(this);
    m_groups = new GroupRowsProxy(
        m_model->groupColumn(), [this](const QString &value, int count) { return m_model->groupRowText(value, count); },
        this);
    m_groups->setLooseRow([this] { return m_model->pendingRow(); });
    m_groups->setSourceModel(m_model);

    // The grid asks frozenCount() on each scroll, so option changes apply without rebuilding it.
    m_grid = new ClearOfFixedColumnsGrid([this] { return frozenCount(); }, this);
    m_grid->setObjectName(gridName);
    m_grid->setModel(m_groups);
    setupGrid(m_grid);
    m_grid->setColumnWidth(int(WasteColumn::Name), 300);
    m_grid->setColumnWidth(int(WasteColumn::Fkko), 120);
    m_grid->setColumnWidth(int(WasteColumn::DangerClass), 130);
    m_grid->setItemDelegate(makeCellDelegate(m_grid));
    m_grid->setItemDelegateForColumn(int(WasteColumn::DangerClass), new DangerClassDelegate(m_grid, m_grid));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    // Created after the grid's model is set, since the footer expects the final column count.
    m_footer = new WasteFooter(m_grid, m_model->kind(), this);
    layout->addWidget(m_footer);

    // Fixed leading columns: a second view over the same rows and selection,
    // laid over the grid's left edge.
    m_frozen = new QTableView(m_grid);
    m_frozen->setObjectName(gridName + QStringLiteral("Fixed"));
    m_frozen->setModel(m_groups);
    // A shared selection model gives both views one current cell and one selection.
    m_frozen->setSelectionModel(m_grid->selectionModel());
    m_frozen->setItemDelegate(makeCellDelegate(m_frozen));
    m_frozen->setItemDelegateForColumn(int(WasteColumn::DangerClass), new DangerClassDelegate(m_grid, m_frozen));
    setupGrid(m_frozen);
    // Without focus, keys always reach the grid, where the event filter handles them.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // The grid's viewport is stacked under the overlay, so the fixed columns are drawn over the
    // scrolled cells.
    m_grid->viewport()->stackUnder(m_frozen);
    // Linked both ways; setValue with an equal value emits nothing, which ends the echo.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_grid->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Only the fixed columns' widths matter to the overlay; its width is recomputed after each
        // copy.
        if (section < frozenCount()) {
            m_frozen->setColumnWidth(section, size);
            updateFrozenGeometry();
        }
    });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { m_frozen->setRowHeight(section, size); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &WasteTableView::tableOpened);
    // Totals follow every stored change: a save, a deletion, a reload.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &WasteTableView::refreshTotals);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &WasteTableView::refreshTotals);
    connect(m_grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &WasteTableView::updateFrozenGeometry);
    connect(m_groups, &GroupRowsProxy::groupsChanged, this, &WasteTableView::updateSpans);
    // A click on the number of a group row collapses or expands the group.
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, m_groups, &GroupRowsProxy::toggleGroup);
    connect(m_frozen, &QTableView::doubleClicked, this, &WasteTableView::chooseWasteFor);

    connect(m_grid, &QTableView::doubleClicked, this, &WasteTableView::chooseWasteFor);
    // Grid cursor moves become the model's current row through the proxy; a group row maps to -1.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_model->setCurrentRow(tableRowOf(current.row())); });
    // The lighter red of invalid cells follows the current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        m_grid->viewport()->update();
        m_frozen->viewport()->update();
    });
    connect(m_model, &WasteTableModel::currentRowChanged, this, &WasteTableView::syncCurrentRow);
    connect(m_model, &WasteTableModel::currentRowChanged, this, &WasteTableView::currentRowMoved);
    // The grid and its viewport are both filtered: a resize of either re-places the overlay, and
    // key presses on the grid are intercepted.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    // Headings are fitted before the options apply, so the fixed columns copy their final widths.
    fitHeadings();
    applyOptions();
}

// Each visible column is widened to its heading's longest word plus margins, then the header grows
// to the tallest wrapped heading, never below kHeaderHeight. A 120 px column whose longest word is
// 130 px, with a 12 px margin, becomes 142 px. The overlay gets the same height and the fixed
// widths, so both headers line up.
void WasteTableView::fitHeadings()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    int height = kHeaderHeight;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        const QString heading = m_model->headerData(c, Qt::Horizontal).toString();
        // Wide enough for its longest word, tall enough for all its lines.
        int longestWord = 0;
        for (const QString &word : heading.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        if (m_grid->columnWidth(c) < longestWord + margin)
            m_grid->setColumnWidth(c, longestWord + margin);
        // The large height only bounds the rectangle, so the text wraps within the column width
        // alone.
        const QRect room(0, 0, m_grid->columnWidth(c) - margin, 10000);
        height = std::max(height, metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, heading).height()
                                      + margin);
    }
    header->setFixedHeight(height);
    m_frozen->horizontalHeader()->setFixedHeight(height);
    for (int c = 0; c < frozenCount(); ++c)
        m_frozen->setColumnWidth(c, m_grid->columnWidth(c));
    updateFrozenGeometry();
}

// Expanding a collapsed group changes the grid's rows, so callers get the row after that change;
// -1 when out of range or still not shown.
int WasteTableView::gridRowOf(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    QModelIndex p = m_groups->mapFromSource(m_model->index(row, 0));
    if (!p.isValid()) {
        // Hidden in a collapsed group: the group opens.
        m_groups->expandGroupOf(row);
        p = m_groups->mapFromSource(m_model->index(row, 0));
    }
    return p.isValid() ? p.row() : -1;
}

// Group rows map to -1.
int WasteTableView::tableRowOf(int gridRow) const
{
    const QModelIndex s = m_groups->mapToSource(m_groups->index(gridRow, 0));
    return s.isValid() ? s.row() : -1;
}

void WasteTableView::applyOptions()
{
    applyLayout();
    setGrouping(m_options.grouping);
}

// The overlay hides every column past the fixed ones and any the grid hides, and copies the fixed
// columns' widths.
void WasteTableView::applyLayout()
{
    const int fixed = frozenCount();
    m_footer->setVisible(m_options.footerRows > 0);
    m_footer->setFrozenCount(fixed);
    refreshTotals();
    if (fixed == 0) {
        m_frozen->hide();
        return;
    }
    for (int c = 0; c < m_model->columnCount(); ++c) {
        m_frozen->setColumnHidden(c, c >= fixed || m_grid->isColumnHidden(c));
        if (c < fixed)
            m_frozen->setColumnWidth(c, m_grid->columnWidth(c));
    }
    m_frozen->show();
    updateFrozenGeometry();
}

void WasteTableView::setGrouping(bool on)
{
    // An explicit choice clears the mark that grouping was switched off only because the table
    // emptied.
    m_offForEmpty = false;
    m_groups->setGroupingEnabled(on);
}

bool WasteTableView::isGrouping() const
{
    return m_groups->isGroupingEnabled();
}

void WasteTableView::tableOpened()
{
    applyLayout();
    // After each reset, grouping is on for a non-empty table and off for an empty one, whatever
    // the grouping option says.
    setGrouping(m_model->rowCount() > 0);
}

// When the table empties, grouping is switched off and marked so; when rows return, it comes back
// only if the view was built with regroupWhenFilled.
void WasteTableView::currentRowMoved()
{
    if (m_model->rowCount() == 0) {
        if (isGrouping()) {
            m_groups->setGroupingEnabled(false);
            m_offForEmpty = true;
        }
    } else if (m_offForEmpty) {
        m_offForEmpty = false;
        if (m_regroupWhenFilled)
            m_groups->setGroupingEnabled(true);
    }
}

// Each group row spans all columns in both views; the spans are rebuilt from scratch because group
// row numbers shift on every change.
void WasteTableView::updateSpans()
{
    for (QTableView *view : {m_grid, m_frozen}) {
        view->clearSpans();
        for (int r = 0; r < m_groups->rowCount(); ++r) {
            if (m_groups->isGroupRow(r))
                view->setSpan(r, 0, 1, m_groups->columnCount());
        }
    }
}

void WasteTableView::setTraceLog(AppLog *log)
{
    m_model->setTraceLog(log);
}

WasteCellDelegate *WasteTableView::makeCellDelegate(QTableView *view)
{
    auto *delegate = new WasteCellDelegate(m_grid, view);
    delegate->setTextCheck([](const QModelIndex &index, const QString &text) -> QString {
        const int c = index.column();
        // Only the amount columns, after the class up to the last fixed graph, have typed text
        // checked; other columns get an empty result.
        const bool amount = c > int(WasteColumn::DangerClass) && c <= int(WasteColumn::OnEndPeriod);
        return amount ? amountRefusal(text) : QString();
    });
    connect(delegate, &WasteCellDelegate::inputRefused, this, &WasteTableView::inputRefused);
    return delegate;
}

void WasteTableView::refreshTotals()
{
    // The sums come from the model's running totals, not from a pass over the rows.
    if (!m_model->isOpen() || m_options.footerRows <= 0)
        return;
    const auto mark = m_model->trace().scope("footer totals");
    m_footer->setTotals(m_model->totals());
}

int WasteTableView::frozenCount() const
{
    // The option counts leading columns the table hides, which are subtracted: option 3 with 1
    // hidden leading column fixes 2, clamped to 0..columnCount.
    return std::clamp(m_options.frozenColumns - m_hiddenLeading, 0, m_model->columnCount());
}

void WasteTableView::updateFrozenGeometry()
{
    const int width = frozenWidth(m_grid, frozenCount());
    // Starts right of the row-number header inside the frame and covers the header plus the
    // viewport, exactly the fixed columns' width across.
    m_frozen->setGeometry(m_grid->verticalHeader()->width() + m_grid->frameWidth(), m_grid->frameWidth(), width,
                          m_grid->viewport()->height() + m_grid->horizontalHeader()->height());
}

bool WasteTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_frozen->isVisible())
        updateFrozenGeometry();
    // Key presses reach the grid itself only while no cell editor is open.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (keyStartsOrDeletesRow(*key))
            return true;
        if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
            reloadTable();
            return true;
        }
        // Enter on Name, FKKO or a group row chooses a waste or toggles the group instead of
        // editing; consuming the key keeps the editor closed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (isWasteTypeColumn(m_grid->currentIndex().column())
                || m_groups->isGroupRow(m_grid->currentIndex().row()))) {
            chooseWasteFor(m_grid->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WasteTableView::reloadTable()
{
    m_model->reload();
    // Totals are refreshed after the reread, whatever signals it sends.
    refreshTotals();
}

// Ctrl+Delete asks and deletes, Insert starts a row before the current one (at the end with no
// cursor), and Down on the last grid row appends one unless that row is already pending. The
// keypad flag is ignored, so keypad keys count as plain. Returns true for a consumed key.
bool WasteTableView::keyStartsOrDeletesRow(const QKeyEvent &key)
{
    if (!m_model->isOpen())
        return false;
    const int gridRow = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::ControlModifier) {
        deleteCurrentRow();
        return true;
    }
    if (key.key() == Qt::Key_Insert && plain) {
        // A new row before the current one.
        const int row = tableRowOf(gridRow);
        m_model->startNewRow(row >= 0 ? row : m_model->rowCount());
        return true;
    }
    if (key.key() == Qt::Key_Down && plain && gridRow == m_groups->rowCount() - 1) {
        // Moving past the last row appends a new one; a new row stays the last.
        const int row = tableRowOf(gridRow);
        if (gridRow >= 0 && row < 0)
            return false; // a collapsed group at the end
        if (row < 0 || row != m_model->pendingRow())
            m_model->startNewRow(m_model->rowCount());
        return true;
    }
    return false;
}

void WasteTableView::syncCurrentRow(int row)
{
    const QModelIndex current = m_grid->currentIndex();
    // Stops when the grid already shows the row, which also ends the echo with the grid's own
    // currentRowChanged handler.
    if (row < 0 || (current.isValid() && tableRowOf(current.row()) == row))
        return;
    const int gridRow = gridRowOf(row);
    if (gridRow < 0)
        return;
    // The cursor keeps its column, or takes Name when there is none.
    const int column = current.isValid() ? current.column() : int(WasteColumn::Name);
    m_grid->setCurrentIndex(m_groups->index(gridRow, column));
}

void WasteTableView::addWaste()
{
    // Works only with a year chosen; the catalogue gets the model as its target.
    if (!requireYear(m_ctx, this))
        return;
    TFormFKKO::choose(m_dm, *m_model, false, window());
}

void WasteTableView::deleteCurrentRow()
{
    if (!requireYear(m_ctx, this))
        return;
    if (m_model->rowCount() == 0 || m_model->currentRow() < 0)
        return;
    // Confirmation comes before the row leaves the table and the database; removeWasteRow may
    // throw DbError.
    if (!confirm(QStringLiteral("Удалить вещество?"), this))
        return;
    m_model->removeWasteRow(m_model->currentRow());
}

void WasteTableView::chooseWasteFor(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (m_groups->isGroupRow(index.row())) {
        m_groups->toggleGroup(index.row());
        return;
    }
    if (!isWasteTypeColumn(index.column()))
        return;
    // The row is made current first, since replaceWaste changes the current row.
    m_model->setCurrentRow(tableRowOf(index.row()));
    TFormFKKO::choose(m_dm, *m_model, true, window());
}

} // namespace norva
