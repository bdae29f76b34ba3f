/*
 * Shows the current organisation on the page "Организация" through a read-only OrgPanel and keeps
 * it in step with the database. The organisation id lives in the shared WorkContext, and loadOrg
 * sets it from the register's highlighted row. showOrgInfo and showOrgCodes read the current
 * DataSetOrg record into the panel and into the years controller's header. editOrg and refreshOrg
 * reopen DataSetOrg at that id, redraw, and emit the caption and status texts for the main window.
 * Every step that touches the years goes through YearsController.
 */
#include "orgs/orgscontroller.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "orgs/orgpanel.h"
#include "orgs/refreshkey.h"
#include "orgs/tformorg.h"
#include "orgs/yearscontroller.h"
#include "store/orgrepository.h"
#include "store/tdm.h"

#include <QVBoxLayout>

namespace norva {

OrgsController::OrgsController(TDM &dm, WorkContext &ctx, YearsController &years, QWidget *window,
                               QWidget *orgPage, QObject *parent)
    : QObject(parent), m_dm(dm), m_ctx(ctx), m_years(years), m_window(window),
      m_orgPanel(new OrgPanel(OrgPanel::Mode::Display, orgPage))
{
    if (orgPage) {
        auto *layout = new QVBoxLayout(orgPage);
        layout->addWidget(m_orgPanel);
        // The F5 filter is owned by the controller and watches the page.
        orgPage->installEventFilter(new RefreshKeyFilter([this] { refreshOrg(); }, this));
    }
}

void OrgsController::loadOrg()
{
    // The id must be set before showOrgInfo, which does nothing while no organisation is current.
    m_ctx.orgId = m_dm.DataSetOrg.currentKey().toInt();
    m_dm.DataSetGarb.open(m_ctx.orgId);
    m_years.clearYearInfo();
    showOrgInfo();
}

void OrgsController::showOrgInfo()
{
    if (!m_ctx.hasOrg())
        return;
    const OrgRequisites r = orgRequisitesFromRecord(m_dm.DataSetOrg.currentRecord());
    m_orgPanel->setInfo(r);
    m_years.setOrgHeader(r.name, r.sname, r.inn, r.kpp);
}

void OrgsController::showOrgCodes()
{
    if (!m_ctx.hasOrg())
        return;
    m_orgPanel->setCodes(orgRequisitesFromRecord(m_dm.DataSetOrg.currentRecord()));
}

void OrgsController::clearOrgInfo()
{
    m_orgPanel->clear();
    m_years.setOrgHeader({}, {}, {}, {});
    m_ctx.orgId = -1;
    m_years.clearYearInfo();
}

void OrgsController::editOrg()
{
    if (!requireOrg(m_ctx, m_window))
        return;
    const int orgId = m_ctx.orgId;
    TFormOrg dialog(m_dm, orgId, m_window);
    // With no stored requisites, the dialog starts from empty ones.
    dialog.fill(OrgRepository(m_dm.ConnectionData).requisites(orgId).value_or(OrgRequisites{}));
    if (dialog.exec() != QDialog::Accepted)
        return;
    emit statusText(QStringLiteral("Данные организации изменены"));

    m_dm.DataSetOrg.reopen(orgId);
    // The panel is redrawn only when reopening leaves this organisation as the current row.
    if (m_dm.DataSetOrg.currentKey().toInt() == orgId) {
        showOrgInfo();
        showOrgCodes();
    }
    emit organisationCaption(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
}

void OrgsController::refreshOrg()
{
    if (!m_ctx.hasOrg())
        return;
    const int orgId = m_ctx.orgId;
    m_dm.DataSetOrg.reopen(orgId);
    // No current row, or a different one, means the organisation is gone. Everything is cleared
    // and the caption emptied before the warning, and the years are not refreshed.
    if (!m_dm.DataSetOrg.hasCurrent() || m_dm.DataSetOrg.currentKey().toInt() != orgId) {
        clearOrgInfo();
        emit organisationCaption(QString());
        messenger().show({kCaptionMessage, MsgIcon::Warning, MsgButtons::Ok,
                          QStringLiteral("Организация удалена другим пользователем."), {}},
                         m_window);
        return;
    }
    // The organisation's own wastes are read again before the panel and the years are redrawn.
    m_dm.DataSetGarb.open(orgId);
    showOrgInfo();
    showOrgCodes();
    emit organisationCaption(textOf(m_dm.DataSetOrg.value(QStringLiteral("NAME"))));
    m_years.refreshYears();
}

} // namespace norva
