#pragma once

#include <QObject>
#include <QString>

namespace norva {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

/// One message box as the program asks for it.
struct Message
{
    QString caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString text;
    QString details; ///< optional extra line (the cause), shown below the text
};

/// The one seam through which every message box of the program passes.
/// The application installs a Qt implementation; tests install a scripted one.
class Messenger
{
public:
    virtual ~Messenger() = default;
    /// Shows the message modally over \a owner (a window, may be null).
    virtual MsgAnswer show(const Message &message, QObject *owner) = 0;
};

/// The installed messenger; a silent one answering Ok/Yes until one is set.
Messenger &messenger();
/// Installs \a m (not owned); null restores the silent default.
void setMessenger(Messenger *m);

// Shorthands for the message kinds the program uses.
/// Caption "Ошибка", error icon, OK.
void showError(const QString &text, QObject *owner = nullptr, const QString &details = {});
/// Caption "Ошибка", warning icon, OK (missing selection).
void showWarning(const QString &text, QObject *owner = nullptr);
/// Caption "Сообщение", question icon, OK/Cancel; true for OK.
bool confirm(const QString &text, QObject *owner = nullptr);
/// Caption "Сообщение", warning icon, Yes/No; true for Yes.
bool askYesNo(const QString &text, QObject *owner = nullptr);

extern const QString kCaptionError;   ///< "Ошибка"
extern const QString kCaptionMessage; ///< "Сообщение"
extern const QString kCaptionAttention; ///< "Внимание"

} // namespace norva
