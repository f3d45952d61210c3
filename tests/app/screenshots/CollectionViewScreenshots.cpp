// Runs under a real X server (xvfb-run): the collection view in a window of
// its own in both view modes, the photo-source chooser, and the sort, task,
// task-name and properties dialogs, written to screenshots/ in the build tree
// for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/CollectionView.h"
#include "app/PendingTaskNameDialog.h"
#include "app/PhotoSourceDialog.h"
#include "app/TaskQueryDialog.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/SelectionModel.h"
#include "library/TaskList.h"
#include "platform/ManualClock.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/FontTable.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Drives the collection view and the dialogs around it over a small library of generated photos,
// grabs what the windows show, saves the pictures and counts pixels to check that the expected
// parts were drawn. Each test builds a Scene for the library and what it works with, and a
// ViewWindow gives the view a top-level window to sit in. Modal dialogs are grabbed from inside
// their own run, since run() does not return until the dialog ends. The suite starts the
// application and its globals before the first Scene is made and stops the globals after the last
// one is gone.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

struct ViewWindow : WindowHandler {
    ViewWindow() : top(Window::createTopLevel(this, "Photos")) {
        // The size is set before the client rectangle is read, so that the root covers the whole
        // final window.
        top->setRect(Rect::fromSize(40, 40, 780, 600));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->setBackgroundColor(rgb(255, 255, 255));
        root->show(true);
        top->show(true);
    }
    // The root was made from the Window, so it is let go while that Window still exists.
    ~ViewWindow() override { root.reset(); }
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// Gives the view a plain CommandHandler with nothing overridden, so commands passed on to the
// owner reach no test code.
struct NoOwner : CollectionViewOwner {
    CommandHandler* commandHandler() override { return &handler; }
    CommandHandler handler;
};

// Pixels of the photos' own colours: neither white, grey nor dark.
int colouredPixels(const PixelImage& shot, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = shot.pixel(x, y);
            // The gap between the strongest and the weakest channel is 0 for white, grey and
            // black. The least colourful of the Scene's skies, (200, 120, 180), has 80 and counts;
            // a tinted grey such as (200, 200, 190) has 10 and does not.
            const int spread = std::max({redOf(c), greenOf(c), blueOf(c)}) -
                               std::min({redOf(c), greenOf(c), blueOf(c)});
            n += spread > 60;
        }
    return n;
}

// A library of eight photos in a data folder of its own.
struct Scene {
    Scene() {
        library->open();
        fs::create_directories(dir.file("photos"));
        const uint32_t skies[] = {test::rgb(120, 170, 230), test::rgb(250, 180, 90),
                                  test::rgb(90, 130, 200), test::rgb(200, 120, 180)};
        // Eight files share four skies: photos 0 and 4 get the same one, while photos written one
        // after another differ.
        for (int i = 0; i < 8; ++i)
            test::writeHillsPhoto(dir.file("photos/photo" + std::to_string(i) + ".jpg"), 240, 180,
                                  skies[i % 4]);
        const std::string folder = dir.file("photos");
        // Scans into collection 166, the same id the tests later give to setCollection and to the
        // chooser; the two must stay equal for the photos to show up.
        library->scanFolders(&folder, false, 166, nullptr, false);
    }
    // The library was built on the task list, the clock, the trash and the recorders, so it is
    // released first and the tasks next, while the rest and the folder still exist.
    ~Scene() {
        library.reset();
        tasks.reset();
    }
    // Members are built in the order written, and later ones take references to earlier ones:
    // trash needs dir and watcher, tasks needs dir and clock, library needs nearly all of them.
    // Keep each below what it uses.
    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    // Nothing in these tests moves this clock, so times read from it are the same on each run.
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1717000000))};
    RefPtr<TaskList> tasks{new TaskList(dir.file("data"), &clock)};
    RefPtr<PhotoLibrary> library{new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                                  {&settings, &trash, &clock, nullptr})};
};

// Grabs the dialog the next modal run shows, then ends it with Cancel.
PixelImage grabNextDialog(ModalRecorder& dialogs, const std::function<void()>& run,
                          const std::function<void(Dialog&)>& prepare = {}) {
    PixelImage shot;
    // Set before run(), which blocks while the dialog is up; the end() in here is what lets it
    // return. If no dialog opens, the image returned is still the default one.
    dialogs.onDialog([&](Dialog& dialog) {
        // Comes before the settling, so that changes made by prepare are painted by the time of
        // the grab. An empty function is skipped.
        if (prepare) prepare(dialog);
        test::settleOnScreen();
        shot = dialog.window()->grab();
        dialog.end(Dialog::kCancel);
    });
    run();
    return shot;
}

struct Screens : ::testing::Test {
    static void SetUpTestSuite() {
        ensureApplication();
        startAppGlobals();
    }
    static void TearDownTestSuite() { stopAppGlobals(); }
};

TEST_F(Screens, TheCollectionViewInBothModes) {
    Scene scene;
    ViewWindow window;
    NoOwner owner;
    auto view = makeRef<CollectionView>(*scene.library, AppServices::standard(), &owner, true, true,
                                        &scene.settings);
    view->setBounds(0, 0, window.root->getRect().width(), window.root->getRect().height());
    window.root->addChild(view.get());
    view->setCollection(166);
    // The second photo is rated, and the second and third are selected; the search for the ring's
    // orange below depends on this selection.
    scene.library->setRating(view->shownView()->getAt(1)->id(), 2);
    view->getSelection()->select(view->shownView()->getAt(1)->id(), true);
    view->getSelection()->select(view->shownView()->getAt(2)->id(), true);
    test::settleOnScreen();
    PixelImage grid = window.top->grab();
    ASSERT_TRUE(grid.save(test::screenshotPath("collection-view-grid")));
    ASSERT_EQ(grid.width(), 780);
    // Asks for 100 x 60 coloured pixels per photo, 48,000 of the 185,000 in the area. The sum is
    // tested, not each thumbnail.
    EXPECT_GT(colouredPixels(grid, Rect::fromSize(8, 150, 740, 250)), 8 * 100 * 60)
        << "eight thumbnails";
    // The selection ring's orange somewhere in the grid.
    int orange = 0;
    // Compares with one exact colour, so pixels blended at the ring's edges do not count.
    for (int y = 100; y < 500; ++y)
        for (int x = 0; x < 740; ++x) orange += grid.pixel(x, y) == rgb(255, 145, 22);
    EXPECT_GT(orange, 100);

    view->setViewMode(2);
    test::settleOnScreen();
    PixelImage single = window.top->grab();
    ASSERT_TRUE(single.save(test::screenshotPath("collection-view-single")));
    // The bar of 120,000 coloured pixels is two and a half times the one for the grid.
    EXPECT_GT(colouredPixels(single, Rect::fromSize(8, 118, 740, 410)), 400 * 300)
        << "the photo shown large";
    EXPECT_GT(test::darkPixels(single, Rect::fromSize(8, 540, 400, 50)), 100) << "the fix buttons";
    // The owner is destroyed before the window, so the view is taken out first; otherwise the root
    // would still have a child that refers to a destroyed owner.
    window.root->removeChild(view.get());
}

TEST_F(Screens, TheChooserAndTheDialogs) {
    Scene scene;
    ModalRecorder dialogs;
    PhotoSourceDialog chooser(*scene.library, 166, scene.dir.file("photos"), true, true,
                              "Choose the photos for Prints");
    PixelImage shot = grabNextDialog(dialogs, [&] { chooser.run(nullptr); });
    ASSERT_TRUE(shot.save(test::screenshotPath("photo-source-chooser")));
    EXPECT_EQ(shot.width(), 420);
    EXPECT_GT(test::darkPixels(shot, Rect::fromSize(36, 192, 368, 154)), 30) << "the folder tree";

    TaskQueryDialog query(12, "Prints to order");
    shot = grabNextDialog(dialogs, [&] { query.run(nullptr); });
    ASSERT_TRUE(shot.save(test::screenshotPath("task-query")));
    EXPECT_GT(test::darkPixels(shot, Rect::fromSize(16, 14, 348, 60)), 100);

    PendingTaskNameDialog name("E-mail", 50);
    shot = grabNextDialog(dialogs, [&] { name.run(nullptr); });
    ASSERT_TRUE(shot.save(test::screenshotPath("pending-task-name")));
    int highlight = 0;
    for (int y = 60; y < 84; ++y)
        for (int x = 16; x < 364; ++x) {
            const Color c = shot.pixel(x, y);
            // Looks for a strong blue: white also has blue above 150, but its red of 255 fails the
            // second test.
            highlight += blueOf(c) > 150 && redOf(c) < 80;
        }
    EXPECT_GT(highlight, 100) << "the name, selected whole";

    // The sort and properties dialogs come from the view's commands.
    ViewWindow window;
    NoOwner owner;
    auto view = makeRef<CollectionView>(*scene.library, AppServices::standard(), &owner, true, true,
                                        &scene.settings);
    view->setBounds(0, 0, 760, 560);
    window.root->addChild(view.get());
    view->setCollection(166);
    // Hands the view the command of its child 450 directly, without a mouse event. The sort dialog
    // runs modally inside this call, where the recorder grabs it.
    shot = grabNextDialog(dialogs, [&] { view->handleCommand(view->childById(450), 1); });
    ASSERT_TRUE(shot.save(test::screenshotPath("sort-photos")));
    EXPECT_GT(test::darkPixels(shot, Rect::fromSize(16, 38, 268, 24)), 10) << "the current order";

    // Selected first, so that the properties dialog has a photo whose values it can show.
    view->getSelection()->select(view->shownView()->getAt(0)->id(), true);
    shot = grabNextDialog(dialogs, [&] { view->showProperties(); });
    ASSERT_TRUE(shot.save(test::screenshotPath("photo-properties")));
    EXPECT_GT(test::darkPixels(shot, Rect::fromSize(110, 14, 274, 130)), 100) << "the values";
    window.root->removeChild(view.get());
}

}  // namespace
}  // namespace lh
