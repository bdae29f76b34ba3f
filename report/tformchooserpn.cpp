#include "report/tformchooserpn.h"

#include "common/messages.h"
#include "report/core/supervisoryoffice.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormChooseRpn::TFormChooseRpn(const SupervisoryOfficeDirectory &offices, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Орган Росприроднадзора"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    sLBRpn = new QListWidget(this);
    sLBRpn->setObjectName(QStringLiteral("sLBRpn"));
    sLBRpn->setSelectionMode(QAbstractItemView::SingleSelection);
    sLBRpn->addItems(offices.pickerShortNames());
    sb_apply = new QPushButton(QStringLiteral("Выбрать"), this);
    sb_apply->setObjectName(QStringLiteral("sb_apply"));
    sb_apply->setDefault(true);
    sb_Close = new QPushButton(QStringLiteral("Закрыть"), this);
    sb_Close->setObjectName(QStringLiteral("sb_Close"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sb_apply);
    buttons->addWidget(sb_Close);
    auto *top = new QVBoxLayout(this);
    top->addWidget(sLBRpn, 1);
    top->addLayout(buttons);
    resize(480, 520);

    connect(sb_apply, &QPushButton::clicked, this, &TFormChooseRpn::sb_applyClick);
    connect(sb_Close, &QPushButton::clicked, this, &TFormChooseRpn::sb_CloseClick);
    connect(sLBRpn, &QListWidget::itemDoubleClicked, this, &TFormChooseRpn::sb_applyClick); // accepts, as "Выбрать" does
}

void TFormChooseRpn::preselect(const QString &currentText)
{
    QStringList names;
    for (int i = 0; i < sLBRpn->count(); ++i)
        names << sLBRpn->item(i)->text();
    const int row = SupervisoryOfficeDirectory::pickerIndexOf(names, currentText);
    sLBRpn->clearSelection();
    if (row >= 0) {
        sLBRpn->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        sLBRpn->scrollToItem(sLBRpn->item(row));
    } else {
        sLBRpn->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
}

bool TFormChooseRpn::chooseOffice(const QString &currentText)
{
    preselect(currentText);
    return exec() == QDialog::Accepted;
}

QString TFormChooseRpn::selectedShortName() const
{
    const QList<QListWidgetItem *> items = sLBRpn->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void TFormChooseRpn::sb_applyClick()
{
    if (sLBRpn->selectedItems().isEmpty()) {
        showError(QStringLiteral("Ни один элемент не выбран."), this);
        return;
    }
    accept();
}

void TFormChooseRpn::sb_CloseClick()
{
    reject();
}

} // namespace norva
