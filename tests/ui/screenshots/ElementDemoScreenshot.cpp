// Runs the element demo on a real X server (this test runs under xvfb-run)
// with --grab, so its window, thumbnail grid included, is written to the
// build tree's screenshots/ folder for a person to look at; then checks the
// picture's size and that what the grid draws is there: selection rings in
// the photo area's orange, a band's black outline, badges and warning icons,
// and no chroma key left unmasked.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace {

std::string shotPath() {
    const std::string folder = std::string(LH_BINARY_DIR) + "/screenshots";
    ::mkdir(folder.c_str(), 0755);
    return folder + "/element-demo.png";
}

int runDemo(const std::string& grab) {
    return ChildProcess::run({LH_ELEMENT_DEMO, "--grab", grab}, nullptr,
                             ChildProcess::Errors::kInherit);
}

TEST(ElementDemoScreenshot, ShowsTheGridWithRingsBandAndBadges) {
    const std::string path = shotPath();
    ::unlink(path.c_str());
    ASSERT_EQ(runDemo(path), 0);
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull()) << path;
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

}  // namespace
