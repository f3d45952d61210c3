// Runs under a real X server (xvfb-run): the help viewer as the user sees it,
// written to screenshots/ in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/qt/HelpViewer.h"
#include "platform/qt/HtmlView.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"

namespace lh {
namespace {

const std::string kHelpFile = std::string(LH_BINARY_DIR) + "/bin/LumenhavenHelp.html";
const std::string kShots = std::string(LH_BINARY_DIR) + "/screenshots";

// How many pixels of `row` between x0 and x1 have `color`.
int countInRow(const PixelImage& image, int32_t y, int32_t x0, int32_t x1, Color color) {
    int count = 0;
    for (int32_t x = x0; x < x1; ++x) count += image.pixel(x, y) == color;
    return count;
}

TEST(HelpViewerScreenshot, AtATopic) {
    ensureApplication();
    HelpViewer viewer;
    ASSERT_TRUE(viewer.show(kHelpFile, 1004));
    for (int i = 0; i < 5; ++i) processEvents();

    PixelImage shot = viewer.window()->grab();
    std::filesystem::create_directories(kShots);
    ASSERT_TRUE(shot.save(kShots + "/help-viewer-topic-1004.png"));
    ASSERT_EQ(shot.width(), HelpViewer::kWidth);
    ASSERT_EQ(shot.height(), HelpViewer::kHeight);

    // The topic's heading band (#336699 across the page) is the first thing at
    // the top, and the page below it is white.
    const Color band = rgb(0x33, 0x66, 0x99);
    int bandRow = -1;
    for (int32_t y = 0; y < 40 && bandRow < 0; ++y)
        if (countInRow(shot, y, 0, shot.width(), band) > shot.width() / 2) bandRow = y;
    EXPECT_GE(bandRow, 0) << "no heading band at the top";
    const Color white = rgb(0xFF, 0xFF, 0xFF);
    EXPECT_GT(countInRow(shot, shot.height() - 10, 0, shot.width() - 30, white), shot.width() / 2);
    // The heading's own text (white on the band) is there.
    int textPixels = 0;
    for (int32_t y = std::max(bandRow, 0); y < std::max(bandRow, 0) + 14; ++y)
        textPixels += countInRow(shot, y, 0, 300, white);
    EXPECT_GT(textPixels, 20) << "the heading has no text";

    ASSERT_TRUE(viewer.show(kHelpFile, 0));
    for (int i = 0; i < 5; ++i) processEvents();
    PixelImage top = viewer.window()->grab();
    ASSERT_TRUE(top.save(kShots + "/help-viewer-contents.png"));
    EXPECT_EQ(top.width(), HelpViewer::kWidth);
    // The contents start with a white page, not a heading band.
    EXPECT_EQ(countInRow(top, 2, 0, top.width() - 30, band), 0);
}

}  // namespace
}  // namespace lh
