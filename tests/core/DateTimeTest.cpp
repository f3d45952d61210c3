/*
 * Checks DateTime, a calendar time of seven signed 16-bit fields, against fixed values for
 * ordering, byte layout, weekday and conversion to and from FileTime, SystemTime and time_t. Most
 * tests walk a table of cases and, where it applies, convert back again. A DateTime with all
 * fields zero stands for no date, and it is what a failed conversion or addition has to return.
 * Tests whose result depends on the local zone run under ZoneTest, which saves TZ before the test
 * body and restores it afterwards.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace lh {
namespace {

// Sets the process time zone for one test and puts the old one back.
class ZoneTest : public ::testing::Test {
protected:
    // tzset() has to follow setenv(): the C library keeps its own parsed copy of TZ, and without
    // the call it may go on using the old zone.
    void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    void SetUp() override {
        // The text is copied because a later setenv() may invalidate the pointer getenv()
        // returned.
        if (const char* old = getenv("TZ")) saved_ = old;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // No value means TZ was unset before the test, so TearDown has to unset it rather than set it
    // to some text.
    std::optional<std::string> saved_;
};

TEST(DateTime, IsFourteenBytesOfSignedFields) {
    // Seven fields of two bytes each leave no room for padding or another member.
    EXPECT_EQ(sizeof(DateTime), 14u);
    const DateTime zero;
    EXPECT_EQ(zero, DateTime(0, 0, 0, 0, 0, 0, 0));
}

// The first field that differs decides, from the year down to the millisecond. So January 31
// 23:59:59.999 comes before February 1 00:00 because 1 < 2 in the month, although every later
// field is larger.
TEST(DateTime, OrdersFieldByField) {
    struct Case {
        DateTime earlier;
        DateTime later;
    };
    const Case cases[] = {
        {{2004, 1, 31, 23, 59, 59, 999}, {2004, 2, 1, 0, 0, 0, 0}},
        {{2004, 6, 1, 12, 0, 0, 1}, {2004, 6, 1, 12, 0, 0, 2}},
        {{2003, 12, 31, 23, 59, 59, 999}, {2004, 1, 1, 0, 0, 0, 0}},
        {{2004, 6, 1, 11, 59, 59, 999}, {2004, 6, 1, 12, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0}, {1601, 1, 1, 0, 0, 0, 0}},
        // Fields compare as signed numbers.
        {{-1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        {{2004, 6, 1, 0, 0, 0, -5}, {2004, 6, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const DateTime& a = c.earlier;
        const DateTime& b = c.later;
        SCOPED_TRACE(::testing::Message()
                     << a.year << "-" << a.month << "-" << a.day << " " << a.millisecond);
        EXPECT_TRUE(a < b);
        EXPECT_FALSE(b < a);
        EXPECT_TRUE(b > a);
        EXPECT_TRUE(a <= b);
        EXPECT_TRUE(b >= a);
        EXPECT_TRUE(a != b);
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(a == DateTime(a));
        EXPECT_TRUE(a <= a && a >= a && !(a < a));
    }
}

// Ticks are 100 ns steps since 1601-01-01 UTC. 116444736000000000 / 10000000 is 11644473600
// seconds, the distance to 1970. The 1900 case lands on March 1 and needs 1900 to be counted as a
// common year.
TEST(DateTime, ConvertsFileTimesWithoutZone) {
    struct Case {
        uint64_t ticks;
        DateTime date;
    };
    const Case cases[] = {
        {0, {1601, 1, 1, 0, 0, 0, 0}},
        {116444736000000000ull, {1970, 1, 1, 0, 0, 0, 0}},
        {127225727999990000ull, {2004, 2, 29, 23, 59, 59, 999}},
        {94405824000000000ull, {1900, 3, 1, 0, 0, 0, 0}},
        {2650467743999990000ull, {9999, 12, 31, 23, 59, 59, 999}},
        {0x7FFFFFFFFFFFFFFFull, {30828, 9, 14, 2, 48, 5, 477}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(DateTime::fromFileTime(FileTime(c.ticks), false), c.date);
        // toFileTime accepts years up to 30827, so the largest signed tick count, which falls in
        // 30828, is checked in one direction only.
        if (c.date.year > 30827) continue;
        FileTime back;
        ASSERT_TRUE(c.date.toFileTime(back));
        // Below a millisecond is lost on the way.
        EXPECT_EQ(back.value(), c.ticks - c.ticks % 10000);
    }
    // Past the signed range the time converts to no date.
    EXPECT_EQ(DateTime::fromFileTime(FileTime(0x8000000000000000ull), false), DateTime());
    EXPECT_EQ(DateTime::fromFileTime(FileTime(~0ull), true), DateTime());
}

// Covers years outside 1601 to 30827 and each other field just past its limits, with February 29
// refused in 2003 and in 1900, a century year not divisible by 400.
TEST(DateTime, RefusesInvalidFieldsAsFileTime) {
    const DateTime cases[] = {
        {},
        {1600, 12, 31, 23, 59, 59, 999},
        {30828, 1, 1, 0, 0, 0, 0},
        {2004, 13, 1, 0, 0, 0, 0},
        {2004, 0, 1, 0, 0, 0, 0},
        {2003, 2, 29, 0, 0, 0, 0},
        {1900, 2, 29, 0, 0, 0, 0},
        {2004, 4, 31, 0, 0, 0, 0},
        {2004, 4, 0, 0, 0, 0, 0},
        {2004, 4, 1, 24, 0, 0, 0},
        {2004, 4, 1, 0, 60, 0, 0},
        {2004, 4, 1, 0, 0, 60, 0},
        {2004, 4, 1, 0, 0, 0, 1000},
        {2004, 4, 1, -1, 0, 0, 0},
    };
    for (const DateTime& d : cases) {
        // The starting value 42 shows that a refused conversion leaves the output untouched.
        FileTime out(42);
        EXPECT_FALSE(d.toFileTime(out)) << d.year << "-" << d.month << "-" << d.day;
        EXPECT_EQ(out.value(), 42u);
    }
    FileTime ok;
    EXPECT_TRUE(DateTime(2000, 2, 29, 0, 0, 0, 0).toFileTime(ok));
    EXPECT_TRUE(DateTime(30827, 12, 31, 23, 59, 59, 999).toFileTime(ok));
}

// One second is 10000000 ticks. Adding it here carries through every field from second to year
// while the 500 ms stay, and difference() gives the same distance as signed ticks.
TEST(DateTime, OneSecondIntervalAddsOneSecond) {
    const FileTime second(10000000);
    const DateTime start(2004, 12, 31, 23, 59, 59, 500);
    const DateTime next(2005, 1, 1, 0, 0, 0, 500);
    EXPECT_EQ(start + second, next);
    EXPECT_EQ(second + start, next);
    DateTime moving = start;
    moving += second;
    EXPECT_EQ(moving, next);
    EXPECT_EQ(DateTime::difference(next, start), 10000000);
    EXPECT_EQ(DateTime::difference(start, next), -10000000);

    // Over a leap day.
    const FileTime day(864000000000ull);
    EXPECT_EQ(DateTime(2004, 2, 28, 8, 0, 0, 0) + day, DateTime(2004, 2, 29, 8, 0, 0, 0));
    EXPECT_EQ(DateTime(2004, 2, 29, 8, 0, 0, 0) + day, DateTime(2004, 3, 1, 8, 0, 0, 0));
}

TEST(DateTime, AddingToNoDateOrPastTheRangeGivesZero) {
    const FileTime second(10000000);
    EXPECT_EQ(DateTime() + second, DateTime());
    EXPECT_EQ(DateTime(2004, 2, 30, 0, 0, 0, 0) + second, DateTime());
    // In plain 64-bit arithmetic this sum would wrap to one tick before the start, a believable
    // date, so the overflow itself has to be noticed.
    EXPECT_EQ(DateTime(2004, 1, 1, 0, 0, 0, 0) + FileTime(~0ull), DateTime());
    // This sum still fits in 64 unsigned bits but lies past the signed range, so it gives no date
    // either.
    EXPECT_EQ(DateTime(30827, 12, 31, 0, 0, 0, 0) + FileTime(0x7000000000000000ull), DateTime());
}

// 2004-01-31 is a Saturday, day 6, so a 3 that survives shows toSystemTime does not write
// dayOfWeek. The way back ignores the wrong weekday too.
TEST(DateTime, SystemTimeKeepsTheCallersDayOfWeek) {
    SystemTime st;
    st.dayOfWeek = 3;
    DateTime(2004, 1, 31, 23, 59, 59, 999).toSystemTime(st);
    EXPECT_EQ(st.dayOfWeek, 3);
    EXPECT_EQ(st.year, 2004);
    EXPECT_EQ(st.month, 1);
    EXPECT_EQ(st.day, 31);
    EXPECT_EQ(st.hour, 23);
    EXPECT_EQ(st.minute, 59);
    EXPECT_EQ(st.second, 59);
    EXPECT_EQ(st.millisecond, 999);
    EXPECT_EQ(DateTime::fromSystemTime(st), DateTime(2004, 1, 31, 23, 59, 59, 999));
}

// Each field takes two bytes, low byte first: 2004 is 0x07D4 and becomes D4 07, and -2 becomes FE
// FF. Day -2 and hour 0x0102 are no valid date, so store and load must carry the fields over
// without checking them.
TEST(DateTime, StoresLittleEndianFieldsInOrder) {
    const DateTime d(2004, 12, -2, 0x0102, 0, 59, 999);
    uint8_t bytes[14];
    d.store(bytes);
    const uint8_t expected[14] = {0xD4, 0x07, 0x0C, 0x00, 0xFE, 0xFF, 0x02,
                                  0x01, 0x00, 0x00, 0x3B, 0x00, 0xE7, 0x03};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(DateTime::load(bytes), d);
}

// Days count from Sunday as 0, so Monday 1601-01-01 gives 1 and Saturday 2004-01-31 gives 6.
TEST(DateTime, KnowsTheDayOfWeek) {
    struct Case {
        DateTime date;
        int dayOfWeek;
    };
    const Case cases[] = {{{1601, 1, 1, 0, 0, 0, 0}, 1},
                          {{1900, 3, 1, 0, 0, 0, 0}, 4},
                          {{2000, 2, 29, 0, 0, 0, 0}, 2},
                          {{2004, 1, 31, 0, 0, 0, 0}, 6}};
    for (const Case& c : cases) EXPECT_EQ(c.date.dayOfWeek(), c.dayOfWeek) << c.date.year;
}

TEST_F(ZoneTest, LocalConversionFollowsTheZoneRulesOfThatMoment) {
    // In a POSIX zone string the offset is what to add to local time to get UTC, so CET-1 is one
    // hour ahead. Summer time adds another hour from the last Sunday of March to the last Sunday
    // of October, which makes 12:00 UTC 13:00 in January and 14:00 in July, whatever the season
    // when the test runs.
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2004-01-15 12:00 and 2004-07-15 12:00 UTC, plus 250 ms.
    EXPECT_EQ(DateTime::fromFileTime(FileTime(127186416002500000ull), true),
              DateTime(2004, 1, 15, 13, 0, 0, 250));
    EXPECT_EQ(DateTime::fromFileTime(FileTime(127343664002500000ull), true),
              DateTime(2004, 7, 15, 14, 0, 0, 250));
    EXPECT_EQ(DateTime::fromFileTime(FileTime(127343664002500000ull), false),
              DateTime(2004, 7, 15, 12, 0, 0, 250));

    useZone("EST5");
    EXPECT_EQ(DateTime::fromTime(0), DateTime(1969, 12, 31, 19, 0, 0, 0));
    // The local time of tick zero falls in 1600. fromFileTime still returns it, although
    // toFileTime would refuse that year.
    EXPECT_EQ(DateTime::fromFileTime(FileTime(0), true), DateTime(1600, 12, 31, 19, 0, 0, 0));
}

TEST_F(ZoneTest, NowIsTheLocalTime) {
    useZone("UTC0");
    const time_t before = time(nullptr);
    const DateTime now = DateTime::now();
    const time_t after = time(nullptr);
    // The clock readings are whole seconds while now carries milliseconds. A now of 12:00:00.700
    // is later than an after of 12:00:00, so the upper bound is the following second, with a
    // strict comparison.
    EXPECT_LE(DateTime::fromTime(before), now);
    EXPECT_LT(now, DateTime::fromTime(after + 1));
    EXPECT_TRUE(now.isValid());
}

TEST(DateTime, ShortDateTextIsEmptyForNoDate) {
    EXPECT_EQ(DateTime().shortDateText(), "");
    EXPECT_EQ(DateTime(2004, 2, 30, 0, 0, 0, 0).shortDateText(), "");
    // The layout of the text is left open; only the day number has to appear in it.
    const std::string text = DateTime(2004, 1, 31, 0, 0, 0, 0).shortDateText();
    EXPECT_NE(text.find("31"), std::string::npos) << text;
}

}  // namespace
}  // namespace lh
