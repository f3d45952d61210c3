#pragma once

#include <cstdint>
#include <map>

#include "resources/ResourceBitmap.h"

namespace lh {

// Where elements take their artwork by number: the program's resource library,
// unless another table is installed (tests install a BitmapTable).
class ResourceBitmaps {
public:
    virtual ~ResourceBitmaps() = default;
    // The bitmap `id`; false when there is none.
    virtual bool loadBitmap(int32_t id, ResourceBitmap& out) const = 0;

    static void install(ResourceBitmaps* bitmaps);
    static ResourceBitmaps* installed();
    // The bitmap `id` from the installed table or the resource library; false
    // when it is missing, damaged or empty, and `out` is then left as it was.
    static bool load(int32_t id, ResourceBitmap& out);
};

// Bitmaps by number held in memory: for tests and tools.
class BitmapTable : public ResourceBitmaps {
public:
    void add(int32_t id, ResourceBitmap bitmap) { bitmaps_[id] = std::move(bitmap); }
    bool loadBitmap(int32_t id, ResourceBitmap& out) const override {
        auto it = bitmaps_.find(id);
        if (it == bitmaps_.end()) return false;
        out = it->second;
        return true;
    }

private:
    std::map<int32_t, ResourceBitmap> bitmaps_;
};

}  // namespace lh
