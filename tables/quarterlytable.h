#pragma once

#include "tables/quarterlytablemodel.h"
#include "tables/wastetableview.h"

namespace norva {

/// The page "Квартальные отчеты": the quarterly grid `DBGridEh2TPQuarters`
/// over QuarterlyTableModel, the quarter buttons and the commands of the
/// quarterly tables. The column "Объект НВ" stands after the class and puts
/// a row on one of the quarter's disposal objects through a pick list.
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
    void chooseQuarter(int quarter);
    /// "Очистить таблицу": deletes the quarter's rows and disposal objects after a question.
    void clearTable();
    /// A click on an editable cell opens its editor with the whole value selected.
    void editOnClick(const QModelIndex &index);
    /// "Объекты размещения…": year check, then the editor of the quarter's
    /// disposal objects; the grid reads the objects and rows again afterwards.
    void editDisposalObjects();

private:
    WorkContext &m_context;
};

} // namespace norva
