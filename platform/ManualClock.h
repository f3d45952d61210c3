#pragma once

#include "platform/Clock.h"

namespace lh {

// A clock that moves only when told to: what tests hand to code that reads
// the time. Both times start at the values given and advance together.
class ManualClock : public Clock {
public:
    explicit ManualClock(WallTime start = WallTime{}) : wall_(start) {}

    WallTime now() const override { return wall_; }
    SteadyTime steadyNow() const override { return steady_; }

    void set(WallTime time) { wall_ = time; }
    template <class Rep, class Period>
    void advance(std::chrono::duration<Rep, Period> step) {
        wall_ += std::chrono::duration_cast<WallTime::duration>(step);
        steady_ += std::chrono::duration_cast<SteadyTime::duration>(step);
    }

private:
    WallTime wall_;
    SteadyTime steady_{};
};

}  // namespace lh
