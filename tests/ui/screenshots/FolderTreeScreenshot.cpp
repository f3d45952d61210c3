// Runs under a real X server (xvfb-run): the folder tree in a window with a
// branch of the home folder open and a folder selected, written to
// screenshots/ in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/ShellFolderTree.h"
#include "ui/StringTable.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
const std::string kShots = std::string(LH_BINARY_DIR) + "/screenshots";

struct TreeWindow : WindowHandler {
    TreeWindow() : top(Window::createTopLevel(this, "Choose a folder")) {
        top->setRect(Rect::fromSize(60, 60, 320, 360));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->setBackgroundColor(rgb(240, 240, 240));
        tree = makeRef<ShellFolderTree>(nullptr);
        tree->setMargin(8, kSidesAll);
        tree->setBorder(1, rgb(130, 135, 144), kSidesAll);
        root->addChild(tree.get());
        root->show(true);
        top->show(true);
    }
    ~TreeWindow() override {
        tree.reset();
        root.reset();
    }
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(240, 240, 240));
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
    RefPtr<ShellFolderTree> tree;
};

// The pixels of one row of the picture that are close to `colour`.
int countNear(const PixelImage& image, int32_t y, int32_t x0, int32_t x1, Color colour) {
    int n = 0;
    for (int32_t x = x0; x < x1; ++x) {
        const Color c = image.pixel(x, y);
        n += std::abs(redOf(c) - redOf(colour)) + std::abs(greenOf(c) - greenOf(colour)) +
                 std::abs(blueOf(c) - blueOf(colour)) <
             30;
    }
    return n;
}

TEST(FolderTreeScreenshot, ABranchOpenAndAFolderSelected) {
    ensureApplication();
    startAppGlobals();
    TempDir dir;
    const std::string home = dir.file("alex");
    for (const char* folder :
         {"Pictures/2023 Summer", "Pictures/2024 Winter/Skiing", "Pictures/Family",
          "Pictures/Scans", "Documents", "Music", "Downloads", "Desktop"})
        fs::create_directories(home + "/" + folder);
    fs::create_directory_symlink(home + "/Pictures/Family", home + "/Family photos");
    ScopedEnv env("HOME", home);
    StringTable strings{{6021, "Computer"}, {6022, "Home Folder"}};
    ResourceStrings::install(&strings);
    {
        TreeWindow window;
        ASSERT_TRUE(window.tree->selectPath(home + "/Pictures/2024 Winter"));
        window.tree->control().scrollToTop(window.tree->computerItem());
        for (int i = 0; i < 5; ++i) processEvents();

        PixelImage shot = window.top->grab();
        fs::create_directories(kShots);
        ASSERT_TRUE(shot.save(kShots + "/folder-tree.png"));
        ASSERT_EQ(shot.width(), 320);
        ASSERT_EQ(shot.height(), 360);
        // The frame's border around the tree and the dialog-grey margin outside it.
        EXPECT_EQ(shot.pixel(8, 100), rgb(130, 135, 144));
        EXPECT_EQ(shot.pixel(3, 100), rgb(240, 240, 240));
        // The selected row is highlighted across its text; other rows are
        // text on the tree's light ground.
        const Rect selected = window.tree->control().itemRect(window.tree->control().selected());
        ASSERT_FALSE(selected.isEmpty());
        const Rect tree = window.tree->getRect();
        const int32_t y =
            tree.top + window.tree->getInnerRect().top + selected.top + selected.height() / 2;
        const int32_t x0 = tree.left + selected.left, x1 = tree.left + selected.right;
        EXPECT_LT(countNear(shot, y, x0, x1, rgb(255, 255, 255)), (x1 - x0) / 2)
            << "the selection shows";
        EXPECT_GT(
            countNear(shot, tree.bottom - 20, tree.left + 10, tree.right - 20, rgb(255, 255, 255)),
            (tree.width() - 30) / 2)
            << "a light ground under the last row";
    }
    ResourceStrings::install(nullptr);
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
