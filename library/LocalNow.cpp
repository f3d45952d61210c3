/*
 * Splits the clock's time into whole seconds for DateTime::fromTime and a millisecond part set
 * afterwards.
 */
#include "library/LocalNow.h"

#include <chrono>
#include <ctime>

#include "platform/Clock.h"

namespace lh {

DateTime localNow(const Clock& clock) {
    using namespace std::chrono;
    const int64_t ms = duration_cast<milliseconds>(clock.now().time_since_epoch()).count();
    int64_t seconds = ms / 1000;
    int64_t milli = ms % 1000;
    // Division rounds toward zero: -1 ms gives 0 and -1, corrected to -1 and 999.
    if (milli < 0) {
        milli += 1000;
        --seconds;
    }
    DateTime time = DateTime::fromTime(static_cast<time_t>(seconds));
    if (time.year != 0) time.millisecond = static_cast<int16_t>(milli);
    return time;
}

}  // namespace lh
