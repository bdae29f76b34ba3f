// Organisation panel and requisites: the organisation half of OrgsController.
#include "orgs/orgscontroller.h"

#include "common/contextchecks.h"
#include "orgs/mainwindowport.h"
#include "common/messages.h"
#include "orgs/orgpanel.h"
#include "orgs/tformorg.h"
#include "store/tdm.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace norva {

OrgPanel *OrgsController::buildOrgPanel()
{
    // The panel is parented to the organisation page even when that page is null; it is put into a
    // layout only when a page exists.
    auto *panel = new OrgPanel(OrgPanel::Mode::Display, m_ui.orgPage);
    if (m_ui.orgPage) {
        auto *layout = new QVBoxLayout(m_ui.orgPage);
        layout->addWidget(panel);
    }
    return panel;
}

void OrgsController::loadOrg()
{
    // The highlighted key becomes the current organisation before anything is shown, because
    // showOrgInfo returns early while no organisation is current.
    m_main.context().orgId = m_dm.DataSetOrg.currentKey().toInt();
    m_dm.DataSetGarb.open(m_main.context().orgId);
    // The previous organisation's years list and tables are closed, and the year panel is emptied
    // last, so nothing of the old year stays visible.
    m_dm.DataSetOrgYears.close();
    closeTables();
    showOrgInfo();
    clearYearInfo();
}

void OrgsController::showOrgInfo()
{
    if (!m_main.context().hasOrg())
        return;
    const OrgRequisites r = orgRequisitesFromRecord(m_dm.DataSetOrg.currentRecord());
    m_orgPanel->setInfo(r);
    setOrgHeader(r.name, r.sname, r.inn, r.kpp);
}

void OrgsController::showOrgCodes()
{
    if (!m_main.context().hasOrg())
        return;
    m_orgPanel->setCodes(orgRequisitesFromRecord(m_dm.DataSetOrg.currentRecord()));
}

void OrgsController::clearOrgInfo()
{
    m_orgPanel->clear();
    setOrgHeader({}, {}, {}, {});
    m_main.context().orgId = -1;
    clearYearInfo();
}

void OrgsController::editOrg()
{
    if (!requireOrg(m_main.context(), m_ui.window))
        return;
    const int orgId = m_main.context().orgId;
    QSqlRecord stored;
    {
        QSqlQuery q = m_dm.ConnectionData.exec(
            QStringLiteral("select * from Organizations where \"_ID_ORG\" = ?"), {orgId});
        // With no stored row the record stays empty, and the dialog opens on requisites read from
        // that empty record.
        if (q.next())
            stored = q.record();
    }
    TFormOrg dialog(m_dm, m_main, m_ui.window);
    dialog.fill(orgRequisitesFromRecord(stored));
    if (dialog.exec() != QDialog::Accepted)
        return;

    m_dm.DataSetOrg.reopen(orgId);
    // The organisation is shown again only if reopening still makes it the current row; the
    // caption is set either way.
    if (m_dm.DataSetOrg.currentKey().toInt() == orgId) {
        showOrgInfo();
        showOrgCodes();
    }
    m_main.setOrganisationCaption(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
}

} // namespace norva
