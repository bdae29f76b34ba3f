/*
 * Keeps the list's highlight in step with a key held apart from the selection. setKey, a reset of
 * the model and a removal of rows all come back to syncToKey, which highlights the key's row. A
 * move by the user goes the other way: userMoved sets the model's current row, takes its key and
 * emits keyChosen.
 */
#include "orgs/yearslistview.h"

#include "store/keyedlist.h"

namespace norva {

YearsListView::YearsListView(QWidget *parent) : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void YearsListView::setYears(KeyedListModel *years)
{
    m_years = years;
    setModel(years);
    // Reopening or shrinking the list can drop or shift the selection, so the key's row is
    // highlighted again after either.
    connect(years, &QAbstractItemModel::modelReset, this, &YearsListView::syncToKey);
    connect(years, &QAbstractItemModel::rowsRemoved, this, &YearsListView::syncToKey);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { userMoved(current); });
    syncToKey();
}

void YearsListView::userMoved(const QModelIndex &current)
{
    if (m_syncing || !m_years || !current.isValid())
        return;
    m_years->setCurrentRow(current.row());
    m_key = m_years->currentKey();
    emit keyChosen();
}

void YearsListView::setKey(const QVariant &id)
{
    m_key = id;
    if (m_years && m_years->isOpen())
        m_years->locate(id);
    syncToKey();
}

void YearsListView::syncToKey()
{
    if (!m_years || !selectionModel())
        return;
    // setCurrentIndex below fires currentChanged; the flag makes userMoved ignore it, so a
    // highlight made here neither moves the model's cursor nor emits keyChosen.
    m_syncing = true;
    const int row = m_years->rowOfKey(m_key);
    // A key with no row, an empty one included, leaves nothing selected.
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex idx = m_years->index(row);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        scrollTo(idx);
    }
    m_syncing = false;
}

QString YearsListView::highlightedText() const
{
    if (!m_years)
        return QString();
    const int row = m_years->rowOfKey(m_key);
    return row < 0 ? QString() : m_years->index(row).data().toString();
}

} // namespace norva
