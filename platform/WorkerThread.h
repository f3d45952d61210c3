#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/WorkQueue.h"

namespace lh {

// A WorkQueue over one thread of its own, started with the first work. The
// destructor lets the work in hand finish, drops the rest and joins the
// thread. post() from any thread.
class WorkerThread : public WorkQueue {
public:
    WorkerThread() = default;
    ~WorkerThread() override;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void post(std::function<void()> work) override;
    // Waits until every piece posted so far has run (for benchmarks).
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lh
