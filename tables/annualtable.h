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
    /// "Очистить таблицу": deletes the year's rows after a question.
    void clearTable();
};

} // namespace norva
