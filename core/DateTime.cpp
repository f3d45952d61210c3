/*
 * Converts a date held as seven 16-bit fields to and from Unix time, file time ticks, the system
 * structure and a 14-byte record. The fields carry no time zone: conversions from Unix time and
 * the clock give local time, file times give local time or UTC as asked, and the way back to ticks
 * takes the fields as they stand. Arithmetic goes through ticks, so it depends on the validity
 * check there, whereas loading and copying fields check nothing.
 */
#include "core/DateTime.h"

#include <sys/time.h>

#include <chrono>

#include "core/DateFormat.h"

namespace lh {

namespace {

constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr int64_t kTicksPerMillisecond = 10000;
// 86,400 seconds of 1,000 milliseconds, each of 10,000 ticks.
constexpr int64_t kTicksPerDay = 864000000000ll;
// Past this the tick count no longer reads as a signed number, and the
// system's own conversion refused it; the year would be 30828.
constexpr uint64_t kLastConvertible = 0x7FFFFFFFFFFFFFFFull;

namespace chrono = std::chrono;

// Days since 1970-01-01; a day past the month's end counts on into the next.
int64_t daysFromCivil(int year, int month, int day) {
    const chrono::year_month_day date{chrono::year(year),
                                      chrono::month(static_cast<unsigned>(month)),
                                      chrono::day(static_cast<unsigned>(day))};
    return chrono::sys_days(date).time_since_epoch().count();
}

DateTime fromLocalTm(const tm& t, int millisecond) {
    return DateTime(static_cast<int16_t>(t.tm_year + 1900), static_cast<int16_t>(t.tm_mon + 1),
                    static_cast<int16_t>(t.tm_mday), static_cast<int16_t>(t.tm_hour),
                    static_cast<int16_t>(t.tm_min), static_cast<int16_t>(t.tm_sec),
                    static_cast<int16_t>(millisecond));
}

// tm_year is an int: a 64-bit time_t can reach years that do not fit our fields.
bool fitsFields(const tm& t) {
    // tm_year counts from 1900, so this admits years 0 to 32767. Moving the offset to the limits
    // keeps the test itself from overflowing an int.
    return t.tm_year >= -1900 && t.tm_year <= 32767 - 1900;
}

uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

DateTime DateTime::fromTime(time_t time) noexcept {
    tm t{};
    // Both a failed conversion and a year too large for the fields give a default DateTime rather
    // than cut-off numbers.
    if (!localtime_r(&time, &t) || !fitsFields(t)) return DateTime();
    return fromLocalTm(t, 0);
}

DateTime DateTime::fromSystemTime(const SystemTime& time) noexcept {
    return DateTime(time.year, time.month, time.day, time.hour, time.minute, time.second,
                    time.millisecond);
}

DateTime DateTime::fromFileTime(FileTime time, bool toLocal) noexcept {
    const uint64_t ticks = time.value();
    if (ticks > kLastConvertible) return DateTime();
    // Taken from the ticks before the branch, because localtime_r works in whole seconds and would
    // lose it. Anything finer than a millisecond is dropped.
    const int millisecond =
        static_cast<int>(ticks % FileTime::kTicksPerSecond / kTicksPerMillisecond);
    if (toLocal) {
        // Moves the origin from 1601 to 1970; the result is negative for earlier times, so the
        // subtraction is done in signed time_t.
        const time_t seconds = static_cast<time_t>(ticks / FileTime::kTicksPerSecond) -
                               static_cast<time_t>(FileTime::kUnixEpochSeconds);
        tm t{};
        if (!localtime_r(&seconds, &t) || !fitsFields(t)) return DateTime();
        return fromLocalTm(t, millisecond);
    }
    // Without a zone, the ticks split directly into days and a remainder: zero ticks is day 0,
    // which is 1601-01-01. A remainder of 7261 seconds reads as 02:01:01.
    const int64_t days = static_cast<int64_t>(ticks / kTicksPerDay);
    const int64_t secondOfDay = static_cast<int64_t>(ticks % kTicksPerDay) /
                                static_cast<int64_t>(FileTime::kTicksPerSecond);
    const chrono::year_month_day date{chrono::sys_days(chrono::days(days - kDaysFrom1601To1970))};
    return DateTime(static_cast<int16_t>(static_cast<int>(date.year())),
                    static_cast<int16_t>(static_cast<unsigned>(date.month())),
                    static_cast<int16_t>(static_cast<unsigned>(date.day())),
                    static_cast<int16_t>(secondOfDay / 3600),
                    static_cast<int16_t>(secondOfDay / 60 % 60),
                    static_cast<int16_t>(secondOfDay % 60), static_cast<int16_t>(millisecond));
}

DateTime DateTime::now() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    if (!localtime_r(&ts.tv_sec, &t)) return DateTime();
    return fromLocalTm(t, static_cast<int>(ts.tv_nsec / 1000000));
}

void DateTime::toSystemTime(SystemTime& out) const noexcept {
    out.year = year;
    out.month = month;
    out.day = day;
    out.hour = hour;
    out.minute = minute;
    out.second = second;
    out.millisecond = millisecond;
}

bool DateTime::isValidDate() const noexcept {
    return year >= 1601 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 &&
           chrono::year_month_day(chrono::year(year), chrono::month(static_cast<unsigned>(month)),
                                  chrono::day(static_cast<unsigned>(day)))
               .ok();
}

// Second 60, which a leap second can produce, is refused.
bool DateTime::isValid() const noexcept {
    return isValidDate() && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 59 && millisecond >= 0 && millisecond <= 999;
}

// Counts from Sunday as 0, the order of DateFormat's name tables; 1970-01-01 gives 4, Thursday.
// The fields are not checked here, so callers test isValidDate() first, as DateFormat::format
// does.
int DateTime::dayOfWeek() const noexcept {
    return static_cast<int>(
        chrono::weekday(chrono::sys_days(chrono::days(daysFromCivil(year, month, day))))
            .c_encoding());
}

bool DateTime::toFileTime(FileTime& out) const noexcept {
    // On failure `out` keeps its old value.
    if (!isValid()) return false;
    // Shifting the origin to 1601 makes the count zero or more for every valid date, so the
    // unsigned casts below lose nothing. 1601-01-01 00:00:00.001 gives 10,000 ticks.
    const int64_t days = daysFromCivil(year, month, day) + kDaysFrom1601To1970;
    const int64_t seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
    out = FileTime(static_cast<uint64_t>(seconds) * FileTime::kTicksPerSecond +
                   static_cast<uint64_t>(millisecond) * kTicksPerMillisecond);
    return true;
}

std::string DateTime::shortDateText() const {
    // Loading the user's locale can run out of memory; the caller then gets the same empty text as
    // for an invalid date.
    try {
        return DateFormat::userDefault().shortDate(*this);
    } catch (...) {
        return std::string();
    }
}

// Writes 14 bytes, year first and low byte first whatever the machine's own order. load() must
// read the fields in this same order.
void DateTime::store(uint8_t* out) const noexcept {
    const int16_t fields[7] = {year, month, day, hour, minute, second, millisecond};
    for (int i = 0; i < 7; ++i) {
        const uint16_t v = static_cast<uint16_t>(fields[i]);
        out[2 * i] = static_cast<uint8_t>(v);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
}

DateTime DateTime::load(const uint8_t* in) noexcept {
    int16_t f[7];
    // Going through 16 unsigned bits and back keeps negative values: -1 is stored as FF FF and
    // returns as -1.
    for (int i = 0; i < 7; ++i) f[i] = static_cast<int16_t>(readLe16(in + 2 * i));
    return DateTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
}

int64_t DateTime::difference(const DateTime& a, const DateTime& b) noexcept {
    FileTime fa, fb;
    a.toFileTime(fa);
    b.toFileTime(fb);
    // The unsigned subtraction wraps when `a` is the earlier date, and the cast turns that into a
    // negative count: one millisecond earlier gives -10,000.
    return static_cast<int64_t>(fa.value() - fb.value());
}

DateTime& DateTime::operator+=(FileTime interval) noexcept {
    FileTime start;
    if (!toFileTime(start)) return *this = DateTime();
    const uint64_t sum = start.value() + interval.value();
    // A wrapped sum lands before the start; either way it is no date.
    if (sum < start.value() || sum > kLastConvertible) return *this = DateTime();
    // Must stay without local conversion, since toFileTime() applied no zone either; otherwise
    // each addition would shift the time by the zone offset. Adding 9,999 ticks changes nothing,
    // because fields stop at milliseconds.
    return *this = fromFileTime(FileTime(sum), false);
}

}  // namespace lh
