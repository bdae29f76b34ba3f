#include "tables/fkkosearchbox.h"

#include "store/database.h"
#include "widgets/classifierrowsmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

namespace norva {

namespace {

// Bound, cast texts: an untyped parameter cannot be compared.
const QString kSearchSql = QStringLiteral("select FKKO, NAME from DirGarbage where FKKO containing cast(? as "
                                          "varchar(255)) and Name containing cast(? as varchar(500))");

// A null text would bind as NULL and match nothing; an empty one matches all.
QString searchText(const QLineEdit *edit)
{
    const QString text = edit->text();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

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
    connect(sSpeedButton1, &QToolButton::clicked, this, &FkkoSearchBox::sSpeedButton1Click);
}

void FkkoSearchBox::reset()
{
    const QSignalBlocker b1(sEdit1);
    const QSignalBlocker b2(sEdit2);
    sEdit1->clear();
    sEdit2->clear();
}

void FkkoSearchBox::sSpeedButton1Click()
{
    reset();
    emit changed();
}

void FkkoSearchBox::load(Database &service, ClassifierRowsModel &rows, QTableView *grid) const
{
    QSqlQuery q = service.exec(kSearchSql, {searchText(sEdit1), searchText(sEdit2)});
    rows.load(q);
    if (rows.rowCount() > 0)
        grid->setCurrentIndex(rows.index(0, 0));
}

} // namespace norva
