#pragma once

#include "tables/annualtablemodel.h"
#include "tables/wastetableview.h"

namespace norva {

/// The page "Форма 2-ТП": the annual grid `DBGridEh2TP` over AnnualTableModel
/// and the commands of the group "Управление отходами".
class AnnualTable : public WasteTableView
{
    Q_OBJECT
public:
    AnnualTable(TDM &dm, const WorkContext &ctx, const GridOptions &options, QWidget *parent = nullptr);

    AnnualTableModel &model() const { return static_cast<AnnualTableModel &>(wasteModel()); }

    /// Loads the annual table of the current year record.
    void loadTable2TP();
    void closeTables();

public slots:
    /// "Добавить отход": the catalogue dialog in add mode.
    void b_addGarbageClick() { addGarbage(); }
    /// "Удалить отход": deletes the current row after a question.
    void b_delGarbageClick() { deleteCurrentRow(); }
    /// "Очистить таблицу": deletes the year's rows after a question.
    void sSB_clearTableClick();
    /// Double click (or Enter) on a NAME or FKKO cell: the catalogue dialog in replace mode.
    void DBGridEh2TPDblClick(const QModelIndex &index) { chooseWasteFor(index); }
};

} // namespace norva
