/*
 * Decodes and checks UTF-8 and shortens it at character borders. isValidUtf8 walks the text
 * through decodeUtf8, while the two cutting functions look only at continuation bytes and so
 * accept malformed text.
 */
#include "core/Utf8.h"

namespace lh {
namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

size_t decodeUtf8(const unsigned char* p, size_t n, uint32_t& cp) {
    unsigned char c = p[0];
    size_t len;
    uint32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The bytes E0 80 80 decode to 0, below the three-byte minimum 0x800, and are refused as
    // overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp;
        size_t len = decodeUtf8(p + i, text.size() - i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string cutToCharacters(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t n = 0; end < text.size() && n < count; ++n) {
        ++end;
        while (end < text.size() && isContinuation(text[end])) ++end;
    }
    return std::string(text.substr(0, end));
}

std::string cutToBytes(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    // With "a" followed by C3 A9 and a limit of 2, the byte at 2 is a continuation, so the cut
    // moves back to 1 and only "a" remains.
    size_t end = bytes;
    while (end > 0 && isContinuation(text[end])) --end;
    return std::string(text.substr(0, end));
}

}  // namespace lh
