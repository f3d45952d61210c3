#pragma once

#include "platform/Dispatcher.h"

namespace lh {

// Runs each task at once on the posting thread: for tests and tools that
// have no event loop, whose tasks must then be safe on any thread.
class DirectDispatcher : public Dispatcher {
public:
    void post(std::function<void()> task) override { task(); }
};

}  // namespace lh
