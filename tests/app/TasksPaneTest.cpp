/*
 * Drives a TasksPane in a real window over a photo library kept in a temporary folder. A test
 * makes tasks, each a day newer than the last, and calls rebuild() itself, since the pane lists
 * nothing before that. It then reads the rows back from their controls as Row values, or sends
 * mouse messages and accessibility actions to them. What a click did is judged by the library's
 * active task, the navigator's current pane type and its history. Later tests grab the window and
 * compare pixels, or walk its accessibility tree.
 */
#include "app/TasksPane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "core/DateFormat.h"
#include "imaging/DibWalker.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/ManualClock.h"
#include "platform/ManualTimerBackend.h"
#include "resources/ResourceLibrary.h"
#include "testsupport/AccessTree.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"
#include "ui/CountButton.h"
#include "ui/ResourceCursors.h"
#include "ui/TextLabel.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Panes that are nothing but their type.
class HostOfPlainPanes : public NavigatorHost {
public:
    // Ignores the requested type and hands out a bare pane, so a test can tell where a click led
    // only from the navigator's currentType() and history().
    RefPtr<PaneBase> createPane(int32_t, PaneNavigator& navigator) override {
        return RefPtr<PaneBase>(new PaneBase(&navigator));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

// What one list row shows, read back from its controls, so that a whole list can be compared with
// a single EXPECT_EQ.
struct Row {
    int32_t id;
    std::string name;
    std::string date;
    int32_t count;  // -1: the badge is hidden
};

// A photo library on a temporary data folder, and the tasks pane over it in
// a real window, on the home pane of a navigator.
struct TasksPaneFixture : ::testing::Test {
    // The order counts: the library is built on the task list and the pane on the library and
    // navigator. Pane type 0 is made current before the pane exists, which is why tests later find
    // 0 in the history. The pane is not rebuilt here, so it starts with a content height of 0.
    TasksPaneFixture() {
        tasks = RefPtr<TaskList>(new TaskList(data(), &clock));
        library = RefPtr<PhotoLibrary>(
            new PhotoLibrary(data(), *tasks, ui, watcher, {&settings, &trash, &clock, nullptr}));
        library->open();
        navigator.switchTo(0, false, false);
        pane = makeRef<TasksPane>(*library, &navigator);
        frame.root->addChild(pane.get());
    }
    // Drops the references in the reverse order of construction, users before what they use, while
    // the clock, recorders, frame and navigator are still alive as members.
    ~TasksPaneFixture() override {
        pane.reset();
        library.reset();
        tasks.reset();
    }

    std::string data() const { return dir.file("data"); }
    // The path the library has to use for a task's store as well; tests create, reopen or delete
    // the file here behind the pane's back.
    std::string storePath(const Task* task) const {
        return data() + "/" + task->fileName() + ".vsq";
    }
    // A JPEG file of its own for every photo.
    RefPtr<PhotoItem> newPhoto() {
        fs::create_directories(dir.file("photos"));
        // The counter is raised before use, so files run p1.jpg, p2.jpg and so on, and no two
        // photos of one test share a file.
        const std::string path = dir.file("photos/p" + std::to_string(++photoCount) + ".jpg");
        test::writePhoto(path, 160, 120);
        return RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path));
    }
    // A task of `tray` a day newer than the last one, holding `photos` photos
    // in its own store file (the task is not bound).
    Task* makeTask(int32_t tray, const std::string& name, int photos) {
        // The step keeps timestamps apart, which fixes the newest-first order and gives each task
        // a date text of its own.
        clock.advance(std::chrono::hours(24));
        Task* task = tasks->createTask(tray, &name);
        // The file is made for zero photos too, so such a task has an empty store and not a
        // missing one. The local store closes on return, leaving the pane to open the file for
        // itself.
        ItemStore::create(storePath(task));
        ItemStore store(storePath(task));
        for (int i = 0; i < photos; ++i) store.put(newPhoto().get(), false);
        return task;
    }

    // The picture button sits in column 0. The cast is unchecked, so the index must be that of an
    // existing row.
    CountButton* button(int32_t row) const {
        return static_cast<CountButton*>(pane->list()->childInCell(row, 0));
    }
    // The row's name and date, which open the task as its picture does.
    ContainerElement* nameButton(int32_t row) const {
        return static_cast<ContainerElement*>(pane->list()->childInCell(row, 1));
    }
    Row row(int32_t index) const {
        // The start values can't be mistaken for real ones: -2 is neither a count nor the -1 of a
        // hidden badge. The name is in the upper cell of the inner grid and the date in the lower
        // one; a row without a date reads as "", as the prints row does while it stands for no
        // task.
        Row r{-2, "?", "?", -2};
        CountButton* b = button(index);
        auto* texts = static_cast<GridLayout*>(nameButton(index)->childAt(0));
        if (!b || !texts) return r;
        r.id = b->getId();
        r.name = texts->childInCell(0, 0) ? texts->childInCell(0, 0)->getText() : "?";
        r.date = texts->childInCell(1, 0) ? texts->childInCell(1, 0)->getText() : "";
        // The number is taken from the label as shown, not from the store, so it tests what the
        // user sees. A visible badge must hold digits, or stoi throws.
        r.count = b->badge()->isHidden() ? -1 : std::stoi(b->countLabel()->getText());
        return r;
    }
    std::vector<Row> rows() const {
        std::vector<Row> out;
        for (int32_t i = 0; i < pane->list()->rowCount(); ++i) out.push_back(row(i));
        return out;
    }
    // Formats with a pattern written out here, so the expected date does not come from the pane;
    // one test checks that resource string 104 holds the same pattern.
    std::string dateOf(const Task* task) const {
        return DateFormat::userDefault().format(task->timestamp(), "MMMM d, yyyy");
    }
    // Sends the three messages of a real click to the element's own window at one point. The
    // release carries no button flag, because the button is up by then.
    void click(UiElement* element) {
        test::mouse(kMsgMouseMove, element->getWindow(), {10, 10});
        test::mouse(kMsgLButtonDown, element->getWindow(), {10, 10}, kMkLButton);
        test::mouse(kMsgLButtonUp, element->getWindow(), {10, 10});
    }

    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    // Initialised from dir and watcher, so it has to stay declared below both.
    FolderTrash trash{dir.path(), &watcher};
    // A fixed start makes the dates independent of the day the tests run. Time moves when a test
    // advances it: the first makeTask() stamps its task 24 hours after this value.
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    ManualTimerBackend timers;
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    test::Frame frame{320, 420};
    HostOfPlainPanes host;
    // The navigator's panes live off screen, so they never cover the list.
    RefPtr<ContainerElement> paneArea = makeRef<ContainerElement>(0, false);
    // Built from paneArea and host, and members are initialised in declaration order, so it must
    // stay below them.
    PaneNavigator navigator{paneArea.get(), host};
    RefPtr<TasksPane> pane;
    int photoCount = 0;
};

// This operator and the printer after it stand in Row's own namespace, where argument-dependent
// lookup finds them from inside the templates of std::vector and GoogleTest.
bool operator==(const Row& a, const Row& b) {
    return a.id == b.id && a.name == b.name && a.date == b.date && a.count == b.count;
}
// Lets a failed comparison print the fields of each row instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.id << ", " << r.name << ", " << r.date << ", " << r.count << "}";
}

TEST_F(TasksPaneFixture, WithoutTasksThereIsOneRowForThePrintsTray) {
    EXPECT_EQ(pane->contentHeight(), 0);
    pane->rebuild();
    const std::string prints = library->collectionName(167);
    // With an empty name the comparison of rows would prove little, so the test stops here in that
    // case.
    ASSERT_FALSE(prints.empty());
    // 9999 is the id of the extra row that stands for the prints tray when no prints task has a
    // row. It lies just below 10000, where the ids of task rows begin.
    EXPECT_EQ(rows(), (std::vector<Row>{{9999, prints, "", -1}}));
    EXPECT_EQ(pane->contentHeight(), pane->list()->getSize().height);
    EXPECT_EQ(pane->contentHeight(), 71) << "one row of 70 under the top line";
    EXPECT_EQ(pane->contentHeight(), TasksPane::kScrollUnit);
    Uuid none;
    // The extra row has no task behind it, so the lookup has to report failure.
    EXPECT_FALSE(pane->rowTask(9999, none));
    EXPECT_EQ(pane->scrollView()->getContent(), pane->list());
}

TEST_F(TasksPaneFixture, ThePrintsTrayTakesTheFirstRowAndNewerTasksComeFirst) {
    Task* olderPrints = makeTask(167, "Older prints", 2);
    Task* newerPrints = makeTask(167, "Newer prints", 3);
    Task* mail = makeTask(103, "Mail to Grandma", 1);
    makeTask(105, "Empty album", 0);  // no photos: no row
    // List order: album (0), mail (1), newer prints (2), older prints (3).
    pane->rebuild();
    // A row's id is 10000 plus the task's index in the task list, not its row number: the newer
    // prints task has index 2 and gets 10002, though it is shown first. The album keeps index 0
    // without a row, so 10000 is absent. The older prints task is not lifted to the top; it stays
    // in date order behind the mail.
    EXPECT_EQ(rows(), (std::vector<Row>{{10002, "Newer prints", dateOf(newerPrints), 3},
                                        {10001, "Mail to Grandma", dateOf(mail), 1},
                                        {10003, "Older prints", dateOf(olderPrints), 2}}));
    EXPECT_EQ(button(0)->face()->frameCount(), 3);
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_TRUE(button(r)->getCursor()) << "row " << r;
        EXPECT_EQ(button(r)->getCursor(), resourceCursor(472)) << "the hand, row " << r;
    }
    EXPECT_EQ(pane->contentHeight(), 3 * TasksPane::kScrollUnit)
        << "70 a row and a line above each";
    Uuid id;
    // Turns a row id back into the identity of its task, here 10001 into the mail task at index 1.
    ASSERT_TRUE(pane->rowTask(10001, id));
    EXPECT_EQ(id, mail->id());
    // The date is the task's own, written by the picture of string 104.
    EXPECT_EQ(ResourceLibrary::instance().string(104), "MMMM d, yyyy");
    // Shows that the dates in the row comparison differ, so a row carrying another task's date
    // would have failed it.
    EXPECT_NE(dateOf(mail), dateOf(newerPrints));
}

TEST_F(TasksPaneFixture, TheLastRowCanBeScrolledIntoView) {
    // Eight tasks and the extra prints row make nine rows, more than the 420-high frame can show.
    for (int i = 0; i < 8; ++i) makeTask(103, "Task " + std::to_string(i), 1);
    pane->rebuild();
    ScrollView* view = pane->scrollView();
    ASSERT_TRUE(view->isBarShown());
    const int32_t rowsShown = view->getSize().height / TasksPane::kScrollUnit;
    // The slider counts whole rows, not pixels. A view 400 high, for example, would show 400 / 71
    // = 5 rows and need a maximum of 9 - 5 = 4.
    EXPECT_EQ(view->slider()->maximum(), 9 - rowsShown);
    view->slider()->setValue(view->slider()->maximum());
    // Rows count from 0, so the ninth is row 8. Both edges are checked, because a view scrolled
    // too far would satisfy the bottom check alone.
    const Rect last = button(8)->getScreenRect();
    EXPECT_LE(last.bottom, view->getScreenRect().bottom) << "the last row shows whole";
    EXPECT_GE(last.top, view->getScreenRect().top);
}

TEST_F(TasksPaneFixture, ATaskWhoseFileIsGoneIsLeftOut) {
    Task* kept = makeTask(103, "Kept", 1);
    Task* gone = makeTask(105, "Gone", 2);
    // The task stays in the task list and only its store file goes. It is the newer one and keeps
    // index 0, which is why the kept task has id 10001 and not 10000.
    fs::remove(storePath(gone));
    pane->rebuild();
    const std::string prints = library->collectionName(167);
    EXPECT_EQ(rows(), (std::vector<Row>{{9999, prints, "", -1}, {10001, "Kept", dateOf(kept), 1}}));
    EXPECT_FALSE(fs::exists(storePath(gone))) << "nothing is made for a missing file";
}

TEST_F(TasksPaneFixture, StoresOpenedForTheListAreClosedAgain) {
    Task* task = makeTask(103, "Mapped", 2);
    pane->rebuild();
    // Linux lists here each file mapped into the process. A store the pane had left open would
    // appear under its task's file name; the one makeTask() used was closed before the rebuild.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        EXPECT_EQ(line.find(task->fileName()), std::string::npos) << line;
}

TEST_F(TasksPaneFixture, TheActiveTaskIsListedFromItsOpenStore) {
    Task* task = makeTask(112, "At home", 0);
    // Binding comes before the photos are added, so they go in through the store the library
    // itself holds open, and the row has to count 2 and not the 0 the task began with.
    library->bindTask(task, true);
    ItemStore* store = library->collection(112);
    ASSERT_NE(store, nullptr);
    store->put(newPhoto().get(), false);
    store->put(newPhoto().get(), false);
    pane->rebuild();
    EXPECT_EQ(row(1), (Row{10000, "At home", dateOf(task), 2}));
    EXPECT_EQ(library->collection(112), store) << "the library's store stays open";
}

TEST_F(TasksPaneFixture, ARowClickBindsItsTaskAndSwitchesToItsPane) {
    // The album is made first and is therefore older: mail has index 0, id 10000 and row 1, below
    // the prints row.
    makeTask(105, "Album", 1);
    Task* mail = makeTask(103, "Mail", 2);
    pane->rebuild();
    ASSERT_EQ(row(1).id, 10000);
    click(button(1));
    EXPECT_EQ(library->activeTask(103), mail);
    EXPECT_EQ(navigator.currentType(), library->collectionPane(103));
    // The pane that was left is recorded once, so going back leads home.
    EXPECT_EQ(navigator.history(), std::vector<int32_t>{0});
}

// The second way to open a task: the name and date column must bind and navigate just as the
// picture button does, and must show a long name in full as its tooltip.
TEST_F(TasksPaneFixture, TheTaskNameOpensItsTaskAndTellsItsWholeName) {
    const std::string longName = "Last Import from Island Holiday Camera (March 3, 2024)";
    makeTask(105, "Album", 1);
    Task* mail = makeTask(103, longName, 2);
    pane->rebuild();
    ASSERT_EQ(row(1).name, longName);
    // Tooltips are looked up by the control's id, so the text must be registered under the name
    // button's own id.
    EXPECT_EQ(nameButton(1)->tooltips().at(nameButton(1)->getId()).text, longName);
    click(nameButton(1));
    EXPECT_EQ(library->activeTask(103), mail);
    EXPECT_EQ(navigator.currentType(), library->collectionPane(103));
}

TEST_F(TasksPaneFixture, ARowMadeStaleByANewTaskStillBindsItsOwnTask) {
    Task* mail = makeTask(103, "Mail", 2);
    pane->rebuild();
    ASSERT_EQ(row(1).id, 10000);
    // The prints row opens its tray, which makes the tray a new task (first
    // in the list); the user cancels the chooser, so the list stays.
    ui.sourceChoice.kind = LibraryUi::SourceChoice::kCancelled;
    // Without this step the new prints task would share the mail's timestamp, and its place at the
    // front of the list would not be certain.
    clock.advance(std::chrono::hours(1));
    click(button(0));
    ASSERT_NE(library->activeTask(167), nullptr);
    EXPECT_EQ(tasks->at(0), library->activeTask(167));
    // The mail has moved from index 0 to 1, but the list was not rebuilt and its row still carries
    // id 10000. Looking the task up by index would now give the prints task, so a row has to
    // remember which task it was built for.
    EXPECT_EQ(tasks->at(1), mail);
    EXPECT_EQ(navigator.currentType(), 0);

    click(button(1));  // still id 10000, which is now another task's index
    EXPECT_EQ(library->activeTask(103), mail);
    EXPECT_EQ(library->activeTask(167)->name(), library->collectionName(167))
        << "the new prints task is not touched";
    EXPECT_EQ(navigator.currentType(), library->collectionPane(103));
}

TEST_F(TasksPaneFixture, ARowWhoseTaskIsGoneRebuildsTheList) {
    Task* mail = makeTask(103, "Mail", 2);
    Task* album = makeTask(105, "Album", 1);
    pane->rebuild();
    ASSERT_EQ(rows().size(), 3u);
    library->discardTask(mail);
    // Album is newer and in row 1, mail in row 2. The mail is discarded without a rebuild, so this
    // click lands on a row whose task no longer exists: nothing may be bound, the home pane stays,
    // and the list comes back with the prints row and the album.
    click(button(2));  // the mail row
    EXPECT_EQ(library->activeTask(103), nullptr);
    EXPECT_EQ(navigator.currentType(), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{9999, library->collectionName(167), "", -1},
                                        {10000, "Album", dateOf(album), 1}}));
}

TEST_F(TasksPaneFixture, ThePrintsRowGoesToOrderPrintsOnceTheTrayHoldsPhotos) {
    // A prints task without photos gets no row of its own: the extra row stands for it.
    Task* prints = makeTask(167, "Prints", 0);
    library->bindTask(prints, true);
    pane->rebuild();
    ASSERT_EQ(row(0).id, 9999);
    // Added after the rebuild, so the row clicked is still the extra one, id 9999, while the tray
    // behind it now holds a photo. The click must look at the tray as it is, not as it was listed.
    library->collection(167)->put(newPhoto().get(), false);
    // Checked before the click, so that the later check shows the click itself ended the new
    // state.
    ASSERT_TRUE(prints->isNew());

    click(button(0));
    // With a start position of 0, rfind can match only at the beginning, so this tests for the
    // prefix: no recorded call may start with "choose", because a filled tray needs no chooser.
    for (const std::string& call : ui.calls) EXPECT_NE(call.rfind("choose", 0), 0u) << call;
    EXPECT_FALSE(prints->isNew());
    EXPECT_EQ(navigator.currentType(), 3);
    EXPECT_EQ(navigator.history(), std::vector<int32_t>{0});
}

TEST_F(TasksPaneFixture, ThePrintsRowLetsTheUserFillTheTray) {
    fs::create_directories(dir.file("chosen"));
    test::writePhoto(dir.file("chosen/one.jpg"), 64, 48);
    test::writePhoto(dir.file("chosen/two.jpg"), 64, 48);
    // The answer is prepared before the click, because the chooser is asked while the click is
    // being handled.
    ui.sourceChoice.kind = LibraryUi::SourceChoice::kFolder;
    ui.sourceChoice.folder = dir.file("chosen");
    pane->rebuild();
    click(button(0));
    Task* prints = library->activeTask(167);
    ASSERT_NE(prints, nullptr);
    EXPECT_EQ(library->collection(167)->count(), 2);
    EXPECT_FALSE(prints->isNew());
    EXPECT_EQ(navigator.currentType(), 3);

    // Cancelled: the tray stays empty and the home pane stays.
    navigator.switchTo(0, true, false);
    // Removes the filled task, so the next click starts without a prints task. It then makes a
    // fresh one, which stays new because the cancelled chooser puts nothing in it.
    library->discardTask(prints);
    pane->rebuild();
    ui.sourceChoice.kind = LibraryUi::SourceChoice::kCancelled;
    click(button(0));
    EXPECT_TRUE(library->activeTask(167)->isNew());
    EXPECT_EQ(navigator.currentType(), 0);
}

TEST(TasksPaneRowPicture, FramesOnTheirColoursWithThePhotoInset) {
    // A photo of one colour, wider than high: fitted to 62 x 31 and centred.
    RefPtr<Dib> image = test::makeImage(100, 50, 3, [](int32_t, int32_t) { return 0x204060u; });
    Picture photo(image.get(), false);
    RefPtr<Dib> strip = TasksPane::makeRowPicture(photo);
    DibWalker w(*strip);
    // Three frames of 70 x 70 side by side: 3 * 70 = 210 wide.
    ASSERT_EQ(w.width(), 210);
    ASSERT_EQ(w.height(), 70);
    const uint32_t cream = test::rgb(255, 231, 173), orange = test::rgb(255, 145, 22);
    EXPECT_EQ(cream, TasksPane::kFrameColour);
    EXPECT_EQ(orange, TasksPane::kHotFrameColour);
    struct Probe {
        int32_t x, y;
        uint32_t colour;
    };
    for (int32_t frame = 0; frame < 3; ++frame) {
        const int32_t left = frame * 70;
        // Only the last frame has the hot ground. Its four corner pixels stay cream all the same,
        // which gives the orange frame its cut corners.
        const uint32_t ground = frame == 2 ? orange : cream;
        // The probes stand in pairs on both sides of each photo edge. Across, (70 - 62) / 2 = 4,
        // so the photo fills columns 4 to 65, with ground at 3 and 66. Down, (70 - 31) / 2 rounds
        // down to 19, so it fills rows 19 to 49, with ground at 18 and 50. In the third frame the
        // right edge is thus at 140 + 65 = 205.
        const Probe probes[] = {
            {left + 0, 0, cream},       {left + 69, 0, cream},     {left + 0, 69, cream},
            {left + 69, 69, cream},     {left + 1, 0, ground},     {left + 0, 1, ground},
            {left + 35, 4, ground},     {left + 35, 65, ground},   {left + 3, 35, ground},
            {left + 66, 35, ground},    {left + 4, 35, 0x204060u}, {left + 65, 35, 0x204060u},
            {left + 35, 19, 0x204060u}, {left + 35, 18, ground},   {left + 35, 49, 0x204060u},
            {left + 35, 50, ground},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(w.getPixel(p.x, p.y), p.colour)
                << "frame " << frame << " at " << p.x << "," << p.y;
    }
}

// The pane in the window: the row's picture, its hot frame and the lines.
TEST_F(TasksPaneFixture, TheWindowShowsTheFramesAndTheLines) {
    makeTask(103, "Mail", 1);
    pane->rebuild();
    CountButton* b = button(1);
    ASSERT_NE(b, nullptr);
    const Rect at = b->getScreenRect();
    // The grab shows the top window, so screen positions have to be brought into that window's
    // coordinates before a pixel is read.
    const Point origin = frame.top->mapFromScreen({at.left, at.top});
    PixelImage shot = frame.top->grab();
    const Color cream = rgb(255, 231, 173), orange = rgb(255, 145, 22), line = rgb(138, 130, 108);
    EXPECT_EQ(line, TasksPane::kLineColour);
    // (The count badge covers the top-left corner.)
    EXPECT_EQ(shot.pixel(origin.x + 1, origin.y + 66), cream);
    EXPECT_EQ(shot.pixel(origin.x + 68, origin.y + 35), cream);
    EXPECT_NE(shot.pixel(origin.x + 35, origin.y + 35), cream) << "the photo is in the middle";
    // The lines: the top line of the list and the one between the columns.
    const Point list = frame.top->mapFromScreen(
        {pane->list()->getScreenRect().left, pane->list()->getScreenRect().top});
    // A line of one pixel precedes each row of 70: line at y 0, row 0 at 1 to 70, line at 71, row
    // 1 at 72 to 141. So y 40 and y 120 probe the column line once in each row. That line is at x
    // 70, right after the 70 columns of the picture.
    EXPECT_EQ(shot.pixel(list.x + 100, list.y), line);
    EXPECT_EQ(shot.pixel(list.x + 70, list.y + 40), line);
    EXPECT_EQ(shot.pixel(list.x + 70, list.y + 120), line);

    // Under the pointer the button shows its third frame.
    test::mouse(kMsgMouseMove, b->getWindow(), {30, 30});
    // The first grab is a still image, so the hot state needs a new one.
    PixelImage hot = frame.top->grab();
    EXPECT_EQ(hot.pixel(origin.x + 2, origin.y + 35), orange);
    EXPECT_EQ(hot.pixel(origin.x, origin.y), cream);
    EXPECT_EQ(hot.pixel(origin.x + 69, origin.y + 69), cream);
}

// The row pointed at, or holding the keyboard focus, lights whole: the
// picture's hot frame and a tint behind the name and date.
TEST_F(TasksPaneFixture, TheRowPointedAtOrFocusedLightsWhole) {
    makeTask(103, "Mail", 1);
    makeTask(105, "Album", 1);
    pane->rebuild();
    // The prints row, then Album as the newer task in row 1, then Mail in row 2. Row 1 is lit in
    // each case and row 2 serves as the unlit neighbour.
    ASSERT_EQ(pane->list()->rowCount(), 3);
    const Color orange = rgb(255, 145, 22);
    // Whether row r shows its hot frame, and the tint at the free end of its texts.
    auto lit = [&](int32_t r) {
        PixelImage shot = frame.top->grab();
        const Rect picture = button(r)->getScreenRect();
        const Point p = frame.top->mapFromScreen({picture.left, picture.top});
        const Rect texts = nameButton(r)->getScreenRect();
        const Point t = frame.top->mapFromScreen({texts.right - 4, texts.top + 35});
        // Column 2 lies in the frame's left border, outside the photo, which starts at column 4 at
        // the earliest.
        const bool framed = shot.pixel(p.x + 2, p.y + 35) == orange;
        const bool tinted = shot.pixel(t.x, t.y) == TasksPane::kLitRowColour;
        // Checked on each call, so a row lit only by half fails here even where the caller expects
        // false.
        EXPECT_EQ(framed, tinted) << "row " << r << " lights whole or not at all";
        return framed && tinted;
    };
    // The pointer messages for the name go to the window of the grid inside the name button, so
    // the row has to light up from a child's window too.
    Window* textsWindow = nameButton(1)->childAt(0)->getWindow();
    struct Case {
        const char* what;
        std::function<void()> light;
        std::function<void()> unlight;
    };
    // Each case must undo its own light, because the next one begins by checking that the row is
    // dark.
    const Case cases[] = {
        {"pointer on the picture",
         [&] {
             test::mouse(kMsgMouseMove, button(1)->getWindow(), {30, 30});
         },
         [&] {
             test::mouse(kMsgMouseLeave, button(1)->getWindow(), {30, 30});
         }},
        {"pointer on the name",
         [&] {
             test::mouse(kMsgMouseMove, textsWindow, {10, 10});
         },
         [&] {
             test::mouse(kMsgMouseLeave, textsWindow, {10, 10});
         }},
        {"keyboard focus", [&] { button(1)->setFocus(); }, [&] { Window::clearFocus(); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(lit(1)) << c.what << ": before";
        c.light();
        EXPECT_TRUE(lit(1)) << c.what;
        EXPECT_FALSE(lit(2)) << c.what << ": the other row stays";
        c.unlight();
        EXPECT_FALSE(lit(1)) << c.what << ": after";
    }
}

// Each row is one control for the keyboard and a screen reader: a button
// named by its task that opens it; the name and date beside it read as
// labels and are no second stop.
TEST_F(TasksPaneFixture, EachRowIsOneButtonNamedByItsTask) {
    makeTask(105, "Album", 1);
    Task* mail = makeTask(103, "Mail", 2);
    pane->rebuild();
    QAccessibleInterface* top = test::accessOf(frame.top.get());
    std::vector<std::string> buttons, labels;
    // Gathers names in the order of the tree, which is the order compared with the rows further
    // down.
    test::walk(top, [&](QAccessibleInterface* n) {
        if (n->role() == QAccessible::Button) buttons.push_back(test::nameOf(n));
        if (n->role() == QAccessible::StaticText) labels.push_back(test::nameOf(n));
        return false;
    });
    for (const char* name : {"Mail", "Album"}) {
        // Exactly one of each: a second button would be a second keyboard stop for the same task,
        // and no label would leave the name unread.
        EXPECT_EQ(std::count(buttons.begin(), buttons.end(), name), 1) << name;
        EXPECT_EQ(std::count(labels.begin(), labels.end(), name), 1) << name;
    }
    EXPECT_EQ(std::count(labels.begin(), labels.end(), dateOf(mail)), 1);
    // Read, and visited by the keyboard, top to bottom: the prints tray's row first.
    std::vector<std::string> rowNames, readNames;
    for (int32_t r = 0; r < pane->list()->rowCount(); ++r) rowNames.push_back(row(r).name);
    // Buttons that are not named like a row are skipped, and what remains must match the rows in
    // number and order.
    for (const std::string& name : buttons)
        if (std::find(rowNames.begin(), rowNames.end(), name) != rowNames.end())
            readNames.push_back(name);
    EXPECT_EQ(readNames, rowNames);
    for (int32_t r = 0; r < pane->list()->rowCount(); ++r) {
        EXPECT_TRUE(button(r)->acceptsFocus()) << r;
        EXPECT_FALSE(nameButton(r)->acceptsFocus()) << r;
    }
    // Presses through the accessibility action, with no mouse message, as assistive software does;
    // the outcome must equal that of a click.
    ASSERT_TRUE(test::act(test::findNode(top, QAccessible::Button, "Mail"),
                          QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(library->activeTask(103), mail);
    EXPECT_EQ(navigator.currentType(), library->collectionPane(103));
}

TEST_F(TasksPaneFixture, ADamagedThumbnailGivesARowWithoutAPhoto) {
    Task* task = makeTask(103, "Damaged", 1);
    RefPtr<PhotoItem> first;
    {
        // The block closes this store before the cache and the pane are used, while the photo
        // reference is kept for the cache lookups.
        ItemStore store(storePath(task));
        first = store.first();
    }
    ThumbnailCache* cache = library->thumbnailCache();
    // Makes sure a thumbnail record exists, since there must be one to damage.
    ASSERT_TRUE(cache->get(first.get(), true));
    // The record is changed in place, so the rebuild meets the same damaged bytes.
    RecordHead* head = cache->database().get(first->id());
    ASSERT_NE(head, nullptr);
    // The JPEG's bytes after the 16-byte header become noise.
    for (int32_t i = ThumbnailCache::kHeaderSize; i < head->dataSize; ++i)
        head->data()[i] = static_cast<uint8_t>(i * 37);
    // Proves the damage took hold; if decoding still worked, the row below would show a photo and
    // the test would mean nothing.
    EXPECT_ANY_THROW(cache->get(first.get(), false));

    pane->rebuild();
    // The photo still counts as 1: a thumbnail that can't be decoded costs the row its picture,
    // not its place or its number.
    EXPECT_EQ(row(1), (Row{10000, "Damaged", dateOf(task), 1}));
    // The button shows its own picture (bitmap 337), not a photo.
    std::optional<ResourceBitmap> art = ResourceLibrary::instance().bitmap(337);
    ASSERT_TRUE(art);
    CountButton* b = button(1);
    const Rect at = b->getScreenRect();
    const Point origin = frame.top->mapFromScreen({at.left, at.top});
    PixelImage shot = frame.top->grab();
    // The points include the middle, where a photo would lie, and keep clear of the top-left
    // corner, where the count badge is drawn.
    for (Point p : {Point{35, 35}, Point{20, 50}, Point{50, 20}, Point{5, 60}})
        EXPECT_EQ(shot.pixel(origin.x + p.x, origin.y + p.y), art->colour(p.x, p.y))
            << p.x << "," << p.y;
}

}  // namespace
}  // namespace lh
