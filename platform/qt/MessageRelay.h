#pragma once

#include "platform/qt/Message.h"

namespace lh {

// A window that wants to see the messages of the main loop, like a tooltip
// control watching the pointer.
class MessageRelay {
public:
    virtual ~MessageRelay() = default;
    virtual void relayEvent(const Message& message) = 0;
};

}  // namespace lh
