/*
 * Prepares text for XML. xmlEscape replaces the five markup characters by named entities and bytes
 * from 0x80 up by hexadecimal references, so its output is plain ASCII. The two attribute helpers
 * first trim white space and one quote at each end, then differ in how much they escape.
 */
#include "shared/xml/XmlText.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/TextHelpers.h"
#include "core/Utf8.h"

namespace lh {
namespace {

// A uint32_t has at most eight hex digits, so the buffer always suffices. For 0xE9 to_chars gives
// "e9", which is written as &#xE9;.
void appendReference(std::string& out, uint32_t value) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, 16);
    out += "&#x";
    if (end - buf < 2) out += '0';
    for (char* p = buf; p != end; ++p)
        out += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
    out += ';';
}

// Each end is tested on its own, and the second emptiness check covers a text that was a single
// quote.
std::string_view stripOneQuoteEachEnd(std::string_view text) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string xmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        switch (c) {
            case '"':
                out += "&quot;";
                ++i;
                continue;
            case '\'':
                out += "&apos;";
                ++i;
                continue;
            case '&':
                out += "&amp;";
                ++i;
                continue;
            case '<':
                out += "&lt;";
                ++i;
                continue;
            case '>':
                out += "&gt;";
                ++i;
                continue;
            default:
                break;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        uint32_t cp;
        size_t len = decodeUtf8(p + i, n - i, cp);
        // A byte that does not decode is written by its own value and skipped alone, so the loop
        // always advances. The bytes E2 82 AC decode together to &#x20AC;.
        if (len == 0) {
            appendReference(out, c);
            ++i;
        } else {
            appendReference(out, cp);
            i += len;
        }
    }
    return out;
}

size_t xmlEscape(const char* text, size_t length, char* buffer, size_t bufferSize) {
    if (!text || !buffer) return 0;
    std::string out = xmlEscape(std::string_view(text, length));
    // The extra one is for the terminator: "<" becomes four characters and needs a buffer of five.
    // Otherwise the buffer is left untouched.
    if (out.size() + 1 > bufferSize) return 0;
    std::memcpy(buffer, out.data(), out.size());
    buffer[out.size()] = '\0';
    return out.size();
}

// Only inner quotes are replaced; an ampersand passes through, so entities already in the text
// stay as they are.
std::string quoteAttributeValue(std::string_view text) {
    std::string_view inner = stripOneQuoteEachEnd(trimWhiteSpace(text));
    std::string out;
    out.reserve(inner.size());
    for (char c : inner) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string safeAttributeValue(std::string_view text) {
    return xmlEscape(stripOneQuoteEachEnd(trimWhiteSpace(text)));
}

}  // namespace lh
