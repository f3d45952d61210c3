#include "platform/qt/MountWatch.h"

#include <gtest/gtest.h>

namespace lh {
namespace {

TEST(MountWatch, WatchesTheMountTableAndNothingWhereThereIsNone) {
    int heard = 0;
    MountWatch table([&] { ++heard; });
    EXPECT_TRUE(table.isWatching());
    MountWatch missing([&] { ++heard; }, "/nonexistent/mountinfo");
    EXPECT_FALSE(missing.isWatching());
    // Watching alone reports nothing: only a change of the table does.
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace lh
