/*
 * Converts between UTF-8 strings and UTF-16, with the stored form in little-endian bytes.
 * utf8ToUtf16 makes the units that appendUtf16le can lay out as bytes, and utf16leToUtf8 reads
 * such bytes back. Bytes that decodeUtf8 refuses travel as escape units, and both directions must
 * use the same kByteEscape offset for them to return unchanged.
 */
#include "core/Utf16.h"

#include <cstdint>

#include "core/Utf8.h"

namespace lh {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Where the bytes that are not UTF-8 are kept: 0x80 to 0xFF on U+DC80 to U+DCFF.
// Valid UTF-8 never gives a surrogate alone, so nothing else lands there.
constexpr char16_t kByteEscape = 0xDC00;

// Expects a code point up to 0x10FFFF that is no surrogate; it checks neither, so the caller
// replaces lone surrogates first.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t c;
        const size_t length = decodeUtf8(p + i, text.size() - i, c);
        if (length == 0) {
            out.push_back(char16_t(kByteEscape + p[i]));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // For U+1F600 the remainder is 0xF600, giving the pair D83D DE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        i += length;
    }
    return out;
}

std::string utf16leToUtf8(const void* bytes, size_t byteCount) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    const size_t units = byteCount / 2;
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        char32_t c = char32_t(p[2 * i] | p[2 * i + 1] << 8);
        if (c == 0) break;
        // A pair is tried before the byte escape, since its low half can fall in the same range. A
        // high unit at the very end is not paired, so nothing past the buffer is read.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            const char32_t low = char32_t(p[2 * i + 2] | p[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // The unit 0xDCE9, for example, returns as the single byte 0xE9.
        if (c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF) {
            out.push_back(static_cast<char>(c - kByteEscape));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
        appendUtf8(out, c);
    }
    return out;
}

void appendUtf16le(std::string& out, std::u16string_view text) {
    for (char16_t unit : text) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
    // utf16leToUtf8 stops at this terminator, so a NUL unit inside the text would end it early on
    // reading.
    out.push_back('\0');
    out.push_back('\0');
}

}  // namespace lh
