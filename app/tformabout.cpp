/*
 * Builds the About box: a frameless, white, modal dialog whose own frame draws the border and
 * title, with an emblem drawn at run time, the product text and a grid of version facts. The
 * catalogue version is also turned into the FKKO list date through catalogstatus. The support-site
 * link is re-emitted as siteRequested rather than opened here. showEvent centres the box on its
 * parent's window once it is shown.
 */
#include "app/tformabout.h"

#include "app/links.h"
#include "store/catalogstatus.h"

#include <QFrame>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace norva {

namespace {
/// The product emblem: a green tile with the form's name.
QPixmap productPicture()
{
    // The pixmap is sized in device pixels and tagged with the ratio, so drawing stays in 96×96
    // logical units yet stays sharp. At ratio 2 the buffer is 192×192.
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(96, 96) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, QColor(0x3a, 0xa3, 0x6b));
    fill.setColorAt(1, QColor(0x1f, 0x6b, 0x45));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The tile is inset 2 units on each side so its antialiased edge is not clipped.
    p.drawRoundedRect(QRectF(2, 2, 92, 92), 14, 14);
    p.setPen(Qt::white);
    QFont big = qApp->font();
    big.setBold(true);
    big.setPixelSize(30);
    p.setFont(big);
    // The two text bands split the tile: 14–58 for the bold caption and 56–80 for the smaller word
    // below it.
    p.drawText(QRectF(0, 14, 96, 44), Qt::AlignCenter, QStringLiteral("2-ТП"));
    QFont small = qApp->font();
    small.setPixelSize(14);
    p.setFont(small);
    p.drawText(QRectF(0, 56, 96, 24), Qt::AlignCenter, QStringLiteral("отходы"));
    return pixmap;
}
} // namespace

TFormAbout::TFormAbout(const QString &executableVersion, const QString &catalogueVersion, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("О программе"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Without a frame the window draws its own border and title.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setObjectName(QStringLiteral("aboutFrame"));
    frame->setStyleSheet(QStringLiteral("QFrame#aboutFrame { border: 1px solid #9aa5ad; background: white; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The title label repeats the window title because a frameless window shows no system title
    // bar.
    auto *title = new QLabel(windowTitle(), frame);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);

    auto *picture = new QLabel(frame);
    picture->setPixmap(productPicture());
    picture->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(QStringLiteral("Norvalink 2-ТП (отходы)"), frame);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *purpose = new QLabel(
        QStringLiteral("Формирование государственной статистической отчетности по форме № 2-ТП (отходы)."), frame);
    purpose->setWordWrap(true);

    LabelProgramVersion = new QLabel(executableVersion, frame);
    LabelBaseVersion = new QLabel(catalogueVersion, frame);
    // When the version names no date, the invalid date is shown as a dash.
    const QDate fkkoDate = catalogstatus::fkkoDateOfVersion(catalogueVersion);
    LabelFkkoDate = new QLabel(fkkoDate.isValid() ? fkkoDate.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—"),
                               frame);
    // The address is HTML-escaped before it goes into the anchor markup.
    LabelSite = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(links::kSite.toHtmlEscaped()), frame);
    LabelSite->setTextFormat(Qt::RichText);
    LabelSite->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The link is only signalled; the caller decides how to open it.
    connect(LabelSite, &QLabel::linkActivated, this, &TFormAbout::siteRequested);

    auto *facts = new QGridLayout;
    facts->addWidget(new QLabel(QStringLiteral("Версия программы:"), frame), 0, 0);
    facts->addWidget(LabelProgramVersion, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("Версия базы:"), frame), 1, 0);
    facts->addWidget(LabelBaseVersion, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("Перечень ФККО от:"), frame), 2, 0);
    facts->addWidget(LabelFkkoDate, 2, 1);
    facts->addWidget(new QLabel(QStringLiteral("Сайт технической поддержки:"), frame), 3, 0);
    facts->addWidget(LabelSite, 3, 1);
    facts->setColumnStretch(1, 1);

    sB_Ok = new QPushButton(QStringLiteral("Ok"), frame);
    sB_Ok->setDefault(true);
    connect(sB_Ok, &QPushButton::clicked, this, &QDialog::accept);

    // A fixed width, plus a minimum height taken from heightForWidth, gives the wrapped text the
    // rows it needs under the fixed-size constraint below.
    purpose->setFixedWidth(330);
    purpose->setMinimumHeight(purpose->heightForWidth(330));

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(purpose);
    texts->addSpacing(8);
    texts->addLayout(facts);
    auto *body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addWidget(sB_Ok, 0, Qt::AlignRight);
    // SetFixedSize makes the dialog exactly the size its layout hints.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring runs after the base showEvent, when the geometry is known, and uses the frame of
    // the parent's top-level window. Without a parent, the position is left to the system.
    if (QWidget *p = parentWidget()) {
        QRect r = geometry();
        r.moveCenter(p->window()->frameGeometry().center());
        move(r.topLeft());
    }
}

} // namespace norva
