/*
 * Keeps a whole result set as QSqlRecords in m_rows, plus the index of one current row. open()
 * runs the query and reads every row before beginResetModel(), and only then swaps in the rows,
 * the statement and its parameters. reopen() reruns the stored statement and moves to a key.
 * data() returns the display field for the display and tooltip roles and the key field for
 * KeyRole.
 */
#include "store/keyedlist.h"

#include <QSqlQuery>

namespace norva {

KeyedListModel::KeyedListModel(Database &db, const QString &keyField, const QString &displayField,
                               QObject *parent)
    : QAbstractListModel(parent), m_db(db), m_keyField(keyField), m_displayField(displayField)
{
}

void KeyedListModel::open(const QString &sql, const QVariantList &params)
{
    QVector<QSqlRecord> rows;
    {
        QSqlQuery q = m_db.exec(sql, params);
        while (q.next())
            rows.append(q.record());
    }
    beginResetModel();
    m_sql = sql;
    m_params = params;
    m_rows = rows;
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    // reopened is emitted before currentChanged, so a listener to the cursor sees the new rows.
    emit reopened();
    emit currentChanged(m_current);
}

void KeyedListModel::reopen(const QVariant &key)
{
    open(m_sql, m_params);
    locate(key);
}

void KeyedListModel::close()
{
    // Closing an already closed model emits nothing.
    if (!m_open)
        return;
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    endResetModel();
    emit currentChanged(-1);
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QSqlRecord &r = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return textOf(r.value(m_displayField));
    if (role == KeyRole)
        return r.value(m_keyField);
    return {};
}

// Clamps the row: a value out of range goes to row 0, or to -1 when there are no rows, and -1 on a
// non-empty list also becomes 0. So setCurrentRow(7) on three rows selects row 0. currentChanged
// is emitted even when the row does not change.
void KeyedListModel::setCurrentRow(int row)
{
    if (row < -1 || row >= m_rows.size())
        row = m_rows.isEmpty() ? -1 : 0;
    if (row == -1 && !m_rows.isEmpty())
        row = 0;
    m_current = row;
    emit currentChanged(m_current);
}

// A linear search that compares keys as 64-bit integers, so a key held as text "12" matches 12. A
// null or invalid key matches no row.
int KeyedListModel::rowOfKey(const QVariant &key) const
{
    if (key.isNull() || !key.isValid())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).value(m_keyField).toLongLong() == key.toLongLong())
            return i;
    }
    return -1;
}

int KeyedListModel::locate(const QVariant &key)
{
    const int row = rowOfKey(key);
    // A key that is not found puts the cursor on row 0, or on -1 for an empty list.
    setCurrentRow(row >= 0 ? row : (m_rows.isEmpty() ? -1 : 0));
    return m_current;
}

QVariant KeyedListModel::currentKey() const
{
    return hasCurrent() ? m_rows.at(m_current).value(m_keyField) : QVariant();
}

QSqlRecord KeyedListModel::currentRecord() const
{
    return hasCurrent() ? m_rows.at(m_current) : QSqlRecord();
}

QVariant KeyedListModel::value(const QString &field) const
{
    return hasCurrent() ? m_rows.at(m_current).value(field) : QVariant();
}

QVariant KeyedListModel::keyAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(m_keyField) : QVariant();
}

} // namespace norva
