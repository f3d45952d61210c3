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
    // Bitmap `id` at twice its size, for screens of two device pixels a pixel;
    // false when there is none.
    virtual bool loadBitmapAtTwice(int32_t id, ResourceBitmap& out) const {
        (void)id;
        (void)out;
        return false;
    }

    static void install(ResourceBitmaps* bitmaps);
    static ResourceBitmaps* installed();
    // The bitmap `id` from the installed table or the resource library; false
    // when it is missing, damaged or empty, and `out` is then left as it was.
    static bool load(int32_t id, ResourceBitmap& out);
    // The same for the bitmap at twice its size.
    static bool loadAtTwice(int32_t id, ResourceBitmap& out);
};

// Bitmaps by number held in memory: for tests and tools.
class BitmapTable : public ResourceBitmaps {
public:
    void add(int32_t id, ResourceBitmap bitmap) { bitmaps_[id] = std::move(bitmap); }
    void addAtTwice(int32_t id, ResourceBitmap bitmap) { twice_[id] = std::move(bitmap); }
    bool loadBitmap(int32_t id, ResourceBitmap& out) const override {
        return find(bitmaps_, id, out);
    }
    bool loadBitmapAtTwice(int32_t id, ResourceBitmap& out) const override {
        return find(twice_, id, out);
    }

private:
    static bool find(const std::map<int32_t, ResourceBitmap>& table, int32_t id,
                     ResourceBitmap& out) {
        auto it = table.find(id);
        if (it == table.end()) return false;
        out = it->second;
        return true;
    }

    std::map<int32_t, ResourceBitmap> bitmaps_;
    std::map<int32_t, ResourceBitmap> twice_;
};

}  // namespace lh
