/*
 * Table model over the disposal objects of one year record and quarter. The list is loaded once at
 * construction into m_objects. Each edit is made on a copy, written through the repository, and
 * only then stored in the cache and signalled. addObject and removeObject also change the store
 * first, then the cached list inside begin/end insert or remove. A conflict on update reloads the
 * whole list from the store before the error is passed on.
 */
#include "tables/disposalobjectsmodel.h"

#include "store/dberror.h"

namespace norva {

namespace {

// Heading and tooltip of one flag column, found at column - FirstFlagColumn.
struct FlagColumn
{
    const char *heading;
    const char *hint;
};

// In ObjectFlag order.
const FlagColumn kFlagColumns[kObjectFlagCount] = {
    {"Передача для использования (гр.\u00a08)", "Передача отходов другим организациям для использования"},
    {"Передача для обезвреживания (гр.\u00a09)", "Передача отходов другим организациям для обезвреживания"},
    {"Передача для хранения (гр.\u00a010)", "Передача отходов другим организациям для хранения"},
    {"Передача для захоронения (гр.\u00a011)", "Передача отходов другим организациям для захоронения"},
    {"Хранение у других организаций", "Размещение отходов у других организаций: хранение"},
    {"Захоронение у других организаций", "Размещение отходов у других организаций: захоронение"},
    {"Хранение на собственном объекте (гр.\u00a013)", "Размещение отходов на собственных объектах: хранение"},
    {"Захоронение на собственном объекте (гр.\u00a014)", "Размещение отходов на собственных объектах: захоронение"},
};

} // namespace

DisposalObjectsModel::DisposalObjectsModel(TDM &dm, int yearId, int quarter, QObject *parent)
    : QAbstractTableModel(parent), m_store(dm), m_yearId(yearId), m_quarter(quarter)
{
    m_objects = m_store.objects(yearId, quarter);
}

int DisposalObjectsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no row has children.
    return parent.isValid() ? 0 : int(m_objects.size());
}

int DisposalObjectsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FirstFlagColumn + kObjectFlagCount;
}

QVariant DisposalObjectsModel::data(const QModelIndex &index, int role) const
{
    // A row past the cached list gives an empty value instead of an out-of-range access.
    if (!index.isValid() || index.row() >= m_objects.size())
        return {};
    const DisposalObject &o = m_objects.at(index.row());
    if (index.column() == NameColumn)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(o.name) : QVariant();
    // Flag columns answer only the check state, so they show a checkbox and no text.
    if (role == Qt::CheckStateRole)
        return o.flag(ObjectFlag(index.column() - FirstFlagColumn)) ? Qt::Checked : Qt::Unchecked;
    return {};
}

QVariant DisposalObjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section == NameColumn)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Наименование объекта")) : QVariant();
    // Keeps section - FirstFlagColumn within kFlagColumns.
    if (section < FirstFlagColumn || section >= columnCount())
        return {};
    const FlagColumn &c = kFlagColumns[section - FirstFlagColumn];
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(c.heading);
    if (role == Qt::ToolTipRole)
        return QString::fromUtf8(c.hint);
    return {};
}

Qt::ItemFlags DisposalObjectsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only the name can be typed. Every other column is a checkbox.
    return index.column() == NameColumn ? base | Qt::ItemIsEditable : base | Qt::ItemIsUserCheckable;
}

bool DisposalObjectsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_objects.size())
        return false;
    // Works on a copy, so a failed write leaves the cached object unchanged.
    DisposalObject changed = m_objects.at(index.row());
    if (index.column() == NameColumn && role == Qt::EditRole) {
        const QString name = value.toString().trimmed();
        // The name is trimmed first; an empty or over-long result is refused without touching the
        // store.
        if (name.isEmpty() || name.size() > kObjectNameMaxLength)
            return false;
        changed.name = name;
    } else if (index.column() >= FirstFlagColumn && role == Qt::CheckStateRole) {
        // Only Qt::Checked sets the flag; any other state clears it.
        changed.setFlag(ObjectFlag(index.column() - FirstFlagColumn), value.toInt() == Qt::Checked);
    } else {
        return false;
    }
    try {
        // Passes both the edited object and the cached one as it was before the edit.
        m_store.update(changed, m_objects.at(index.row()));
    } catch (const DbError &e) {
        // Another workstation's change is shown, never overwritten.
        if (e.kind() == DbError::Kind::Conflict) {
            // A full reset, since any row may differ after the reload.
            beginResetModel();
            m_objects = m_store.objects(m_yearId, m_quarter);
            endResetModel();
        }
        // The error goes on to the caller, so setData neither returns a result nor emits
        // dataChanged.
        throw;
    }
    m_objects[index.row()] = changed;
    emit dataChanged(index, index);
    return true;
}

int DisposalObjectsModel::addObject(const QString &name)
{
    DisposalObject o;
    o.name = name;
    o.yearId = m_yearId;
    o.quarter = m_quarter;
    // The cached copy is the one the store returns. rowsOn and removeObject later dereference its
    // id.
    o = m_store.add(o);
    // New objects always go at the end, so the row is the old size.
    const int r = int(m_objects.size());
    beginInsertRows({}, r, r);
    m_objects.append(o);
    endInsertRows();
    return r;
}

int DisposalObjectsModel::rowsOn(int row)
{
    return m_store.rowsOn(*m_objects.at(row).id);
}

void DisposalObjectsModel::removeObject(int row)
{
    // The store is changed first; if it throws, the row stays in the model.
    m_store.remove(*m_objects.at(row).id);
    beginRemoveRows({}, row, row);
    m_objects.removeAt(row);
    endRemoveRows();
}

int DisposalObjectsModel::copyToNextQuarter()
{
    // The cached list is left alone, since only the next quarter gains objects.
    return m_store.copyToNextQuarter(m_yearId, m_quarter);
}

} // namespace norva
