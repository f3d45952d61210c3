#pragma once

#include <string_view>

namespace lh {

// The "word sort" order used for property names, XML attribute and prefix maps
// and user collection names: case only breaks ties (lower before upper),
// hyphens and apostrophes are ignored unless everything else is equal, and
// symbols sort before digits before letters. A character outside ASCII sorts
// after the letters, by its code point; a byte that is not part of valid UTF-8
// sorts after every character, by its value.
//
// One rule for every input, with no locale involved, so the order is a strict
// weak order that ordered maps and sorted views can rely on; two texts compare
// equal only when they are identical. Returns <0, 0 or >0.
int compareWords(std::string_view a, std::string_view b);

// A comparator for ordered containers.
struct WordLess {
    bool operator()(std::string_view a, std::string_view b) const { return compareWords(a, b) < 0; }
};

}  // namespace lh
