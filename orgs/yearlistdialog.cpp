/*
 * Base of the year-list dialogs: a YearsListView named DBLookupListYears, an action button whose
 * text and object name come from the subclass, and a "Закрыть" button. The action button only
 * emits actionRequested(); "Закрыть" rejects the dialog.
 */
#include "orgs/yearlistdialog.h"

#include "orgs/yearslistview.h"

#include <QPushButton>

namespace norva {

YearListDialog::YearListDialog(const QString &title, const QString &actionText, const QString &actionName,
                               QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);

    DBLookupListYears = new YearsListView(this);
    DBLookupListYears->setObjectName(QStringLiteral("DBLookupListYears"));
    m_action = new QPushButton(actionText, this);
    m_action->setObjectName(actionName);
    m_action->setDefault(true);
    sB_cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    sB_cancel->setObjectName(QStringLiteral("sB_cancel"));

    connect(m_action, &QPushButton::clicked, this, &YearListDialog::actionRequested);
    connect(sB_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void YearListDialog::setYears(KeyedListModel *years)
{
    // The list view shows the model it is given and does not own it.
    DBLookupListYears->setYears(years);
}

} // namespace norva
