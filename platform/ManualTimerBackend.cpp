/*
 * Timers are kept as absolute due times on a millisecond clock that moves only inside advance(),
 * which delivers them through TimerService::fire(). startTimer() and stopTimer() edit the same map
 * that advance() searches, so a fired callback can change what the rest of that advance does.
 */
#include "platform/ManualTimerBackend.h"

#include <algorithm>

#include "platform/TimerService.h"

namespace lh {

ManualTimerBackend::ManualTimerBackend() : previous_(TimerService::backend()) {
    TimerService::setBackend(this);
}

ManualTimerBackend::~ManualTimerBackend() {
    // Another backend may have been set since; it is left in place.
    if (TimerService::backend() == this) TimerService::setBackend(previous_);
}

void ManualTimerBackend::startTimer(uint32_t id, uint32_t intervalMs) {
    // A zero interval would fire endlessly within one advance.
    uint32_t interval = std::max<uint32_t>(intervalMs, 1);
    // Starting a running id again replaces its entry and counts from the present time.
    timers_[id] = Entry{now_ + interval, interval};
}

void ManualTimerBackend::stopTimer(uint32_t id) {
    timers_.erase(id);
}

void ManualTimerBackend::advance(uint64_t ms) {
    const uint64_t target = now_ + ms;
    for (;;) {
        // Searched afresh each round because the last callback may have changed the map; the
        // strict comparison lets the lowest id win among equal due times.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= target &&
                (next == timers_.end() || it->second.due < next->second.due))
                next = it;
        if (next == timers_.end()) break;
        uint32_t id = next->first;
        now_ = next->second.due;
        // Moved on before firing, so that a stop or restart from the callback has the last word.
        // From 0, advance(100) fires a 30 ms timer at 30, 60 and 90, leaving it due at 120.
        next->second.due += next->second.intervalMs;
        TimerService::fire(id);  // may stop or start timers
    }
    now_ = target;
}

int64_t ManualTimerBackend::untilNext() const {
    int64_t best = -1;
    for (const auto& [id, entry] : timers_) {
        int64_t left = static_cast<int64_t>(entry.due - now_);
        if (best < 0 || left < best) best = left;
    }
    return best;
}

}  // namespace lh
