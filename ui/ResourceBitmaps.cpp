#include "ui/ResourceBitmaps.h"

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
    if (current) return current->loadBitmap(id, out);
    if (id < 0) return false;
    std::optional<ResourceBitmap> bitmap =
        ResourceLibrary::instance().bitmap(static_cast<uint32_t>(id));
    if (!bitmap) return false;
    out = std::move(*bitmap);
    return true;
}

}  // namespace lh
