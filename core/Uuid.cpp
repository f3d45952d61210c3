#include "core/Uuid.h"

#include <sys/random.h>

#include <cerrno>

#include "core/Exception.h"
#include "core/HexEncode.h"

namespace lh {

namespace {

// Where each text digit pair lands among the 16 bytes: the three leading
// fields are little-endian, so their digits read the bytes backwards.
constexpr int kTextOrder[Uuid::kSize] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::size_t kTextLength = 36;

bool isHyphenAt(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

Uuid Uuid::create() {
    uint8_t bytes[kSize];
    std::size_t got = 0;
    while (got < kSize) {
        ssize_t n = ::getrandom(bytes + got, kSize - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Exception("Could not generate unique ID");
        }
        got += static_cast<std::size_t>(n);
    }
    // Version 4 sits in the high nibble of the third field, whose high byte is
    // byte 7 in the stored order; the variant bits 10 open the fourth group.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    return fromBytes(bytes);
}

Uuid Uuid::parse(std::string_view text) {
    if (text.size() != kTextLength) throw Exception("Invalid UUID string");
    uint8_t bytes[kSize];
    std::size_t pos = 0;
    for (int index : kTextOrder) {
        if (isHyphenAt(pos)) {
            if (text[pos] != '-') throw Exception("Invalid UUID string");
            ++pos;
        }
        int high = hexDigitValue(text[pos]);
        int low = hexDigitValue(text[pos + 1]);
        if (high < 0 || low < 0) throw Exception("Invalid UUID string");
        bytes[index] = static_cast<uint8_t>(high << 4 | low);
        pos += 2;
    }
    return fromBytes(bytes);
}

std::string Uuid::toString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(kTextLength);
    for (int index : kTextOrder) {
        if (isHyphenAt(text.size())) text += '-';
        text += kDigits[bytes_[index] >> 4];
        text += kDigits[bytes_[index] & 0x0F];
    }
    return text;
}

}  // namespace lh
