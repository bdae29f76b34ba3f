#pragma once

#include "common/messages.h"

namespace norva {

/// Shows the program's messages in Qt message boxes.
class QtMessenger : public Messenger
{
public:
    MsgAnswer show(const Message &message, QObject *owner) override;
};

} // namespace norva
