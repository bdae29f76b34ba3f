#include "orgs/tformdeleteyear.h"

#include "orgs/yearslistview.h"
#include "store/keyedlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace norva {

TFormDeleteYear::TFormDeleteYear(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Удаление года отчетности"));
    setModal(true);

    DBLookupListYears = new YearsListView(this);
    DBLookupListYears->setObjectName(QStringLiteral("DBLookupListYears"));
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    sB_delete = new QPushButton(QStringLiteral("Удалить"), this);
    sB_delete->setObjectName(QStringLiteral("sB_delete"));
    sB_delete->setDefault(true);
    sB_cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    sB_cancel->setObjectName(QStringLiteral("sB_cancel"));

    auto *body = new QHBoxLayout;
    body->addWidget(picture);
    body->addWidget(DBLookupListYears, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sB_delete);
    buttons->addWidget(sB_cancel);
    auto *top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addLayout(buttons);
    resize(320, 300);

    connect(sB_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBLookupListYears, &YearsListView::keyChosen, this, &TFormDeleteYear::updateDeleteButton);
    connect(DBLookupListYears, &QAbstractItemView::doubleClicked, this, &TFormDeleteYear::updateDeleteButton);
}

void TFormDeleteYear::setYears(KeyedListModel *years)
{
    DBLookupListYears->setYears(years);
    connect(years, &KeyedListModel::currentChanged, this, &TFormDeleteYear::updateDeleteButton);
}

void TFormDeleteYear::updateDeleteButton()
{
    const QVariant key = DBLookupListYears->key();
    sB_delete->setEnabled(key.isValid() && !key.isNull());
}

} // namespace norva
