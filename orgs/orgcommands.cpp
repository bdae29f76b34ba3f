// Organisation panel and requisites: the organisation half of OrgsController.
#include "orgs/orgscontroller.h"

#include "app/core/mainwindowport.h"
#include "store/tdm.h"

namespace norva {

void OrgsController::loadOrg()
{
    m_main.context().orgId = m_dm.DataSetOrg.currentKey().toInt();
    m_dm.DataSetOrgYears.close();
    closeTables();
    showOrgInfo();
    clearYearInfo();
}

void OrgsController::showOrgInfo() {}
void OrgsController::showOrgCodes() {}

void OrgsController::clearOrgInfo()
{
    m_main.context().orgId = -1;
    clearYearInfo();
}

void OrgsController::editOrg() {}

} // namespace norva
