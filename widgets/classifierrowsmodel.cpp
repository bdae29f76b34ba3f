#include "widgets/classifierrowsmodel.h"

#include "store/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace norva {

ClassifierRowsModel::ClassifierRowsModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers), m_columns(int(headers.size()))
{
}

void ClassifierRowsModel::load(QSqlQuery &query)
{
    // Read everything before touching the model, so that an error while
    // fetching leaves the previous rows in place.
    std::vector<QString> cells;
    while (query.next()) {
        for (int c = 0; c < m_columns; ++c)
            cells.push_back(textOf(query.value(c)));
    }
    if (query.lastError().isValid())
        throw DbError(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                 : query.lastError().databaseText());
    query.finish();
    beginResetModel();
    m_cells.swap(cells);
    endResetModel();
}

void ClassifierRowsModel::clear()
{
    beginResetModel();
    m_cells.clear();
    m_cells.shrink_to_fit();
    endResetModel();
}

QString ClassifierRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return QString();
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

int ClassifierRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_columns == 0 ? 0 : int(m_cells.size() / size_t(m_columns));
}

int ClassifierRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ClassifierRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return text(index.row(), index.column());
}

QVariant ClassifierRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace norva
