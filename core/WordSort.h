#pragma once

#include <string_view>

namespace lh {

// The "word sort" order used for property names, XML attribute and prefix maps
// and user collection names: case only breaks ties (lower before upper),
// hyphens and apostrophes are ignored unless everything else is equal, and
// symbols sort before digits before letters. Non-ASCII text compares by the
// user locale's collation. Returns <0, 0 or >0.
int compareWords(std::string_view a, std::string_view b);

// A comparator for ordered containers.
struct WordLess {
    bool operator()(std::string_view a, std::string_view b) const { return compareWords(a, b) < 0; }
};

}  // namespace lh
