#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace norva {

/// The start-up splash: a per-pixel-alpha image fading in by 15 every 15 ms.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);

    int fadeCounter() const { return m_counter; }
    int ticks() const { return m_ticks; }
    QTimer TimerSplash;

    /// One step of the fade; the timer stops once full opacity is passed.
    void tick();

    /// Pumps events until at least \a ms have passed since \a startMs
    /// (QDateTime::currentMSecsSinceEpoch), sleeping 5 ms between pumps.
    static void waitAtLeast(qint64 startMs, int ms);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    int m_counter = 0;
    int m_ticks = 0;
};

} // namespace norva
