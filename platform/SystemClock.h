#pragma once

#include "platform/Clock.h"

namespace lh {

// The real clocks of the operating system.
class SystemClock : public Clock {
public:
    WallTime now() const override;
    SteadyTime steadyNow() const override;
};

}  // namespace lh
