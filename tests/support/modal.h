#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace norva::test {

/// Runs \a step on the next modal window that opens (from inside its event loop).
inline void onNextModal(std::function<void(QWidget *)> step)
{
    QTimer::singleShot(0, [step] { step(QApplication::activeModalWidget()); });
}

} // namespace norva::test
