#include "tables/annualtable.h"

#include "app/core/contextchecks.h"
#include "app/core/messages.h"
#include "store/tdm.h"
#include "tables/tformfkko.h"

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
// The grid options count the hidden key columns "_ID_2TP", "ID_ORG" and
// "ID_YEAR", which this grid does not show.
constexpr int kHiddenLeadingColumns = 3;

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

AnnualTable::AnnualTable(TDM &dm, const WorkContext &ctx, const GridOptions &options, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_ctx(ctx), m_options(options), m_model(dm)
{
    DBGridEh2TP = new QTableView(this);
    DBGridEh2TP->setObjectName(QStringLiteral("DBGridEh2TP"));
    DBGridEh2TP->setModel(&m_model);
    setupGrid(DBGridEh2TP);
    DBGridEh2TP->setColumnWidth(int(WasteColumn::Name), 300);
    DBGridEh2TP->setColumnWidth(int(WasteColumn::Fkko), 120);
    DBGridEh2TP->setColumnWidth(int(WasteColumn::DangerClass), 130);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh2TP);

    // Fixed leading columns: a second view over the same model and selection,
    // laid over the grid's left edge.
    m_frozen = new QTableView(DBGridEh2TP);
    m_frozen->setObjectName(QStringLiteral("DBGridEh2TPFixed"));
    m_frozen->setModel(&m_model);
    m_frozen->setSelectionModel(DBGridEh2TP->selectionModel());
    setupGrid(m_frozen);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    DBGridEh2TP->viewport()->stackUnder(m_frozen);
    connect(DBGridEh2TP->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, DBGridEh2TP->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(DBGridEh2TP->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < frozenCount()) {
                    m_frozen->setColumnWidth(section, size);
                    updateFrozenGeometry();
                }
            });
    connect(DBGridEh2TP->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { m_frozen->setRowHeight(section, size); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, &AnnualTable::applyOptions);
    connect(DBGridEh2TP->verticalHeader(), &QHeaderView::geometriesChanged, this, &AnnualTable::updateFrozenGeometry);
    connect(m_frozen, &QTableView::doubleClicked, this, &AnnualTable::DBGridEh2TPDblClick);

    connect(DBGridEh2TP, &QTableView::doubleClicked, this, &AnnualTable::DBGridEh2TPDblClick);
    connect(DBGridEh2TP->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_model.setCurrentRow(current.isValid() ? current.row() : -1); });
    connect(&m_model, &AnnualTableModel::currentRowChanged, this, &AnnualTable::syncCurrentRow);
    DBGridEh2TP->installEventFilter(this);
    DBGridEh2TP->viewport()->installEventFilter(this);

    applyOptions();
}

void AnnualTable::applyOptions()
{
    const int fixed = frozenCount();
    if (fixed == 0) {
        m_frozen->hide();
        return;
    }
    for (int c = 0; c < m_model.columnCount(); ++c) {
        m_frozen->setColumnHidden(c, c >= fixed);
        if (c < fixed)
            m_frozen->setColumnWidth(c, DBGridEh2TP->columnWidth(c));
    }
    m_frozen->show();
    updateFrozenGeometry();
}

int AnnualTable::frozenCount() const
{
    return std::clamp(m_options.frozenColumns - kHiddenLeadingColumns, 0, m_model.columnCount());
}

void AnnualTable::updateFrozenGeometry()
{
    int width = 0;
    for (int c = 0; c < frozenCount(); ++c)
        width += DBGridEh2TP->columnWidth(c);
    m_frozen->setGeometry(DBGridEh2TP->verticalHeader()->width() + DBGridEh2TP->frameWidth(),
                          DBGridEh2TP->frameWidth(), width,
                          DBGridEh2TP->viewport()->height() + DBGridEh2TP->horizontalHeader()->height());
}

bool AnnualTable::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_frozen->isVisible())
        updateFrozenGeometry();
    // Key presses reach the grid itself only while no cell editor is open.
    if (watched == DBGridEh2TP && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && isWasteTypeColumn(DBGridEh2TP->currentIndex().column())) {
            DBGridEh2TPDblClick(DBGridEh2TP->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnnualTable::syncCurrentRow(int row)
{
    const QModelIndex current = DBGridEh2TP->currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const int column = current.isValid() ? current.column() : int(WasteColumn::Name);
    DBGridEh2TP->setCurrentIndex(m_model.index(row, column));
}

void AnnualTable::loadTable2TP()
{
    m_model.open(m_ctx.orgId, m_ctx.yearId);
}

void AnnualTable::closeTables()
{
    m_model.close();
}

void AnnualTable::b_addGarbageClick()
{
    if (!requireYear(m_ctx, this))
        return;
    TFormFKKO::choose(m_dm, m_model, false, window());
}

void AnnualTable::b_delGarbageClick()
{
    if (!requireYear(m_ctx, this))
        return;
    if (m_model.rowCount() == 0 || m_model.currentRow() < 0)
        return;
    if (!confirm(QStringLiteral("Удалить вещество?"), this))
        return;
    m_model.removeWasteRow(m_model.currentRow());
}

void AnnualTable::sSB_clearTableClick()
{
    if (!requireYear(m_ctx, this))
        return;
    if (!confirm(QStringLiteral("Очистить таблицу за текущий отчетный период?"), this))
        return;
    if (!m_model.isOpen() || m_model.yearId() != m_ctx.yearId)
        loadTable2TP();
    m_model.clearYear();
}

void AnnualTable::DBGridEh2TPDblClick(const QModelIndex &index)
{
    if (!index.isValid() || !isWasteTypeColumn(index.column()))
        return;
    m_model.setCurrentRow(index.row());
    TFormFKKO::choose(m_dm, m_model, true, window());
}

} // namespace norva
