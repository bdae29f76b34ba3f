#pragma once

#include "tables/quarterlytablemodel.h"
#include "tables/wastetableview.h"

namespace norva {

/// The page "Квартальные отчеты": the quarterly grid `DBGridEh2TPQuarters`
/// over QuarterlyTableModel, the quarter buttons and the commands of the
/// quarterly tables.
class QuarterlyTable : public WasteTableView
{
    Q_OBJECT
public:
    /// \a ctx is the main window's context; the quarter switch changes its quarter.
    QuarterlyTable(TDM &dm, WorkContext &ctx, const GridOptions &options, QWidget *parent = nullptr);

    QuarterlyTableModel &model() const { return static_cast<QuarterlyTableModel &>(wasteModel()); }

    /// Loads the current quarter of the current year record.
    void loadTable2TPQ();
    void closeTables();

public slots:
    /// Quarter button \a quarter (1–4): makes it current and loads it.
    void sSB_Q1Click(int quarter);
    /// "Добавить отход": the catalogue dialog in add mode.
    void sSB_addGarbageQClick() { addGarbage(); }
    /// "Удалить отход": deletes the current row after a question.
    void sSB_delGarbageQClick() { deleteCurrentRow(); }
    /// "Очистить таблицу": deletes the quarter's rows and disposal objects after a question.
    void sSB_clearTableQClick();
    /// Double click (or Enter) on a NAME or FKKO cell: the catalogue dialog in replace mode.
    void DBGridEh2TPQuartersDblClick(const QModelIndex &index) { chooseWasteFor(index); }
    /// A click on an editable cell opens its editor with the whole value selected.
    void DBGridEh2TPQuartersCellClick(const QModelIndex &index);

private:
    WorkContext &m_context;
};

} // namespace norva
