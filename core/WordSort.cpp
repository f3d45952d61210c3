#include "core/WordSort.h"

#include <cstdint>

namespace lh {
namespace {

constexpr int32_t kDigits = 200;
constexpr int32_t kLetters = 300;
// Every character outside ASCII weighs more than the letters.
constexpr int32_t kOtherCharacters = 1000;
constexpr int32_t kStrayBytes = kOtherCharacters + 0x110000;

bool isIgnorable(unsigned char c) {
    return c == '-' || c == '\'';
}

// First-level weight of an ASCII character: symbols, then digits, then
// letters; case does not count.
int32_t asciiWeight(unsigned char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
    if (c >= 'a' && c <= 'z') return kLetters + (c - 'a');
    if (c >= '0' && c <= '9') return kDigits + (c - '0');
    return c;
}

// Reads the first-level weights of a text one character at a time, stepping
// over the ignorable characters. A sequence that is not valid UTF-8 (a stray
// continuation byte, a lead byte without its continuation, an overlong form,
// a surrogate, a code point past U+10FFFF) yields its first byte alone as a
// stray byte and the walk goes on after it, so every text has one fixed
// sequence of weights.
class Weights {
public:
    explicit Weights(std::string_view text) : text_(text) {}

    // False at the end of the text.
    bool next(int32_t& weight) {
        while (at_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c < 0x80) {
                ++at_;
                if (isIgnorable(c)) continue;
                weight = asciiWeight(c);
                return true;
            }
            weight = decode();
            return true;
        }
        return false;
    }

private:
    int32_t decode() {
        const unsigned char lead = static_cast<unsigned char>(text_[at_]);
        int length = 0;
        uint32_t code = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && at_ + size_t(length) <= text_.size();
        for (int i = 1; valid && i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text_[at_ + size_t(i)]);
            valid = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            ++at_;
            return kStrayBytes + lead;
        }
        at_ += size_t(length);
        return kOtherCharacters + int32_t(code);
    }

    std::string_view text_;
    size_t at_ = 0;
};

int sign(int v) {
    return (v > 0) - (v < 0);
}

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

int compareWords(std::string_view a, std::string_view b) {
    // First level: the characters' weights, without regard to case, hyphens
    // and apostrophes.
    Weights x(a), y(b);
    for (;;) {
        int32_t wx = 0, wy = 0;
        const bool hasX = x.next(wx), hasY = y.next(wy);
        if (!hasX || !hasY) {
            if (hasX != hasY) return hasX ? 1 : -1;
            break;
        }
        if (wx != wy) return wx < wy ? -1 : 1;
    }
    // Texts equal so far differ, without their ignorable characters, only in
    // the case of ASCII letters. Second level: lower before upper at the first
    // such place.
    for (size_t i = 0, j = 0;; ++i, ++j) {
        while (i < a.size() && isIgnorable(static_cast<unsigned char>(a[i]))) ++i;
        while (j < b.size() && isIgnorable(static_cast<unsigned char>(b[j]))) ++j;
        if (i >= a.size() || j >= b.size()) break;
        if (a[i] != b[j]) return isLower(a[i]) ? -1 : 1;
    }
    // Last level: the hyphens and apostrophes themselves; fewer sort first.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

}  // namespace lh
