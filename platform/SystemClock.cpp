/*
 * Answers from the standard library's system and steady clocks; Clock::system() shares one
 * instance, built on first use.
 */
#include "platform/SystemClock.h"

namespace lh {

Clock::WallTime SystemClock::now() const {
    return std::chrono::system_clock::now();
}

Clock::SteadyTime SystemClock::steadyNow() const {
    return std::chrono::steady_clock::now();
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace lh
