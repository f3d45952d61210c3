/*
 * Turns bytes into lowercase hexadecimal text and single digits back into values; the string form
 * sizes its buffer and lets the buffer form fill it.
 */
#include "core/HexEncode.h"

namespace lh {

namespace {
constexpr char kDigits[] = "0123456789abcdef";
}

bool hexEncode(const uint8_t* bytes, std::size_t count, char* out, std::size_t outCapacity) {
    // Halving the capacity avoids overflow in 2 * count: a capacity of 5 admits 2 bytes.
    if (outCapacity == 0 || count > (outCapacity - 1) / 2) return false;
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    out[2 * count] = '\0';
    return true;
}

std::string hexEncode(const uint8_t* bytes, std::size_t count) {
    std::string text(2 * count + 1, '\0');
    hexEncode(bytes, count, text.data(), text.size());
    // Drops the terminating zero.
    text.pop_back();
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace lh
