#pragma once

#include "tables/core/wasterow.h"
#include "tables/wastetarget.h"

#include <QAbstractTableModel>
#include <QVector>

namespace norva {

class TDM;

/// The annual table ("2TP") of one reporting year: fully fetched, edited in
/// place and written through to the work database at once.
///
/// Columns are the WasteColumn values in order: NAME, FKKO, DANGERCLASS and
/// graphs 1–15. NAME, FKKO and the derived graphs 7, 12, 15 are read-only;
/// the class is editable as the class-editing rule allows. Every accepted
/// edit saves its row: a missing identifier is drawn from GEN_ID_2TP, a
/// missing organisation or year becomes the open one, an empty class 0, the
/// typed amounts are rounded to 0.001 (empty → 0) and the derived graphs
/// are recomputed. Opening recomputes the derived graphs of every row and
/// stores them in one transaction.
class AnnualTableModel : public QAbstractTableModel, public WasteTarget
{
    Q_OBJECT
public:
    explicit AnnualTableModel(TDM &dm, QObject *parent = nullptr);

    /// Heading of \a column with its levels separated by "|".
    static QString heading(WasteColumn column);

    /// Loads the rows of year record \a yearId; new rows get \a orgId and \a yearId.
    /// Throws DbError.
    void open(int orgId, int yearId);
    void close();
    bool isOpen() const { return m_open; }
    int yearId() const { return m_yearId; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// Amounts take text through checkSetText (unparseable text is refused and
    /// leaves the value) or a number; the class takes 0–5 or empty text.
    /// An accepted value saves the row at once; throws DbError when that fails.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const WasteRow &row(int r) const { return m_rows.at(r).row; }

    /// The row that replaceWaste() changes; -1 on an empty table.
    int currentRow() const { return m_current; }
    void setCurrentRow(int r);

    /// Deletes row \a r from the table and the database.
    void removeWasteRow(int r);
    /// Deletes every row of the open year from the database and reloads.
    void clearYear();

    // WasteTarget
    bool hasWaste(const QString &fkko) override;
    void addWaste(const QString &name, const QString &fkko, int dangerClass) override;
    void replaceWaste(const QString &name, const QString &fkko, int dangerClass) override;

signals:
    /// The current row moved (after an addition, a deletion or a reload).
    void currentRowChanged(int row);

private:
    struct Entry
    {
        WasteRow row;
        bool stored = false; ///< the row exists in the database
    };

    /// Applies the save rules to row \a r and writes it (insert or update).
    void saveRow(int r);
    bool isRowIndex(const QModelIndex &index) const;
    void writeRow(Entry &e);
    /// A new row of the open year with the given waste and zero typed amounts.
    WasteRow newRow(const QString &name, const QString &fkko, int dangerClass) const;
    void emitRowChanged(int r);

    TDM &m_dm;
    QVector<Entry> m_rows;
    bool m_open = false;
    int m_orgId = -1;
    int m_yearId = -1;
    int m_current = -1;
};

} // namespace norva
