#include "ui/ResourceCursors.h"

#include <map>
#include <optional>

#include "core/Exception.h"
#include "resources/ResourceLibrary.h"

namespace lh {

namespace {

// The artwork's colours, its see-through pixels in the cursor's mask colour.
PixelImage cursorPixels(const ResourceBitmap& bitmap) {
    PixelImage image(bitmap.width(), bitmap.height());
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            image.setPixel(x, y, bitmap.alpha(x, y) < 128 ? kMaskKey : bitmap.colour(x, y));
    return image;
}

}  // namespace

Cursor resourceCursor(int32_t id) {
    static std::map<int32_t, Cursor> made;
    auto it = made.find(id);
    if (it != made.end()) return it->second;
    std::optional<ResourceCursor> found;
    try {
        found = ResourceLibrary::instance().cursor(static_cast<uint32_t>(id));
    } catch (const Exception&) {
        found.reset();  // damaged artwork: no cursor, as for a missing one
    }
    Cursor cursor;
    if (found && !found->image.empty())
        cursor = Cursor::fromImage(cursorPixels(found->image), {found->hotspotX, found->hotspotY});
    // A missing cursor is not looked for again either: the library does not change.
    made.emplace(id, cursor);
    return cursor;
}

}  // namespace lh
