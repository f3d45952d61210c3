/*
 * Checks the XML escaping helpers against exact expected text: the string form, the buffer form
 * with its size answer, the bound on growth, and the trimming and quote stripping for attribute
 * values. The tests share no state.
 */
#include "shared/xml/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace lh {
namespace {

TEST(XmlEscape, EscapesMarkupAndEachCodePointAboveAscii) {
    struct Case {
        std::string in, out;
    };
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
    char buffer[6 * 3 + 1];
    // The length leaves out the NUL: 4 for &lt;, 6 for &#xE9; and 4 for &gt; make 14, so 15 bytes
    // are the least that will do.
    ASSERT_EQ(xmlEscape(in.data(), in.size(), buffer, sizeof buffer), 14u);
    EXPECT_STREQ(buffer, "&lt;&#xE9;&gt;");
    EXPECT_EQ(xmlEscape(in.data(), in.size(), buffer, 14), 0u);  // no room for the NUL
    EXPECT_EQ(xmlEscape(nullptr, 0, buffer, sizeof buffer), 0u);
}

TEST(XmlEscape, NeverNeedsMoreThanSixBytesPerInputByte) {
    // The quote and the lone byte reach the bound, as &quot; and &#xFF; are six characters each.
    // Longer sequences stay below it: the four-byte one gives &#x10FFFF;, 10 characters against
    // 24.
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
    // Blanks go first, which brings the outer quotes to the ends where one each is stripped; the
    // quote after y is inside and gets escaped.
    EXPECT_EQ(safeAttributeValue(" \"x<y\" & z\"\t"), "x&lt;y&quot; &amp; z");
}

}  // namespace
}  // namespace lh
