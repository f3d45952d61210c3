/*
 * Converts between Unix seconds and calendar fields, in local time or UTC. Both directions pass
 * through std::tm, with fromTm and toTm shifting its year and month offsets. The conversions to
 * seconds check the fields first and leave the output untouched when they answer false.
 */
#include "platform/LocalTime.h"

#include <ctime>

namespace lh {
namespace {

CalendarTime fromTm(const std::tm& tm, int millisecond) {
    CalendarTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = millisecond;
    t.dayOfWeek = tm.tm_wday;
    return t;
}

// Needed because mktime and timegm would quietly turn 31 April into 1 May instead of failing. 29
// February passes in 2000 but not in 1900. The day of the week is not checked, and toTm does not
// pass it on.
bool valid(const CalendarTime& t) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1]) return false;
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    if (t.month == 2 && t.day == 29 && !leap) return false;
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60 && t.millisecond >= 0 && t.millisecond < 1000;
}

std::tm toTm(const CalendarTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    return tm;
}

}  // namespace

CalendarTime LocalTime::toLocal(int64_t seconds, int millisecond) {
    time_t s = static_cast<time_t>(seconds);
    std::tm tm{};
    localtime_r(&s, &tm);
    return fromTm(tm, millisecond);
}

CalendarTime LocalTime::toUtc(int64_t seconds, int millisecond) {
    time_t s = static_cast<time_t>(seconds);
    std::tm tm{};
    gmtime_r(&s, &tm);
    return fromTm(tm, millisecond);
}

bool LocalTime::fromLocal(const CalendarTime& time, int64_t* seconds) {
    if (!valid(time)) return false;
    std::tm tm = toTm(time);
    // mktime also rewrites tm with the normalised fields, which the next test reads. Milliseconds
    // are checked but do not reach the result.
    time_t s = mktime(&tm);
    // -1 is also one second before 1970; the fields tell the two apart.
    if (s == -1 && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31)) return false;
    *seconds = s;
    return true;
}

bool LocalTime::fromUtc(const CalendarTime& time, int64_t* seconds) {
    if (!valid(time)) return false;
    std::tm tm = toTm(time);
    // UTC has no daylight saving time.
    tm.tm_isdst = 0;
    *seconds = timegm(&tm);
    return true;
}

}  // namespace lh
