#pragma once

#include "core/DateTime.h"

namespace lh {

class Clock;

// The local date and time of `clock`'s present moment, to the millisecond.
DateTime localNow(const Clock& clock);

}  // namespace lh
