#pragma once

#include <string>

namespace lh {

// One property a view sorts by, and its direction.
struct SortKey {
    std::string name;
    bool ascending = true;
};

}  // namespace lh
