/*
 * Lays out the year chooser from YearListDialog's list and buttons, with the base's action button
 * as "Выбрать". A double click on the list emits actionRequested, as the button does.
 */
#include "orgs/tformchooseyear.h"

#include "orgs/yearslistview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormChooseYear::TFormChooseYear(QWidget *parent)
    : YearListDialog(QStringLiteral("Выберите год"), QStringLiteral("Выбрать"), QStringLiteral("sB_choose"), parent)
{
    sB_choose = actionButton();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sB_choose);
    buttons->addWidget(sB_cancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(DBLookupListYears, 1);
    top->addLayout(buttons);
    resize(260, 300);

    connect(DBLookupListYears, &QAbstractItemView::doubleClicked, this, &YearListDialog::actionRequested);
}

} // namespace norva
