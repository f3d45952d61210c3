#pragma once

#include <chrono>

namespace lh {

// Where the program reads the time. Engine code takes a Clock instead of asking
// the system, so a test can set the time by hand and never waits.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using SteadyTime = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // The calendar time (UTC). May jump when the user sets the clock.
    virtual WallTime now() const = 0;
    // A time that only moves forward; for deadlines and intervals.
    virtual SteadyTime steadyNow() const = 0;

    // The system's clock, shared by the whole process.
    static Clock& system();
};

}  // namespace lh
