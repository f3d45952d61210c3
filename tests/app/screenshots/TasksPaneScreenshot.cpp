// Runs under a real X server (xvfb-run): the tasks pane with a few tasks as
// the home pane shows it, written to screenshots/ in the build tree for a
// person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/TasksPane.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "platform/ManualClock.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/CountButton.h"
#include "ui/FontTable.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
const std::string kShots = std::string(LH_BINARY_DIR) + "/screenshots";

// The variable only gives the call a place to run during static initialisation, before any test
// starts. GoogleTest owns the environment object and deletes it, so nothing here may.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

class PlainPanes : public NavigatorHost {
public:
    // The pane type is ignored and a bare pane comes back, because the test builds the pane it
    // wants to show itself.
    RefPtr<PaneBase> createPane(int32_t, PaneNavigator& navigator) override {
        return RefPtr<PaneBase>(new PaneBase(&navigator));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

// A white window of 340 by 300 whose root container fills the client area. The pixel positions in
// the test depend on this size.
struct PaneWindow : WindowHandler {
    PaneWindow() : top(Window::createTopLevel(this, "Tasks")) {
        top->setRect(Rect::fromSize(60, 60, 340, 300));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->setBackgroundColor(rgb(255, 255, 255));
        root->show(true);
        top->show(true);
    }
    // The root was built on the raw window pointer, so it is released while the window still
    // exists.
    ~PaneWindow() override { root.reset(); }
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// A photo of a landscape with its own sky colour, so the rows differ.
TEST(TasksPaneScreenshot, AFewTasks) {
    ensureApplication();
    startAppGlobals();
    FontTable fonts;
    fonts.add(TasksPane::kTextStyle, "Liberation Sans", 9, false, false, rgb(40, 40, 40));
    fonts.add(CountButton::kCountStyle, "Liberation Sans", 8, false, true, rgb(255, 255, 255));
    // The table is a local, so it has to be taken out again before the function returns.
    FontTable::installAppStyles(&fonts);
    {
        TempDir dir;
        const std::string data = dir.file("data");
        MemorySettings settings;
        RecordingUi ui;
        RecordingWatcher watcher;
        FolderTrash trash(dir.path(), &watcher);
        // A fixed start, moved on by 30 hours for each task, keeps the clock's readings the same
        // on every run. A step of more than a day gives the four tasks four different days.
        ManualClock clock{Clock::WallTime(std::chrono::seconds(1717000000))};
        RefPtr<TaskList> tasks(new TaskList(data, &clock));
        // The objects passed by address or reference are declared above the library, so they are
        // destroyed after it.
        RefPtr<PhotoLibrary> library(
            new PhotoLibrary(data, *tasks, ui, watcher, {&settings, &trash, &clock, nullptr}));
        library->open();
        fs::create_directories(dir.file("photos"));
        struct Made {
            int32_t tray;
            const char* name;
            int photos;
            uint32_t sky;
        };
        // Counts across all tasks, so that no photo overwrites another: the first task gets 1.jpg
        // to 12.jpg, the second 13.jpg to 15.jpg, and the last ends at 44.jpg.
        int n = 0;
        for (const Made& m : {Made{167, "Prints for the fridge", 12, test::rgb(120, 170, 230)},
                              Made{103, "Beach day for Grandma", 3, test::rgb(250, 180, 90)},
                              Made{105, "Hiking album", 24, test::rgb(90, 130, 200)},
                              Made{112, "Birthday cards", 5, test::rgb(200, 120, 180)}}) {
            clock.advance(std::chrono::hours(30));
            const std::string name = m.name;
            Task* task = tasks->createTask(m.tray, &name);
            const std::string path = data + "/" + task->fileName() + ".vsq";
            ItemStore::create(path);
            ItemStore store(path);
            for (int i = 0; i < m.photos; ++i) {
                const std::string photo = dir.file("photos/" + std::to_string(++n) + ".jpg");
                test::writeHillsPhoto(photo, 240, 180, m.sky);
                // The temporary RefPtr keeps the item alive until the put call has returned.
                store.put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), photo)).get(), false);
            }
        }

        PaneWindow window;
        PlainPanes panes;
        PaneNavigator navigator(window.root.get(), panes);
        auto pane = makeRef<TasksPane>(*library, &navigator);
        // The margin puts the pane's corner at (10, 10), which is why the checks below write their
        // positions as 10 plus an offset.
        pane->setMargin(10, kSidesAll);
        window.root->addChild(pane.get());
        pane->rebuild();
        // Handling one event can queue others, such as a repaint, so several rounds run before the
        // grab.
        for (int i = 0; i < 5; ++i) processEvents();

        PixelImage shot = window.top->grab();
        fs::create_directories(kShots);
        // Saved before the colours are compared, so the picture is there to look at even when one
        // of those checks fails.
        ASSERT_TRUE(shot.save(kShots + "/tasks-pane.png"));
        ASSERT_EQ(shot.width(), 340);
        ASSERT_EQ(shot.height(), 300);
        // The prints row first: the cream frame of its button, below its badge.
        EXPECT_EQ(shot.pixel(10 + 1, 10 + 1 + 66), rgb(255, 231, 173));
        EXPECT_EQ(shot.pixel(10 + 30, 10 + 71), rgb(138, 130, 108)) << "the line under it";
        // The lines: at the top of the list and between the columns.
        EXPECT_EQ(shot.pixel(10 + 120, 10), rgb(138, 130, 108));
        EXPECT_EQ(shot.pixel(10 + 70, 10 + 100), rgb(138, 130, 108));
        // Four rows do not fit in 280 pixels: the scroll bar shows on the right.
        ASSERT_TRUE(pane->scrollView()->isBarShown());
        // Measured from the pane's right edge at 330: x is 318 for the track and 323 for the
        // groove.
        EXPECT_EQ(shot.pixel(340 - 10 - 12, 180), rgb(246, 240, 226)) << "the bar's track";
        EXPECT_EQ(shot.pixel(340 - 10 - 7, 180), rgb(222, 212, 190)) << "the track's groove";
        // The test gives up its own reference first. The locals then go in reverse order, the
        // navigator before the window whose root it was given.
        pane.reset();
    }
    // The block above has ended, so the window and pane are already gone when the styles and then
    // the globals are taken away.
    FontTable::installAppStyles(nullptr);
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
