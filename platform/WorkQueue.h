#pragma once

#include <functional>

namespace lh {

// Runs work handed to it away from the caller, one piece after another in the
// order given. The program's queue is a thread of its own (WorkerThread); a
// test's runs the work when the test says, so nothing depends on timing.
class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    // Never waits for the work; the work must not throw.
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace lh
