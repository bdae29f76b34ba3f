/*
 * Builds the modal error dialog shown when no application opens PDF files: a critical icon beside
 * the message, a caption with a clickable download link, and a centred OK button that accepts. The
 * layout fixes the dialog at its size hint.
 */
#include "app/tformnoviewer.h"

#include "app/links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace norva {

TFormNoViewer::TFormNoViewer(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ошибка"));
    setModal(true);

    auto *icon = new QLabel(this);
    // The current style's standard critical icon, at 32×32.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));

    LabelText = new QLabel(QStringLiteral("Не удалось найти приложение, ассоциированное с расширением файлов pdf. "
                                          "Установите программное обеспечение для просмотров файлов указанного типа, "
                                          "например Adobe Reader."),
                           this);
    LabelText->setWordWrap(true);
    // The width is fixed so that heightForWidth below has a definite width to measure.
    LabelText->setFixedWidth(380);
    // A fixed-size layout does not ask a wrapped label for its height.
    LabelText->setMinimumHeight(LabelText->heightForWidth(380));
    LabelLinkCaption = new QLabel(QStringLiteral("Получить программу Adobe Reader можно по следующей ссылке:"), this);
    // The address is escaped for the markup. setOpenExternalLinks lets the label open the link
    // itself, unlike the About box, which only signals its link.
    LabelLink = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(links::kReaderDownload.toHtmlEscaped()), this);
    LabelLink->setTextFormat(Qt::RichText);
    LabelLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
    LabelLink->setOpenExternalLinks(true);

    sB_Ok = new QPushButton(QStringLiteral("Ок"), this);
    sB_Ok->setDefault(true);
    connect(sB_Ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(LabelText);
    texts->addSpacing(6);
    texts->addWidget(LabelLinkCaption);
    texts->addWidget(LabelLink);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sB_Ok, 0, Qt::AlignCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace norva
