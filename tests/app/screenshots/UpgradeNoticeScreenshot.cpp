// Runs under a real X server (xvfb-run): the upgrade notice with its text and
// link, written to screenshots/ in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/UpgradeNotice.h"
#include "platform/Launcher.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "testsupport/IsolatedHome.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
const std::string kShots = std::string(LH_BINARY_DIR) + "/screenshots";

[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

struct NoLauncher : Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
};

// How many pixels of the rectangle `pick` accepts.
template <typename Pick>
int countPixels(const PixelImage& shot, int x0, int y0, int x1, int y1, Pick pick) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pick(shot.pixel(x, y)) ? 1 : 0;
    return n;
}

TEST(UpgradeNoticeScreenshot, NewVersionWithItsLink) {
    ensureApplication();
    startAppGlobals();
    {
        NoLauncher launcher;
        UpgradeNotice notice(ResourceLibrary::instance().string(769),
                             "https://www.example.org/lumenhaven/download", launcher);
        ModalRecorder dialogs;
        PixelImage shot;
        dialogs.onDialog([&](Dialog& dialog) {
            for (int i = 0; i < 5; ++i) processEvents();
            shot = dialog.window()->grab();
            dialog.end(Dialog::kOk);
        });
        EXPECT_EQ(notice.run(nullptr), Dialog::kOk);
        ASSERT_FALSE(shot.isNull());
        fs::create_directories(kShots);
        ASSERT_TRUE(shot.save(kShots + "/upgrade-notice.png"));
        ASSERT_EQ(shot.width(), 400);
        ASSERT_EQ(shot.height(), 168);
        auto dark = [](Color c) { return redOf(c) < 90 && greenOf(c) < 90 && blueOf(c) < 90; };
        auto linkBlue = [](Color c) { return blueOf(c) > 120 && blueOf(c) > redOf(c) + 60; };
        // The notice's text in its box, the link in blue below it, and the
        // buttons along the bottom; the margin left of the text stays plain.
        EXPECT_GT(countPixels(shot, 16, 14, 384, 78, dark), 200) << "the text";
        EXPECT_GT(countPixels(shot, 16, 86, 384, 122, linkBlue), 50) << "the link";
        EXPECT_EQ(countPixels(shot, 16, 86, 384, 122, dark), 0) << "the link is not plain text";
        EXPECT_GT(countPixels(shot, 208, 130, 384, 156, dark), 20) << "OK and Cancel";
        EXPECT_EQ(countPixels(shot, 0, 0, 12, 168, dark), 0) << "the margin";
    }
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
