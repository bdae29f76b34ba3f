#pragma once

#include "store/database.h"

#include <QAbstractListModel>
#include <QSqlRecord>
#include <QVector>

namespace norva {

/// A fully fetched result set with a current row (the cursor), shown by list
/// controls keyed by a record id. Views move the cursor with setCurrentRow()
/// or locate(); the model announces every movement with currentChanged().
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    KeyedListModel(Database &db, const QString &keyField, const QString &displayField,
                   QObject *parent = nullptr);

    /// Runs \a sql with \a params and fetches every row; the cursor goes to row 0.
    void open(const QString &sql, const QVariantList &params = {});
    /// Runs the last statement again and places the cursor on \a key (row 0 when absent).
    void reopen(const QVariant &key = QVariant());
    void close();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static constexpr int KeyRole = Qt::UserRole + 1;

    int currentRow() const { return m_current; }
    /// Moves the cursor; -1 is allowed only for an empty or closed list.
    void setCurrentRow(int row);
    /// Moves the cursor to the row whose key equals \a key, else to row 0. Returns the row.
    int locate(const QVariant &key);
    int rowOfKey(const QVariant &key) const;
    bool hasCurrent() const { return m_current >= 0 && m_current < m_rows.size(); }
    QVariant currentKey() const;
    QSqlRecord currentRecord() const;
    QSqlRecord record(int row) const { return m_rows.value(row); }
    /// Value of \a field in the current row (invalid without a row).
    QVariant value(const QString &field) const;
    QVariant keyAt(int row) const;

signals:
    void currentChanged(int row);
    void reopened();

private:
    Database &m_db;
    QString m_keyField;
    QString m_displayField;
    QString m_sql;
    QVariantList m_params;
    QVector<QSqlRecord> m_rows;
    int m_current = -1;
    bool m_open = false;
};

} // namespace norva
