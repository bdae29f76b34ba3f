/*
 * Shows the start-up image as a translucent, frameless, top-most window centred on the primary
 * screen, starting fully transparent. Each tick of TimerSplash raises the opacity, and waitAtLeast
 * keeps the splash up for a minimum time.
 */
#include "app/tformsplash.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace norva {

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_image(QStringLiteral(":/norva/splash.png"))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(m_image.size());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowOpacity(0.0);
    TimerSplash.setInterval(15);
    connect(&TimerSplash, &QTimer::timeout, this, &TFormSplash::tick);
}

void TFormSplash::tick()
{
    ++m_ticks;
    m_counter += 15;
    // The counter reaches 255 after 17 ticks. The 18th tick goes past it, is clamped back to 255,
    // and stops the timer.
    if (m_counter > 255) {
        m_counter = 255;
        TimerSplash.stop();
    }
    setWindowOpacity(m_counter / 255.0);
}

void TFormSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Source mode copies the image's alpha as it is instead of blending it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawPixmap(0, 0, m_image);
}

void TFormSplash::waitAtLeast(qint64 startMs, int ms)
{
    while (QDateTime::currentMSecsSinceEpoch() - startMs < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
}

} // namespace norva
