#pragma once

#include <cstdint>
#include <map>

#include "platform/TimerBackend.h"

namespace lh {

// A clock that moves only when told: advance() fires every timer that falls
// due, in the order of its due time (equal times by id), each as often as its
// interval fits. Installs itself as the TimerService backend for its lifetime
// and restores the previous one afterwards. For tests and tools.
class ManualTimerBackend : public TimerBackend {
public:
    ManualTimerBackend();
    ~ManualTimerBackend() override;
    ManualTimerBackend(const ManualTimerBackend&) = delete;
    ManualTimerBackend& operator=(const ManualTimerBackend&) = delete;

    void startTimer(uint32_t id, uint32_t intervalMs) override;
    void stopTimer(uint32_t id) override;
    uint64_t nowMs() const override { return now_; }

    // Moves the clock `ms` milliseconds forward, firing what falls due.
    void advance(uint64_t ms);
    uint64_t now() const { return now_; }
    // Milliseconds until the next timer is due; -1 when none runs.
    int64_t untilNext() const;

private:
    struct Entry {
        uint64_t due;
        uint32_t intervalMs;
    };
    std::map<uint32_t, Entry> timers_;
    uint64_t now_ = 0;
    TimerBackend* previous_;
};

}  // namespace lh
