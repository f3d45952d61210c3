/*
 * Checks Base64 encoding and decoding, both as string functions and as functions that fill a
 * caller's buffer. Fixed cases pin down line breaks, padding and skipped characters. Loops over
 * the flag values then check that the length estimate covers the real text and that decoding
 * brings back the bytes.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lh {
namespace {

TEST(Base64Encode, CutsLinesOf76CharactersWithCrLf) {
    struct Case {
        size_t bytes;
        int flags;
        std::string text;
    };
    // Zero bytes encode as the letter A, and 57 bytes make 57 / 3 * 4 = 76 characters, one full
    // line. A 58th byte starts the next line as "AA==".
    const std::string line(76, 'A');
    const Case cases[] = {
        {0, 0, ""},
        {56, 0, std::string(72, 'A') + "AAA="},  // fills the line exactly, no break kept
        {57, 0, line + "\r\n"},                  // a multiple of 57 keeps its last break
        {58, 0, line + "\r\nAA=="},
        {114, 0, line + "\r\n" + line + "\r\n"},
        {58, Base64NoPadding, line + "\r\nAA"},
        {58, Base64NoLineBreaks, line + "AA=="},
        {57, Base64NoLineBreaks, line},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64Encode(std::string(c.bytes, '\0'), c.flags), c.text)
            << c.bytes << " bytes, flags " << c.flags;
}

TEST(Base64Encode, UsesTheStandardAlphabetAndPadding) {
    EXPECT_EQ(base64Encode("Man"), "TWFu");
    EXPECT_EQ(base64Encode("Ma"), "TWE=");
    EXPECT_EQ(base64Encode("M"), "TQ==");
    EXPECT_EQ(base64Encode("M", Base64NoPadding), "TQ");
    // The bits split into 62, 63, 62, 63, the last two places of the alphabet.
    EXPECT_EQ(base64Encode(std::string("\xFB\xFF\xBF", 3)), "+/+/");
}

TEST(Base64EncodedLength, FollowsTheReserveRuleAndCoversTheText) {
    // The estimate may exceed the text: 58 bytes need 76 + 2 + 4 = 82 characters, but 84 are
    // expected.
    EXPECT_EQ(base64EncodedLength(0, 0), 2u);
    EXPECT_EQ(base64EncodedLength(57, 0), 80u);
    EXPECT_EQ(base64EncodedLength(58, 0), 84u);
    EXPECT_EQ(base64EncodedLength(1, Base64NoLineBreaks), 4u);
    EXPECT_EQ(base64EncodedLength(1, Base64NoLineBreaks | Base64NoPadding), 4u);
    for (int flags = 0; flags < 4; ++flags)
        for (size_t n = 0; n < 400; ++n)
            ASSERT_GE(base64EncodedLength(n, flags),
                      base64Encode(std::string(n, 'x'), flags).size())
                << n << " bytes, flags " << flags;
}

TEST(Base64Decode, SkipsEverythingOutsideTheAlphabet) {
    struct Case {
        std::string text, bytes;
    };
    // Padding is optional and is skipped even in the middle. A lone "T" carries six bits, too few
    // for a byte, so it gives nothing.
    const Case cases[] = {
        {"TWFu", "Man"}, {"TW\r\nFu", "Man"}, {"TWE=", "Ma"},       {"TWE", "Ma"},
        {"TQ==", "M"},   {"T", ""},           {"!!TW=Fu**", "Man"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
}

TEST(Base64, RoundTripsEveryByteWithAndWithoutLineBreaks) {
    std::string bytes;
    // Because 7 and 256 share no factor, the first 256 steps already reach every byte value.
    for (int i = 0; i < 700; ++i) bytes += static_cast<char>(i * 7 + 3);
    for (int flags = 0; flags < 4; ++flags)
        EXPECT_EQ(base64Decode(base64Encode(bytes, flags)), bytes) << "flags " << flags;
}

TEST(Base64, BufferFormsCheckArgumentsAndCapacity) {
    const uint8_t bytes[] = {'M', 'a', 'n', 'M'};
    char text[16];
    size_t length = sizeof text;
    ASSERT_TRUE(base64Encode(bytes, 4, text, &length, 0));
    EXPECT_EQ(std::string(text, length), "TWFuTQ==");
    // The length goes in as the capacity and comes back as the size: with 7 the call fails but
    // reports the 8 it needs.
    length = 7;
    EXPECT_FALSE(base64Encode(bytes, 4, text, &length, 0));
    EXPECT_EQ(length, 8u);
    EXPECT_FALSE(base64Encode(nullptr, 4, text, &length, 0));
    EXPECT_FALSE(base64Encode(bytes, 4, nullptr, &length, 0));

    uint8_t out[4];
    size_t outLength = sizeof out;
    ASSERT_TRUE(base64Decode("TWFuTQ==", 8, out, &outLength));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), outLength), "ManM");
    outLength = 3;
    EXPECT_FALSE(base64Decode("TWFuTQ==", 8, out, &outLength));
    EXPECT_FALSE(base64Decode(nullptr, 8, out, &outLength));
}

}  // namespace
}  // namespace lh
