/*
 * Forwards the year commands' table loading and closing to the annual and quarterly tables it was
 * given; closeTables closes the annual one first.
 */
#include "tables/wastetables.h"

#include "tables/annualtable.h"
#include "tables/quarterlytable.h"

namespace norva {

WasteTables::WasteTables(AnnualTable *annual, QuarterlyTable *quarterly, QObject *parent)
    : QObject(parent), m_annual(annual), m_quarterly(quarterly)
{
}

void WasteTables::loadTable2TP()
{
    m_annual->loadTable2TP();
}

void WasteTables::loadTable2TPQ()
{
    m_quarterly->loadTable2TPQ();
}

void WasteTables::closeTables()
{
    m_annual->closeTables();
    m_quarterly->closeTables();
}

} // namespace norva
