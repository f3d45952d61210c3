#pragma once

#include <cstdint>

namespace lh {

// What actually counts time for the TimerService: the program's event loop, or
// a hand-driven clock in tests. A started timer repeats every `intervalMs` and
// calls TimerService::fire(id) each time until it is stopped.
class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    virtual void startTimer(uint32_t id, uint32_t intervalMs) = 0;
    virtual void stopTimer(uint32_t id) = 0;
    // Milliseconds on the backend's own clock, which only moves forward; timers
    // that measure how long something lasted read it (TimerService::tickCount).
    virtual uint64_t nowMs() const = 0;
};

}  // namespace lh
