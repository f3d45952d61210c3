#pragma once

#include <cstdint>

namespace lh {

// A calendar date and time with its day of the week, as the camera and
// import code hand dates around before they become a DateTime.
struct SystemTime {
    int16_t year = 0;
    int16_t month = 0;      // 1-12
    int16_t dayOfWeek = 0;  // 0 Sunday - 6 Saturday
    int16_t day = 0;        // 1-31
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int16_t millisecond = 0;
};

}  // namespace lh
