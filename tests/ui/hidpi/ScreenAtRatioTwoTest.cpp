// The screen of this program's tests has two device pixels a pixel
// (QT_SCALE_FACTOR=2): its size in device pixels is twice its bounds, which
// are in the units windows are placed in.

#include <gtest/gtest.h>

#include "platform/qt/ScreenQuery.h"
#include "platform/qt/UiApplication.h"

namespace lh {
namespace {

TEST(ScreenAtRatioTwo, DevicePixelsAreTwiceTheWindowUnits) {
    ensureApplication();
    const ScreenInfo screen = ScreenQuery::current().primaryScreen();
    ASSERT_FALSE(screen.bounds.isEmpty());
    EXPECT_EQ(screen.width, 2 * screen.bounds.width());
    EXPECT_EQ(screen.height, 2 * screen.bounds.height());
}

}  // namespace
}  // namespace lh
