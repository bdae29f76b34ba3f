/*
 * Builds the modal save-options dialog of the workbook report: two one-item combos and three
 * buttons. Both save buttons end in finish(), which records the destination and report type and
 * accepts; cancel rejects without touching the stored values, so callers read destination(),
 * reportType() and editionYear() after an accepted exec().
 */
#include "report/tformexport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormExport::TFormExport(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры сохранения отчета"));
    setModal(true);
    sCB_docType = new QComboBox(this);
    sCB_docType->addItem(QStringLiteral("Форма № 2-ТП (отходы)"));
    sCB_docYear = new QComboBox(this);
    sCB_docYear->addItem(QStringLiteral("Приказ Росстата от 28.01.2011 № 17"));
    sB_saveDefault = new QPushButton(QStringLiteral("Сохранить в папку по умолчанию"), this);
    sB_saveDefault->setDefault(true);
    sB_saveAs = new QPushButton(QStringLiteral("Сохранить как..."), this);
    sB_cancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Тип отчета:"), sCB_docType);
    form->addRow(QStringLiteral("Редакция отчета:"), sCB_docYear);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sB_saveDefault);
    layout->addWidget(sB_saveAs);
    layout->addWidget(sB_cancel);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(sB_saveDefault, &QPushButton::clicked, this, &TFormExport::sB_saveDefaultClick);
    connect(sB_saveAs, &QPushButton::clicked, this, &TFormExport::sB_saveAsClick);
    connect(sB_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormExport::finish(int destination)
{
    m_destination = destination;
    // The report type is the combo's row, 0 with its single item.
    m_reportType = sCB_docType->currentIndex();
    // Set to 2012 whatever the second combo shows.
    m_editionYear = 2012;
    accept();
}

} // namespace norva
