/*
 * Compares what ScreenQuery reports with Qt's own primary screen, then replaces the query with a
 * fixed screen. Width and height are in device pixels, while the bounds and work area keep Qt's
 * unscaled coordinates.
 */
#include "platform/qt/ScreenQuery.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace lh {
namespace {

TEST(ScreenQuery, TheDesktopsPrimaryScreenInDevicePixels) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ScreenInfo info = ScreenQuery::current().primaryScreen();
    const double ratio = screen->devicePixelRatio();
    // Qt's geometry is in logical pixels: 800 wide at a ratio of 1.5 makes 1200 device pixels.
    EXPECT_EQ(info.width, qRound(screen->geometry().width() * ratio));
    EXPECT_EQ(info.height, qRound(screen->geometry().height() * ratio));
    EXPECT_GT(info.width, 0);
    EXPECT_EQ(info.depth, screen->depth());
    EXPECT_GT(info.depth, 0);
    EXPECT_FALSE(info.workArea.isEmpty());
    EXPECT_LE(info.workArea.width(), screen->geometry().width());
    EXPECT_LE(info.workArea.height(), screen->geometry().height());
    const QRect whole = screen->geometry();
    EXPECT_EQ(info.bounds, Rect::fromSize(whole.x(), whole.y(), whole.width(), whole.height()));
}

TEST(ScreenQuery, ATestPutsItsOwnScreenInPlace) {
    FixedScreen small(ScreenInfo{799, 600, 32, Rect{0, 0, 799, 570}, Rect{0, 0, 799, 600}});
    ScreenQuery::install(&small);
    ScreenInfo info = ScreenQuery::current().primaryScreen();
    EXPECT_EQ(info.width, 799);
    EXPECT_EQ(info.height, 600);
    EXPECT_EQ(info.depth, 32);
    EXPECT_EQ(info.workArea, (Rect{0, 0, 799, 570}));
    // Changing the installed object is enough, as each query asks it afresh.
    small.set(ScreenInfo{1024, 768, 8, Rect{0, 24, 1024, 768}, Rect{0, 0, 1024, 768}});
    EXPECT_EQ(ScreenQuery::current().primaryScreen().depth, 8);
    // The fixed screen is installed by address, so it is taken out before it goes out of scope.
    ScreenQuery::install(nullptr);
    EXPECT_EQ(ScreenQuery::current().primaryScreen().depth,
              QGuiApplication::primaryScreen()->depth());
}

}  // namespace
}  // namespace lh
