#include "tables/quarterlytable.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "tables/disposalobjectsdialog.h"
#include "tables/objectpickdelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace norva {

namespace {
// The grid options count "_ID_2TPQ", "QUARTER", "ObjectNV", "ID_ORG" and
// "ID_YEAR", hidden key columns that this grid does not show in front of NAME.
constexpr int kHiddenLeadingColumns = 5;
} // namespace

QuarterlyTable::QuarterlyTable(TDM &dm, WorkContext &ctx, const GridOptions &options, QWidget *parent)
    : WasteTableView(dm, ctx, options, new QuarterlyTableModel(dm), QStringLiteral("DBGridEh2TPQuarters"),
                     kHiddenLeadingColumns, false, parent),
      m_context(ctx)
{
    for (int c : {int(QuarterlyTableModel::QuarterColumn), int(QuarterlyTableModel::IdObjectNVColumn)})
        grid()->setColumnHidden(c, true);
    // The row's disposal object, picked from the quarter's objects, next to the class.
    const int object = QuarterlyTableModel::ObjectNVColumn;
    grid()->horizontalHeader()->moveSection(grid()->horizontalHeader()->visualIndex(object),
                                            int(WasteColumn::DangerClass) + 1);
    grid()->setColumnWidth(object, 240);
    grid()->setItemDelegateForColumn(
        object, new ObjectPickDelegate([this] { return model().objectChoices(); },
                                       QuarterlyTableModel::IdObjectNVColumn, grid()));
    fitHeadings();
    // A click on an editable cell opens its editor with the value selected,
    // so that typing replaces it.
    connect(grid(), &QTableView::clicked, this, &QuarterlyTable::editOnClick);
}

void QuarterlyTable::editOnClick(const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return;
    grid()->edit(index);
    for (QLineEdit *editor : grid()->viewport()->findChildren<QLineEdit *>()) {
        if (editor->isVisible())
            editor->selectAll();
    }
}

void QuarterlyTable::editDisposalObjects()
{
    if (!requireYear(m_context, this))
        return;
    {
        DisposalObjectsDialog dialog(m_dm, m_context.yearId, m_context.quarter, window());
        dialog.exec();
    }
    if (model().isOpen() && model().yearId() == m_context.yearId && model().quarter() == m_context.quarter)
        model().reload();
    else
        loadTable2TPQ();
}

void QuarterlyTable::loadTable2TPQ()
{
    model().open(m_context.orgId, m_context.yearId, m_context.quarter);
}

void QuarterlyTable::closeTables()
{
    model().close();
}

void QuarterlyTable::chooseQuarter(int quarter)
{
    if (!requireYear(m_context, this))
        return;
    if (quarter == m_context.quarter)
        return;
    // An open cell editor hands its text over before the quarter goes.
    // (the delegate commits an editor when it loses the focus).
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused != grid() && grid()->isAncestorOf(focused))
        focused->clearFocus();
    m_context.quarter = quarter;
    loadTable2TPQ();
}

void QuarterlyTable::clearTable()
{
    if (!requireYear(m_context, this))
        return;
    if (!confirm(QStringLiteral("Очистить таблицу за текущий квартал?"), this))
        return;
    if (!model().isOpen() || model().yearId() != m_context.yearId || model().quarter() != m_context.quarter)
        loadTable2TPQ();
    model().clearQuarter();
}

} // namespace norva
