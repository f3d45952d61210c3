#pragma once

#include <cstdint>
#include <set>

#include "core/Uuid.h"

namespace lh {

// What an item collection tells its listeners: a code and the keys concerned.
struct StoreEvent {
    static constexpr int32_t kAdded = 1;
    static constexpr int32_t kRemoved = 2;
    static constexpr int32_t kChanged = 3;
    static constexpr int32_t kManyAdded = 4;
    static constexpr int32_t kManyRemoved = 5;
    static constexpr int32_t kCleared = 6;
    static constexpr int32_t kOrderChanged = 7;
    static constexpr int32_t kRetargeted = 0x200;

    StoreEvent(int32_t code, const Uuid& key) : code(code), keys{key} {}
    StoreEvent(int32_t code, std::set<Uuid> keys) : code(code), keys(std::move(keys)) {}

    // The smallest key; nil when there is none.
    Uuid firstKey() const { return keys.empty() ? Uuid() : *keys.begin(); }

    int32_t code;
    std::set<Uuid> keys;
};

}  // namespace lh
