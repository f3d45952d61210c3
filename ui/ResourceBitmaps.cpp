/*
 * Fetches artwork by number, at plain or double size, from the installed table or, without one,
 * from the resource library. Both public loads share one helper that differs only in which size it
 * asks for.
 */
#include "ui/ResourceBitmaps.h"

#include "core/Exception.h"
#include "resources/ResourceLibrary.h"

namespace lh {

namespace {
// Not owned: whoever installs a table keeps it alive until another one, or null, is installed.
ResourceBitmaps* current = nullptr;
}

void ResourceBitmaps::install(ResourceBitmaps* bitmaps) {
    current = bitmaps;
}
ResourceBitmaps* ResourceBitmaps::installed() {
    return current;
}

namespace {

bool loadFrom(int32_t id, ResourceBitmap& out, bool atTwice) {
    // Filled in place of `out`, because a source may write to its argument before it fails or
    // throws.
    ResourceBitmap bitmap;
    try {
        if (current) {
            if (!(atTwice ? current->loadBitmapAtTwice(id, bitmap)
                          : current->loadBitmap(id, bitmap)))
                return false;
        } else {
            // Checked before the cast, which would turn -1 into 4294967295.
            if (id < 0) return false;
            const ResourceLibrary& library = ResourceLibrary::instance();
            const auto number = static_cast<uint32_t>(id);
            std::optional<ResourceBitmap> found =
                atTwice ? library.bitmapAtTwice(number) : library.bitmap(number);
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

}  // namespace

bool ResourceBitmaps::load(int32_t id, ResourceBitmap& out) {
    return loadFrom(id, out, false);
}

bool ResourceBitmaps::loadAtTwice(int32_t id, ResourceBitmap& out) {
    return loadFrom(id, out, true);
}

}  // namespace lh
