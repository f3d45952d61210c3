#include "core/WordSort.h"

#include <locale.h>
#include <clocale>
#include <cstring>
#include <string>

namespace lh {
namespace {

bool isIgnorable(unsigned char c) {
    return c == '-' || c == '\'';
}

unsigned char lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// First-level weight: symbols, then digits, then letters; case does not count.
int weight(unsigned char c) {
    c = lower(c);
    if (c >= 'a' && c <= 'z') return 300 + (c - 'a');
    if (c >= '0' && c <= '9') return 200 + (c - '0');
    return c;
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string withoutIgnorable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s)
        if (!isIgnorable(c)) out.push_back(static_cast<char>(c));
    return out;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

int compareAscii(std::string_view a, std::string_view b) {
    const std::string x = withoutIgnorable(a), y = withoutIgnorable(b);
    // First level: letters, digits and symbols without regard to case.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        int d = weight(x[i]) - weight(y[i]);
        if (d != 0) return sign(d);
    }
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // Second level: case, lower before upper, at the first position that differs.
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) return (x[i] >= 'a' && x[i] <= 'z') ? -1 : 1;
    }
    // Last level: the hyphens and apostrophes themselves; fewer sort first.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

locale_t userCollation() {
    static locale_t locale = [] {
        locale_t l = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_COLLATE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

}  // namespace

int compareWords(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) return compareAscii(a, b);
    const std::string x(a), y(b);
    int d = strcoll_l(x.c_str(), y.c_str(), userCollation());
    // Texts the collation holds equal still need a fixed order for maps.
    return d != 0 ? sign(d) : sign(x.compare(y));
}

}  // namespace lh
