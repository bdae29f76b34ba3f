/*
 * A read-only table model over classifier rows, whose cell (row, column) sits at row * columns +
 * column in one flat vector of texts. setRows, setCursor and clear replace everything inside a
 * model reset; while a cursor has unread rows, fetchMore appends its next batch at the end with
 * row-insert signals. data applies the optional per-column format for display and tool tip and
 * bolds the rows the heading rule marks, while flags keeps those rows from being selected.
 */
#include "widgets/classifierrowsmodel.h"

#include "common/messages.h"
#include "store/dberror.h"

#include <QFont>

#include <iterator>

namespace norva {

ClassifierRowsModel::ClassifierRowsModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers), m_columns(int(headers.size())), m_formats(size_t(m_columns))
{
}

void ClassifierRowsModel::setColumnFormat(int column, TextFormat format)
{
    Q_ASSERT(column >= 0 && column < m_columns);
    m_formats[size_t(column)] = std::move(format);
}

void ClassifierRowsModel::setRows(ClassifierRows rows)
{
    Q_ASSERT(rows.columns == m_columns);
    beginResetModel();
    m_cursor.reset();
    // The swap takes the cells without copying them; the old cells leave with rows when it goes
    // out of scope.
    m_cells.swap(rows.cells);
    endResetModel();
}

void ClassifierRowsModel::setCursor(std::unique_ptr<ClassifierCursor> cursor)
{
    Q_ASSERT(cursor && cursor->columns() == m_columns);
    std::vector<QString> cells;
    // The first batch is read before the reset starts, so a DbError thrown here leaves the model
    // and its old cursor untouched.
    cursor->fetch(kBatch, cells);
    beginResetModel();
    m_cells.swap(cells);
    // A cursor already at its end is dropped at once, so canFetchMore is false and the view asks
    // for nothing more.
    m_cursor = cursor->atEnd() ? nullptr : std::move(cursor);
    endResetModel();
}

bool ClassifierRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_cursor;
}

void ClassifierRowsModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_cursor)
        return;
    std::vector<QString> cells;
    try {
        m_cursor->fetch(kBatch, cells);
    } catch (const DbError &e) {
        // A failed batch ends the reading for good; the rows read so far stay shown.
        m_cursor.reset();
        showError(e.message(), this);
        return;
    }
    // The cursor is dropped before the insert signals, so a view reacting to them already sees
    // canFetchMore false.
    if (m_cursor->atEnd())
        m_cursor.reset();
    // The batch gives texts, not rows: e.g. 768 texts over 3 columns make 256 rows.
    const int added = int(cells.size() / size_t(m_columns));
    // An empty batch sends no insert signals, since a range with last below first is not allowed.
    if (added == 0)
        return;
    // E.g. 256 rows already shown and 100 added insert rows 256 to 355.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + added - 1);
    m_cells.insert(m_cells.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
    endInsertRows();
}

void ClassifierRowsModel::clear()
{
    beginResetModel();
    m_cursor.reset();
    m_cells.clear();
    // Gives the vector's memory back, not only its elements.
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
    // The zero-column check keeps the division from dividing by zero.
    return parent.isValid() || m_columns == 0 ? 0 : int(m_cells.size() / size_t(m_columns));
}

int ClassifierRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ClassifierRowsModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models and out of range rows or columns before text() or the format
    // slots are used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    if (role == Qt::FontRole && isHeading(index.row())) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The tool tip carries the same shown text, so a cell cut off by its width can be read whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const QString stored = text(index.row(), index.column());
    const TextFormat &format = m_formats[size_t(index.column())];
    return format ? format(stored) : stored;
}

Qt::ItemFlags ClassifierRowsModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // Heading rows stay enabled, so they paint normally, but cannot be selected and so cannot be
    // chosen.
    if (isHeading(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant ClassifierRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace norva
