/*
 * Flat proxy that puts a group line before each run of source rows that share the display text of
 * m_column. A collapsed group shows only its line. rebuild derives everything from the source: the
 * lines, the reverse map m_proxyOfSource, and the vertical-header numbers. Collapse state is kept
 * by group value in m_collapsed, so it survives regrouping. Every structural change runs
 * beginRegroup and endRegroup, which save persistent indexes as source indexes or group values,
 * rebuild, and map them back. One loose row, chosen by m_looseRowOf, is kept out of every group.
 */
#include "tables/grouprowsproxy.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMap>

#include <algorithm>

namespace norva {

namespace {

// Background of group lines.
const QColor kGroupBackground(221, 231, 244);

/// Order of groups: empty first, numbers by value, other texts without regard to case.
bool groupLess(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    bool okA = false;
    bool okB = false;
    const double na = a.toDouble(&okA);
    const double nb = b.toDouble(&okB);
    if (okA && okB)
        return na < nb;
    if (okA != okB)
        return okA;
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // Case-insensitive first, then an exact comparison breaks ties, so "A" and "a" still get a
    // fixed order.
    return c != 0 ? c < 0 : a < b;
}

} // namespace

GroupRowsProxy::GroupRowsProxy(int groupColumn, LabelFn label, QObject *parent)
    : QAbstractProxyModel(parent), m_column(groupColumn), m_label(std::move(label))
{
}

void GroupRowsProxy::setSourceModel(QAbstractItemModel *source)
{
    // One reset covers dropping the old source and taking the new one.
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // The source's reset becomes a proxy reset. Collapse state is cleared there, so every
        // group opens again.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            m_collapsed.clear();
            rebuild();
            endResetModel();
            emit groupsChanged();
        });
        // Row inserts, removals and layout changes of the source become proxy layout changes,
        // because a source row may move between groups or add or remove group lines.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &GroupRowsProxy::beginRegroup);
        connect(source, &QAbstractItemModel::rowsInserted, this, &GroupRowsProxy::endRegroup);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GroupRowsProxy::beginRegroup);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &GroupRowsProxy::endRegroup);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &GroupRowsProxy::beginRegroup);
        connect(source, &QAbstractItemModel::layoutChanged, this, &GroupRowsProxy::endRegroup);
        connect(source, &QAbstractItemModel::dataChanged, this, &GroupRowsProxy::sourceDataChanged);
        // Horizontal headers come from the source. The vertical header is the proxy's own.
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    rebuild();
    endResetModel();
    emit groupsChanged();
}

void GroupRowsProxy::setGroupingEnabled(bool on)
{
    // Setting the same state does nothing.
    if (on == m_enabled)
        return;
    beginRegroup();
    m_enabled = on;
    endRegroup();
}

bool GroupRowsProxy::isGroupRow(int row) const
{
    return row >= 0 && row < m_lines.size() && m_lines.at(row).group >= 0;
}

bool GroupRowsProxy::isExpanded(int row) const
{
    return isGroupRow(row) && m_groups.at(m_lines.at(row).group).expanded;
}

void GroupRowsProxy::toggleGroup(int row)
{
    if (!isGroupRow(row))
        return;
    // Copied because rebuild clears m_groups.
    const QString value = m_groups.at(m_lines.at(row).group).value;
    beginRegroup();
    if (m_collapsed.contains(value))
        m_collapsed.remove(value);
    else
        m_collapsed.insert(value);
    endRegroup();
}

void GroupRowsProxy::expandGroupOf(int sourceRow)
{
    // Does nothing when grouping is off, since m_valueOfSource is then empty, or when the row's
    // group is not collapsed.
    if (!m_enabled || sourceRow < 0 || sourceRow >= m_valueOfSource.size()
        || !m_collapsed.contains(m_valueOfSource.at(sourceRow)))
        return;
    beginRegroup();
    m_collapsed.remove(m_valueOfSource.at(sourceRow));
    endRegroup();
}

QString GroupRowsProxy::groupValue(int sourceRow) const
{
    return sourceModel()->index(sourceRow, m_column).data(Qt::DisplayRole).toString();
}

void GroupRowsProxy::rebuild()
{
    m_lines.clear();
    m_groups.clear();
    m_numberOfLine.clear();
    m_valueOfSource.clear();
    const int n = sourceModel() ? sourceModel()->rowCount() : 0;
    // -1 marks a source row that has no line, being inside a collapsed group.
    m_proxyOfSource.fill(-1, n);
    // Ungrouped: the proxy maps each row to itself and numbers rows 1..n.
    if (!m_enabled) {
        m_lines.reserve(n);
        for (int r = 0; r < n; ++r) {
            m_proxyOfSource[r] = r;
            m_lines.append({-1, r});
            m_numberOfLine.append(r + 1);
        }
        return;
    }

    m_valueOfSource.reserve(n);
    m_loose = m_looseRowOf ? m_looseRowOf() : -1;
    // A loose row past the source's end is treated as none.
    if (m_loose >= n)
        m_loose = -1;
    QVector<QString> values;
    QMap<QString, QVector<int>> rowsByValue;
    for (int r = 0; r < n; ++r) {
        const QString v = groupValue(r);
        m_valueOfSource.append(v);
        // The loose row keeps its value in m_valueOfSource but joins no group.
        if (r == m_loose)
            continue;
        auto it = rowsByValue.find(v);
        if (it == rowsByValue.end()) {
            values.append(v);
            // Values are gathered in order of first appearance; the stable sort then orders them.
            it = rowsByValue.insert(v, {});
        }
        it->append(r);
    }
    std::stable_sort(values.begin(), values.end(), groupLess);
    // Collapse states of values that no longer occur are forgotten.
    m_collapsed.intersect(QSet<QString>(values.cbegin(), values.cend()));

    const auto addLoose = [this] {
        m_proxyOfSource[m_loose] = int(m_lines.size());
        m_lines.append({-1, m_loose});
        m_numberOfLine.append(0);
    };
    for (const QString &v : values) {
        const QVector<int> &rows = rowsByValue.value(v);
        Group g{v, int(rows.size()), !m_collapsed.contains(v)};
        m_groups.append(g);
        m_lines.append({int(m_groups.size()) - 1, -1});
        m_numberOfLine.append(0);
        if (!g.expanded)
            continue;
        for (int r : rows) {
            // The loose line goes just before source row m_loose + 1 when that row is shown. With
            // m_loose = 4, it lands right above row 5's line.
            if (m_loose >= 0 && r == m_loose + 1)
                addLoose();
            m_proxyOfSource[r] = int(m_lines.size());
            m_lines.append({-1, r});
            m_numberOfLine.append(0);
        }
    }
    // Not placed yet, because row m_loose + 1 is missing or hidden: the loose line goes last.
    if (m_loose >= 0 && m_proxyOfSource.at(m_loose) < 0)
        addLoose();
    // Only non-group lines are numbered. Lines [G, r0, r1, G, r2] get 0, 1, 2, 0, 3.
    int number = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).group < 0)
            m_numberOfLine[i] = ++number;
    }
}

void GroupRowsProxy::beginRegroup()
{
    // The depth counter lets begin/end pairs nest. Only the outermost pair saves, rebuilds and
    // signals.
    if (m_regroupDepth++ > 0)
        return;
    emit layoutAboutToBeChanged();
    // Group lines have no source index, so they are saved by their group value instead.
    m_savedProxy = persistentIndexList();
    m_savedSource.clear();
    m_savedGroup.clear();
    for (const QModelIndex &p : std::as_const(m_savedProxy)) {
        if (isGroupRow(p.row())) {
            m_savedSource.append(QPersistentModelIndex());
            m_savedGroup.append(m_groups.at(m_lines.at(p.row()).group).value);
        } else {
            m_savedSource.append(QPersistentModelIndex(mapToSource(p)));
            m_savedGroup.append(QString());
        }
    }
}

void GroupRowsProxy::endRegroup()
{
    // An end without a begin is ignored.
    if (m_regroupDepth == 0 || --m_regroupDepth > 0)
        return;
    rebuild();
    QModelIndexList now;
    now.reserve(m_savedProxy.size());
    for (int i = 0; i < m_savedProxy.size(); ++i) {
        const int column = m_savedProxy.at(i).column();
        if (m_savedSource.at(i).isValid()) {
            const QModelIndex s = m_savedSource.at(i);
            // The persistent source index follows the source's own moves. mapFromSource gives an
            // invalid index when the row is now hidden.
            now.append(mapFromSource(s.siblingAtColumn(column)));
            continue;
        }
        QModelIndex found;
        // A group line is found again by value. With grouping off, or the group gone, its index
        // becomes invalid.
        if (m_enabled) {
            for (int row = 0; row < m_lines.size(); ++row) {
                if (isGroupRow(row) && m_groups.at(m_lines.at(row).group).value == m_savedGroup.at(i)) {
                    found = index(row, column);
                    break;
                }
            }
        }
        now.append(found);
    }
    changePersistentIndexList(m_savedProxy, now);
    m_savedProxy.clear();
    m_savedSource.clear();
    m_savedGroup.clear();
    emit layoutChanged();
    emit groupsChanged();
}

void GroupRowsProxy::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                       const QList<int> &roles)
{
    // m_looseRowOf is asked again on every data change.
    if (m_enabled && (m_looseRowOf ? m_looseRowOf() : -1) != m_loose) {
        // The loose row was saved: it joins its group.
        beginRegroup();
        endRegroup();
        return;
    }
    // Only a change that covers the group column can move rows between groups.
    if (m_enabled && topLeft.column() <= m_column && m_column <= bottomRight.column()) {
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            // Compared with the value cached by the last rebuild.
            if (r >= m_valueOfSource.size() || groupValue(r) != m_valueOfSource.at(r)) {
                // A row changed its group: the groups are laid out again.
                beginRegroup();
                endRegroup();
                return;
            }
        }
    }
    int first = -1;
    int last = -1;
    // Hidden rows are skipped. Shown rows may be separated by group lines, so the emitted span
    // runs from the lowest to the highest proxy line.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const int p = r < m_proxyOfSource.size() ? m_proxyOfSource.at(r) : -1;
        if (p < 0)
            continue;
        first = first < 0 ? p : std::min(first, p);
        last = std::max(last, p);
    }
    if (first >= 0)
        emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
}

QModelIndex GroupRowsProxy::index(int row, int column, const QModelIndex &parent) const
{
    // Flat and bounds-checked: only top-level indexes inside the lines and columns exist.
    if (parent.isValid() || row < 0 || row >= m_lines.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GroupRowsProxy::parent(const QModelIndex &) const
{
    return {};
}

int GroupRowsProxy::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int GroupRowsProxy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex GroupRowsProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= m_lines.size())
        return {};
    const Line &line = m_lines.at(proxyIndex.row());
    // Group lines have no source index.
    return line.group >= 0 ? QModelIndex() : sourceModel()->index(line.sourceRow, proxyIndex.column());
}

QModelIndex GroupRowsProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= m_proxyOfSource.size())
        return {};
    const int p = m_proxyOfSource.at(sourceIndex.row());
    return p < 0 ? QModelIndex() : index(p, sourceIndex.column());
}

QVariant GroupRowsProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Source lines are answered by the source through mapToSource.
    if (!isGroupRow(index.row()))
        return QAbstractProxyModel::data(index, role);
    const Group &g = m_groups.at(m_lines.at(index.row()).group);
    switch (role) {
    case Qt::DisplayRole:
        // The label receives the value and the number of rows in the group, the loose row
        // excluded, collapsed or not.
        return index.column() == 0 ? QVariant(m_label(g.value, g.count)) : QVariant();
    case Qt::BackgroundRole:
        return QBrush(kGroupBackground);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool GroupRowsProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Group lines cannot be edited; other lines pass edits to the source.
    if (!index.isValid() || isGroupRow(index.row()))
        return false;
    return sourceModel()->setData(mapToSource(index), value, role);
}

Qt::ItemFlags GroupRowsProxy::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Selectable but never editable.
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QAbstractProxyModel::flags(index);
}

QVariant GroupRowsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal || !sourceModel())
        return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
    if (role != Qt::DisplayRole || section < 0 || section >= m_lines.size())
        return {};
    if (isGroupRow(section))
        return m_groups.at(m_lines.at(section).group).expanded ? QStringLiteral("−") : QStringLiteral("+");
    // Source lines show their running number from rebuild.
    return m_numberOfLine.at(section);
}

} // namespace norva
