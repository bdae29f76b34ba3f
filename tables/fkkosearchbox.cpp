#include "tables/fkkosearchbox.h"

#include "store/catalogrepository.h"
#include "widgets/classifierrowsmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace norva {

FkkoSearchBox::FkkoSearchBox(QWidget *parent) : QGroupBox(QStringLiteral("Поиск"), parent)
{
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setMaxLength(kCodeLength);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setMaxLength(kNameLength);
    sSpeedButton1 = new QToolButton(this);
    sSpeedButton1->setObjectName(QStringLiteral("sSpeedButton1"));
    sSpeedButton1->setText(QStringLiteral("×"));
    sSpeedButton1->setToolTip(QStringLiteral("Очистить"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Код"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Наименование"), this), 0, 1);
    grid->addWidget(sEdit1, 1, 0);
    grid->addWidget(sEdit2, 1, 1);
    grid->addWidget(sSpeedButton1, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(sEdit1, &QLineEdit::textChanged, this, &FkkoSearchBox::changed);
    connect(sEdit2, &QLineEdit::textChanged, this, &FkkoSearchBox::changed);
    connect(sSpeedButton1, &QToolButton::clicked, this, &FkkoSearchBox::clearSearch);
}

void FkkoSearchBox::reset()
{
    const QSignalBlocker b1(sEdit1);
    const QSignalBlocker b2(sEdit2);
    sEdit1->clear();
    sEdit2->clear();
}

void FkkoSearchBox::clearSearch()
{
    reset();
    emit changed();
}

void FkkoSearchBox::load(CatalogRepository &catalog, ClassifierRowsModel &rows, QTableView *grid) const
{
    rows.setRows(catalog.fkko(sEdit1->text(), sEdit2->text()));
    if (rows.rowCount() > 0)
        grid->setCurrentIndex(rows.index(0, 0));
}

} // namespace norva
