#include "app/tformupdate.h"

#include "common/messages.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

TFormUpdate::TFormUpdate(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Обновление"));
    setModal(true);
    statusLabel = new QLabel(this);
    gauge = new QProgressBar(this);
    gauge->setRange(0, 100);
    gauge->setFormat(QStringLiteral("%p%"));
    fileLabel = new QLabel(this);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel);
    layout->addWidget(gauge);
    layout->addWidget(fileLabel);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    connect(cancelButton, &QPushButton::clicked, this, &TFormUpdate::askCancelDownload);
}

void TFormUpdate::transferStarted(const QString &fileName)
{
    statusLabel->setText(QStringLiteral("Идет загрузка..."));
    fileLabel->setText(fileName);
    gauge->setValue(0);
}

void TFormUpdate::transferProgress(qint64 done, qint64 total)
{
    gauge->setValue(total > 0 ? int(done * 100 / total) : 0);
}

void TFormUpdate::transferFinished()
{
    statusLabel->setText(QStringLiteral("Загрузка завершена"));
    gauge->setValue(100);
}

void TFormUpdate::transferBroken()
{
    statusLabel->setText(QStringLiteral("Загрузка прервана. Отсутствует подключение к сети Internet."));
}

void TFormUpdate::askCancelDownload()
{
    if (confirm(QStringLiteral("Отменить загрузку?"), this))
        reject();
}

} // namespace norva
