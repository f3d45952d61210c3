#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Utf16.h"

namespace lh {
namespace {

TEST(DecodeUtf8, TakesOnlyShortestFormsOfScalarValues) {
    struct Case {
        std::string bytes;
        size_t length;
        uint32_t codePoint;
    };
    const Case cases[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x93\xB7", 4, 0x1F4F7},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC3\xA9rest", 2, 0xE9},   // only the first character is read
        {"\xC0\xAF", 0, 0},          // overlong '/'
        {"\xE0\x80\xAF", 0, 0},      // overlong '/'
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xF8\x88\x80\x80", 0, 0},  // no lead byte of any length
        {"\x80", 0, 0},              // a stray continuation byte
        {"\xE2\x82", 0, 0},          // cut short
        {"\xE2(\xAC", 0, 0},         // broken by a plain byte
    };
    for (const Case& c : cases) {
        uint32_t cp = 0;
        const size_t length =
            decodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), cp);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.bytes);
        if (c.length) {
            EXPECT_EQ(cp, c.codePoint) << testing::PrintToString(c.bytes);
        }
        EXPECT_EQ(isValidUtf8(c.bytes.substr(0, c.length ? c.length : c.bytes.size())),
                  c.length != 0)
            << testing::PrintToString(c.bytes);
    }
    EXPECT_TRUE(isValidUtf8(""));
}

TEST(CutToCharacters, CountsWholeCharacters) {
    struct Case {
        std::string text;
        size_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"ab", 3, "ab"},
        {"abc", 0, ""},
        {"\xC3\xA9t\xC3\xA9 x", 3, "\xC3\xA9t\xC3\xA9"},  // été
        {"\xF0\x9F\x93\xB7\xF0\x9F\x93\xB7", 1, "\xF0\x9F\x93\xB7"},
        // Stray continuation bytes go with the byte before them.
        {"\x80\x80z", 1, "\x80\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutToCharacters(c.text, c.count), c.expected) << testing::PrintToString(c.text);
}

TEST(CutToBytes, NeverEndsInsideACharacter) {
    struct Case {
        std::string text;
        size_t bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"a\xE2\x82\xAC", 3, "a"},  // the euro sign would be cut
        {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},
        {"\xE2\x82\xAC", 2, ""},
        {"ab\xC3\xA9", 3, "ab"},
        {"\x80\x80\x80", 2, ""},  // nothing but continuation bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutToBytes(c.text, c.bytes), c.expected) << testing::PrintToString(c.text);
}

TEST(Utf8ToUtf16, KeepsEachUndecodableByteAndPairsAstralCharacters) {
    EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xF0\x9F\x93\xB7"),
              (std::u16string{u'a', 0xE9, 0xD83D, 0xDCF7}));
    EXPECT_EQ(utf8ToUtf16("\xC0\xAFx\xE2\x82"),
              (std::u16string{0xDCC0, 0xDCAF, u'x', 0xDCE2, 0xDC82}));
    EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), (std::u16string{0xDCED, 0xDCA0, 0xDC80}));
}

std::string throughUtf16le(const std::string& text) {
    std::string bytes;
    appendUtf16le(bytes, utf8ToUtf16(text));
    return utf16leToUtf8(bytes.data(), bytes.size());
}

// A file name written in another encoding is stored and read back as the
// same bytes, so that it still names its file.
TEST(Utf16le, TextComesBackByteForByte) {
    const std::string texts[] = {
        "caf\xE9.jpg",                           // Latin-1
        "\x82\xA0\x82\xA2.jpg",                  // Shift JIS
        "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80",  // overlong, surrogate, past U+10FFFF
        "half \xE2\x82",                         // cut short
        "ok \xC3\xA9 \xF0\x9F\x93\xB7 \xFF",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(throughUtf16le(text), text) << testing::PrintToString(text);
}

TEST(Utf16le, OtherUnpairedSurrogatesReadAsReplacements) {
    struct Case {
        std::u16string units;
        std::string expected;
    };
    const Case cases[] = {
        {{0xD800, u'x'}, "\xEF\xBF\xBDx"},       // a high one alone
        {{0xDC7F}, "\xEF\xBF\xBD"},              // a low one below the kept bytes
        {{0xDD00}, "\xEF\xBF\xBD"},              // and above them
        {{0xDC80, 0xDCFF}, "\x80\xFF"},          // the kept bytes themselves
        {{0xD83D, 0xDCF7}, "\xF0\x9F\x93\xB7"},  // a pair is one character
    };
    for (const Case& c : cases) {
        std::string bytes;
        appendUtf16le(bytes, c.units);
        EXPECT_EQ(utf16leToUtf8(bytes.data(), bytes.size()), c.expected);
    }
}

}  // namespace
}  // namespace lh
