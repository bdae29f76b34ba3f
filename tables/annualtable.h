#pragma once

#include "app/core/gridoptions.h"
#include "app/core/tableloaders.h"
#include "app/core/workcontext.h"
#include "tables/annualtablemodel.h"

#include <QWidget>

class QTableView;

namespace norva {

class TDM;

/// The page "Форма 2-ТП": the annual grid `DBGridEh2TP` over AnnualTableModel
/// and the commands of the group "Управление отходами".
class AnnualTable : public QWidget, public TableLoaders
{
    Q_OBJECT
public:
    AnnualTable(TDM &dm, const WorkContext &ctx, const GridOptions &options, QWidget *parent = nullptr);

    AnnualTableModel &model() { return m_model; }
    QTableView *grid() const { return DBGridEh2TP; }

    /// Applies the fixed leading columns of the grid options.
    void applyOptions();

    // TableLoaders
    void loadTable2TP() override;
    void closeTables() override;

public slots:
    /// "Добавить отход": the catalogue dialog in add mode.
    void b_addGarbageClick();
    /// "Удалить отход": deletes the current row after a question.
    void b_delGarbageClick();
    /// "Очистить таблицу": deletes the year's rows after a question.
    void sSB_clearTableClick();
    /// Double click (or Enter) on a NAME or FKKO cell: the catalogue dialog in replace mode.
    void DBGridEh2TPDblClick(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCurrentRow(int row);
    void updateFrozenGeometry();
    /// Number of leading grid columns kept in view.
    int frozenCount() const;

    TDM &m_dm;
    const WorkContext &m_ctx;
    const GridOptions &m_options;
    AnnualTableModel m_model;
    QTableView *DBGridEh2TP = nullptr;
    QTableView *m_frozen = nullptr; ///< the fixed leading columns, over the grid's left edge
};

} // namespace norva
