/*
 * Holds the process-wide Messenger behind the message shorthands. Each shorthand builds a Message
 * with a fixed caption, icon and buttons, passes it to the installed messenger, and reduces the
 * answer to a bool where a choice is asked. Until setMessenger installs another, a silent
 * messenger answers without showing anything.
 */
#include "common/messages.h"

namespace norva {

const QString kCaptionError = QStringLiteral("Ошибка");
const QString kCaptionMessage = QStringLiteral("Сообщение");
const QString kCaptionAttention = QStringLiteral("Внимание");

namespace {

class SilentMessenger : public Messenger
{
public:
    MsgAnswer show(const Message &m, QObject *) override
    {
        // Answers Yes to Yes/No boxes and Ok to the rest, so confirm and askYesNo both return true
        // when nothing is installed.
        return m.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
};

SilentMessenger g_silent;
// Starts at the silent default, so messenger() always has an object to return.
Messenger *g_current = &g_silent;

} // namespace

Messenger &messenger() { return *g_current; }

void setMessenger(Messenger *m) { g_current = m ? m : &g_silent; }

void showError(const QString &text, QObject *owner, const QString &details)
{
    messenger().show({kCaptionError, MsgIcon::Error, MsgButtons::Ok, text, details}, owner);
}

void showWarning(const QString &text, QObject *owner)
{
    // Warnings share the error caption; only the icon differs from showError.
    messenger().show({kCaptionError, MsgIcon::Warning, MsgButtons::Ok, text, {}}, owner);
}

bool confirm(const QString &text, QObject *owner)
{
    return messenger().show({kCaptionMessage, MsgIcon::Question, MsgButtons::OkCancel, text, {}}, owner)
           == MsgAnswer::Ok;
}

bool askYesNo(const QString &text, QObject *owner)
{
    return messenger().show({kCaptionMessage, MsgIcon::Warning, MsgButtons::YesNo, text, {}}, owner)
           == MsgAnswer::Yes;
}

} // namespace norva
