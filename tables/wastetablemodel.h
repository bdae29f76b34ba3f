#pragma once

#include "store/dberror.h"
#include "store/wastetablerepository.h"
#include "tables/core/wasterow.h"
#include "tables/core/wastetotals.h"
#include "tables/wastetarget.h"
#include "tables/wastetrace.h"
#include "widgets/wastecolors.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

namespace norva {

class AppLog;
class TDM;

/// A waste table of one reporting year (annual) or one quarter (quarterly):
/// fully fetched, edited in place and written through to the work database
/// at once by a WasteTableRepository.
///
/// The first columns are the WasteColumn values in order: NAME, FKKO,
/// DANGERCLASS and graphs 1–15; a table may add columns after them. NAME,
/// FKKO and the derived graphs 7, 12, 15 are read-only, as is any graph the
/// table names in isReadOnlyGraph(); the class is editable as the
/// class-editing rule allows. Every accepted edit saves its row: a missing
/// identifier is drawn from the table's generator, a missing organisation or
/// year becomes the open one and the derived graphs are recomputed.
class WasteTableModel : public QAbstractTableModel, public WasteTarget
{
    Q_OBJECT
public:
    /// \a kind says whether the quarterly trace markers are written.
    WasteTableModel(TDM &dm, WasteGrid kind, QObject *parent = nullptr);

    void close();
    bool isOpen() const { return m_open; }
    /// Annual or quarterly table.
    WasteGrid kind() const { return gridKind(); }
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
    /// \a row as saving it writes it: save rules applied, derived graphs
    /// recomputed. Writes nothing.
    WasteRow savedForm(WasteRow row) const;

    /// The row that replaceWaste() changes; -1 on an empty table.
    int currentRow() const { return m_current; }
    /// Makes row \a r current; an unsaved new row that loses the cursor is dropped.
    void setCurrentRow(int r);

    /// Starts an empty row before row \a position (at the end when out of
    /// range) and makes it current. It is written when a value is entered
    /// or a waste chosen for it, and dropped untouched when another row
    /// becomes current. An earlier unsaved new row is dropped first.
    void startNewRow(int position);
    /// The row started by startNewRow() and not saved yet; -1 for none.
    int pendingRow() const { return m_pending; }
    /// Drops the unsaved new row, if any.
    void abandonNewRow();

    /// Log of the row event markers (the data module's by default).
    void setTraceLog(AppLog *log) { m_trace.setLog(log); }
    const WasteTrace &trace() const { return m_trace; }

    /// Deletes row \a r from the table and the database.
    void removeWasteRow(int r);

    /// Reads the open table again (others' changes, additions and
    /// deletions included); the current row stays current when it is still
    /// there. Does nothing while the table is closed. Throws DbError.
    void reload();

    /// Footer totals of the open table's stored rows (a new row counts once
    /// saved). Counted when the rows are read and kept by the difference of
    /// each saved or deleted row, so that a save costs no pass over the table.
    const WasteTotals &totals() const { return m_totals; }

    /// Column whose displayed value groups the rows in the grid.
    virtual int groupColumn() const = 0;
    /// Text of a group row from the group's displayed value and row count.
    virtual QString groupRowText(const QString &value, int count) const = 0;

    // WasteTarget
    void addWaste(const QString &name, const QString &fkko, int dangerClass) override;
    void replaceWaste(const QString &name, const QString &fkko, int dangerClass) override;

signals:
    /// The current row moved (after an addition, a deletion or a reload).
    void currentRowChanged(int row);

protected:
    struct Entry
    {
        WasteRow row;
        bool stored = false; ///< the row exists in the database
    };

    virtual WasteGrid gridKind() const = 0;
    /// Heading of a WasteColumn, levels separated by "|".
    virtual QString columnHeading(WasteColumn column) const = 0;
    /// Recomputes the derived graphs with the table's rounding.
    virtual void recalcRow(WasteRow &row) const = 0;
    /// Display text of an amount.
    virtual QString amountText(double value) const = 0;
    /// Save rules beyond the identifier: owner fields, normalisation.
    virtual void applySaveRules(WasteRow &row) const = 0;
    /// True for a typed graph that the table still keeps read-only.
    virtual bool isReadOnlyGraph(int) const { return false; }
    virtual QColor plainBackground() const = 0;
    /// Columns after the WasteColumn ones: count, heading and display value.
    virtual int extraColumnCount() const { return 0; }
    virtual QString extraHeading(int) const { return {}; }
    virtual QVariant extraData(const WasteRow &, int) const { return {}; }
    /// Position of a row added from the catalogue.
    virtual int newRowPosition() const { return int(m_rows.size()); }
    /// Fills the fields a new row of this table carries beyond the common ones.
    virtual void initNewRow(WasteRow &) const {}
    /// Quarter the totals are restricted to; quarterly tables only.
    virtual int totalsQuarter() const { return 0; }
    /// Opens the table that is open again, from the database.
    virtual void reopen() = 0;

    /// Replaces the rows by \a rows, all stored; the model is open
    /// afterwards and the first row current.
    void setStoredRows(const QVector<WasteRow> &rows);
    /// Empties the table and its totals.
    void dropRows();
    /// Applies the save rules to \a changed and writes it as row \a r (insert
    /// or update); the model takes it only once written, so a refused save
    /// leaves the row and the totals as they were. When another workstation
    /// changed or deleted the stored row since it was read, nothing is
    /// written: the table is read again and the conflict thrown.
    void saveRow(int r, WasteRow changed);
    bool isRowIndex(const QModelIndex &index) const;
    void emitRowChanged(int r);
    /// The rows' persistence.
    WasteTableRepository m_store;
    WasteTrace m_trace;
    QVector<Entry> m_rows;
    bool m_open = false;
    int m_orgId = -1;
    int m_yearId = -1;
    int m_current = -1;
    int m_pending = -1;

private:
    /// Totals of the stored rows of m_rows.
    WasteTotals m_totals;
    /// Reads the table again after a write another workstation's change refused.
    void rereadAfterConflict(const DbError &error);
    /// A new row of the open table with the given waste and zero typed amounts.
    WasteRow newRow(const QString &name, const QString &fkko, int dangerClass) const;
};

} // namespace norva
