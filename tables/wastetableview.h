#pragma once

#include "tables/core/gridoptions.h"
#include "common/workcontext.h"

#include <QWidget>

class QKeyEvent;
class QTableView;

namespace norva {

class AppLog;
class GroupRowsProxy;
class TDM;
class WasteFooter;
class WasteTableModel;

/// A waste grid over a WasteTableModel: in-place editing, leading columns
/// kept in view while scrolling sideways (a second view over the same model
/// and selection), the catalogue dialog on a double click or Enter in a
/// NAME or FKKO cell, and the add and delete commands both tables share.
class WasteTableView : public QWidget
{
    Q_OBJECT
public:
    /// \a model becomes a child of the view. \a hiddenLeadingColumns is the
    /// number of key columns the grid options count in front of NAME that
    /// this grid does not show there.
    /// A row appearing in an empty table switches grouping back on when
    /// \a regroupWhenFilled is set (the annual grid); otherwise grouping
    /// stays off until the table is opened again.
    WasteTableView(TDM &dm, const WorkContext &ctx, const GridOptions &options, WasteTableModel *model,
                   const QString &gridName, int hiddenLeadingColumns, bool regroupWhenFilled,
                   QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    WasteTableModel &wasteModel() const { return *m_model; }
    /// The rows as the grid lists them, under their group rows.
    GroupRowsProxy &groups() const { return *m_groups; }
    /// Grid row of table row \a row (its group expanded when collapsed); -1 for none.
    int gridRowOf(int row) const;
    /// Table row of grid row \a gridRow; -1 for a group row.
    int tableRowOf(int gridRow) const;
    /// Number of leading grid columns kept in view.
    int frozenCount() const;

    /// The footer rows of totals under the grid.
    WasteFooter *footer() const { return m_footer; }

    /// Applies the grid options: footer rows, data grouping and the fixed
    /// leading columns; with footer rows shown the totals are read again.
    void applyOptions();
    /// Log of the table's trace markers (the main window's).
    void setTraceLog(AppLog *log);

    /// Switches the grouping of the rows on or off.
    void setGrouping(bool on);
    bool isGrouping() const;
    /// Reads the totals of the open table into the footer; does nothing
    /// while the table is closed or without footer rows.
    void refreshTotals();

signals:
    /// A typed amount was refused; \a reason says why (for the status bar).
    void inputRefused(const QString &reason);

public slots:
    /// "Добавить отход": year check, then the catalogue dialog in add mode.
    void addWaste();
    /// "Удалить отход": year check, then deletes the current row after "Удалить вещество?".
    void deleteCurrentRow();
    /// F5 in the grid: reads the open table again with others' changes.
    void reloadTable();
    /// Double click (or Enter) on a NAME or FKKO cell: the catalogue dialog in
    /// replace mode; on a group row it collapses or expands the group.
    void chooseWasteFor(const QModelIndex &index);

protected:
    /// Widens the columns to their headings' longest words and makes the
    /// header tall enough for every heading to wrap in full.
    void fitHeadings();

    bool eventFilter(QObject *watched, QEvent *event) override;

    TDM &m_dm;
    const WorkContext &m_ctx;
    const GridOptions &m_options;

private:
    /// The cell delegate of \a view: amounts are checked before they are written.
    class WasteCellDelegate *makeCellDelegate(class QTableView *view);
    void syncCurrentRow(int row);
    void updateFrozenGeometry();
    /// Insert starts a row before the current one, Down on the last row
    /// appends one, Ctrl+Delete deletes the current row after the question.
    bool keyStartsOrDeletesRow(const QKeyEvent &key);
    /// Footer rows and fixed columns.
    void applyLayout();
    /// The table was opened: grouping on when it has rows, off when empty.
    void tableOpened();
    /// The current row moved: grouping off in an empty table.
    void currentRowMoved();
    /// Group rows span the whole width of both views.
    void updateSpans();

    WasteTableModel *m_model;
    GroupRowsProxy *m_groups;
    int m_hiddenLeading;
    bool m_regroupWhenFilled;
    bool m_offForEmpty = false; ///< grouping was switched off because the table was empty
    QTableView *m_grid = nullptr;
    QTableView *m_frozen = nullptr; ///< the fixed leading columns, over the grid's left edge
    WasteFooter *m_footer = nullptr;
};

} // namespace norva
