#pragma once

#include <functional>

namespace lh {

// Hands work from any thread to the user-interface thread. The program's
// implementation queues the task into the event loop; post() never waits for
// it to run.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void post(std::function<void()> task) = 0;
};

}  // namespace lh
