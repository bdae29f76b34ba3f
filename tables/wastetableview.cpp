#include "tables/wastetableview.h"

#include "app/core/contextchecks.h"
#include "app/core/messages.h"
#include "store/tdm.h"
#include "tables/dangerclassdelegate.h"
#include "tables/tformfkko.h"
#include "tables/wastefooter.h"
#include "tables/wastetablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace norva {

namespace {

constexpr int kAmountWidth = 120;
constexpr int kHeaderHeight = 150;

void setupGrid(QTableView *view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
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

bool isWasteTypeColumn(int column)
{
    return column == int(WasteColumn::Name) || column == int(WasteColumn::Fkko);
}

} // namespace

WasteTableView::WasteTableView(TDM &dm, const WorkContext &ctx, const GridOptions &options, WasteTableModel *model,
                               const QString &gridName, int hiddenLeadingColumns, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_ctx(ctx), m_options(options), m_model(model),
      m_hiddenLeading(hiddenLeadingColumns)
{
    m_model->setParent(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(gridName);
    m_grid->setModel(m_model);
    setupGrid(m_grid);
    m_grid->setColumnWidth(int(WasteColumn::Name), 300);
    m_grid->setColumnWidth(int(WasteColumn::Fkko), 120);
    m_grid->setColumnWidth(int(WasteColumn::DangerClass), 130);
    m_grid->setItemDelegateForColumn(int(WasteColumn::DangerClass), new DangerClassDelegate(m_grid));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    m_footer = new WasteFooter(m_grid, m_model->kind(), this);
    layout->addWidget(m_footer);

    // Fixed leading columns: a second view over the same model and selection,
    // laid over the grid's left edge.
    m_frozen = new QTableView(m_grid);
    m_frozen->setObjectName(gridName + QStringLiteral("Fixed"));
    m_frozen->setModel(m_model);
    m_frozen->setSelectionModel(m_grid->selectionModel());
    m_frozen->setItemDelegateForColumn(int(WasteColumn::DangerClass), new DangerClassDelegate(m_frozen));
    setupGrid(m_frozen);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_grid->viewport()->stackUnder(m_frozen);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_grid->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section < frozenCount()) {
            m_frozen->setColumnWidth(section, size);
            updateFrozenGeometry();
        }
    });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { m_frozen->setRowHeight(section, size); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &WasteTableView::applyOptions);
    // Totals follow every stored change: a save, a deletion, a reload.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &WasteTableView::refreshTotals);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &WasteTableView::refreshTotals);
    connect(m_grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &WasteTableView::updateFrozenGeometry);
    connect(m_frozen, &QTableView::doubleClicked, this, &WasteTableView::chooseWasteFor);

    connect(m_grid, &QTableView::doubleClicked, this, &WasteTableView::chooseWasteFor);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_model->setCurrentRow(current.isValid() ? current.row() : -1); });
    connect(m_model, &WasteTableModel::currentRowChanged, this, &WasteTableView::syncCurrentRow);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    applyOptions();
}

void WasteTableView::applyOptions()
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

void WasteTableView::refreshTotals()
{
    // The annual reload pass refreshes once, when it has finished.
    if (!m_model->isOpen() || m_dm.loading || m_options.footerRows <= 0)
        return;
    m_footer->setTotals(m_model->totals());
}

int WasteTableView::frozenCount() const
{
    return std::clamp(m_options.frozenColumns - m_hiddenLeading, 0, m_model->columnCount());
}

void WasteTableView::updateFrozenGeometry()
{
    int width = 0;
    for (int c = 0; c < frozenCount(); ++c)
        width += m_grid->columnWidth(c);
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
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && isWasteTypeColumn(m_grid->currentIndex().column())) {
            chooseWasteFor(m_grid->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WasteTableView::syncCurrentRow(int row)
{
    const QModelIndex current = m_grid->currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const int column = current.isValid() ? current.column() : int(WasteColumn::Name);
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void WasteTableView::addGarbage()
{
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
    if (!confirm(QStringLiteral("Удалить вещество?"), this))
        return;
    m_model->removeWasteRow(m_model->currentRow());
}

void WasteTableView::chooseWasteFor(const QModelIndex &index)
{
    if (!index.isValid() || !isWasteTypeColumn(index.column()))
        return;
    m_model->setCurrentRow(index.row());
    TFormFKKO::choose(m_dm, *m_model, true, window());
}

} // namespace norva
