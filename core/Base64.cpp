/*
 * Turns bytes into Base64 text and back. Encoding takes the input three bytes at a time and
 * decoding gathers six bits per symbol; both append to a growing string. The public functions wrap
 * those two loops: the string versions return the result, while the buffer versions build it in a
 * temporary first and copy it only when it fits, so a too small buffer is left untouched.
 */
#include "core/Base64.h"

#include <cstring>

namespace lh {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr size_t kLineChars = 76;

int symbolValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

void encodeInto(const uint8_t* bytes, size_t count, int flags, std::string& out) {
    const bool lines = !(flags & Base64NoLineBreaks);
    // Counts four columns per group even when padding is off, so a short final group can also
    // complete a line.
    size_t lineUsed = 0;
    for (size_t i = 0; i < count; i += 3) {
        size_t n = count - i < 3 ? count - i : 3;
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (n > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        size_t symbols = n + 1;
        // Takes 6-bit symbols from the top of the 24-bit group; one input byte needs two symbols,
        // two bytes need three.
        for (size_t k = 0; k < symbols; ++k) out += kAlphabet[(group >> (18 - 6 * k)) & 0x3F];
        if (n < 3 && !(flags & Base64NoPadding)) out.append(3 - n, '=');
        lineUsed += 4;
        if (lines && lineUsed == kLineChars) {
            out += "\r\n";
            lineUsed = 0;
        }
    }
    // The break after the last line stays only when the input filled its lines exactly.
    if (lines && count > 0 && count % 57 != 0 && out.size() >= 2 &&
        out.compare(out.size() - 2, 2, "\r\n") == 0)
        out.resize(out.size() - 2);
}

void decodeInto(const char* text, size_t length, std::string& out) {
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = 0; i < length; ++i) {
        int v = symbolValue(static_cast<unsigned char>(text[i]));
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        held += 6;
        // "TQ==" gives 19 and 16, so 12 bits are held: the top 8 make 77, "M", and the last 4 are
        // never written.
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
}

}  // namespace

size_t base64EncodedLength(size_t count, int flags) {
    size_t b = 4 * count / 3;
    if (!(flags & Base64NoPadding)) b += count % 3;
    size_t r = b % kLineChars;
    // Rounds a partial group up to four characters: one byte gives 1 + 1 = 2, then 4.
    if (r != 0 && r % 4 != 0) b += 4 - r % 4;
    if (!(flags & Base64NoLineBreaks)) b += 2 * (b / kLineChars) + 2;
    return b;
}

bool base64Encode(const uint8_t* bytes, size_t count, char* out, size_t* outLength, int flags) {
    if (!bytes || !out || !outLength) return false;
    std::string text;
    encodeInto(bytes, count, flags, text);
    if (text.size() > *outLength) {
        *outLength = text.size();
        return false;
    }
    std::memcpy(out, text.data(), text.size());
    *outLength = text.size();
    return true;
}

bool base64Decode(const char* text, size_t length, uint8_t* out, size_t* outLength) {
    if (!text || !out || !outLength) return false;
    std::string bytes;
    decodeInto(text, length, bytes);
    if (bytes.size() > *outLength) {
        *outLength = bytes.size();
        return false;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    *outLength = bytes.size();
    return true;
}

std::string base64Encode(std::string_view bytes, int flags) {
    std::string text;
    text.reserve(base64EncodedLength(bytes.size(), flags));
    encodeInto(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), flags, text);
    return text;
}

std::string base64Decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    decodeInto(text.data(), text.size(), bytes);
    return bytes;
}

}  // namespace lh
