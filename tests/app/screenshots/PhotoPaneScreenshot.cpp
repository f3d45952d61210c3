// Runs under a real X server (xvfb-run): the single-photo pane with its
// toolbar and in full-screen mode with its controls, and the remove-or-delete
// confirmation in both forms, written to screenshots/ in the build tree for a
// person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/Application.h"
#include "app/PhotoImageView.h"
#include "app/PhotoPane.h"
#include "app/RemoveConfirmDialog.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/ManualTimerBackend.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/GridLayout.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// GoogleTest owns this environment and sets it up before the first test, so both tests below run
// inside it. The pointer is kept only so that the registration can stand at namespace scope.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

// Gives a bare PaneBase whatever type is asked for. The photo pane never comes from here; the test
// builds it and hands it over with setPhotoPane().
class PlainPanes : public NavigatorHost {
public:
    RefPtr<PaneBase> createPane(int32_t, PaneNavigator& navigator) override {
        return RefPtr<PaneBase>(new PaneBase(&navigator));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

struct PaneWindow : WindowHandler {
    PaneWindow() : top(Window::createTopLevel(this, "Photo")) {
        // The test asserts this 720 by 520 size before it uses fixed positions, such as the strip
        // from row 500 to 520 where the name is looked for.
        top->setRect(Rect::fromSize(40, 40, 720, 520));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->show(true);
        top->show(true);
    }
    // The element was built on the top window, so it is released while that window is still alive.
    ~PaneWindow() override { root.reset(); }
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// A landscape: sky, sun and hills, so the photo is plainly a photo.
void writeLandscape(const std::string& path) {
    RefPtr<Dib> image = test::makeImage(640, 480, 3, [](int32_t x, int32_t y) -> uint32_t {
        // Offsets from the sun's centre at (480, 120).
        const int32_t dx = x - 480, dy = y - 120;
        // Compares squared distances, so no root is needed. The edge itself is left out: at x =
        // 530, y = 120 the sum is 2500, which is not below 50 * 50, so that pixel is sky.
        if (dx * dx + dy * dy < 50 * 50) return test::rgb(250, 220, 80);
        // The ridge rises and falls every 160 columns: the term is 0 at x = 0, 40 at x = 40, 80 at
        // x = 80, 40 at x = 120 and 0 again at x = 160. Grass therefore starts below row 300 at x
        // = 0 but below row 380 at x = 80. The sun ends above row 170, so the two never meet.
        if (y > 300 + (x % 160 < 80 ? x % 80 : 80 - x % 80)) return test::rgb(60, 140, 50);
        // Green grows slowly downwards, from 160 at the top row to 200 at row 320. Blue stays at
        // 230, which the sky check in the test relies on.
        return test::rgb(110, 160 + y / 8, 230);
    });
    test::writePhoto(path, *image);
}

// Several rounds, because events may be queued while earlier ones are handled. Call it after each
// change of the window and before grabbing.
void pump() {
    for (int i = 0; i < 5; ++i) processEvents();
    test::settleOnScreen();
}

TEST(PhotoPaneScreenshot, ToolbarAndFullScreen) {
    ensureApplication();
    startAppGlobals();
    ManualTimerBackend timers;
    {
        TempDir dir;
        openSettingsStore();
        RecordingUi ui;
        Application* app = createApp(ui, AppServices::standard(), OrderFolder::standard());
        PhotoLibrary& library = app->getLibrary();
        fs::create_directories(dir.file("photos"));
        const std::string path = dir.file("photos/Lighthouse.jpg");
        writeLandscape(path);
        RefPtr<PhotoItem> photo(new PhotoItem(Uuid::create(), path));
        // The photo has to be in the library before the pane opens it, since openPhotoPane() is
        // given this same collection along with the photo.
        library.collection(PhotoLibrary::kLibraryId)->put(photo.get(), true);
        // Accounts for the single badge expected on the photo in the window, and for there being
        // one to hide in full screen.
        library.addToCollection(photo.get(), PhotoLibrary::kPrintsTray);

        // The panes go before the application object, whose library they use.
        {
            PaneWindow window;
            PlainPanes panes;
            PaneNavigator navigator(window.root.get(), panes);
            RefPtr<PhotoPane> pane(new PhotoPane(&navigator, library, AppServices::standard()));
            // Registered before openPhotoPane(), which is told the collection and the photo but
            // not which pane should show them.
            navigator.setPhotoPane(pane.get());
            navigator.switchTo(0, false, false);
            navigator.openPhotoPane(library.collection(PhotoLibrary::kLibraryId),
                                    PhotoLibrary::kLibraryId, photo.get(), false, -1);
            pump();

            PixelImage shot = window.top->grab();
            ASSERT_TRUE(shot.save(test::screenshotPath("photo-pane-toolbar")));
            // Fatal on purpose: the positions below mean nothing in a picture of another size.
            ASSERT_EQ(shot.width(), 720);
            ASSERT_EQ(shot.height(), 520);
            const Rect picture = pane->photoView()->pictureRect();
            ASSERT_FALSE(picture.isEmpty());
            // The photo's sun and grass, and the toolbar along the bottom.
            EXPECT_GT(test::darkPixels(shot, Rect::fromSize(18, 500, 684, 20)), 0) << "the name";
            // The picture rectangle is the view's own; the view lies in the window.
            const Rect view = pane->photoView()->getScreenRect();
            const Point origin = window.top->mapToScreen({0, 0});
            // Turns the view's screen position into one in the grabbed picture by subtracting the
            // window's origin, then goes ten pixels into the photo. With the view 18 pixels right
            // of the origin and the picture 5 further in, the column read is 18 + 5 + 10 = 33.
            const Color sky = shot.pixel(view.left - origin.x + picture.left + 10,
                                         view.top - origin.y + picture.top + 10);
            // Reads bits 16 to 23, the blue channel when red is in the lowest byte. The painted
            // sky has blue 230, leaving room for JPEG loss above 180; its red of 110 would fail.
            EXPECT_GT((sky >> 16) & 0xFF, 180u) << "blue sky at the photo's top left";
            EXPECT_EQ(pane->photoView()->overlay()->childCount(), 1) << "the prints badge";

            pane->setFullScreenMode(true);
            pump();
            PixelImage full = window.top->grab();
            ASSERT_TRUE(full.save(test::screenshotPath("photo-pane-fullscreen")));
            // Full-screen mode puts the controls into the main grid, so the check is on the
            // element in the cell and not on pixels.
            EXPECT_EQ(pane->mainGrid()->childInCell(1, 0), pane->controls());
            EXPECT_EQ(pane->photoView()->overlay()->childCount(), 0) << "no badges in full screen";
            // Undoes the steps in reverse and drops the test's own reference while the navigator
            // and window still exist.
            pane->setFullScreenMode(false);
            navigator.leavePhotoPane();
            pane.reset();
        }
        // Inside the block, so the temporary folder and the recording UI are still alive while the
        // application goes.
        destroyApp();
    }
    stopAppGlobals();
}

// Starts and stops the globals itself, so it can run alone or in either order with the test above.
TEST(PhotoPaneScreenshot, RemoveConfirmationInBothForms) {
    ensureApplication();
    startAppGlobals();
    for (int32_t variant :
         {RemoveConfirmDialog::kDeleteVariant, RemoveConfirmDialog::kRemoveVariant}) {
        // Declared before the dialog that points to it, so it is destroyed after it.
        RemoveConfirmDialog handler(variant, ResourceLibrary::instance());
        Dialog dialog(&handler, RemoveConfirmDialog::kDialog, nullptr);
        ASSERT_TRUE(dialog.isValid());
        // Shown without a modal loop, so control comes straight back and no dialog hook is needed;
        // pump() does the drawing instead.
        dialog.show();
        pump();
        PixelImage shot = dialog.window()->grab();
        const std::string name = variant == RemoveConfirmDialog::kDeleteVariant
                                     ? "dialog-705-delete"
                                     : "dialog-705-remove";
        ASSERT_TRUE(shot.save(test::screenshotPath(name)));
        // Both forms are held to the same size, so the name is the only thing here that depends on
        // the variant.
        EXPECT_EQ(shot.width(), 360);
        EXPECT_EQ(shot.height(), 150);
        EXPECT_GT(test::darkPixels(shot, Rect::fromSize(16, 14, 328, 58)), 50) << "the question";
        EXPECT_TRUE(dialog.hasControl(RemoveConfirmDialog::kDontAskControl));
        // Ended as a cancel in each round, before the next variant's dialog is made.
        dialog.end(Dialog::kCancel);
    }
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
