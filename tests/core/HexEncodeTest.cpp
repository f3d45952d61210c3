/*
 * Checks that hexDigitValue reads both letter cases, answers -1 for any other tested character,
 * and undoes what hexEncode writes.
 */
#include "core/HexEncode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lh {
namespace {

TEST(HexDigitValue, ReadsDigitsOfEitherCaseAndNothingElse) {
    const std::string digits = "0123456789abcdefABCDEF";
    // The last six values belong to the capital letters.
    const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(hexDigitValue(digits[i]), values[i]) << digits[i];
    // The neighbours of each range, blanks, NUL and a byte above 127.
    for (char c : std::string("/:@G`g xX-\0\xC3", 12)) EXPECT_EQ(hexDigitValue(c), -1) << int(c);
}

TEST(HexDigitValue, ReadsBackWhatHexEncodeWrites) {
    const uint8_t bytes[] = {0x00, 0x0f, 0x10, 0xa5, 0xff};
    const std::string text = hexEncode(bytes, sizeof bytes);
    ASSERT_EQ(text, "000f10a5ff");
    // Each byte is written high digit first, so "a5" reads back as 10 << 4 | 5, which is 165.
    for (size_t i = 0; i < sizeof bytes; ++i)
        EXPECT_EQ(hexDigitValue(text[2 * i]) << 4 | hexDigitValue(text[2 * i + 1]), bytes[i]);
}

}  // namespace
}  // namespace lh
