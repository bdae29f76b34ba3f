#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace norva {

/// Runs a function on F5 pressed in the watched widget or passed up to it.
class RefreshKeyFilter : public QObject
{
public:
    RefreshKeyFilter(std::function<void()> run, QObject *parent) : QObject(parent), m_run(std::move(run)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
                m_run();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

} // namespace norva
