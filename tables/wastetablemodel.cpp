/*
 * Keeps the rows of one waste table in memory, each with a flag saying whether it is stored, and
 * serves them to Qt views. Every accepted edit is written through the repository before the model
 * takes it into its rows and running totals. setStoredRows fills rows and totals after a read, and
 * setData, addWaste and replaceWaste all end in saveRow. At most one row started by startNewRow
 * stays unsaved (m_pending), and each insertion or removal shifts m_current so it keeps naming the
 * same row. A database conflict rereads the table and rethrows.
 */
#include "tables/wastetablemodel.h"

#include "store/tdm.h"
#include "tables/core/fkkocode.h"

namespace norva {

namespace {

// Relies on OnEndPeriod being the last WasteColumn, so a derived table's extra column c is extra
// index c - kWasteColumnCount.
constexpr int kWasteColumnCount = int(WasteColumn::OnEndPeriod) + 1;

} // namespace

// Trace markers are written only for the quarterly kind; totals start empty for the grid's kind.
WasteTableModel::WasteTableModel(TDM &dm, WasteGrid kind, QObject *parent)
    : QAbstractTableModel(parent), m_store(dm), m_trace(&dm.log, kind == WasteGrid::Quarterly), m_totals(kind)
{
}

void WasteTableModel::setStoredRows(const QVector<WasteRow> &rows)
{
    m_rows.clear();
    m_rows.reserve(rows.size());
    // The totals are reset before adding, otherwise the sums of the previous read would be counted
    // twice.
    m_totals = WasteTotals(gridKind());
    for (const WasteRow &row : rows) {
        m_rows.append({row, true});
        m_totals.add(row);
    }
    m_open = true;
    // The first row becomes current on a non-empty read; -1 marks no current row.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_pending = -1;
}

// Leaves m_open, m_current and m_pending as they are; close() resets those itself around this
// call.
void WasteTableModel::dropRows()
{
    m_rows.clear();
    m_totals = WasteTotals(gridKind());
}

bool WasteTableModel::isRowIndex(const QModelIndex &index) const
{
    // Also requires the index to belong to this model, so a proxy's index passed by mistake yields
    // nothing rather than a wrong row.
    return index.isValid() && index.model() == this && index.row() < m_rows.size()
           && index.column() < columnCount();
}

void WasteTableModel::close()
{
    // The reset signals wrap the whole change, so attached views drop every row at once.
    beginResetModel();
    dropRows();
    m_open = false;
    m_current = -1;
    m_pending = -1;
    endResetModel();
    // Emitted after endResetModel, so listeners see the emptied model together with -1.
    emit currentRowChanged(m_current);
}

int WasteTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WasteTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kWasteColumnCount + extraColumnCount();
}

QVariant WasteTableModel::data(const QModelIndex &index, int role) const
{
    if (!isRowIndex(index))
        return {};
    const WasteRow &r = m_rows.at(index.row()).row;
    // Extra columns show the derived table's value on the plain background; every other role is
    // empty.
    if (index.column() >= kWasteColumnCount) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return extraData(r, index.column() - kWasteColumnCount);
        if (role == Qt::BackgroundRole)
            return plainBackground();
        return {};
    }
    const auto column = WasteColumn(index.column());

    // Precedence: an invalid cell outranks the derived colour, which outranks the waste-type and
    // class colours. An invalid value in a derived graph therefore shows the invalid colour.
    if (role == Qt::BackgroundRole) {
        if (isInvalidCell(r, column))
            return wastecolors::kInvalid;
        if (isDerivedColumn(column))
            return wastecolors::kDerived;
        if (column == WasteColumn::Name || column == WasteColumn::Fkko)
            return wastecolors::kWasteType;
        if (column == WasteColumn::DangerClass)
            return wastecolors::kClass;
        return plainBackground();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};

    switch (column) {
    case WasteColumn::Name:
        return r.name.value_or(QString());
    case WasteColumn::Fkko:
        // Read grouped as printed; kept and exported as the bare digits.
        return role == Qt::DisplayRole ? groupedFkkoCode(r.fkko.value_or(QString())) : r.fkko.value_or(QString());
    case WasteColumn::DangerClass:
        return r.dangerClass ? QVariant(*r.dangerClass) : QVariant();
    default: {
        // Every remaining column is an amount graph; an unset amount shows empty, a set one goes
        // through the table's amountText.
        const std::optional<double> &v = r.graph(graphOfColumn(column));
        return v ? amountText(*v) : QString();
    }
    }
}

QVariant WasteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    if (section >= kWasteColumnCount)
        return extraHeading(section - kWasteColumnCount);
    // A heading such as "A | B" becomes the two lines "A" and "B".
    QStringList levels = columnHeading(WasteColumn(section)).split(QLatin1Char('|'));
    for (QString &l : levels)
        l = l.trimmed();
    return levels.join(QLatin1Char('\n'));
}

Qt::ItemFlags WasteTableModel::flags(const QModelIndex &index) const
{
    if (!isRowIndex(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() >= kWasteColumnCount)
        return base;
    const auto column = WasteColumn(index.column());
    // Name and FKKO change only through the catalogue, and derived graphs are computed on save, so
    // none of them is edited in place.
    if (column == WasteColumn::Name || column == WasteColumn::Fkko || isDerivedColumn(column))
        return base;
    // Only a positive graph number is checked against the table's read-only list.
    if (const int g = graphOfColumn(column); g > 0 && isReadOnlyGraph(g))
        return base;
    if (column == WasteColumn::DangerClass) {
        // The grid-wide switch of the rule is kept per cell: an empty class
        // cell is decided by the code like any other.
        WasteRow r = m_rows.at(index.row()).row;
        // The rule is asked with a copy whose missing class is 0, so an empty class cell is judged
        // as class 0; a rule that gives no answer counts as not editable.
        if (!r.dangerClass)
            r.dangerClass = 0;
        if (!dangerClassEditable(gridKind(), r, column).value_or(false))
            return base;
    }
    return base | Qt::ItemIsEditable;
}

bool WasteTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking the flags here too refuses edits that bypass the view's editor, such as a direct
    // setData on Name.
    if (role != Qt::EditRole || !isRowIndex(index) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Works on a copy, so the kept row changes only if the save succeeds.
    WasteRow r = m_rows.at(index.row()).row;
    const auto column = WasteColumn(index.column());

    if (column == WasteColumn::DangerClass) {
        // Blank text clears the class. " 3 " is trimmed and stored as 3, while "6", "-1" or "x"
        // are refused and nothing is saved.
        if (value.isNull() || value.toString().trimmed().isEmpty()) {
            r.dangerClass.reset();
        } else {
            bool ok = false;
            const int c = value.toString().trimmed().toInt(&ok);
            if (!ok || c < 0 || c > 5)
                return false;
            r.dangerClass = c;
        }
    } else {
        std::optional<double> v;
        // Numeric variants are taken as they are; anything else goes through checkSetText, whose
        // empty result refuses the edit.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
            v = value.toDouble();
        else
            v = checkSetText(value.toString());
        if (!v)
            return false;
        r.graph(graphOfColumn(column)) = *v;
    }
    // saveRow may throw DbError; then true is never returned and the row keeps its old value.
    saveRow(index.row(), r);
    return true;
}

void WasteTableModel::setCurrentRow(int r)
{
    // Out-of-range rows and the row already current are ignored; -1 is accepted as no row.
    if (r < -1 || r >= m_rows.size() || r == m_current)
        return;
    // Dropping the pending row shifts later rows up. With pending row 2 and r = 5, the row that
    // was 5 is now 4. If that lands on the row abandonNewRow already made current, nothing more is
    // emitted.
    if (m_pending >= 0 && r != m_pending) {
        const int dropped = m_pending;
        abandonNewRow();
        if (r > dropped)
            --r;
        if (r == m_current)
            return;
    }
    m_current = r;
    emit currentRowChanged(r);
}

void WasteTableModel::startNewRow(int position)
{
    // Drops any earlier pending row first, so at most one row started here is unsaved. The new row
    // stays unstored until saveRow.
    abandonNewRow();
    WasteRow row;
    {
        const auto mark = m_trace.scope("start new row");
        // A row of a quarter belongs to the disposal object of the row the cursor was on.
        initNewRow(row);
    }
    // Out-of-range positions append: with 4 rows, position 7 or -1 inserts at 4.
    const int r = position < 0 || position > m_rows.size() ? int(m_rows.size()) : position;
    beginInsertRows({}, r, r);
    m_rows.insert(r, {row, false});
    // Set before endInsertRows, so a listener asking pendingRow() during the insertion already
    // gets this row.
    m_pending = r;
    endInsertRows();
    m_current = r;
    emit currentRowChanged(r);
}

void WasteTableModel::abandonNewRow()
{
    if (m_pending < 0)
        return;
    const int r = m_pending;
    // Cleared before the removal signals, so listeners no longer treat the row as pending while it
    // disappears.
    m_pending = -1;
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    // A cursor on the dropped row moves to the row that took its place, or to the new last row:
    // dropping row 3 of 4 leaves cursor 2. A cursor below it shifts by one without a signal, since
    // it still names the same row.
    if (m_current == r) {
        m_current = m_rows.isEmpty() ? -1 : std::min(r, int(m_rows.size()) - 1);
        emit currentRowChanged(m_current);
    } else if (m_current > r) {
        --m_current;
    }
}

void WasteTableModel::saveRow(int r, WasteRow changed)
{
    {
        const auto mark = m_trace.scope("prepare row");
        // A row without an id draws one from the table's generator before the rules and the
        // recomputation run.
        if (!changed.id) {
            const auto drawing = m_trace.scope("draw row id");
            changed.id = m_store.newRowId(gridKind());
        }
        changed = savedForm(changed);
    }
    Entry &e = m_rows[r];
    // The update gets the row as last read, so the repository can notice another workstation's
    // change. rereadAfterConflict replaces m_rows, so e must not be used after it; the rethrow
    // ensures that.
    if (e.stored) {
        try {
            m_store.updateRow(gridKind(), changed, e.row);
        } catch (const DbError &err) {
            rereadAfterConflict(err);
            throw;
        }
        // Totals move by difference: the old row is subtracted here and the new one added below,
        // so a save never sums the whole table.
        m_totals.remove(e.row);
    } else {
        m_store.insertRow(gridKind(), changed);
        e.stored = true;
    }
    m_totals.add(changed);
    e.row = changed;
    // A saved pending row stops being pending, so moving the cursor away no longer drops it.
    if (r == m_pending)
        m_pending = -1;
    const auto mark = m_trace.scope("announce row");
    emitRowChanged(r);
}

WasteRow WasteTableModel::savedForm(WasteRow row) const
{
    // The save rules run first, so recalcRow computes the derived graphs from the final typed
    // values.
    applySaveRules(row);
    recalcRow(row);
    return row;
}

void WasteTableModel::emitRowChanged(int r)
{
    // Covers all columns and the three roles data() answers, because a save can change values and
    // colours alike.
    emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
}

WasteRow WasteTableModel::newRow(const QString &name, const QString &fkko, int dangerClass) const
{
    WasteRow row;
    row.idOrg = m_orgId;
    row.idYear = m_yearId;
    row.name = name;
    row.fkko = fkko;
    row.dangerClass = dangerClass;
    // Typed graphs start at 0, while derived graphs stay unset for recalcRow to fill on save.
    for (int g = 1; g <= kGraphCount; ++g) {
        if (!isDerivedColumn(graphColumn(g)))
            row.graph(g) = 0.0;
    }
    initNewRow(row);
    return row;
}

void WasteTableModel::removeWasteRow(int r)
{
    if (r < 0 || r >= m_rows.size())
        return;
    // The pending row has no database record, so removing it only drops it.
    if (r == m_pending) {
        abandonNewRow();
        return;
    }
    // Dropping the pending row shifts the target: with pending 1 and r = 4, the row now at 3 is
    // deleted.
    if (m_pending >= 0) {
        const int dropped = m_pending;
        abandonNewRow();
        if (r > dropped)
            --r;
    }
    // Only a stored row with an id is deleted in the database and taken out of the totals. On a
    // conflict the table is reread and the error thrown before any removal here.
    if (m_rows.at(r).stored && m_rows.at(r).row.id) {
        try {
            m_store.deleteRow(gridKind(), m_rows.at(r).row);
        } catch (const DbError &err) {
            rereadAfterConflict(err);
            throw;
        }
        m_totals.remove(m_rows.at(r).row);
    }
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    // The cursor goes to the row that moved into the gap, or to the last row. It is announced even
    // when the index is unchanged, since it now names another row.
    m_current = m_rows.isEmpty() ? -1 : std::min(r, int(m_rows.size()) - 1);
    emit currentRowChanged(m_current);
}

void WasteTableModel::reload()
{
    if (!m_open)
        return;
    // The current row is remembered by id, not by index, because reopen() may bring rows others
    // added or deleted; a missing id leaves the current row as reopen() set it.
    const std::optional<int> current = m_current >= 0 ? m_rows.at(m_current).row.id : std::nullopt;
    reopen();
    for (int r = 0; current && r < m_rows.size(); ++r) {
        if (m_rows.at(r).row.id == current) {
            setCurrentRow(r);
            break;
        }
    }
}

void WasteTableModel::rereadAfterConflict(const DbError &error)
{
    // Only a conflict triggers the reread; other errors leave the table as it is.
    if (error.kind() != DbError::Kind::Conflict)
        return;
    try {
        reload();
    } catch (const DbError &) {
        // The conflict is what the user is told; a failed re-read leaves the
        // table closed and is met on the next action.
    }
}

void WasteTableModel::addWaste(const QString &name, const QString &fkko, int dangerClass)
{
    abandonNewRow();
    // The new row's fields are taken before it moves the current row.
    WasteRow fresh;
    {
        const auto mark = m_trace.scope("start new row");
        fresh = newRow(name, fkko, dangerClass);
    }
    // The clamp keeps a derived table's position within 0..size.
    const int r = std::clamp(newRowPosition(), 0, int(m_rows.size()));
    beginInsertRows({}, r, r);
    m_rows.insert(r, {fresh, false});
    endInsertRows();
    // A cursor at or after the insertion point moves down so it still names the same row.
    if (m_current >= r)
        ++m_current;
    try {
        // The entry is inserted unstored first, so saveRow finds it at r and inserts rather than
        // updates.
        saveRow(r, fresh);
    } catch (...) {
        // A row the database refused does not stay in the table.
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
        if (m_current > r)
            --m_current;
        throw;
    }
    setCurrentRow(r);
}

void WasteTableModel::replaceWaste(const QString &name, const QString &fkko, int dangerClass)
{
    // With no current row the waste is added instead of replaced.
    if (m_current < 0 || m_current >= m_rows.size()) {
        addWaste(name, fkko, dangerClass);
        return;
    }
    const Entry &e = m_rows.at(m_current);
    // The current row keeps its id and amounts and takes only the new name, code and class.
    WasteRow row = e.row;
    row.name = name;
    row.fkko = fkko;
    row.dangerClass = dangerClass;
    // For a row not yet stored, owner, year and quarter come from a fresh catalogue row, a
    // disposal object already set is kept, and every typed graph is reset to 0.
    if (!e.stored) {
        // A row started in the grid gets what a row from the catalogue carries.
        const WasteRow fresh = newRow(name, fkko, dangerClass);
        row.idOrg = fresh.idOrg;
        row.idYear = fresh.idYear;
        row.quarter = fresh.quarter;
        if (!row.idObjectNv)
            row.idObjectNv = fresh.idObjectNv;
        for (int g = 1; g <= kGraphCount; ++g) {
            if (!isDerivedColumn(graphColumn(g)))
                row.graph(g) = 0.0;
        }
    }
    saveRow(m_current, row);
}

} // namespace norva
