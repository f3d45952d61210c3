/*
 * Checks the helpers that read and write numbers, compare and lower text, and fill "%s" patterns.
 * Number helpers must give the same result under any locale, and parsers read the longest valid
 * prefix and answer 0 when there is none.
 */
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/CommaLocale.h"

namespace lh {
namespace {

TEST(ParseInt32, ReadsLikeAtolModuloTwoToThe32) {
    struct Case {
        const char* in;
        int32_t value;
    };
    // Values keep their low 32 bits as a signed number: 4294967295 is 2^32 - 1 and becomes -1,
    // 4294967296 becomes 0. A sign must touch its digits, so "- 5" reads as 0.
    const Case cases[] = {
        {"42", 42},
        {"-1", -1},
        {"4294967295", -1},
        {"  \t17xyz", 17},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"4294967296", 0},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"- 5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parseInt32(c.in), c.value) << c.in;
}

TEST(Numbers, UseAPeriodUnderACommaDecimalLocale) {
    // The comma locale has to be in force for the checks below to mean anything, which is why
    // snprintf is tried first.
    test::CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale can be made on this system";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5");  // the locale really is in force
    EXPECT_EQ(formatFixed(12.5, 4), "12.5000");
    // -0.125 is exactly halfway between two results and goes to the even digit.
    EXPECT_EQ(formatFixed(-0.125, 2), "-0.12");
    EXPECT_EQ(parseDouble("1.25"), 1.25);
    // Reading stops at the comma, as it is no decimal sign here.
    EXPECT_EQ(parseDouble("1,25"), 1.0);
}

TEST(FormatTwoDigits, PadsWithOneZero) {
    struct Case {
        int value;
        const char* text;
    };
    // Two digits are a minimum width; 123 is not cut.
    for (const Case& c : {Case{0, "00"}, Case{7, "07"}, Case{12, "12"}, Case{123, "123"}})
        EXPECT_EQ(formatTwoDigits(c.value), c.text) << c.value;
}

TEST(ParseDouble, ReadsTheLongestNumberPrefix) {
    struct Case {
        const char* in;
        double value;
    };
    const Case cases[] = {{"1.5", 1.5}, {"  -2.25e1x", -22.5}, {"+3", 3}, {"abc", 0},
                          {"", 0},      {".5", 0.5},           {"7.", 7}, {"1e-400", 0}};
    for (const auto& c : cases) EXPECT_EQ(parseDouble(c.in), c.value) << c.in;
    // Too large a number gives infinity, while one too small, such as 1e-400, gives 0.
    EXPECT_TRUE(std::isinf(parseDouble("1e400")));
}

TEST(EqualsIgnoringCase, FoldsWholeCodePoints) {
    EXPECT_TRUE(equalsIgnoringCase("Pictures", "pICTURES"));
    EXPECT_TRUE(equalsIgnoringCase("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));  // Été / éTÉ
    EXPECT_FALSE(equalsIgnoringCase("abc", "abd"));
    EXPECT_FALSE(equalsIgnoringCase("abc", "ab"));
    // These bytes would be é and É in Latin-1, but alone they are not valid UTF-8 and so have no
    // case.
    EXPECT_FALSE(equalsIgnoringCase("\xE9", "\xC9"));  // stray bytes equal only themselves
}

TEST(ToLowerAscii, LowersOnlyAToZ) {
    struct Case {
        std::string_view text;
        std::string lower;
    };
    // The characters next to A to Z and a to z must stay as they are. The last case has an
    // explicit length because the text goes on after its NUL.
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"JPG", "jpg"},
             {"Tiff-2@[Z]`a{", "tiff-2@[z]`a{"},
             {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // ÉTÉ: only the T
             {std::string_view("A\0B", 3), std::string("a\0b", 3)},
         })
        EXPECT_EQ(toLowerAscii(c.text), c.lower) << c.text;
}

// The pattern is read once from left to right, and inserted text is not scanned again, so an
// argument "%s" comes out unchanged.
TEST(FormatText, FillsEachPlaceholderWithTheNextArgument) {
    struct Case {
        const char* pattern;
        const char* first;
        const char* second;  // null: one argument only
        const char* expected;
    };
    const Case cases[] = {
        {"%s taken %s", "Beach", "3/4/2005", "Beach taken 3/4/2005"},
        {"(%s)", "4x6", nullptr, "(4x6)"},
        {"%s and %s", "one", nullptr, "one and %s"},      // no argument left: kept
        {"%s", "a", "b", "a"},                            // arguments left over: dropped
        {"100% of %d %s", "x", nullptr, "100% of %d x"},  // only "%s" is read
        {"ends in %", "x", nullptr, "ends in %"},
        {"", "x", nullptr, ""},
        {"%s", "%s", "y", "%s"},  // an argument is never read as a pattern
    };
    for (const auto& c : cases) {
        // A null second text selects the call with one argument, which is how a pattern with too
        // few arguments is tested.
        const std::string out = c.second ? formatText(c.pattern, {c.first, c.second})
                                         : formatText(c.pattern, {c.first});
        EXPECT_EQ(out, c.expected) << c.pattern;
    }
}

}  // namespace
}  // namespace lh
