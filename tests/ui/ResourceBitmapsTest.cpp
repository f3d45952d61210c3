/*
 * Checks through an installed table that ResourceBitmaps::load reports success just for a
 * readable, non-empty bitmap and otherwise leaves the caller's bitmap as it was.
 */
#include "ui/ResourceBitmaps.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exception.h"

namespace lh {
namespace {

// A table whose bitmap 1 cannot be read, as a damaged PNG in the library.
class DamagedTable : public BitmapTable {
public:
    bool loadBitmap(int32_t id, ResourceBitmap& out) const override {
        // The length 13 covers the text without its closing zero.
        if (id == 1) ResourceBitmap::fromPng("not a picture", 13);
        return BitmapTable::loadBitmap(id, out);
    }
};

TEST(ResourceBitmaps, LoadGivesOnlyWholeBitmapsAndLeavesTheTargetOtherwise) {
    DamagedTable table;
    table.add(2, ResourceBitmap());
    table.add(3, ResourceBitmap(4, 2));
    ResourceBitmaps::install(&table);
    const struct {
        int32_t id;
        bool found;
        const char* what;
    } cases[] = {
        {1, false, "damaged"},
        {2, false, "empty"},
        {3, true, "whole"},
        {4, false, "missing"},
    };
    for (const auto& c : cases) {
        // The 7 x 7 start differs from the 4 x 2 bitmap, so the width tells whether out was
        // replaced.
        ResourceBitmap out(7, 7);
        EXPECT_EQ(ResourceBitmaps::load(c.id, out), c.found) << c.what;
        EXPECT_EQ(out.width(), c.found ? 4 : 7) << c.what;
    }
    // The table is a local, so it is uninstalled before it goes out of scope.
    ResourceBitmaps::install(nullptr);
}

}  // namespace
}  // namespace lh
