#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/qt/Color.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"
#include "platform/qt/UiApplication.h"

// Helpers of the screenshot tests, which run on a real X server under xvfb-run.
namespace lh::test {

// The PNG path of screenshot `name` in the build tree's screenshots/ folder,
// which is made when missing.
inline std::string screenshotPath(const std::string& name) {
    const std::string folder = std::string(LH_BINARY_DIR) + "/screenshots";
    ::mkdir(folder.c_str(), 0755);
    return folder + "/" + name + ".png";
}

// Text and outlines: a pixel dark in every channel.
inline bool isDark(Color c) {
    return c != kColorNone && redOf(c) < 110 && greenOf(c) < 110 && blueOf(c) < 110;
}

inline int darkPixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += isDark(image.pixel(x, y));
    return n;
}

// Lets the X server show and paint what was just shown.
inline void settleOnScreen() {
    for (int i = 0; i < 5; ++i) processEvents();
}

}  // namespace lh::test
