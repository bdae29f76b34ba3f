#pragma once

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>
#include <QSet>
#include <QVector>

#include <functional>

namespace norva {

/// Lists the rows of a flat table under group rows, one group per distinct
/// value of a group column. Groups are ordered by that value (numbers as
/// numbers, texts without regard to case, an empty value first) and keep the
/// table's order inside; they start expanded. With grouping off the proxy
/// passes the table through unchanged.
///
/// A group row spans the whole width in the grid, shows its label in column 0
/// and cannot be edited; the vertical header numbers the data rows in the
/// order shown and marks a group row with "−" (expanded) or "+" (collapsed).
class GroupRowsProxy : public QAbstractProxyModel
{
    Q_OBJECT
public:
    /// Label of a group from its displayed value and its number of rows.
    using LabelFn = std::function<QString(const QString &value, int count)>;

    GroupRowsProxy(int groupColumn, LabelFn label, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    /// A row kept out of the groups while it is being filled in (a new row
    /// not saved yet): it is listed before the row that follows it in the
    /// table, or last. \a row returns its source row, -1 for none.
    void setLooseRow(std::function<int()> row) { m_looseRowOf = std::move(row); }

    bool isGroupingEnabled() const { return m_enabled; }
    void setGroupingEnabled(bool on);

    bool isGroupRow(int row) const;
    /// Number of group rows shown.
    int groupCount() const { return int(m_groups.size()); }
    /// Collapses or expands the group of group row \a row.
    void toggleGroup(int row);
    bool isExpanded(int row) const;
    /// Expands the group that holds source row \a sourceRow.
    void expandGroupOf(int sourceRow);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    /// The rows were regrouped; group rows may have moved.
    void groupsChanged();

private:
    struct Line
    {
        int group = -1;     ///< index into m_groups for a group row, else -1
        int sourceRow = -1; ///< for a data row
    };
    struct Group
    {
        QString value;
        int count = 0;
        bool expanded = true;
    };

    QString groupValue(int sourceRow) const;
    void rebuild();
    void beginRegroup();
    void endRegroup();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    int m_column;
    LabelFn m_label;
    bool m_enabled = false;
    QVector<Line> m_lines;
    QVector<Group> m_groups;
    QVector<int> m_proxyOfSource;    ///< -1 for a row hidden in a collapsed group
    QVector<int> m_numberOfLine;     ///< running number of a data row, 0 for a group row
    QSet<QString> m_collapsed;       ///< values of the collapsed groups
    QVector<QString> m_valueOfSource; ///< group values at the last regrouping

    // Persistent indexes across a regrouping: the source row (kept up to date
    // by the source) or the group value of a group row.
    QModelIndexList m_savedProxy;
    QList<QPersistentModelIndex> m_savedSource;
    QStringList m_savedGroup;
    int m_regroupDepth = 0;
    std::function<int()> m_looseRowOf;
    int m_loose = -1; ///< the loose source row at the last regrouping
};

} // namespace norva
