/*
 * Checks FileTime, an unsigned 64-bit count of 100 ns ticks since 1601, as a pair of 32-bit
 * halves, in comparisons and arithmetic, and in conversion to and from Unix times. Zero is both
 * 1601-01-01 itself and the answer for a Unix time that cannot be expressed.
 */
#include "core/FileTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lh {
namespace {

TEST(FileTime, HalvesMakeTheValue) {
    // The low half comes first in the constructor.
    const FileTime t(0x89abcdefu, 0x01234567u);
    EXPECT_EQ(t.value(), 0x0123456789abcdefull);
    EXPECT_EQ(t.low(), 0x89abcdefu);
    EXPECT_EQ(t.high(), 0x01234567u);
    EXPECT_FALSE(t.isZero());

    FileTime cleared = t;
    cleared.clear();
    EXPECT_TRUE(cleared.isZero());
    EXPECT_TRUE(FileTime().isZero());
    // A value with only high bits set is no zero time.
    EXPECT_FALSE(FileTime(0u, 1u).isZero());
}

TEST(FileTime, ComparesAsUnsignedValue) {
    const FileTime small(1);
    const FileTime large(0x8000000000000000ull);
    EXPECT_TRUE(FileTime::isEarlier(small, large));
    EXPECT_FALSE(FileTime::isEarlier(large, small));
    EXPECT_FALSE(FileTime::isEarlier(small, small));
    EXPECT_TRUE(FileTime::equals(small, FileTime(1u, 0u)));
    EXPECT_FALSE(FileTime::equals(small, large));
    // The high half decides before the low half.
    EXPECT_TRUE(FileTime::isEarlier(FileTime(0xffffffffu, 0u), FileTime(0u, 1u)));
}

// Arithmetic is modulo 2^64: 10 - 30 gives 2^64 - 20, which is the maximum minus 19, and the
// maximum plus 2 gives 1.
TEST(FileTime, DifferenceAndAddWrapAround) {
    EXPECT_EQ(FileTime::difference(FileTime(30), FileTime(10)), 20u);
    EXPECT_EQ(FileTime::difference(FileTime(10), FileTime(30)),
              std::numeric_limits<uint64_t>::max() - 19);
    EXPECT_EQ(FileTime::add(FileTime(10), FileTime(30)).value(), 40u);
    EXPECT_EQ(FileTime::add(FileTime(std::numeric_limits<uint64_t>::max()), FileTime(2)).value(),
              1u);
}

TEST(FileTime, ConvertsStatTimes) {
    struct Case {
        int64_t seconds;
        int64_t nanoseconds;
        uint64_t ticks;
    };
    // The ticks are (seconds + 11644473600) * 10000000 plus nanoseconds / 100. For -1 s and
    // 500000000 ns that is 10000000 ticks back from the epoch and 5000000 forward. The extreme
    // seconds must give zero, not an overflowed product.
    const Case cases[] = {
        {0, 0, 116444736000000000ull},          // the Unix epoch
        {0, 199, 116444736000000001ull},        // below 100 ns is dropped
        {1, 999999999, 116444736019999999ull},  // the last tick of a second
        {1700000000, 123456789, 133444736001234567ull},
        {-11644473600, 0, 0},  // 1601-01-01 itself
        {-1, 500000000, 116444735995000000ull},
        {0, -1, 116444735999999999ull},  // a negative part borrows a second
        {-11644473601, 0, 0},            // before 1601: no time
        {std::numeric_limits<int64_t>::max(), 0, 0},
        {std::numeric_limits<int64_t>::min(), 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTime::fromUnixTime(c.seconds, c.nanoseconds).value(), c.ticks)
            << c.seconds << " s " << c.nanoseconds << " ns";
}

TEST(FileTime, RoundTripsThroughTimespec) {
    timespec in{};
    in.tv_sec = 1086048000;  // 2004-06-01 00:00:00 UTC
    // A multiple of 100 ns, so the round trip loses nothing.
    in.tv_nsec = 987654300;
    const FileTime t = FileTime::fromTimespec(in);
    timespec out{};
    ASSERT_TRUE(t.toTimespec(out));
    EXPECT_EQ(out.tv_sec, in.tv_sec);
    EXPECT_EQ(out.tv_nsec, in.tv_nsec);

    // Zero converts like any other time, to the negative seconds of 1601, and is not reported as a
    // failure.
    ASSERT_TRUE(FileTime().toTimespec(out));
    EXPECT_EQ(out.tv_sec, -11644473600);
    EXPECT_EQ(out.tv_nsec, 0);
}

}  // namespace
}  // namespace lh
