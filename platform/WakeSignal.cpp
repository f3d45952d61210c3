/*
 * Numbers the wakes, so a waiter compares counts and need not be asleep already when the
 * notification comes.
 */
#include "platform/WakeSignal.h"

namespace lh {

void WakeSignal::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    changed_.notify_all();
}

void WakeSignal::waitUntil(const std::function<bool()>& ready) {
    for (;;) {
        // Read before ready() runs: if the count goes from 4 to 5 while ready() answers false, the
        // wait below ends at once.
        uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen = wakes_;
        }
        if (ready()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return wakes_ != seen; });
    }
}

}  // namespace lh
