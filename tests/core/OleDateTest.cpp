/*
 * Checks conversion between calendar fields, Unix seconds and OLE dates, doubles whose whole part
 * counts days from 1899-12-30 and whose fraction is the time of day. Conversions report failure
 * through their return value, and a refused set of fields leaves the output as it was.
 */
#include "core/OleDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace lh {
namespace {

// Makes fields comparable as text and readable in failure messages.
std::string show(const OleDateFields& f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                  f.minute, f.second);
    return buf;
}

TEST(OleDate, ConvertsCalendarFieldsBothWays) {
    struct Case {
        OleDateFields fields;
        double date;
    };
    // For -1.25 the whole part -1 gives December 29 and the fraction .25 gives 06:00 on that day.
    // The years 100 and 9999 are the ends of the range.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},
        {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{2000, 1, 1, 0, 0, 0}, 36526.0},
        {{2024, 2, 29, 12, 0, 0}, 45351.5},
        {{2024, 2, 29, 18, 0, 0}, 45351.75},
        {{1899, 12, 29, 6, 0, 0}, -1.25},  // before the epoch the fraction still counts forward
        {{100, 1, 1, 0, 0, 0}, -657434.0},
        {{9999, 12, 31, 0, 0, 0}, 2958465.0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a result that was never written is noticed, even
        // for the date 0.0.
        double date = 99;
        ASSERT_TRUE(oleDateFromFields(c.fields, date)) << show(c.fields);
        EXPECT_EQ(date, c.date) << show(c.fields);
        OleDateFields back;
        ASSERT_TRUE(oleDateToFields(c.date, back)) << c.date;
        EXPECT_EQ(show(back), show(c.fields)) << c.date;
    }
}

// Rounding may carry through all fields: 86399.6 seconds round to 86400, which is midnight of the
// next day, here March 1.
TEST(OleDate, RoundsTheTimeToTheNearestSecond) {
    struct Case {
        double date;
        const char* text;
    };
    const double second = 1.0 / 86400;
    const Case cases[] = {
        {45351.5 + 0.4 * second, "2024-02-29 12:00:00"},
        {45351.5 + 0.6 * second, "2024-02-29 12:00:01"},
        {45351.0 + 86399.6 * second, "2024-03-01 00:00:00"},  // carries into the next day
        {-0.5, "1899-12-30 12:00:00"},                        // -0.5 and 0.5 are the same moment
        {45351 + (13 * 3600 + 45 * 60 + 30) * second, "2024-02-29 13:45:30"},
    };
    for (const auto& c : cases) {
        OleDateFields f;
        ASSERT_TRUE(oleDateToFields(c.date, f)) << c.date;
        EXPECT_EQ(show(f), c.text) << c.date;
    }
}

TEST(OleDate, RefusesImpossibleDates) {
    const OleDateFields bad[] = {
        {2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
        {99, 12, 31, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
        {2024, 1, 1, 0, 0, 60}, {2024, 4, 31, 0, 0, 0}, {10000, 1, 1, 0, 0, 0},
    };
    for (const auto& f : bad) {
        // The 7 has to survive the refused conversion.
        double date = 7;
        EXPECT_FALSE(oleDateFromFields(f, date)) << show(f);
        EXPECT_EQ(date, 7) << show(f);
    }
    OleDateFields f;
    EXPECT_FALSE(oleDateToFields(std::numeric_limits<double>::quiet_NaN(), f));
    EXPECT_FALSE(oleDateToFields(1e9, f));
    EXPECT_FALSE(oleDateToFields(2958465.0 + 86399.6 / 86400, f));  // rounds past 9999
}

// 1970-01-01 is day 25569. In the last case plain addition would give 25569 - 25570 + 0.25 =
// -0.75, but day -1 at 06:00 is written -1.25, so negative dates need their fraction subtracted.
TEST(OleDate, ReadsUnixSecondsAsACalendarTime) {
    EXPECT_EQ(oleDateFromUnixSeconds(0), 25569.0);
    EXPECT_EQ(oleDateFromUnixSeconds(86400 + 43200), 25570.5);
    EXPECT_EQ(oleDateFromUnixSeconds(-86400 * 25569LL), 0.0);
    EXPECT_EQ(oleDateFromUnixSeconds(-86400 * 25570LL + 6 * 3600), -1.25);
}

TEST(OleDate, CurrentUtcTimeLiesBetweenTwoClockReadings) {
    using namespace std::chrono;
    auto before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    double now = currentUtcOleDate();
    auto after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_GE(now, oleDateFromUnixSeconds(before));
    // Both readings are whole seconds, so this bound also expects a current date without a
    // fraction of a second.
    EXPECT_LE(now, oleDateFromUnixSeconds(after));
}

}  // namespace
}  // namespace lh
