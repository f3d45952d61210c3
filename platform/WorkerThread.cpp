/*
 * Runs posted work in order on one thread. The mutex guards the queue and both flags but is
 * released while a piece runs, so work may itself call post.
 */
#include "platform/WorkerThread.h"

#include <utility>

namespace lh {

WorkerThread::~WorkerThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        work_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_.push_back(std::move(work));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    // The worker and waitIdle sleep on the same variable, so waking just one could miss the
    // worker.
    changed_.notify_all();
}

void WorkerThread::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void WorkerThread::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (stopping_) return;
        std::function<void()> work = std::move(work_.front());
        work_.pop_front();
        busy_ = true;
        lock.unlock();
        work();
        // Destroys what the work captured while still unlocked and busy, so waitIdle returns only
        // after that is gone too.
        work = nullptr;
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace lh
