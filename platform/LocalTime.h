#pragma once

#include <cstdint>

namespace lh {

// A date and time split into calendar fields.
struct CalendarTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday; ignored when converting back
};

// Conversions between seconds since 1970-01-01 UTC and calendar fields, in the
// user's time zone (TZ, as the C library reads it) or in UTC. Fractions of a
// second travel as milliseconds.
class LocalTime {
public:
    static CalendarTime toLocal(int64_t seconds, int millisecond = 0);
    static CalendarTime toUtc(int64_t seconds, int millisecond = 0);

    // A local time that a change to or from daylight saving time makes
    // ambiguous or skips is resolved as the C library's mktime does.
    // Returns false for fields the calendar cannot hold.
    static bool fromLocal(const CalendarTime& time, int64_t* seconds);
    static bool fromUtc(const CalendarTime& time, int64_t* seconds);
};

}  // namespace lh
