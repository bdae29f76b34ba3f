#pragma once

#include "common/messages.h"

#include <QList>

namespace norva::test {

/// Records every message and answers from a script (Ok/Yes when it runs dry).
/// Installs itself for its lifetime.
class ScriptedMessenger : public Messenger
{
public:
    ScriptedMessenger() { setMessenger(this); }
    ~ScriptedMessenger() override { setMessenger(nullptr); }

    MsgAnswer show(const Message &m, QObject *) override
    {
        shown.append(m);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return m.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }

    QStringList texts() const
    {
        QStringList t;
        for (const Message &m : shown)
            t << m.text;
        return t;
    }

    QList<Message> shown;
    QList<MsgAnswer> answers;
};

} // namespace norva::test
