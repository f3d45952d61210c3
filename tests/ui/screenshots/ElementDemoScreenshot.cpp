// Runs the element demo on a real X server (this test runs under xvfb-run)
// with --grab, so its window is written to the build tree's screenshots/
// folder for a person to look at; then checks the picture's size and what is
// drawn in it. The thumbnail grid: selection rings in the photo area's orange,
// a band's black outline, badges and warning icons, and no chroma key left
// unmasked. The framed photo with the crop tool: the frame's tiles, the dimmed
// backdrop around the crop rectangle, the photo inside it, the outline and a
// handle. The demo prints where its picture and crop rectangles lie.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"
#include "testsupport/ChildProcess.h"

namespace lh {
namespace {

const std::string kShots = std::string(LH_BINARY_DIR) + "/screenshots";

// One run of the demo for every test here.
class ElementDemoScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::mkdir(kShots.c_str(), 0755);
        path_ = kShots + "/element-demo.png";
        ::unlink(path_.c_str());
        std::string output;
        status_ = ::ChildProcess::run({LH_ELEMENT_DEMO, "--grab", path_}, &output,
                                      ::ChildProcess::Errors::kInherit);
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("picture ", 0) == 0) picture_ = rectFrom(line);
            if (line.rfind("crop ", 0) == 0) crop_ = rectFrom(line);
        }
    }
    static Rect rectFrom(const std::string& line) {
        std::istringstream in(line);
        std::string name;
        Rect r;
        in >> name >> r.left >> r.top >> r.right >> r.bottom;
        return r;
    }

    static inline std::string path_;
    static inline int status_ = -1;
    static inline Rect picture_, crop_;
};

TEST_F(ElementDemoScreenshot, ShowsTheGridWithRingsBandAndBadges) {
    ASSERT_EQ(status_, 0);
    QImage shot(QString::fromStdString(path_));
    ASSERT_FALSE(shot.isNull()) << path_;
    EXPECT_EQ(shot.width(), 800);
    EXPECT_EQ(shot.height(), 670);
    std::map<QRgb, int> counts;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) ++counts[rgb.pixel(x, y) | 0xFF000000u];
    auto count = [&](int r, int g, int b) { return counts[qRgb(r, g, b)]; };
    EXPECT_GE(count(255, 145, 22), 1000) << "selection rings";
    EXPECT_GE(count(0, 0, 0), 100) << "the band's outline over white";
    EXPECT_GE(count(45, 110, 200), 50) << "4x6 badges";
    EXPECT_GE(count(215, 30, 30), 10) << "a below-minimum warning";
    EXPECT_GE(count(250, 205, 40), 10) << "a below-recommended warning";
    EXPECT_EQ(count(8, 216, 3), 0) << "the chroma key is never shown";
}

std::string text(Color c) {
    return std::to_string(redOf(c)) + ", " + std::to_string(greenOf(c)) + ", " +
           std::to_string(blueOf(c));
}

// Low saturation: what the dimmed backdrop turns every colour into.
bool greyish(Color c) {
    return std::abs(redOf(c) - greenOf(c)) < 16 && std::abs(greenOf(c) - blueOf(c)) < 24;
}

TEST_F(ElementDemoScreenshot, ShowsAFramedPhotoWithTheCropTool) {
    ASSERT_EQ(status_, 0);
    const PixelImage shot = PixelImage::load(path_);
    ASSERT_EQ(shot.width(), 800);
    ASSERT_EQ(shot.height(), 670);
    const Rect p = picture_, c = crop_;
    ASSERT_FALSE(p.isEmpty()) << "the demo told no picture";
    ASSERT_GT(c.left, p.left + 8);
    ASSERT_GT(c.top, p.top + 8);
    const int32_t midY = (p.top + p.bottom) / 2, midX = (c.left + c.right) / 2;

    // The frame: a dark outer line and a pale inner edge, tiles of 10.
    EXPECT_EQ(shot.pixel(p.left - 10, midY), rgb(50, 32, 20))
        << text(shot.pixel(p.left - 10, midY));
    EXPECT_EQ(shot.pixel(p.left - 2, midY), rgb(236, 220, 186));
    EXPECT_EQ(shot.pixel(midX, p.bottom + 9), rgb(50, 32, 20));
    // Sky: dimmed outside the crop, blue inside it.
    const Point dimmed{p.left + (c.left - p.left) / 2, p.top + (p.bottom - p.top) / 4};
    EXPECT_TRUE(greyish(shot.pixel(dimmed.x, dimmed.y))) << text(shot.pixel(dimmed.x, dimmed.y));
    const Color sky = shot.pixel(c.left + 10, dimmed.y);
    EXPECT_GT(blueOf(sky), redOf(sky) + 40) << text(sky);
    // The outline and a handle.
    EXPECT_EQ(shot.pixel(midX, c.top - 2), rgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(midX, c.top - 1), rgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(c.left - 4, c.top - 4), rgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(c.left, c.top), rgb(255, 255, 255));
}

}  // namespace
}  // namespace lh
