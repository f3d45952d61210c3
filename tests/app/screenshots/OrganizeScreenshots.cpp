// Runs under a real X server (xvfb-run): the organise pane organising the
// library and reviewing the last import, and the manage-collections,
// collection-name and large-photo dialogs, written to screenshots/ in the
// build tree for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/Application.h"
#include "app/BrowsePane.h"
#include "app/CollectionNameDialog.h"
#include "app/CollectionView.h"
#include "app/ManageCollectionsDialog.h"
#include "app/OrganizePane.h"
#include "app/TrayPanel.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/ManualTimerBackend.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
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
#include "ui/CountButton.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Registered during static initialisation, so the environment is known before the first test runs
// and its set-up comes ahead of every test body. GoogleTest takes ownership of the object and
// deletes it itself, so nothing here may delete it. The variable exists only to make the call at
// namespace scope.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

// Makes an OrganizePane for types 1 and 2 and passes the type on, which is how one pane class
// gives both pictures: the test asks for 2 to organise and 1 to review. Other types get a bare
// PaneBase, and the remaining callbacks do nothing.
class OrganisePanes : public NavigatorHost {
public:
    explicit OrganisePanes(PhotoLibrary& library) : library_(library) {}
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        if (type == 1 || type == 2)
            return RefPtr<PaneBase>(
                new OrganizePane(&navigator, library_, AppServices::standard(), type));
        return RefPtr<PaneBase>(new PaneBase(&navigator));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}

private:
    // Held by reference, so the library has to outlive this host and the panes it makes.
    PhotoLibrary& library_;
};

struct PaneWindow : WindowHandler {
    PaneWindow() : top(Window::createTopLevel(this, "Organize")) {
        // The 800 by 600 size is what the test's fixed pixel areas are measured against; change it
        // and those areas have to move too.
        top->setRect(Rect::fromSize(40, 40, 800, 600));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->show(true);
        top->show(true);
    }
    // Lets go of the root element while the window it was built on still exists.
    ~PaneWindow() override { root.reset(); }
    void onWindowPaint(Canvas& canvas) override {
        // White has no colour spread, so the background adds nothing to colouredPixels().
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// Handling one event can queue another, so a single round could leave a pane half laid out. The
// grab must come after this call.
void pump() {
    for (int i = 0; i < 5; ++i) processEvents();
    test::settleOnScreen();
}

// Pixels of the photos' own colours: neither white, grey nor dark.
int colouredPixels(const PixelImage& shot, const Rect& area) {
    int n = 0;
    // The right and bottom edges are excluded, and the area is not clipped to the picture, so
    // callers keep it inside.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = shot.pixel(x, y);
            // The gap between the strongest and weakest channel tells colour from grey. The sky
            // rgb(120, 170, 230) gives 230 - 120 = 110, while white, black and pure greys give 0.
            // The weakest sky used below, rgb(200, 120, 180), still gives 80.
            const int spread = std::max({redOf(c), greenOf(c), blueOf(c)}) -
                               std::min({redOf(c), greenOf(c), blueOf(c)});
            // Adds 1 for a spread of 61 or more; exactly 60 does not count.
            n += spread > 60;
        }
    return n;
}

// Hooks the next dialog before run() opens it, so the grab happens while the dialog is up and
// run() returns once the callback has ended it. The lambda captures locals by reference, which
// holds because it is used during run(). If no dialog opens, the default, unfilled picture comes
// back and the caller's save check has to catch it.
PixelImage grabNextDialog(ModalRecorder& dialogs, const std::function<void()>& run,
                          const std::function<void(Dialog&)>& prepare = {}) {
    PixelImage shot;
    dialogs.onDialog([&](Dialog& dialog) {
        // Comes before settling, so that whatever prepare changes is already drawn when the
        // picture is taken.
        if (prepare) prepare(dialog);
        test::settleOnScreen();
        shot = dialog.window()->grab();
        dialog.end(Dialog::kOk);
    });
    run();
    return shot;
}

TEST(OrganizeScreenshots, BothModesAndTheDialogs) {
    ensureApplication();
    startAppGlobals();
    // Declared outside the inner block, so it outlasts the panes and dialogs and is destroyed only
    // after stopAppGlobals().
    ManualTimerBackend timers;
    {
        TempDir dir;
        openSettingsStore();
        // Needs the store opened on the line above, and is written before the application and its
        // panes are created.
        SettingsAccess().writeBool(OrganizePane::kScanSetting, false);
        RecordingUi ui;
        Application* app = createApp(ui, AppServices::standard(), OrderFolder::standard());
        PhotoLibrary& library = app->getLibrary();
        fs::create_directories(dir.file("photos"));
        const uint32_t skies[] = {test::rgb(120, 170, 230), test::rgb(250, 180, 90),
                                  test::rgb(90, 130, 200), test::rgb(200, 120, 180)};
        std::vector<RefPtr<PhotoItem>> photos;
        for (int i = 0; i < 6; ++i) {
            const std::string path = dir.file("photos/photo" + std::to_string(i) + ".jpg");
            // Six photos share four skies: i % 4 gives photos 4 and 5 the colours of photos 0 and
            // 1.
            test::writeHillsPhoto(path, 480, 360, skies[i % 4]);
            RefPtr<PhotoItem> photo(new PhotoItem(Uuid::create(), path));
            library.collection(PhotoLibrary::kLibraryId, true)->put(photo.get(), true);
            // Reads the item back by its id, so the tray calls below work with what the collection
            // returns rather than with the local object.
            photos.push_back(library.collection(PhotoLibrary::kLibraryId)->get(photo->id()));
        }
        // Two photos for prints, one for e-mail and three in the last import. The count label
        // checked below reads "2" because of the first two lines.
        library.addToCollection(photos[0].get(), PhotoLibrary::kPrintsTray);
        library.addToCollection(photos[1].get(), PhotoLibrary::kPrintsTray);
        library.addToCollection(photos[2].get(), PhotoLibrary::kEmailTray);
        for (int i = 3; i < 6; ++i)
            library.addToCollection(photos[i].get(), PhotoLibrary::kLastImportTray);

        // Outside the pane's block, because it serves the dialogs opened over the pane as well as
        // those opened after the pane is gone.
        ModalRecorder dialogs;
        {
            PaneWindow window;
            OrganisePanes panes(library);
            // Built from the window's root and the pane host, so it is declared last and destroyed
            // first of the three.
            PaneNavigator navigator(window.root.get(), panes);

            navigator.switchTo(2, false, false);
            pump();
            auto* organise = dynamic_cast<OrganizePane*>(navigator.currentPane());
            ASSERT_NE(organise, nullptr);
            PixelImage shot = window.top->grab();
            // Saved before the pixel checks, so a picture is there to look at even when one of
            // them fails.
            ASSERT_TRUE(shot.save(test::screenshotPath("organise-pane")));
            ASSERT_EQ(shot.width(), 800);
            // Asks for more than 14,400 coloured pixels, which is 60 by 40 for each of the six
            // thumbnails.
            EXPECT_GT(colouredPixels(shot, Rect::fromSize(8, 160, 700, 200)), 6 * 60 * 40)
                << "six thumbnails";
            const Rect panel = organise->trayPanel()->getRect();
            EXPECT_EQ(panel.height(), TrayPanel::kHeight);
            // The strip starts at the panel's own top, so it follows the panel if the layout above
            // it changes.
            EXPECT_GT(colouredPixels(shot, Rect::fromSize(0, panel.top, 480, 50)), 6 * 400)
                << "the tray buttons";
            EXPECT_EQ(
                organise->trayPanel()->button(PhotoLibrary::kPrintsTray)->countLabel()->getText(),
                "2");

            navigator.switchTo(1, false, false);
            pump();
            shot = window.top->grab();
            ASSERT_TRUE(shot.save(test::screenshotPath("organise-pane-review")));
            // 45,000 of the area's 132,000 pixels, about a third: one large photo should fill
            // that.
            EXPECT_GT(colouredPixels(shot, Rect::fromSize(60, 180, 600, 220)), 300 * 150)
                << "the first imported photo, large";

            // The dialogs, over the pane.
            shot = grabNextDialog(
                dialogs,
                [&] {
                    // Asks the navigator again, since the current pane may have changed with
                    // switchTo(1) after organise was first set.
                    organise = dynamic_cast<OrganizePane*>(navigator.currentPane());
                    organise->trayPanel()->manageCollections();
                },
                [](Dialog& dialog) { dialog.clickListRow(ManageCollectionsDialog::kList, 1); });
            ASSERT_TRUE(shot.save(test::screenshotPath("dialog-335-manage-collections")));
            EXPECT_GT(test::darkPixels(shot, Rect::fromSize(12, 36, 270, 184)), 100)
                << "the collections' names";
        }

        CollectionNameDialog name(library.userCollections(), "Summer 2026",
                                  *AppServices::standard().ui);
        PixelImage shot = grabNextDialog(dialogs, [&] { name.run(nullptr); });
        ASSERT_TRUE(shot.save(test::screenshotPath("dialog-404-collection-name")));
        int highlight = 0;
        for (int y = 40; y < 64; ++y)
            for (int x = 16; x < 344; ++x) {
                // Counts strong blue with little red. White fails on red and black fails on blue,
                // so neither the field's ground nor plain text is taken for the selection.
                const Color c = shot.pixel(x, y);
                highlight += blueOf(c) > 150 && redOf(c) < 80;
            }
        EXPECT_GT(highlight, 100) << "the name, selected whole";

        // No handler is given, so the hook's callback is what ends this dialog.
        Dialog warning(nullptr, BrowsePane::kScaleWarningDialog, nullptr);
        shot = grabNextDialog(dialogs, [&] { warning.runModal(); });
        ASSERT_TRUE(shot.save(test::screenshotPath("dialog-698-large-photos")));
        EXPECT_GT(test::darkPixels(shot, Rect::fromSize(16, 14, 368, 74)), 200) << "the warning";
    }
    destroyApp();
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
