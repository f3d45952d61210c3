/*
 * Checks conversion between second counts and calendar fields, and the two clocks the program can
 * read. The conversion tests fix the zone with a ZoneScope first, so the expected hours do not
 * depend on the machine. Results are converted back to seconds where possible, which catches an
 * error that only one direction makes. The clock tests work through the Clock interface, as
 * calling code would.
 */
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/ManualClock.h"
#include "platform/SystemClock.h"
#include "testsupport/ScopedEnv.h"

namespace lh {
namespace {

// One hour ahead of UTC in winter and two in summer. The switch comes on the last Sunday of March
// at 02:00 and is undone on the last Sunday of October at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(LocalTime, SplitsSecondsInTheUserZone) {
    ZoneScope zone(kCentralEurope);
    struct Case {
        int64_t seconds;
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    // The last two rows are one second apart, yet the local time goes from 01:59:59 to 03:00:00,
    // because the hour from 02:00 does not exist on that day.
    const Case cases[] = {
        {0, 1970, 1, 1, 1, 0, 0, 4},              // winter: UTC+1
        {1719835200, 2024, 7, 1, 14, 0, 0, 1},    // summer: UTC+2
        {951782400, 2000, 2, 29, 1, 0, 0, 2},     // leap day
        {1711846799, 2024, 3, 31, 1, 59, 59, 0},  // last second before the switch
        {1711846800, 2024, 3, 31, 3, 0, 0, 0},    // first second after it
    };
    for (const Case& c : cases) {
        CalendarTime t = LocalTime::toLocal(c.seconds, 250);
        EXPECT_EQ(t.year, c.year) << c.seconds;
        EXPECT_EQ(t.month, c.month) << c.seconds;
        EXPECT_EQ(t.day, c.day) << c.seconds;
        EXPECT_EQ(t.hour, c.hour) << c.seconds;
        EXPECT_EQ(t.minute, c.minute) << c.seconds;
        EXPECT_EQ(t.second, c.second) << c.seconds;
        EXPECT_EQ(t.dayOfWeek, c.dayOfWeek) << c.seconds;
        EXPECT_EQ(t.millisecond, 250);
        int64_t back = 0;
        ASSERT_TRUE(LocalTime::fromLocal(t, &back)) << c.seconds;
        EXPECT_EQ(back, c.seconds);
    }
}

TEST(LocalTime, UtcIgnoresTheUserZone) {
    ZoneScope zone(kCentralEurope);
    CalendarTime t = LocalTime::toUtc(1719835200);
    EXPECT_EQ(t.hour, 12);
    int64_t back = 0;
    ASSERT_TRUE(LocalTime::fromUtc(t, &back));
    EXPECT_EQ(back, 1719835200);
    // One second before the epoch gives -1, which is a real time here, so success has to be read
    // from the return value and not from the number. The weekday is left 0 although that day was a
    // Wednesday, and the conversion still succeeds.
    CalendarTime early{1969, 12, 31, 23, 59, 59, 0, 0};
    ASSERT_TRUE(LocalTime::fromUtc(early, &back));
    EXPECT_EQ(back, -1);
}

TEST(LocalTime, RefusesFieldsTheCalendarCannotHold) {
    ZoneScope zone("UTC0");
    // Each entry breaks one field: a leap day in 2023, month 13, 31 April, day 0, hour 24, minute
    // 60 and 1000 milliseconds. They must be refused, not carried over into the next unit.
    const CalendarTime bad[] = {
        {2023, 2, 29, 0, 0, 0, 0, 0},   {2024, 13, 1, 0, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0, 0},    {2024, 1, 1, 24, 0, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0, 0},
        {2024, 1, 1, 0, 0, 0, 1000, 0},
    };
    int64_t seconds = 7;
    for (const CalendarTime& t : bad) {
        EXPECT_FALSE(LocalTime::fromLocal(t, &seconds)) << t.year << "-" << t.month << "-" << t.day;
        EXPECT_FALSE(LocalTime::fromUtc(t, &seconds));
    }
    EXPECT_EQ(seconds, 7) << "a refused conversion leaves the result alone";
    CalendarTime leap{2000, 2, 29, 0, 0, 0, 0, 0};
    EXPECT_TRUE(LocalTime::fromUtc(leap, &seconds));
    EXPECT_EQ(seconds, 951782400);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(Clock::WallTime(std::chrono::seconds(1000)));
    Clock& asClock = clock;
    // Only differences of the steady time mean anything, so its start is kept for the later
    // comparisons.
    auto steadyStart = asClock.steadyNow();
    EXPECT_EQ(asClock.now(), Clock::WallTime(std::chrono::seconds(1000)));
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(asClock.now(), Clock::WallTime(std::chrono::milliseconds(1001500)));
    EXPECT_EQ(asClock.steadyNow() - steadyStart, std::chrono::milliseconds(1500));
    // This moves the calendar time backwards, from 1001.5 s to 5 s, while the steady time must
    // still show the 1.5 s advanced so far.
    clock.set(Clock::WallTime(std::chrono::seconds(5)));
    EXPECT_EQ(asClock.now(), Clock::WallTime(std::chrono::seconds(5)));
    EXPECT_EQ(asClock.steadyNow() - steadyStart, std::chrono::milliseconds(1500))
        << "setting the calendar time does not move the steady time";
}

TEST(Clock, SystemClockReadsTheCalendarTime) {
    // Read against the precise calendar clock: time() reads a coarse copy that
    // may still show the second before.
    auto seconds = [] {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return t.tv_sec;
    };
    time_t before = seconds();
    // Taken between two readings of the same clock and cut to whole seconds, so equal values are
    // normal and the bounds include them.
    time_t now = std::chrono::system_clock::to_time_t(Clock::system().now());
    time_t after = seconds();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    auto a = Clock::system().steadyNow();
    EXPECT_LE(a, Clock::system().steadyNow());
}

}  // namespace
}  // namespace lh
