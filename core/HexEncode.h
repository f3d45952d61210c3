#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lh {

// Writes `count` bytes as lowercase hexadecimal, two characters per byte, and
// a terminating zero. Answers false, and writes nothing, when `outCapacity` is
// below 2 * count + 1.
bool hexEncode(const uint8_t* bytes, std::size_t count, char* out, std::size_t outCapacity);

// The same text as a string.
std::string hexEncode(const uint8_t* bytes, std::size_t count);

// The value (0 to 15) of one hexadecimal digit in either case; -1 for any
// other character.
int hexDigitValue(char c);

}  // namespace lh
