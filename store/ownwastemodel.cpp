/*
 * Keeps the GARBAGE rows of one organisation in memory as a table model and writes them back row
 * by row. Each Row holds its values, the key it has in the database (null while unsaved) and a
 * changed flag. setData only edits the buffer; submitRow, setCurrentRow on leaving a changed row,
 * and submit turn buffers into inserts or updates, and removeRows deletes at once. Column
 * positions are looked up by name in open. updateLock caches the danger-class rule for the current
 * row whenever the current row moves or a row is saved.
 */
#include "store/ownwastemodel.h"

#include "store/ownerlock.h"
#include "store/tdm.h"
#include "tables/core/wasterow.h"

#include <QSqlField>

#include <optional>

namespace norva {

const QString OwnWasteModel::kKeyField = QStringLiteral("_ID_GARBAGE");

namespace {
// Names such as _ID_GARBAGE, which begin with an underscore, need the quotes to count as
// identifiers.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

std::optional<QString> codeOf(const QVariant &fkko)
{
    return fkko.isNull() ? std::nullopt : std::optional<QString>(fkko.toString());
}
} // namespace

OwnWasteModel::OwnWasteModel(TDM &dm, QObject *parent) : QAbstractTableModel(parent), m_dm(dm) {}

void OwnWasteModel::open(int orgId)
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    try {
        QSqlQuery q = m_dm.ConnectionData.exec(QStringLiteral("select * from GARBAGE where ID_ORG = ?"), {orgId});
        // Taken before next(), the record names the columns even when the organisation has no
        // wastes.
        m_fields = q.record();
        while (q.next()) {
            Row r;
            for (int c = 0; c < m_fields.count(); ++c)
                r.values << q.value(c);
            m_rows << r;
        }
    } catch (...) {
        // On failure the half-filled state is dropped and the reset is still ended before
        // rethrowing, so views never stay inside an unfinished reset; the model stays closed.
        m_fields = QSqlRecord();
        endResetModel();
        throw;
    }
    m_keyColumn = m_fields.indexOf(kKeyField);
    m_classColumn = m_fields.indexOf(QStringLiteral("CLASS_DANGER"));
    m_fkkoColumn = m_fields.indexOf(QStringLiteral("FKKO"));
    m_orgColumn = m_fields.indexOf(QStringLiteral("ID_ORG"));
    for (Row &r : m_rows)
        r.savedKey = r.values.value(m_keyColumn);
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    updateLock();
    emit currentChanged(m_current);
}

void OwnWasteModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_fields = QSqlRecord();
    m_open = false;
    m_current = -1;
    endResetModel();
    updateLock();
}

int OwnWasteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int OwnWasteModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_fields.count();
}

QVariant OwnWasteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_rows.at(index.row()).values.at(index.column());
}

QVariant OwnWasteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.count())
        return m_fields.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags OwnWasteModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The key is never editable; the danger class only while rowRuleEditable allows it.
    if (index.column() == m_keyColumn)
        return f;
    if (index.column() == m_classColumn && !rowRuleEditable(index.row()))
        return f;
    return f | Qt::ItemIsEditable;
}

bool OwnWasteModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Row &r = m_rows[index.row()];
    // An invalid value is stored as a NULL of the column's own type, so clearing a cell writes
    // NULL.
    r.values[index.column()] = value.isValid() ? value : QVariant(m_fields.field(index.column()).metaType());
    r.changed = true;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

OwnWasteModel::Row OwnWasteModel::emptyRow() const
{
    Row r;
    for (int c = 0; c < m_fields.count(); ++c)
        r.values << QVariant(m_fields.field(c).metaType());
    return r;
}

bool OwnWasteModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || !m_open || row < 0 || row > m_rows.size() || count < 1)
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows.insert(row, emptyRow());
    // The current row keeps pointing at the same record: with current 2, inserting one row at 0
    // makes it 3.
    if (m_current >= row)
        m_current += count;
    endInsertRows();
    return true;
}

bool OwnWasteModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    const bool currentGoes = m_current >= row && m_current < row + count;
    // Last to first, each row leaving the model once the database let it go.
    for (int i = row + count - 1; i >= row; --i) {
        // Only saved rows reach the database. If a delete throws, the higher-numbered rows are
        // already gone from the model, while this one and the lower ones stay.
        if (!m_rows.at(i).savedKey.isNull())
            m_dm.ConnectionData.exec(QStringLiteral("delete from GARBAGE where \"_ID_GARBAGE\" = ?"),
                                     {m_rows.at(i).savedKey});
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        if (m_current > i)
            --m_current;
        endRemoveRows();
    }
    if (currentGoes) {
        // The next row takes the place of a deleted current one, or the
        // previous one after the last.
        m_current = qMin(row, int(m_rows.size()) - 1);
        updateLock();
        emit currentChanged(m_current);
    }
    return true;
}

bool OwnWasteModel::submit()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).changed)
            submitRow(i);
    }
    return true;
}

int OwnWasteModel::fieldIndex(const QString &field) const
{
    return m_fields.indexOf(field);
}

QVariant OwnWasteModel::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return QVariant();
    return m_rows.at(row).values.at(c);
}

bool OwnWasteModel::setValue(int row, const QString &field, const QVariant &value)
{
    return setData(index(row, fieldIndex(field)), value);
}

int OwnWasteModel::appendRow()
{
    if (!m_open)
        return -1;
    // Saving first means a failing save throws before the empty row is added.
    if (m_current >= 0 && m_rows.at(m_current).changed)
        submitRow(m_current);
    const int row = m_rows.size();
    insertRows(row, 1);
    setCurrentRow(row);
    // m_current, not row, is returned because setCurrentRow may drop an untouched new row before
    // it: with three rows and an untouched new current row 2, the appended row 3 ends up as row 2.
    return m_current;
}

bool OwnWasteModel::isPending(int row) const
{
    return row >= 0 && row < m_rows.size() && (m_rows.at(row).changed || m_rows.at(row).savedKey.isNull());
}

void OwnWasteModel::applyDefaults(Row &r)
{
    if (r.values.at(m_classColumn).isNull())
        r.values[m_classColumn] = 0;
    if (r.values.at(m_orgColumn).isNull() && m_currentOrg)
        r.values[m_orgColumn] = m_currentOrg();
}

void OwnWasteModel::submitRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row &r = m_rows[row];
    // New rows are saved even when untouched; saved rows only when changed.
    const bool isNew = r.savedKey.isNull();
    if (!isNew && !r.changed)
        return;

    struct Announce
    {
        OwnWasteModel *m;
        int row;
        // The destructor announces the row on every exit, also when the save throws, so a drawn
        // key and the defaults show either way.
        ~Announce() { emit m->dataChanged(m->index(row, 0), m->index(row, m->columnCount() - 1)); }
    } announce{this, row};

    // Drawn only while the key is NULL, so a retry after a failed insert reuses the same
    // identifier.
    if (isNew && r.values.at(m_keyColumn).isNull())
        r.values[m_keyColumn] = m_dm.nextId(Generator::OwnWaste);
    applyDefaults(r);

    QStringList names;
    QVariantList params;
    for (int c = 0; c < m_fields.count(); ++c) {
        // An update leaves the key out of its SET list and finds the row by savedKey instead.
        if (!isNew && c == m_keyColumn)
            continue;
        names << quoted(m_fields.fieldName(c));
        params << r.values.at(c);
    }
    if (isNew) {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // Written only under an organisation that still exists; a caller's
        // transaction holds the lock until it ends, else one of its own.
        Database &db = m_dm.ConnectionData;
        std::optional<Transaction> own;
        if (!db.inTransaction())
            own.emplace(db);
        lockOrganisation(db, r.values.at(m_orgColumn));
        db.exec(QStringLiteral("insert into GARBAGE (%1) values (%2)")
                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                params);
        if (own)
            own->commit();
        // savedKey is set only after the insert (and its own commit) went through, so a failed
        // insert leaves the row new.
        r.savedKey = r.values.at(m_keyColumn);
    } else {
        params << r.savedKey;
        m_dm.ConnectionData.exec(QStringLiteral("update GARBAGE set %1 where \"_ID_GARBAGE\" = ?")
                                     .arg(names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?")),
                                 params);
    }
    r.changed = false;
    // The FKKO may have changed, so the class lock is recomputed.
    updateLock();
}

void OwnWasteModel::setCurrentRow(int row)
{
    if (row < -1 || row >= m_rows.size() || (row == -1 && !m_rows.isEmpty()) || row == m_current)
        return;
    if (m_current >= 0) {
        const Row &leaving = m_rows.at(m_current);
        if (leaving.savedKey.isNull() && !leaving.changed) {
            // A new row left untouched is dropped, not saved.
            const int gone = m_current;
            beginRemoveRows(QModelIndex(), gone, gone);
            m_rows.removeAt(gone);
            m_current = -1;
            endRemoveRows();
            if (row > gone)
                --row;
        } else if (leaving.changed) {
            // A throwing save leaves the current row where it was.
            submitRow(m_current);
        }
    }
    m_current = row;
    updateLock();
    emit currentChanged(m_current);
}

bool OwnWasteModel::rowRuleEditable(int row) const
{
    // The current row uses the cached rule from the last move or save, not its unsaved FKKO edit;
    // other rows are judged from their FKKO now.
    if (row == m_current)
        return m_classDangerEditable;
    const bool setting = m_enableChangeNotZero && m_enableChangeNotZero();
    return ownWasteClassEditable(codeOf(m_rows.at(row).values.value(m_fkkoColumn)), setting);
}

void OwnWasteModel::updateLock()
{
    if (m_current < 0 || m_current >= m_rows.size()) {
        m_classDangerEditable = true;
        return;
    }
    const bool setting = m_enableChangeNotZero && m_enableChangeNotZero();
    m_classDangerEditable = ownWasteClassEditable(codeOf(m_rows.at(m_current).values.value(m_fkkoColumn)), setting);
}

} // namespace norva
