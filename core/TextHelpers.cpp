/*
 * Trims, formats, parses, compares and fills in text without relying on the process locale.
 * Floating-point conversion rests on to_chars and from_chars, which use a period whatever the
 * locale; case comparison decodes both sides with decodeUtf8 and folds through one shared C.UTF-8
 * locale object. Input that cannot be handled gives an empty string, a zero or a plain mismatch
 * rather than an error to catch.
 */
#include "core/TextHelpers.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <system_error>

#include "core/Utf8.h"

namespace lh {
namespace {

bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

locale_t unicodeCtype() {
    // Created on the first call and kept for the life of the process. It is null when the system
    // cannot supply this locale; foldCase then leaves code points beyond ASCII unchanged, so they
    // match only exactly.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

uint32_t foldCase(uint32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    locale_t l = unicodeCtype();
    return l ? static_cast<uint32_t>(towlower_l(static_cast<wint_t>(cp), l)) : cp;
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string formatFixed(double value, int decimals) {
    // The largest double has 309 digits before the period, so ordinary precisions fit; a result
    // too long for the buffer gives an empty string.
    char buf[400];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

std::string formatTwoDigits(int value) {
    char buf[16];
    const int length = std::snprintf(buf, sizeof buf, "%02d", value);
    return std::string(buf, length > 0 ? static_cast<size_t>(length) : 0);
}

double parseDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') {
        // from_chars takes no plus sign; "+-1" is no number either way.
        if (i + 1 < text.size() && text[i + 1] == '-') return 0;
        ++i;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        bool negative = text[i] == '-';
        // Overflow gives an infinity and underflow zero, as atof does.
        bool underflow = false;
        for (const char* p = text.data() + i; p != ptr; ++p) {
            if (*p == 'e' || *p == 'E') {
                underflow = p + 1 != ptr && p[1] == '-';
                break;
            }
        }
        if (underflow) return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return ec == std::errc() ? value : 0;
}

int32_t parseInt32(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" becomes -1,
    // and "-2147483648" comes out exact.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    const auto* q = reinterpret_cast<const unsigned char*>(b.data());
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        uint32_t x, y;
        // The two positions advance separately, because a letter and its other case may differ in
        // encoded length.
        size_t lx = decodeUtf8(p + i, a.size() - i, x);
        size_t ly = decodeUtf8(q + j, b.size() - j, y);
        if (lx == 0) x = 0x110000 + p[i], lx = 1;  // a stray byte equals only itself
        if (ly == 0) y = 0x110000 + q[j], ly = 1;
        // Stray bytes were given values above 0x10FFFF, outside the code points, and must be
        // refused before foldCase is asked about them.
        if (x != y && (x > 0x10FFFF || y > 0x10FFFF || foldCase(x) != foldCase(y))) return false;
        i += lx;
        j += ly;
    }
    // Both texts must be used up; a mere prefix does not match.
    return i == a.size() && j == b.size();
}

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string formatText(std::string_view pattern,
                       std::initializer_list<std::string_view> arguments) {
    std::string out;
    out.reserve(pattern.size());
    auto next = arguments.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' &&
            next != arguments.end()) {
            // Inserted text is not scanned again, so a "%s" inside an argument stays literal. A
            // doubled percent has no special meaning: "%%s" with "x" gives "%x".
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace lh
