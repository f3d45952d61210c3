/*
 * Hands progress reports from a worker to the waiting thread, with queue_, the two counters and
 * finished_ shared under mutex_. send() queues a report, wakes the waiter and blocks until
 * deliverPending() has counted it as delivered. runOnWorker() joins the worker before it looks at
 * the stored exception.
 */
#include "shared/cdwrite/ProgressRelay.h"

#include <exception>
#include <thread>

#include "shared/cdwrite/CallerWait.h"
#include "shared/cdwrite/CdWriteProgress.h"

namespace lh {

ProgressRelay::ProgressRelay(CdWriteProgress* sink, CallerWait& wait) : sink_(sink), wait_(wait) {}

void ProgressRelay::send(int code, int64_t value) {
    if (!sink_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.emplace_back(code, value);
    // The report's own number: with 2 sent and none delivered, a batch of 2 raises deliveredCount_
    // to 2 and releases both senders.
    const uint64_t mine = ++sent_;
    lock.unlock();
    wait_.wake();
    lock.lock();
    delivered_.wait(lock, [&] { return deliveredCount_ >= mine; });
}

void ProgressRelay::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    wait_.wake();
}

bool ProgressRelay::deliverPending() {
    std::deque<std::pair<int, int64_t>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    // Called without the mutex, so a slow receiver does not keep other senders from queueing.
    for (const auto& [code, value] : batch) sink_->cdWriteProgress(code, value);
    std::lock_guard<std::mutex> lock(mutex_);
    deliveredCount_ += batch.size();
    delivered_.notify_all();
    return finished_ && queue_.empty();
}

void ProgressRelay::run() {
    wait_.waitUntil([this] { return deliverPending(); });
}

void ProgressRelay::runOnWorker(const std::function<void()>& work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = false;
    }
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finish();
    });
    run();
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace lh
