/*
 * Builds the delete-year dialog around YearListDialog's list, with a trash picture and the base's
 * action button as "Удалить". updateDeleteButton enables that button and runs on a chosen key, on
 * a double click and on each cursor move of the years model.
 */
#include "orgs/tformdeleteyear.h"

#include "orgs/yearslistview.h"
#include "store/keyedlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace norva {

TFormDeleteYear::TFormDeleteYear(QWidget *parent)
    : YearListDialog(QStringLiteral("Удаление года отчетности"), QStringLiteral("Удалить"), QStringLiteral("sB_delete"),
                     parent)
{
    sB_delete = actionButton();
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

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

    connect(DBLookupListYears, &YearsListView::keyChosen, this, &TFormDeleteYear::updateDeleteButton);
    connect(DBLookupListYears, &QAbstractItemView::doubleClicked, this, &TFormDeleteYear::updateDeleteButton);
}

void TFormDeleteYear::setYears(KeyedListModel *years)
{
    YearListDialog::setYears(years);
    // The base class takes the model first. This connection then keeps "Удалить" in step with
    // every move of the model's cursor.
    connect(years, &KeyedListModel::currentChanged, this, &TFormDeleteYear::updateDeleteButton);
}

void TFormDeleteYear::updateDeleteButton()
{
    const QVariant key = DBLookupListYears->key();
    // Both an invalid QVariant and a null one count as no key and disable the button.
    sB_delete->setEnabled(key.isValid() && !key.isNull());
}

} // namespace norva
