#pragma once

#include "store/catalogrepository.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace norva {

/// Read-only rows of a classifier query for a picker's grid: the texts of a
/// fixed number of columns, kept row after row in one flat vector. Rows may
/// come whole (setRows) or from an open cursor, a batch at a time as the grid
/// scrolls (setCursor), as a view asks through canFetchMore/fetchMore.
class ClassifierRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// \a headers gives the column count and the grid's headings.
    explicit ClassifierRowsModel(const QStringList &headers, QObject *parent = nullptr);

    /// Replaces the rows with \a rows, whose column count must be columnCount().
    void setRows(ClassifierRows rows);
    /// Replaces the rows with the first batch of \a cursor, whose column
    /// count must be columnCount(); the rest comes as the grid scrolls. When
    /// the first batch fails (DbError) the model stays as it was.
    void setCursor(std::unique_ptr<ClassifierCursor> cursor);
    void clear();

    /// Rows read from a cursor at a time: several screenfuls.
    static constexpr int kBatch = 256;

    /// Text of \a column in \a row as stored; empty outside the rows.
    QString text(int row, int column) const;

    /// How the grid shows the texts of \a column (a code in its printed
    /// form, say); text() keeps the stored form.
    using TextFormat = std::function<QString(const QString &)>;
    void setColumnFormat(int column, TextFormat format);

    /// Marks the rows that head a section of the classifier: shown bold and
    /// never selectable. \a rule gets the model and a row.
    using HeadingRule = std::function<bool(const ClassifierRowsModel &, int row)>;
    void setHeadingRule(HeadingRule rule) { m_isHeading = std::move(rule); }
    bool isHeading(int row) const { return m_isHeading && row >= 0 && row < rowCount() && m_isHeading(*this, row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// True while the cursor has rows not read yet.
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    /// Reads the next batch; a database error is shown and ends the reading.
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

private:
    std::unique_ptr<ClassifierCursor> m_cursor; ///< null once every row is read
    QStringList m_headers;
    int m_columns;
    std::vector<QString> m_cells;
    HeadingRule m_isHeading;
    std::vector<TextFormat> m_formats;
};

} // namespace norva
