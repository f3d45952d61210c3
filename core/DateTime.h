#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "core/FileTime.h"
#include "core/SystemTime.h"

namespace lh {

// A calendar date and time in seven signed 16-bit fields, 14 bytes. It carries
// no time zone: whoever builds it decides whether it holds local time or UTC.
// Property records store it as these fields, little-endian, in this order.
// The zero value (all fields 0) stands for "no date".
class DateTime {
public:
    static constexpr int kStoredSize = 14;

    int16_t year = 0;
    int16_t month = 0;  // 1-12
    int16_t day = 0;    // 1-31
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    int16_t millisecond = 0;

    constexpr DateTime() noexcept = default;
    constexpr DateTime(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                       int16_t second, int16_t millisecond) noexcept
        : year(year),
          month(month),
          day(day),
          hour(hour),
          minute(minute),
          second(second),
          millisecond(millisecond) {}

    // Local time of a count of seconds since 1970-01-01 UTC; the zero value
    // when the C library cannot convert it.
    static DateTime fromTime(time_t time) noexcept;
    // Copies the fields; the day of the week is dropped.
    static DateTime fromSystemTime(const SystemTime& time) noexcept;
    // The calendar fields of a file time. With `toLocal` the UTC time becomes
    // local time by the C library's zone rules for that moment; without it
    // the fields are UTC. A time past the convertible range gives the zero value.
    static DateTime fromFileTime(FileTime time, bool toLocal) noexcept;
    // The local date and time now, to the millisecond.
    static DateTime now() noexcept;

    // Fills every field of `out` but its day of the week, which is left as it is.
    void toSystemTime(SystemTime& out) const noexcept;
    // The file time of these fields as they stand (no zone conversion).
    // False, and `out` untouched, when they are no valid date and time
    // between the years 1601 and 30827.
    bool toFileTime(FileTime& out) const noexcept;

    // Year 1601-30827, a month and a day that exist.
    bool isValidDate() const noexcept;
    // A valid date and a time of day within its ranges.
    bool isValid() const noexcept;
    // 0 Sunday - 6 Saturday, for a valid date.
    int dayOfWeek() const noexcept;

    // The date in the user locale's short form, without the time of day;
    // empty for an invalid date.
    std::string shortDateText() const;

    // The 14 stored bytes, little-endian fields in declaration order.
    void store(uint8_t* out) const noexcept;
    static DateTime load(const uint8_t* in) noexcept;

    // a - b in 100-ns ticks. A value that is no valid date counts as file time 0.
    static int64_t difference(const DateTime& a, const DateTime& b) noexcept;

    // Adds an interval of 100-ns ticks. When this value is no valid date, or
    // the sum passes the convertible range, the result is the zero value.
    DateTime& operator+=(FileTime interval) noexcept;
    friend DateTime operator+(DateTime time, FileTime interval) noexcept {
        return time += interval;
    }
    friend DateTime operator+(FileTime interval, DateTime time) noexcept {
        return time += interval;
    }

    friend bool operator==(const DateTime&, const DateTime&) noexcept = default;
    // Field by field from the year down to the millisecond, as signed numbers.
    friend auto operator<=>(const DateTime&, const DateTime&) noexcept = default;
};

static_assert(sizeof(DateTime) == DateTime::kStoredSize);

}  // namespace lh
