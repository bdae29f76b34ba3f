#include "orgs/tformchooseyear.h"

#include "orgs/yearslistview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormChooseYear::TFormChooseYear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выберите год"));
    setModal(true);

    DBLookupListYears = new YearsListView(this);
    DBLookupListYears->setObjectName(QStringLiteral("DBLookupListYears"));
    sB_choose = new QPushButton(QStringLiteral("Выбрать"), this);
    sB_choose->setObjectName(QStringLiteral("sB_choose"));
    sB_choose->setDefault(true);
    sB_cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    sB_cancel->setObjectName(QStringLiteral("sB_cancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sB_choose);
    buttons->addWidget(sB_cancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(DBLookupListYears, 1);
    top->addLayout(buttons);
    resize(260, 300);

    connect(sB_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormChooseYear::setYears(KeyedListModel *years)
{
    DBLookupListYears->setYears(years);
}

} // namespace norva
