/*
 * Loads the built resource library and checks that resourceCursor finds a cursor by id, gives it
 * its hotspot and returns an equal one when asked again.
 */
#include "ui/ResourceCursors.h"

#include <gtest/gtest.h>

#include "resources/ResourceLibrary.h"

namespace lh {
namespace {

TEST(ResourceCursor, MadeOncePerIdWithItsHotspot) {
    // The lookups below need the library, so the test stops here if it cannot be loaded.
    ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
        << ResourceLibrary::instance().loadError();
    struct Case {
        int32_t id;
        Point hotSpot;
    };
    const Case cases[] = {{472, {9, 1}}, {508, {15, 15}}};
    for (const auto& c : cases) {
        Cursor cursor = resourceCursor(c.id);
        ASSERT_TRUE(cursor) << c.id;
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << c.id;
        EXPECT_EQ(resourceCursor(c.id), cursor) << "made once: " << c.id;
    }
    EXPECT_NE(resourceCursor(472), resourceCursor(508));
    EXPECT_FALSE(resourceCursor(4242)) << "no such cursor";
    // Id 178 belongs to a bitmap, so an id counts only together with its kind of resource.
    EXPECT_FALSE(resourceCursor(178)) << "a bitmap is no cursor";
    ResourceLibrary::instance().unload();
}

}  // namespace
}  // namespace lh
