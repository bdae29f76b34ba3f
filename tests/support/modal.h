#pragma once

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace norva::test {

/// Closes every open modal window (a failed check inside a step would leave
/// its dialog waiting for ever).
inline void closeModals()
{
    while (QWidget *w = QApplication::activeModalWidget()) {
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        if (QApplication::activeModalWidget() == w)
            w->hide();
    }
}

/// Runs \a step on the next modal window that opens (from inside its event
/// loop). When none opens within \a timeoutMs the test aborts with a message
/// instead of hanging until the test runner's limit; when a check inside
/// \a step fails, the open modal windows are closed so the test can end.
inline void onNextModal(std::function<void(QWidget *)> step, int timeoutMs = 10000)
{
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, deadline, poll] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            step(w);
            if (QTest::currentTestFailed())
                closeModals();
            *poll = nullptr; // break the self-reference
            return;
        }
        if (deadline->hasExpired())
            qFatal("onNextModal: no modal window opened");
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace norva::test
