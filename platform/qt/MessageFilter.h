#pragma once

#include "platform/qt/Message.h"

namespace lh {

// Sees every input message before the window it goes to, like the check a main
// loop makes before dispatching; returning true takes the message away.
class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    virtual bool preTranslate(const Message& message) = 0;
};

}  // namespace lh
