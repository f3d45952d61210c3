/*
 * Checks the text helpers for XML and numbers, mostly with tables of inputs and expected results.
 * Escaping comes first, as a string and into a caller's buffer, then the attribute helpers, which
 * trim and unquote before they escape. The number tests pin down behaviour on overflow, trailing
 * text and a foreign locale. The last test covers comparison without regard to case.
 */
#include "shared/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CommaLocale.h"

namespace lh {
namespace {

TEST(XmlEscape, EscapesMarkupAndEachCodePointAboveAscii) {
    struct Case {
        std::string in, out;
    };
    // The euro sign's literal is split because a hex escape would swallow the 5 as another digit.
    // Bytes that don't form valid UTF-8 are escaped one by one.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a<b & \"c\" 'd'>", "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;"},
        {"caf\xC3\xA9", "caf&#xE9;"},  // U+00E9, two digits
        {"\xE2\x82\xAC"
         "5",
         "&#x20AC;5"},                           // euro sign
        {"\xF0\x9F\x93\xB7", "&#x1F4F7;"},       // camera, four bytes
        {"\x7F\x01\t\r\n", "\x7F\x01\t\r\n"},    // controls pass unchanged
        {"caf\xE9", "caf&#xE9;"},                // a stray Latin-1 byte by its value
        {"\xC3", "&#xC3;"},                      // truncated sequence
        {"\xC0\xAF", "&#xC0;&#xAF;"},            // overlong form is not UTF-8
        {"\xED\xA0\x80", "&#xED;&#xA0;&#x80;"},  // surrogate is not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(xmlEscape(c.in), c.out) << c.in;
}

TEST(XmlEscape, BufferFormAnswersZeroWhenTooSmall) {
    const std::string in = "<\xE9>";
    // Six bytes for each of three input bytes, plus the NUL. The result takes 4 + 6 + 4 = 14
    // without its NUL, so 15 is the smallest size that works.
    char buffer[6 * 3 + 1];
    ASSERT_EQ(xmlEscape(in.data(), in.size(), buffer, sizeof buffer), 14u);
    EXPECT_STREQ(buffer, "&lt;&#xE9;&gt;");
    EXPECT_EQ(xmlEscape(in.data(), in.size(), buffer, 14), 0u);  // no room for the NUL
    EXPECT_EQ(xmlEscape(nullptr, 0, buffer, sizeof buffer), 0u);
}

// Lets a caller size a buffer as 6 * n + 1. One quote or stray byte reaches the bound exactly;
// longer sequences stay below it.
TEST(XmlEscape, NeverNeedsMoreThanSixBytesPerInputByte) {
    const std::string worst[] = {"\"", "\xFF", "\xC2\x80", "\xE0\xA0\x80", "\xF4\x8F\xBF\xBF"};
    for (const auto& in : worst) EXPECT_LE(xmlEscape(in).size(), 6 * in.size()) << in;
}

TEST(QuoteAttributeValue, TrimsStripsOneQuotePerEndAndEscapesTheRest) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  inner blanks stay  ", "inner blanks stay"},
        {"\"quoted\"", "quoted"},
        {"\"\"twice\"\"", "&quot;twice&quot;"},
        {" a \"b\" c ", "a &quot;b&quot; c"},
        {"\"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteAttributeValue(c.in), c.out) << c.in;
    // Trimming comes first and exposes the outer quotes; the inner one survives and is escaped.
    EXPECT_EQ(safeAttributeValue(" \"x<y\" & z\"\t"), "x&lt;y&quot; &amp; z");
}

TEST(ParseInt32, ReadsLikeAtolModuloTwoToThe32) {
    struct Case {
        const char* in;
        int32_t value;
    };
    // Values wrap: 4294967295 is 2^32 - 1 and gives -1. A blank after the sign ends the number,
    // hence 0.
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
    test::CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale can be made on this system";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5");  // the locale really is in force
    EXPECT_EQ(formatFixed(12.5, 4), "12.5000");
    // -0.125 is exact in binary, so this is a true tie, and it goes to the even digit.
    EXPECT_EQ(formatFixed(-0.125, 2), "-0.12");
    EXPECT_EQ(parseDouble("1.25"), 1.25);
    EXPECT_EQ(parseDouble("1,25"), 1.0);
}

TEST(ParseDouble, ReadsTheLongestNumberPrefix) {
    struct Case {
        const char* in;
        double value;
    };
    const Case cases[] = {{"1.5", 1.5}, {"  -2.25e1x", -22.5}, {"+3", 3}, {"abc", 0},
                          {"", 0},      {".5", 0.5},           {"7.", 7}, {"1e-400", 0}};
    // Underflow gives 0, overflow infinity.
    for (const auto& c : cases) EXPECT_EQ(parseDouble(c.in), c.value) << c.in;
    EXPECT_TRUE(std::isinf(parseDouble("1e400")));
}

TEST(EqualsIgnoringCase, FoldsWholeCodePoints) {
    EXPECT_TRUE(equalsIgnoringCase("Pictures", "pICTURES"));
    EXPECT_TRUE(equalsIgnoringCase("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));  // Été / éTÉ
    EXPECT_FALSE(equalsIgnoringCase("abc", "abd"));
    EXPECT_FALSE(equalsIgnoringCase("abc", "ab"));
    EXPECT_FALSE(equalsIgnoringCase("\xE9", "\xC9"));  // stray bytes equal only themselves
}

}  // namespace
}  // namespace lh
