// Runs under a real X server (xvfb-run): the home pane over a library of a
// few photos and tasks, its new-task and discard-tasks dialogs, the
// slide-show options dialog and the quick-start window, written to
// screenshots/ in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/DiscardTasksDialog.h"
#include "app/HomePane.h"
#include "app/NewTaskDialog.h"
#include "app/ProgramPanes.h"
#include "app/ProjectsPane.h"
#include "app/ProjectsPanel.h"
#include "app/QuickStartWindow.h"
#include "imaging/DibSection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/Launcher.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "views/NavigatorHost.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Opens the home pane, the projects pane, several dialogs and the quick-start window, grabs them
// and saves the pictures, with sizes and pixel counts as a check that the main parts were drawn.
// HomeScreens creates the application for each test with a data folder of its own; tests that need
// photos or tasks add them next, and only then open a pane through a PaneNavigator, which gets it
// from ProgramPanesHost. Dialogs are grabbed in a ModalRecorder callback while their modal run is
// going on. TearDown takes things apart in the reverse order of their making.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

// Answers 0 to each request and starts nothing, so no test opens another program or a browser. The
// process id the caller may have asked for is left unwritten.
struct NoLauncher : Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
};

// Makes panes with the program's own factory and the services of the running application, so a
// pane can be created only between createApp and destroyApp. The other requests a pane can make
// are dropped.
struct ProgramPanesHost : NavigatorHost {
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        return createProgramPane(type, navigator, getApp()->services());
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

// A top-level window of the main window's usual size with a root element.
struct PaneWindow : WindowHandler {
    PaneWindow() : top(Window::createTopLevel(this, "Home")) {
        top->setRect(Rect::fromSize(20, 20, 1000, 700));
        root = makeRef<ContainerElement>(top.get());
        // Read after setRect, so that the root gets the client area of the final 1000 x 700
        // window.
        root->setRect(top->clientRect());
        root->show(true);
        top->show(true);
    }
    // Lets go of the root before the Window it was made from.
    ~PaneWindow() override { root.reset(); }
    void onWindowPaint(Canvas&) override {}
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// A landscape: sky, sun and a green hill, `width` x `height`.
void writeLandscape(const std::string& path, int32_t width, int32_t height) {
    RefPtr<Dib> image =
        test::makeImage(width, height, 3, [width, height](int32_t x, int32_t y) -> uint32_t {
            // The sun sits at three quarters of the width and a quarter of the height, with a
            // tenth of the height as radius; squares are compared, so no root is needed. At 1200 x
            // 800 that is centre (900, 200) and radius 80.
            const int32_t dx = x - width * 3 / 4, dy = y - height / 4;
            if (dx * dx + dy * dy < (height / 10) * (height / 10)) return rgb(250, 210, 60);
            // The skyline climbs from left to right by about a sixth of the height. At 1200 x 800
            // the sky ends at row 480 in the first column and at row 347 in the last. The sky's
            // blue of 230 is what the home pane test looks for.
            if (y < height * 3 / 5 - (x * height / 6) / width) return rgb(80 + y / 8, 150, 230);
            // The channels grow with x and y but stay below 256 at the sizes used here: at 1600 x
            // 1000, red ends at 129 and green at 173.
            return rgb(50 + x / 20, 140 + y / 30, 60);
        });
    test::writePhoto(path, *image);
}

struct HomeScreens : ::testing::Test {
    void SetUp() override {
        // A library of each test's own.
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        // The data folder has to be set before this point, because createApp builds the library; a
        // later change would come after the library had picked its place.
        startAppGlobals();
        openSettingsStore();
        app = createApp(ui, test::servicesWith(launcher), OrderFolder::standard());
        library = &app->getLibrary();
        library->collection(PhotoLibrary::kLibraryId, true);
    }
    // The navigator is built on the window's root and its panes use the application, so navigator
    // and window go before destroyApp, and the globals last. In tests that opened no pane the
    // resets find empty pointers and do nothing.
    void TearDown() override {
        navigator.reset();
        window.reset();
        destroyApp();
        stopAppGlobals();
    }
    // Writes a landscape, dates it `age` days back and puts it straight into the library
    // collection, without a folder scan. Names must differ within a test, or the second file
    // overwrites the first.
    RefPtr<PhotoItem> addPhoto(const std::string& name, int32_t width, int32_t height, int age) {
        fs::create_directories(dir.file("photos"));
        const std::string path = dir.file("photos/" + name);
        writeLandscape(path, width, height);
        // Done before the PhotoItem is made, so that the item meets the file with its final time.
        // An age of 3 gives 72 hours.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * age));
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        library->collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
        return item;
    }
    // Fills a folder of the task's own with photos and has the library start a task from it. The
    // ASSERT_TRUE requires a void function, and its failure ends only this helper, not the calling
    // test.
    void addTask(int32_t tray, const std::string& name, int photos) {
        const std::string folder = dir.file("task-" + name);
        fs::create_directories(folder);
        for (int i = 0; i < photos; ++i) {
            const std::string path = folder + "/" + std::to_string(i) + ".jpg";
            writeLandscape(path, 320, 240);
            // Older than the library's newest photo, which the preview shows.
            fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(240));
        }
        ASSERT_TRUE(library->startTaskFromSource(tray, &name, PhotoLibrary::kLibraryId, &folder,
                                                 false, true));
    }
    // To be called once the photos and tasks are in. The navigator keeps the pane, so the pointer
    // returned is only borrowed; it is null if pane type 0 is not a HomePane, which is why callers
    // assert it.
    HomePane* showHome() {
        window = std::make_unique<PaneWindow>();
        navigator = std::make_unique<PaneNavigator>(window->root.get(), host);
        navigator->switchTo(0, false, true);
        test::settleOnScreen();
        return dynamic_cast<HomePane*>(navigator->currentPane());
    }

    TempDir dir;
    ScopedEnv env;
    RecordingUi ui;
    NoLauncher launcher;
    MessageBoxRecorder boxes;
    // Borrowed, like the library below, which belongs to it: both are set in SetUp and must not be
    // used after destroyApp.
    Application* app = nullptr;
    PhotoLibrary* library = nullptr;
    ProgramPanesHost host;
    std::unique_ptr<PaneWindow> window;
    // Declared after the window, so that it is destroyed before the root it was built on.
    std::unique_ptr<PaneNavigator> navigator;
};

TEST_F(HomeScreens, TheHomePaneWithPhotosAndTasks) {
    addPhoto("harbour.jpg", 1200, 800, 3);
    addPhoto("newest.jpg", 1600, 1000, 1);
    addTask(PhotoLibrary::kPrintAtHomeTray, "Garden party", 2);
    addTask(PhotoLibrary::kProjectsTray, "Birthday CD", 3);
    HomePane* pane = showHome();
    ASSERT_TRUE(pane && pane->previewPicture());
    test::settleOnScreen();
    const PixelImage shot = window->top->grab();
    ASSERT_TRUE(shot.save(test::screenshotPath("home-pane")));
    EXPECT_EQ(shot.width(), 1000);
    EXPECT_EQ(shot.height(), 700);
    EXPECT_GT(test::darkPixels(shot, {0, 0, 400, 88}), 100) << "the logo on the white header";
    const Rect image = pane->previewImage()->getScreenRect();
    const Rect top = window->top->screenRect();
    // Element rectangles are in screen coordinates, while the shot begins at the window's own
    // corner, so that corner is subtracted: with the window at (20, 20), an image at (120, 220) on
    // the screen is at (100, 200) in the shot. Ten pixels in lies the sky, whose blue of 230
    // leaves room for losses from JPEG and scaling.
    const Color sky = shot.pixel(image.left - top.left + 10, image.top - top.top + 10);
    EXPECT_GT(blueOf(sky), 200) << "the newest photo's sky";
    const Rect section = pane->taskSection()->getScreenRect();
    EXPECT_GT(test::darkPixels(shot, section.offset(-top.left, -top.top)), 200)
        << "task names and buttons";
}

TEST_F(HomeScreens, TheEmptyHomePane) {
    HomePane* pane = showHome();
    ASSERT_TRUE(pane);
    const PixelImage shot = window->top->grab();
    ASSERT_TRUE(shot.save(test::screenshotPath("home-pane-empty")));
    const Rect image = pane->previewImage()->getScreenRect().offset(-window->top->screenRect().left,
                                                                    -window->top->screenRect().top);
    EXPECT_GT(test::darkPixels(shot, image), 10) << "bitmap 779 with its line of text";
    // With no task in the library there is nothing to discard, so the button must be disabled.
    EXPECT_FALSE(pane->button(HomePane::kDiscardCommand)->isEnabled());
}

TEST_F(HomeScreens, TheNewTaskAndDiscardDialogs) {
    addTask(PhotoLibrary::kPrintAtHomeTray, "Garden party", 1);
    addTask(PhotoLibrary::kProjectsTray, "Birthday CD", 1);
    // Repeats the folder name addTask builds, "task-" plus the task's name, so the two must change
    // together. Written before the pane opens, so that it is in place whenever it is read.
    SettingsAccess().writeString(HomePane::kViewFolderSetting, dir.file("task-Garden party"));
    HomePane* pane = showHome();
    ASSERT_TRUE(pane);
    ModalRecorder dialogs;
    PixelImage newTask, discard;
    // newTask() returns only after this callback has ended its dialog, so the callback must be set
    // first. The images live outside it and stay null if a dialog never opens, which the checks
    // below catch.
    dialogs.onDialog([&](Dialog& dialog) {
        test::settleOnScreen();
        newTask = dialog.window()->grab();
        dialog.end(Dialog::kCancel);
    });
    pane->newTask();
    dialogs.onDialog([&](Dialog& dialog) {
        // A row is clicked before the settling, so the picture shows the list with a choice made.
        // Ending with Cancel leaves the tasks as they are.
        dialog.clickListRow(DiscardTasksDialog::kTaskList, 1);
        test::settleOnScreen();
        discard = dialog.window()->grab();
        dialog.end(Dialog::kCancel);
    });
    pane->discardTasks();
    ASSERT_FALSE(newTask.isNull());
    ASSERT_TRUE(newTask.save(test::screenshotPath("new-task-dialog")));
    EXPECT_EQ(newTask.width(), 420);
    EXPECT_EQ(newTask.height(), 530);
    // The four numbers in braces are edges, not a size: this is a strip 388 wide and 24 high, from
    // row 34 to row 58. Rect::fromSize takes a width and a height instead.
    EXPECT_GT(test::darkPixels(newTask, {16, 34, 404, 58}), 20) << "the tray";
    EXPECT_GT(test::darkPixels(newTask, {16, 462, 404, 486}), 20) << "the suggested name";
    ASSERT_FALSE(discard.isNull());
    ASSERT_TRUE(discard.save(test::screenshotPath("discard-tasks-dialog")));
    EXPECT_EQ(discard.width(), 360);
    EXPECT_EQ(discard.height(), 300);
    EXPECT_GT(test::darkPixels(discard, {16, 54, 344, 100}), 20) << "the task names";
}

TEST_F(HomeScreens, TheProjectsPane) {
    for (int i = 0; i < 5; ++i) {
        RefPtr<PhotoItem> photo =
            addPhoto("cd" + std::to_string(i) + ".jpg", 640 + 40 * i, 480, 2 + i);
        // The same item goes into the library and into the tray that the projects pane shows.
        library->collection(ProjectsPane::kTray, true)->put(photo.get(), true);
    }
    window = std::make_unique<PaneWindow>();
    navigator = std::make_unique<PaneNavigator>(window->root.get(), host);
    navigator->switchTo(7, false, true);
    auto* pane = dynamic_cast<ProjectsPane*>(navigator->currentPane());
    ASSERT_TRUE(pane);
    for (int i = 0; i < 10; ++i) test::settleOnScreen();
    const PixelImage shot = window->top->grab();
    ASSERT_TRUE(shot.save(test::screenshotPath("projects-pane")));
    EXPECT_EQ(shot.width(), 1000);
    EXPECT_EQ(shot.height(), 700);
    EXPECT_GT(test::darkPixels(shot, {0, 0, 400, 41}), 50) << "the title on the header";
    const Rect top = window->top->screenRect();
    const Rect panel = pane->sidePanel()->getScreenRect().offset(-top.left, -top.top);
    EXPECT_EQ(panel.height(), ProjectsPanel::kHeight);
    int green = 0;
    for (int y = panel.top; y < panel.bottom; ++y)
        for (int x = panel.left; x < panel.right; ++x) {
            const Color c = shot.pixel(x, y);
            // The hills in the photos, (50, 140, 60) at their left edge, would pass this test too,
            // so only the side panel's rectangle is searched.
            green += greenOf(c) > 120 && redOf(c) < 90 && blueOf(c) < 110;
        }
    EXPECT_GT(green, 500) << "the slide-show buttons";
}

TEST_F(HomeScreens, TheSlideShowOptionsDialog) {
    ModalRecorder dialogs;
    PixelImage shot;
    dialogs.onDialog([&](Dialog& dialog) {
        // The dialog runs from its resource without a handler, so the callback has to set up the
        // scale itself. The range comes before the position, so that 2 is placed on the final
        // scale of 1 to 60.
        dialog.setTrackbarRange(784, 1, 60);
        dialog.setTrackbarTickFrequency(784, 12);
        dialog.setTrackbarPos(784, 2);
        test::settleOnScreen();
        shot = dialog.window()->grab();
        dialog.end(Dialog::kCancel);
    });
    DialogHandler* none = nullptr;
    Dialog dialog(none, 783, nullptr);
    dialog.runModal();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(test::screenshotPath("slideshow-options-dialog")));
    EXPECT_EQ(shot.width(), 340);
    EXPECT_EQ(shot.height(), 150);
    EXPECT_GT(test::darkPixels(shot, {16, 10, 324, 32}), 20) << "the question";
    EXPECT_GT(test::darkPixels(shot, {16, 70, 324, 92}), 20) << "the ends of the scale";
}

TEST_F(HomeScreens, TheQuickStartWindowOnItsFirstPage) {
    window = std::make_unique<PaneWindow>();
    QuickStartWindow quick(ResourceLibrary::instance(), [] {});
    // Not a modal run: create() returns with the window made, so the test grabs it directly,
    // without a recorder. As a local, `quick` is gone before TearDown destroys the window it was
    // created in.
    quick.create(window->top.get());
    test::settleOnScreen();
    const PixelImage shot = quick.window()->grab();
    ASSERT_TRUE(shot.save(test::screenshotPath("quick-start")));
    EXPECT_EQ(shot.width(), 629);
    EXPECT_EQ(shot.height(), 475);
    EXPECT_GT(blueOf(shot.pixel(10, 10)), 120) << "the page's heading band";
    EXPECT_GT(test::darkPixels(shot, {0, 403, 629, 475}), 30) << "the check box and its label";
}

}  // namespace
}  // namespace lh
