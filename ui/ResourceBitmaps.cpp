#include "ui/ResourceBitmaps.h"

#include "core/Exception.h"
#include "resources/ResourceLibrary.h"

namespace lh {

namespace {
ResourceBitmaps* current = nullptr;
}

void ResourceBitmaps::install(ResourceBitmaps* bitmaps) {
    current = bitmaps;
}
ResourceBitmaps* ResourceBitmaps::installed() {
    return current;
}

bool ResourceBitmaps::load(int32_t id, ResourceBitmap& out) {
    ResourceBitmap bitmap;
    try {
        if (current) {
            if (!current->loadBitmap(id, bitmap)) return false;
        } else {
            if (id < 0) return false;
            std::optional<ResourceBitmap> found =
                ResourceLibrary::instance().bitmap(static_cast<uint32_t>(id));
            if (!found) return false;
            bitmap = std::move(*found);
        }
    } catch (const Exception&) {
        return false;  // damaged artwork is drawn as missing artwork
    }
    if (bitmap.empty()) return false;
    out = std::move(bitmap);
    return true;
}

}  // namespace lh
