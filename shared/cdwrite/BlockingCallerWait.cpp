/*
 * Blocks the caller until step answers true, testing it again after wakes. The wake count is read
 * before step runs, so a wake arriving during step is not lost: the count differs and the wait
 * ends at once.
 */
#include "shared/cdwrite/BlockingCallerWait.h"

namespace lh {

void BlockingCallerWait::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    changed_.notify_all();
}

void BlockingCallerWait::waitUntil(const std::function<bool()>& step) {
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen = wakes_;
        }
        if (step()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return wakes_ != seen; });
    }
}

}  // namespace lh
