#pragma once

#include "common/workcontext.h"
#include "store/wastetablerepository.h"

#include <QObject>

namespace norva {

class AnnualTable;
class TDM;
class TFormChooseRecord;

/// "Сформировать таблицу" and "Остаток с прошлого года": fill the annual
/// table of the current year from its quarters or from the previous year.
class AnnualBuild : public QObject
{
    Q_OBJECT
public:
    AnnualBuild(TDM &dm, const WorkContext &ctx, AnnualTable &table, QObject *parent = nullptr);

    /// The record chooser used by the carry-over (not owned). Without one a
    /// chooser of its own is made on first use.
    void setChooser(TFormChooseRecord *chooser) { m_chooser = chooser; }
    TFormChooseRecord *chooser();

public slots:
    /// Replaces the year's annual rows by the rounded sums of its quarterly rows.
    void sSB_MakeTable2TPClick();
    /// Fills graph 1 of every annual row from graph 15 of the previous year.
    void sSB_fillFromPrevYearClick();

signals:
    /// The annual table was rebuilt and reloaded.
    void tableBuilt();

private:
    /// The window the messages are shown over.
    QObject *owner() const;

    TDM &m_dm;
    WasteTableRepository m_store;
    const WorkContext &m_ctx;
    AnnualTable &m_table;
    TFormChooseRecord *m_chooser = nullptr;
};

} // namespace norva
