/*
 * Edits one organisation's requisites in an OrgPanel and writes them back only if the stored row
 * is unchanged. fill() loads the panel and keeps the record in m_read. apply() checks the
 * registration date and the name, and lets the user accept or refuse the findings. It then hands
 * both the edited requisites and m_read to OrgRepository. On a conflict the stored row is read
 * again and shown, and the exception is rethrown in every failing case.
 */
#include "orgs/tformorg.h"
#include "orgs/datefield.h"

#include "common/messages.h"
#include "orgs/orgpanel.h"
#include "orgs/tformokatopick.h"
#include "store/orgrepository.h"
#include "store/tdm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

TFormOrg::TFormOrg(TDM &dm, int orgId, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_orgId(orgId)
{
    setWindowTitle(QStringLiteral("Данные организации"));
    setModal(true);

    panel = new OrgPanel(OrgPanel::Mode::Edit, this);
    sb_apply = new QPushButton(QStringLiteral("Применить"), this);
    sb_apply->setObjectName(QStringLiteral("sb_apply"));
    sb_apply->setDefault(true);
    sb_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    sb_cancel->setObjectName(QStringLiteral("sb_cancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sb_apply);
    buttons->addWidget(sb_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    resize(720, sizeHint().height());

    connect(sb_apply, &QPushButton::clicked, this, &TFormOrg::apply);
    connect(sb_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The panel's OKATO button opens the picker, which writes into the panel's own OKATO field.
    connect(panel->EditOKATOButton, &QToolButton::clicked, this, &TFormOrg::pickOkato);
}

void TFormOrg::fill(const OrgRequisites &r)
{
    m_read = r;
    panel->setInfo(r);
    panel->setCodes(r);
}

void TFormOrg::pickOkato()
{
    TFormOKATOPick::pick(m_dm, panel->EditOKATO, this);
}

void TFormOrg::apply()
{
    // The date is checked first. Returning keeps the dialog open with the cursor in the field, so
    // no question about findings is asked.
    if (const QString why = panel->sRegDate->problem(); !why.isEmpty()) {
        showWarning(QStringLiteral("Поле {Дата регистрации}: %1.").arg(why), this);
        panel->sRegDate->setFocus();
        return;
    }
    const OrgRequisites r = panel->requisites();
    if (r.nameMissing()) {
        showError(kOrgNameMissing, this);
        return;
    }
    const QStringList findings = r.findings();
    // Findings are warnings the user may accept; answering no keeps the dialog open with the
    // input.
    if (!findings.isEmpty() && !askYesNo(findingsQuestion(findings), this))
        return;
    // A database error leaves the dialog open with the input; the
    // application's handler reports it.
    OrgRepository orgs(m_dm.ConnectionData);
    try {
        orgs.updateRequisites(m_orgId, r, m_read);
    } catch (const DbError &e) {
        // Another workstation's change is shown, never overwritten.
        if (e.kind() == DbError::Kind::Conflict) {
            // fill() also replaces m_read, so a second "Применить" compares against the row just
            // read. If that row cannot be read, the controls keep the user's input.
            if (const auto now = orgs.requisites(m_orgId))
                fill(*now);
        }
        throw;
    }
    // The dialog is accepted only after the write returned without throwing.
    accept();
}

} // namespace norva
