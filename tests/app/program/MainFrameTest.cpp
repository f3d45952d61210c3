// The main frame on the offscreen desktop over a real library in a data
// folder of each test's own; boxes and modal dialogs answered by recorders.
#include "app/MainFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramTestKit.h"
#include "app/Application.h"
#include "app/CollectionView.h"

#include "app/HomePane.h"
#include "app/OrderFrontEnd.h"
#include "app/OrganizePane.h"
#include "app/ProgramLibraryUi.h"
#include "app/ProgramPanes.h"
#include "app/ProgressWindow.h"
#include "app/QuickStartWindow.h"
#include "core/TextHelpers.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/TaskList.h"
#include "ordering/OrderJob.h"
#include "platform/Registry.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/ModalWindows.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"

#include "platform/qt/WindowImpl.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EventLoop.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ImageButton.h"
#include "ui/ToggleImageButton.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the main window as the program, the desktop and other processes would: with command-line
// records, bus messages, keys, activation and clicks. The fixture starts the application on a
// temporary data folder and gives the frame a factory of recording panes; tests that need the real
// panes build a second frame with createProgramPane. After each action a test looks at the
// library, the import folder, the current pane and the recorded boxes and dialogs. Posted messages
// and held work are handled only while events run, so those tests wait for a condition instead of
// checking at once.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Today as the import names it ("yyyy-MM-dd"), made here without the
// program's formatter.
std::string today() {
    // Local time is used, not UTC, since the folder name carries the user's own day. The text is
    // ten characters and a terminating zero, which fits the buffer of 16.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

// A pane that notes what the frame and the navigator call.
struct RecordingPane : PaneBase {
    using PaneBase::PaneBase;
    void onActivate() override { ++activations; }
    // Only K is reported as handled. A test can therefore send one key that the pane takes and
    // another that it leaves to whoever comes next, and see that both were offered to the pane
    // first.
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool, bool frameHasFocus) override {
        keys.push_back(key);
        lastShift = shift;
        lastCtrl = ctrl;
        lastFrameFocus = frameHasFocus;
        return key == 'K';
    }
    // The count grows for the whole life of the pane, so tests remember it before an action and
    // compare the difference.
    void onOrderCompleted() override { ++ordersCompleted; }
    int activations = 0;
    int ordersCompleted = 0;
    std::vector<uint32_t> keys;
    bool lastShift = false, lastCtrl = false, lastFrameFocus = false;
};

struct FrameTest : ::testing::Test {
    // The order matters. The data folder is redirected before the globals start, so that they come
    // up on the test's own folder, and the settings are written before the application and the
    // frame that work with them are made. The frame comes last because it takes its services from
    // the application, and the library interface learns of it only once it exists.
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        startAppGlobals();
        // The path is kept in a member because TearDown still needs it after the globals have been
        // stopped.
        key = openSettingsStore()->keyPath();
        SettingsAccess settings;
        settings.writeString("DefaultImportFolder", dir.file("imports"));
        settings.writeString("DefaultFolderName", "Card");
        fs::create_directories(dir.file("imports"));
        createApp(ui, test::servicesWith(launcher), OrderFolder::standard());
        // The factory notes each requested type in made and hands out a recording pane whatever
        // the type is. Tests can therefore switch panes without the cost or the side effects of
        // the real ones.
        frame = std::make_unique<MainFrame>(
            bus, getApp()->services(),
            [this](int32_t type, PaneNavigator& navigator, const AppServices&) {
                made.push_back(type);
                return RefPtr<PaneBase>(makeRef<RecordingPane>(&navigator));
            });
        ui.setFrame(frame.get());
        frame->window()->setRect(Rect::fromSize(0, 0, 1000, 700));
        frame->window()->show(true);
    }
    // Takes down in the reverse order of SetUp. The library interface holds a plain pointer to the
    // frame and must forget it before the frame is destroyed, and the frame must go before the
    // application whose services it was given. The settings are deleted by name so that they do
    // not reach the next test; a test that writes another setting has to add its name to this
    // list.
    void TearDown() override {
        ui.setFrame(nullptr);
        frame.reset();
        destroyApp();
        stopAppGlobals();
        for (const char* name : {"DefaultImportFolder", "DefaultFolderName", "DontShowReviewPrompt",
                                 "DontShowQuickstart", "ScanForNewImages", "WatchFolders"})
            Registry::shared().deleteValue(RegRoot::CurrentUser, key, name);
    }
    // The cast is unchecked and holds only for the fixture's own frame. After a frame has been
    // built with createProgramPane, the current pane is a real one and must be reached with a
    // dynamic_cast instead.
    RecordingPane* pane() { return static_cast<RecordingPane*>(frame->navigator().currentPane()); }
    PhotoLibrary& library() { return getApp()->getLibrary(); }
    // A directory is listed in no particular order. Sorting makes two listings comparable as whole
    // vectors, which is how the command-line test shows that nothing was imported.
    std::vector<std::string> importFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.file("imports")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A card folder with two photos.
    std::string card(const std::string& name = "card") {
        fs::create_directories(dir.file(name));
        test::writePhoto(dir.file(name + "/a.jpg"), 64, 48);
        test::writePhoto(dir.file(name + "/b.jpg"), 48, 64);
        return dir.file(name);
    }
    // An empty tag stands for the registered message of the single-instance guard, so the guard
    // should be made before this is called. The record ends with a zero byte, as a C string would:
    // "/import:x" is sent as ten bytes, not nine. The byte is added as a string of length one
    // because appending the literal "\0" would add nothing.
    BusCopyData commandLine(const std::string& line, std::string tag = {}) {
        if (tag.empty()) tag = SingleInstance::registeredMessage();
        return BusCopyData{tag, line + std::string(1, '\0')};
    }

    TempDir dir;
    ScopedEnv env;
    std::string key;
    MessageBus bus;
    ProgramLibraryUi ui{AppServices::standard()};
    test::RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    std::unique_ptr<MainFrame> frame;
    // The types the factory was asked for, in the order of the calls.
    std::vector<int32_t> made;
};

// Only type 0 has been made at this point: the other panes are not built until something switches
// to them. The root is laid out in client coordinates, so it starts at 0,0 and not at the window's
// place on the screen.
TEST_F(FrameTest, StartsOnTheHomePaneWithTheApplicationLast) {
    EXPECT_TRUE(frame->isBound());
    EXPECT_EQ(made, std::vector<int32_t>{0});
    EXPECT_EQ(frame->navigator().currentType(), 0);
    EXPECT_EQ(frame->navigator().next(), getApp());
    EXPECT_EQ(Application::getMainFrame(), frame.get());
    EXPECT_EQ(frame->window()->minimumTrackSize(), (Size{800, 575}));
    const Rect client = frame->window()->clientRect();
    EXPECT_EQ(frame->root()->getRect(), (Rect{0, 0, client.width(), client.height()}));
}

TEST_F(FrameTest, CommandLines) {
    SingleInstance guard(bus, "frame test", MainFrame::kWindowClass, "TdwSingleInstanceMsg");
    const std::string source = card();
    const std::string dated = "Card(" + today() + ")";
    struct Case {
        const char* name;
        BusCopyData record;
        bool imported;
        bool switched;
    };
    // The option is matched with its case, so the capitals import nothing, and a correct line
    // under a foreign tag is ignored too. Every record is still answered with 1, which means the
    // return value does not tell whether an import took place; the folders and the current pane
    // do.
    const Case cases[] = {
        {"empty", commandLine(""), false, false},
        {"capitals", commandLine("/IMPORT:" + source), false, false},
        {"removal", commandLine("/removal:" + source), false, false},
        {"another tag", commandLine("/import:" + source, "SomethingElse"), false, false},
        {"import", commandLine("/import:" + source), true, true},
    };
    for (const auto& c : cases) {
        // Each round starts from the home pane, so a current type of 0 afterwards proves that the
        // record caused no switch.
        frame->navigator().switchTo(0, true, false);
        const auto before = importFolders();
        EXPECT_EQ(frame->handleCopyData(c.record), 1u) << c.name;
        const auto after = importFolders();
        if (!c.imported) {
            EXPECT_EQ(after, before) << c.name;
            EXPECT_EQ(frame->navigator().currentType(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(after.size(), before.size() + 1) << c.name;
        const std::string folder = dir.file("imports/" + dated);
        EXPECT_TRUE(fs::exists(folder + "/a.jpg")) << c.name;
        EXPECT_TRUE(fs::exists(folder + "/b.jpg")) << c.name;
        EXPECT_TRUE(fs::exists(source + "/a.jpg")) << "the card keeps its photos";
        EXPECT_NE(library().activeTask(MainFrame::kImportTray), nullptr) << c.name;
        EXPECT_EQ(frame->navigator().currentType(), c.switched ? 1 : 0) << c.name;
    }
    // A second import goes to the next free name.
    frame->handleCopyData(commandLine("/import:" + source));
    EXPECT_TRUE(fs::exists(dir.file("imports/" + dated + "-1/a.jpg")));
    EXPECT_TRUE(boxes.boxes().empty());
}

// With the program's own panes: an import is reviewed in the organise pane one
// photo at a time, and the next import gets a review pane of its own.
TEST_F(FrameTest, AnImportIsReviewedInTheOrganisePane) {
    // The interface's pointer is cleared before the frame is destroyed, and it is set again when
    // the new frame stands. Other tests that change to the real panes repeat the same steps in
    // this order.
    ui.setFrame(nullptr);
    frame.reset();
    frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane);
    ui.setFrame(frame.get());
    frame->window()->setRect(Rect::fromSize(0, 0, 1000, 700));
    frame->window()->show(true);
    SingleInstance guard(bus, "frame test", MainFrame::kWindowClass, "TdwSingleInstanceMsg");
    const std::string position = ResourceLibrary::instance().string(148);

    frame->handleCopyData(commandLine("/import:" + card("first")));
    ASSERT_EQ(frame->navigator().currentType(), 1);
    // This reference keeps the first review pane alive through the second import. Without it the
    // next pane could be allocated at the same address, and the later comparison of the two
    // pointers would prove nothing.
    RefPtr<PaneBase> firstPane(frame->navigator().currentPane());
    auto* review = dynamic_cast<OrganizePane*>(firstPane.get());
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->isReviewMode());
    EXPECT_EQ(review->view()->getViewMode(), 2) << "one photo at a time";
    EXPECT_EQ(review->view()->collectionId(), PhotoLibrary::kLastImportTray);
    ASSERT_NE(review->view()->shownPhoto(), nullptr);
    EXPECT_EQ(review->view()->positionText(), formatText(position, {"1", "2"}));

    fs::create_directories(dir.file("second"));
    test::writePhoto(dir.file("second/c.jpg"), 64, 48);
    frame->handleCopyData(commandLine("/import:" + dir.file("second")));
    ASSERT_EQ(frame->navigator().currentType(), 1);
    auto* next = dynamic_cast<OrganizePane*>(frame->navigator().currentPane());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, review) << "a fresh review pane";
    ASSERT_NE(next->view()->shownPhoto(), nullptr);
    EXPECT_EQ(next->view()->shownPhoto()->source()->fileName(), "c.jpg");
    // The second source holds one photo. Position 1 of a total of 1, and not of 3, shows that the
    // review holds the latest import alone and not the two photos of the first one.
    EXPECT_EQ(next->view()->positionText(), formatText(position, {"1", "1"}));
}

TEST_F(FrameTest, AnImportWhileADialogIsOpenIsDoneWithoutTheSwitch) {
    SingleInstance guard(bus, "frame test", MainFrame::kWindowClass, "TdwSingleInstanceMsg");
    const std::string source = card();
    // A value that no pane type here uses; it would still be there if the dialog's callback never
    // ran.
    int32_t typeInDialog = -1;
    // The callback runs while the dialog is modal, so the record reaches the frame at the moment
    // under test. The pane type is read before the dialog ends; the copies and the task are
    // checked after it, and they show that only the switch was left out.
    dialogs.onDialog([&](Dialog& dialog) {
        ASSERT_TRUE(isModalWindowOpen());
        frame->handleCopyData(commandLine("/import:" + source));
        typeInDialog = frame->navigator().currentType();
        dialog.end(Dialog::kCancel);
    });
    DialogHandler* none = nullptr;
    Dialog dialog(none, MainFrame::kReviewDialog, frame->window());
    dialog.runModal();
    EXPECT_EQ(typeInDialog, 0);
    EXPECT_TRUE(fs::exists(dir.file("imports/Card(" + today() + ")/a.jpg")));
    EXPECT_NE(library().activeTask(MainFrame::kImportTray), nullptr);
}

TEST_F(FrameTest, ASourceWithoutPhotosGetsItsFolderButNoTaskOrSwitch) {
    SingleInstance guard(bus, "frame test", MainFrame::kWindowClass, "TdwSingleInstanceMsg");
    fs::create_directories(dir.file("empty"));
    writeFile(dir.file("empty/notes.txt"), "no photos");
    frame->handleCopyData(commandLine("/import:" + dir.file("empty")));
    // The destination folder is made even though the source has nothing to copy. The missing task
    // and the unchanged pane are what tell this from a real import.
    EXPECT_EQ(importFolders().size(), 1u);
    EXPECT_EQ(library().activeTask(MainFrame::kImportTray), nullptr);
    EXPECT_EQ(frame->navigator().currentType(), 0);
}

TEST_F(FrameTest, AMinimizedFrameComesBackMaximized) {
    SingleInstance guard(bus, "frame test", MainFrame::kWindowClass, "TdwSingleInstanceMsg");
    frame->window()->showMinimized();
    ASSERT_TRUE(frame->window()->isMinimized());
    // Even an empty command line brings the window back, as a second start without arguments
    // would. It comes back maximized and not at the 1000 by 700 it had before.
    frame->handleCopyData(commandLine(""));
    EXPECT_FALSE(frame->window()->isMinimized());
    EXPECT_TRUE(frame->window()->isMaximized());
}

// An order of the prints tray saved as the order front end saves it; its number.
int32_t savePrintsOrder(const std::string& photoPath) {
    // The photo is put into the library first and then added to the prints tray with a quantity of
    // one, so that the job has something to order. A refused save is reported here without ending
    // the test, so callers check that the number is above zero before they use it.
    PhotoLibrary& library = getApp()->getLibrary();
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), photoPath));
    item->properties()->set("4x6Quantity", PropertyValue::fromInt(1), false);
    library.collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
    library.addToCollection(item.get(), PhotoLibrary::kPrintsTray);
    OrderJob job(getApp()->getOrderFrontEnd().context(),
                 RefPtr<ItemCollection>(library.collection(PhotoLibrary::kPrintsTray)),
                 PhotoLibrary::kPrintsTray);
    const OrderJob::Saved placed = job.save();
    EXPECT_TRUE(placed) << "error " << placed.refusal;
    return job.fileNumber();
}

TEST_F(FrameTest, OrderReportsByResultAndKind) {
    // Delivers what is posted on the bus to the frame while events run. Without it the posts below
    // would be accepted but would never reach the window.
    BusDelivery delivery(bus);
    fs::create_directories(dir.file("photos"));
    const std::string photo = test::writePhoto(dir.file("photos/pier.jpg"), 1800, 1200);
    // Result 0 removes the order file and does nothing else. Result 1 removes the file and tells
    // the pane; result 3 tells the pane but keeps the file. The photo leaves the prints tray for
    // kind 1 with result 1 and for kinds 1 and 2 with result 3, while kinds 3 and 4 leave that
    // tray alone.
    struct Case {
        int32_t kind, result;
        bool fileKept, photoLeavesPrints, paneTold;
    };
    // A done upload takes out only the photos marked sent (none here); a
    // written photo CD (kind 1) and a scheduled order take out all of theirs.
    const Case cases[] = {
        {1, 0, false, false, false}, {2, 0, false, false, false}, {3, 0, false, false, false},
        {4, 0, false, false, false}, {1, 1, false, true, true},   {2, 1, false, false, true},
        {3, 1, false, false, true},  {4, 1, false, false, true},  {1, 3, true, true, true},
        {2, 3, true, true, true},    {3, 3, true, false, true},   {4, 3, true, false, true},
    };
    const OrderFolder& folder = getApp()->getOrderFrontEnd().context().folder;
    for (const auto& c : cases) {
        const int32_t number = savePrintsOrder(photo);
        ASSERT_GT(number, 0);
        const int told = pane()->ordersCompleted;
        const std::string path = folder.filePath(number);
        ASSERT_TRUE(fs::exists(path));
        // The kind sits in the low 16 bits and the result in the high 16. Kind 2 with result 3 is
        // 2 + 3 * 65536 = 196610. The order number travels in the second parameter.
        const uint32_t wParam = uint32_t(c.kind) | (uint32_t(c.result) << 16);
        EXPECT_EQ(BusClient(bus)
                      .post(MainFrame::kWindowClass,
                            {MainFrame::kOrderCompleteMessage, wParam, uint32_t(number)}, 2000ms)
                      .status,
                  BusReply::kPosted);
        // The wait ends at the first visible effect. Where the file is kept, a told pane is the
        // only such effect, so the outcome of the wait is asserted just for those cases; for the
        // others the expectations below catch a message that had no effect.
        const bool handled = test::runUntil(
            [&] { return fs::exists(path) != true || pane()->ordersCompleted != told; }, 10000);
        if (c.fileKept) {
            EXPECT_TRUE(handled);
        }
        const std::string name =
            "kind " + std::to_string(c.kind) + " result " + std::to_string(c.result);
        EXPECT_EQ(fs::exists(path), c.fileKept) << name;
        EXPECT_EQ(pane()->ordersCompleted - told, c.paneTold ? 1 : 0) << name;
        ItemStore* prints = library().collection(PhotoLibrary::kPrintsTray);
        // A tray that is not there counts as empty, so both forms mean that the photo has left.
        EXPECT_EQ(!prints || prints->count() == 0, c.photoLeavesPrints) << name;
        // The next case starts from an empty prints tray and no order file.
        if (fs::exists(path)) fs::remove(path);
        while (prints && prints->count() > 0)
            library().removeItem(PhotoLibrary::kPrintsTray, prints->getAt(0).get());
    }
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "aa" turns "aba" into "aabaa" and ends. The searched text
    // must not be empty, since it would be found at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The wizard's report of an order that finished while the program was closed
// found nobody: the start applies what the order file says, as the report
// would have, once; an order still waiting is left to the wizard.
TEST_F(FrameTest, OrdersThatFinishedWhileClosedAreAppliedAtStart) {
    // With the scan off, afterStart() finds no new photos, and what changes below comes from the
    // orders alone.
    SettingsAccess().writeDword("ScanForNewImages", 0);
    fs::create_directories(dir.file("photos"));
    const std::string photo = test::writePhoto(dir.file("photos/pier.jpg"), 1800, 1200);
    // A complete order is applied in full: the file goes, the photo leaves the tray and the pane
    // is told. Failed and cancelled orders lose only their file. New and scheduled ones keep both
    // the file and the photo, because they are not finished.
    struct Case {
        const char* status;
        bool fileKept, photoLeavesPrints;
    };
    const Case cases[] = {{"COMPLETE", false, true},
                          {"ERROR", false, false},
                          {"UNKNOWN", false, false},  // cancelled
                          {"NEW", true, false},
                          {"SCHEDULED", true, false}};
    const OrderFolder& folder = getApp()->getOrderFrontEnd().context().folder;
    for (const auto& c : cases) {
        const int32_t number = savePrintsOrder(photo);
        ASSERT_GT(number, 0);
        const std::string path = folder.filePath(number);
        // As the wizard leaves it: the status, and the photos marked sent.
        std::string text = readFile(path);
        // The photos are marked as sent in every case, also in those that failed or still wait.
        // That the photo then leaves the tray only for COMPLETE shows that the order's status is
        // looked at before the marks.
        text = replaceAll(
            replaceAll(text, "status=\"NEW\"", std::string("status=\"") + c.status + "\""),
            "assetQueued", "assetSent");
        writeFile(path, text);
        const int told = pane()->ordersCompleted;
        frame->afterStart();
        EXPECT_EQ(fs::exists(path), c.fileKept) << c.status;
        EXPECT_EQ(pane()->ordersCompleted - told, c.status == std::string("COMPLETE") ? 1 : 0)
            << c.status;
        ItemStore* prints = library().collection(PhotoLibrary::kPrintsTray);
        EXPECT_EQ(!prints || prints->count() == 0, c.photoLeavesPrints) << c.status;
        const int again = pane()->ordersCompleted;
        // A second start on the same state must not report the order again. For COMPLETE the file
        // is gone by now, and the waiting orders have nothing to report yet.
        frame->afterStart();
        EXPECT_EQ(pane()->ordersCompleted, again) << c.status << ": applied once";
        if (fs::exists(path)) fs::remove(path);
        while (prints && prints->count() > 0)
            library().removeItem(PhotoLibrary::kPrintsTray, prints->getAt(0).get());
    }
}

TEST_F(FrameTest, ANewConfigurationIsLoadedFromItsFile) {
    BusDelivery delivery(bus);
    ApplicationConfig& config = getApp()->getAppConfig();
    const std::string path = config.path();
    ASSERT_FALSE(path.empty());
    std::string xml = ResourceLibrary::instance().appConfig();
    const std::string from = "<LatestVersion>", to = "</LatestVersion>";
    const size_t begin = xml.find(from), end = xml.find(to);
    ASSERT_NE(begin, std::string::npos);
    // Only the text between the tags is exchanged. The opening tag is 15 characters long, so with
    // begin at 100 and end at 118 the three characters from 115 on are replaced.
    xml.replace(begin + from.size(), end - begin - from.size(), "42.7");
    {
        // A separate object writes the file, as another process would. The running configuration
        // keeps its old version in memory, which the expectation after this block confirms, until
        // the message makes the frame load the file.
        ApplicationConfig other(CipherSetup{});
        other.setPath(path);
        ASSERT_TRUE(other.save(xml));
    }
    EXPECT_NE(config.latestVersion(), "42.7");
    BusClient(bus).post(MainFrame::kWindowClass, {MainFrame::kNewAppConfigMessage, 0, 0}, 2000ms);
    EXPECT_TRUE(test::runUntil([&] { return config.latestVersion() == "42.7"; }, 10000));
    EXPECT_EQ(config.path(), path);
}

TEST_F(FrameTest, ACloseWaitsForTheOpenDialog) {
    BusDelivery delivery(bus);
    // Starts as true so that a callback that never runs fails the test instead of passing it.
    bool closedInDialog = true;
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(BusClient(bus).close(MainFrame::kWindowClass, 2000ms).status, BusReply::kPosted);
        // The condition is never met, so this simply handles events for 300 milliseconds. The
        // posted close has time to arrive while the dialog is open, and the frame is seen to hold
        // it back; it closes once the dialog has ended.
        test::runUntil([&] { return false; }, 300);
        closedInDialog = frame->isClosed();
        dialog.end(Dialog::kOk);
    });
    DialogHandler* none = nullptr;
    Dialog dialog(none, MainFrame::kReviewDialog, frame->window());
    dialog.runModal();
    EXPECT_FALSE(closedInDialog);
    EXPECT_TRUE(test::runUntil([&] { return frame->isClosed(); }, 10000));
    EXPECT_FALSE(frame->window()->isShown());
}

TEST_F(FrameTest, CloseCommandClosesTheFrame) {
    EXPECT_FALSE(frame->isClosed());
    getApp()->getMainFrame()->requestClose();
    EXPECT_TRUE(frame->isClosed());
    EXPECT_EQ(frame->root(), nullptr) << "the panes and the root are gone";
}

// The screen of two device pixels a pixel: the window covers it in its own units.
TEST_F(FrameTest, FullScreenHoldsTheScreenAndComesBack) {
    FixedScreen screen(ScreenInfo{2560, 2048, 24, {}, Rect{0, 0, 1280, 1024}});
    ScreenQuery::install(&screen);
    const Rect before = frame->window()->rect();
    // Leaving full screen without having entered it must change nothing, and above all must not
    // disturb the rectangle that is restored later.
    frame->setFullScreen(false);
    EXPECT_FALSE(frame->isFullScreen());
    getApp()->setFullScreen(true);
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_EQ(frame->window()->rect(), (Rect{0, 0, 1280, 1024}));
    // A move during full screen is ignored. It is not remembered for later either: leaving full
    // screen restores the rectangle from before, not this one.
    frame->window()->setRect(Rect::fromSize(10, 10, 500, 400));
    EXPECT_EQ(frame->window()->rect(), (Rect{0, 0, 1280, 1024})) << "held";
    // Entering a second time must not take the full-screen rectangle as the one to go back to, or
    // the next call could not restore the window.
    frame->setFullScreen(true);
    EXPECT_EQ(frame->window()->rect(), (Rect{0, 0, 1280, 1024}));
    frame->setFullScreen(false);
    EXPECT_EQ(frame->window()->rect(), before);
    EXPECT_EQ(frame->window()->minimumTrackSize(), (Size{800, 575}));
    // The screen is a local object, so it is uninstalled before it goes out of scope and later
    // queries would reach a dead pointer.
    ScreenQuery::install(nullptr);
}

TEST_F(FrameTest, KeysReachTheCurrentPaneFirst) {
    // The flags describe the last key alone. After K with Shift and J with Ctrl, Ctrl is set and
    // Shift is clear, which shows that nothing carries over from the first press.
    KeyHook::press(frame->window(), 'K', kModShift);
    KeyHook::press(frame->window(), 'J', kModCtrl);
    ASSERT_EQ(pane()->keys, (std::vector<uint32_t>{'K', 'J'}));
    EXPECT_TRUE(pane()->lastCtrl);
    EXPECT_FALSE(pane()->lastShift);
    // The focus flag is required only where the window really has the focus; it may have none on
    // an offscreen desktop.
    EXPECT_TRUE(pane()->lastFrameFocus || !frame->window()->hasFocus());
}

TEST_F(FrameTest, AnEmptyLibraryIsToldWhereToPutPhotos) {
    frame->onStartupDone();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const auto& box = boxes.boxes()[0];
    EXPECT_NE(box.text.find(dir.file("imports")), std::string::npos) << box.text;
    EXPECT_EQ(box.caption, text(776));
    EXPECT_EQ(box.owner, frame->window());
    EXPECT_EQ(box.flags, uint32_t(kMbSetForeground | kMbTaskModal));

    // Without an import folder of its own the notice names the pictures folder. The library is
    // still empty, so the second call shows a second box.
    SettingsAccess settings;
    settings.writeString("DefaultImportFolder", "");
    frame->onStartupDone();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_NE(boxes.boxes()[1].text.find(PhotoLibrary::myPicturesFolder()), std::string::npos);
}

TEST_F(FrameTest, ALibraryWithPhotosGetsNoNotice) {
    fs::create_directories(dir.file("photos"));
    const std::string path = test::writePhoto(dir.file("photos/pier.jpg"), 64, 48);
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
    library().collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
    frame->onStartupDone();
    EXPECT_TRUE(boxes.boxes().empty());
}

// The home pane's purge of photos whose files are gone reads every record of
// the library: at a start it waits until the window shows, and then leaves
// the library, the preview and the notice an immediate purge would have.
TEST_F(FrameTest, PhotosGoneBetweenStartsLeaveOnceTheStartUpIsDone) {
    // Each round keeps or deletes some of three photos and states what must remain. Only wide.jpg
    // is wider than high, so the orientation of the preview tells which photo is shown: in the
    // first round it must be a tall one, and once both tall photos are gone it must be the wide
    // one.
    struct Case {
        std::vector<std::string> gone;
        int32_t left;
        bool wide;  // the preview afterwards: "wide.jpg", else none
        size_t notices;
    };
    SettingsAccess settings;
    settings.writeBool("ScanForNewImages", false);
    settings.writeBool("DontShowQuickstart", true);
    const Case cases[] = {
        {{}, 3, false, 0},  // the newest, tall, stays
        {{"tall.jpg", "newest.jpg"}, 1, true, 0},
        {{"wide.jpg", "tall.jpg", "newest.jpg"}, 0, false, 1},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        // The previous frame goes before the library is refilled, so that the new frame meets the
        // prepared records at its start, with some of their files already missing.
        ui.setFrame(nullptr);
        frame.reset();
        ItemStore* photos = library().collection(PhotoLibrary::kLibraryId, true);
        photos->clear();
        const std::string folder = dir.file("photos" + std::to_string(round++));
        fs::create_directories(folder);
        int age = 3;
        for (const auto& [name, width, height] :
             {std::tuple{"wide.jpg", 240, 120}, {"tall.jpg", 100, 200}, {"newest.jpg", 60, 120}}) {
            const std::string path = test::writePhoto(folder + "/" + name, width, height);
            // The files get falling ages of 72, 48 and 24 hours, so the last one in the list is
            // the newest whatever the speed of the disk.
            fs::last_write_time(path,
                                fs::file_time_type::clock::now() - std::chrono::hours(24 * age--));
            RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
            photos->put(item.get(), true);
        }
        for (const std::string& name : c.gone) fs::remove(folder + "/" + name);
        const size_t told = boxes.boxes().size();

        frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane);
        ui.setFrame(frame.get());
        frame->window()->setRect(Rect::fromSize(0, 0, 1000, 700));
        auto* home = dynamic_cast<HomePane*>(frame->navigator().currentPane());
        ASSERT_TRUE(home);
        EXPECT_EQ(library().collection(PhotoLibrary::kLibraryId)->count(), 3)
            << "nothing is purged before the window shows";
        frame->afterStart();
        frame->window()->show(true);
        // The count alone is not enough. In the first round nothing is missing, so it equals 3
        // from the beginning; the second condition makes the wait last until the held purge has
        // really run.
        ASSERT_TRUE(test::runUntil([&] {
            return library().collection(PhotoLibrary::kLibraryId)->count() == c.left &&
                   !library().hasHeldLibraryPurge();
        }));
        test::settle();
        EXPECT_EQ(library().collection(PhotoLibrary::kLibraryId)->count(), c.left);
        EXPECT_EQ(boxes.boxes().size() - told, c.notices);
        if (c.notices) {
            EXPECT_EQ(boxes.boxes().back().caption, text(776));
        }
        Picture* preview = home->previewPicture();
        if (c.left == 0) {
            EXPECT_EQ(preview, nullptr);
        } else {
            ASSERT_TRUE(preview);
            const DibSize size = preview->getSize();
            EXPECT_EQ(size.width > size.height, c.wide);
        }
    }
}

TEST_F(FrameTest, TheReviewPromptRunsOnlyAfterNewPhotos) {
    // Nothing was scanned: no new photos, no prompt.
    frame->runReviewPrompt();
    EXPECT_TRUE(dialogs.seen().empty());
    SettingsAccess settings;
    settings.writeBool("ScanForNewImages", false);
    frame->afterStart();
    EXPECT_FALSE(frame->newPhotosFound());
    EXPECT_TRUE(dialogs.seen().empty());
}

TEST_F(FrameTest, TheReviewPromptOffersTheNewPhotosUnlessItShouldNot) {
    SettingsAccess settings;
    settings.writeString("WatchFolders", dir.file("watched"));
    // With the quick-start window turned off, afterStart() would put the review question itself.
    // That makes the empty dialog list below a result of the other setting alone.
    settings.writeBool("DontShowQuickstart", true);
    settings.writeBool("DontShowReviewPrompt", true);
    fs::create_directories(dir.file("watched/trip"));
    test::writePhoto(dir.file("watched/trip/a.jpg"), 64, 48);
    test::writePhoto(dir.file("watched/trip/b.jpg"), 64, 48);
    frame->afterStart();
    ASSERT_TRUE(frame->newPhotosFound());
    EXPECT_TRUE(dialogs.seen().empty()) << "turned off";

    settings.writeBool("DontShowReviewPrompt", false);
    // The prompt is now allowed by the setting, so the organise pane is the only thing left that
    // can hold it back. Going home afterwards removes that too, and the same call then opens the
    // dialog.
    frame->navigator().switchTo(MainFrame::kOrganizePane, true, false);
    frame->runReviewPrompt();
    EXPECT_TRUE(dialogs.seen().empty()) << "not over the organise pane";

    frame->navigator().switchTo(0, true, false);
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    frame->runReviewPrompt();
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, MainFrame::kReviewDialog);
    EXPECT_TRUE(settings.exists("DontShowReviewPrompt"));
    EXPECT_FALSE(settings.readBool("DontShowReviewPrompt"));
    EXPECT_EQ(frame->navigator().currentType(), 0) << "Cancel stays";
    EXPECT_EQ(library().activeTask(MainFrame::kImportTray), nullptr);

    // Ticks the box and confirms in one go: the tick ends up in the setting, while the
    // confirmation starts the task and switches the pane. The earlier Cancel did neither of the
    // last two.
    dialogs.onDialog([](Dialog& dialog) {
        EXPECT_TRUE(dialog.window()->isTopmost());
        dialog.clickControl(MainFrame::kDontAskControl);
        dialog.clickControl(Dialog::kOk);
    });
    frame->runReviewPrompt();
    ASSERT_EQ(dialogs.seen().size(), 2u);
    EXPECT_TRUE(settings.readBool("DontShowReviewPrompt")) << "the check box, whatever the button";
    EXPECT_NE(library().activeTask(MainFrame::kImportTray), nullptr) << "a task from the folder";
    EXPECT_EQ(frame->navigator().currentType(), MainFrame::kOrganizePane);
    EXPECT_TRUE(boxes.boxes().empty());
    fs::remove_all(dir.file("watched"));
}

// The watched folder holds the whole library, as My Pictures does: the review
// takes the photos the scan found, not the folder they lie in.
TEST_F(FrameTest, TheReviewHoldsOnlyThePhotosFoundNew) {
    SettingsAccess settings;
    settings.writeString("WatchFolders", dir.file("watched"));
    settings.writeBool("DontShowQuickstart", true);
    fs::create_directories(dir.file("watched"));
    // These photos are entered in the library before the scan, so it has only n1 and n2 to find.
    // The library ends with 3 + 2 = 5 photos and the review with 2.
    for (const char* known : {"k1.jpg", "k2.jpg", "k3.jpg"}) {
        const std::string path = test::writePhoto(dir.file("watched/") + known, 64, 48);
        library()
            .collection(PhotoLibrary::kLibraryId)
            ->put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path)).get(), true);
    }
    const std::string n1 = test::writePhoto(dir.file("watched/n1.jpg"), 64, 48);
    const std::string n2 = test::writePhoto(dir.file("watched/n2.jpg"), 64, 48);
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
    frame->afterStart();
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(frame->navigator().currentType(), MainFrame::kOrganizePane);
    ItemStore* review = library().collection(MainFrame::kImportTray);
    ASSERT_NE(review, nullptr);
    std::vector<std::string> paths;
    for (int32_t i = 0; i < review->count(); ++i)
        paths.push_back(review->getAt(i)->source()->path());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{n1, n2}));
    EXPECT_EQ(library().collection(PhotoLibrary::kLibraryId)->count(), 5);
    fs::remove_all(dir.file("watched"));
}

TEST_F(FrameTest, UnreadableFilesOfTheStartUpScanAreToldOnceTheWindowShows) {
    SettingsAccess settings;
    settings.writeString("WatchFolders", dir.file("watched"));
    settings.writeBool("DontShowQuickstart", true);
    settings.writeBool("DontShowReviewPrompt", true);
    fs::create_directories(dir.file("watched"));
    // One readable photo keeps the library from being empty. Otherwise the notice for an empty
    // library would appear as well, and the single box below could not be taken for the scan's
    // report.
    test::writePhoto(dir.file("watched/good.jpg"), 64, 48);
    std::ofstream(dir.file("watched/bad.jpg")) << "not a picture";
    frame->afterStart();
    EXPECT_TRUE(boxes.boxes().empty()) << "not before the window shows";
    frame->onStartupDone();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find(dir.file("watched/bad.jpg")), std::string::npos);
    EXPECT_EQ(boxes.boxes()[0].owner, frame->window()) << "over the main window";
    fs::remove_all(dir.file("watched"));
}

// Answers like the recorder, but gives the frame the focus back first, as the
// closing box would.
struct FocusReturningBoxes : MessageBoxRecorder {
    // Calls back into the frame from inside the box, before the box is recorded. Reports that were
    // still pending at that moment would open another box from within this one, so the test can
    // tell whether the frame cleared them in time. With no frame set it is a plain recorder.
    int32_t show(Window* owner, const std::string& text, const std::string& caption,
                 uint32_t flags) override {
        if (frame) frame->onActivated();
        return MessageBoxRecorder::show(owner, text, caption, flags);
    }
    MainFrame* frame = nullptr;
};

TEST_F(FrameTest, TheActivationPurgeTellsOnce) {
    SettingsAccess settings;
    settings.writeString("WatchFolders", dir.file("watched"));
    fs::create_directories(dir.file("watched"));
    const std::string photo = test::writePhoto(dir.file("watched/a.jpg"), 64, 48);
    frame->afterStart();
    ASSERT_TRUE(frame->newPhotosFound());
    library().setWatching(true);
    fs::remove(photo);
    // The change is reported by a direct call, so the test does not depend on when the file system
    // would announce it. The folder is then marked as shrunk, but nothing is purged until the
    // frame is activated.
    library().onFolderChanged(dir.file("watched"));
    ASSERT_TRUE(library().hasShrunkFolders());
    // Made after the fixture's own recorder, it receives the boxes while it lives, so its list
    // starts empty.
    FocusReturningBoxes told;
    told.frame = frame.get();
    frame->onActivated();
    ASSERT_EQ(told.boxes().size(), 1u);
    EXPECT_EQ(told.boxes()[0].text, text(6009));
    EXPECT_EQ(library().collection(PhotoLibrary::kLibraryId)->count(), 0);
    frame->onActivated();
    EXPECT_EQ(told.boxes().size(), 1u) << "the reports were cleared";
    library().setWatching(false);
    fs::remove_all(dir.file("watched"));
}

// Another top-level window of the program; notes the desktop's activation.
struct OtherWindow : WindowHandler {
    // The window has nothing to paint; it exists only to take the activation from the frame and to
    // note when it has it.
    void onWindowPaint(Canvas&) override {}
    void onWindowActivated(bool on) override { active = on; }
    bool active = false;
};

// Shows each box as a real modal dialog over its owner, which takes the
// activation away from the frame and gives it back when it ends.
struct DialogBoxes : MessageBoxRecorder {
    int32_t show(Window* owner, const std::string& text, const std::string& caption,
                 uint32_t flags) override {
        // The box is recorded before the dialog runs, so it can be seen in the list while the
        // dialog is still open. The answer returned is the recorder's; the button that ends the
        // dialog does not affect it.
        const int32_t answer = MessageBoxRecorder::show(owner, text, caption, flags);
        struct Plain : DialogHandler {
            bool dialogProc(Dialog&, const DialogMessage&) override { return false; }
        } handler;
        Dialog box(&handler, MainFrame::kReviewDialog, owner);
        box.runModal();
        return answer;
    }
};

TEST_F(FrameTest, TheActivationPurgeFollowsTheDesktopsActivation) {
    SettingsAccess settings;
    settings.writeString("WatchFolders", dir.file("watched"));
    fs::create_directories(dir.file("watched"));
    const std::string photo = test::writePhoto(dir.file("watched/a.jpg"), 64, 48);
    frame->afterStart();
    ASSERT_TRUE(frame->newPhotosFound());
    test::settle();

    // The handler is declared before its window and so outlives it. The other window must be
    // active first, because raising a frame that is already in front would bring no activation.
    OtherWindow otherHandler;
    std::unique_ptr<Window> other = Window::createTopLevel(&otherHandler, "other");
    other->setRect(Rect::fromSize(50, 50, 300, 200));
    other->show(true);
    other->raiseAndActivate();
    ASSERT_TRUE(test::runUntil([&] { return otherHandler.active; }));

    library().setWatching(true);
    fs::remove(photo);
    library().onFolderChanged(dir.file("watched"));
    ASSERT_TRUE(library().hasShrunkFolders());
    DialogBoxes told;
    bool boxWasActive = false;
    dialogs.onDialog([&](Dialog& box) {
        // The click waits until the box is the active window. If it came earlier, the frame might
        // never lose the activation, and the second activation that the test is about would not
        // happen.
        boxWasActive = test::runUntil([&] { return Window::activeWindow() == box.window(); });
        box.clickControl(Dialog::kOk);
    });
    // The user brings the frame back to the front.
    frame->window()->raiseAndActivate();
    // Both conditions are needed: the box is on record as soon as it opens, and only the second
    // one says that it has been closed again.
    ASSERT_TRUE(test::runUntil([&] { return !told.boxes().empty() && !isModalWindowOpen(); }));
    EXPECT_TRUE(boxWasActive) << "the box took the activation";
    test::settle();
    ASSERT_EQ(told.boxes().size(), 1u);
    EXPECT_EQ(told.boxes()[0].text, text(6009));
    EXPECT_FALSE(otherHandler.active);
    EXPECT_EQ(library().collection(PhotoLibrary::kLibraryId)->count(), 0) << "purged";
    EXPECT_FALSE(library().hasShrunkFolders());

    // Away and back again: the reports were cleared, nothing more is told.
    other->raiseAndActivate();
    ASSERT_TRUE(test::runUntil([&] { return otherHandler.active; }));
    frame->window()->raiseAndActivate();
    ASSERT_TRUE(test::runUntil([&] { return !otherHandler.active; }));
    test::settle();
    EXPECT_EQ(told.boxes().size(), 1u);
    library().setWatching(false);
    fs::remove_all(dir.file("watched"));
}

TEST_F(FrameTest, ARelayedImportWaitsForTheProgressWindow) {
    BusDelivery delivery(bus);
    SingleInstance guard(bus, "frame test", MainFrame::kWindowClass, "TdwSingleInstanceMsg");
    const std::string source = card();
    std::unique_ptr<LibraryProgress> progress = ui.openProgress("Looking", false);
    EXPECT_FALSE(frame->window()->isEnabled()) << "only the progress window takes input";
    // A second start of another process relays its command line meanwhile.
    ChildProcess relay({LH_BUS_ENDPOINT, "instance", "frame test", MainFrame::kWindowClass,
                        "TdwSingleInstanceMsg", "60000", "/import:" + source},
                       ChildProcess::Errors::kDiscard);
    ASSERT_TRUE(relay.started());
    // Events are handled between the files of the job, but the record waits.
    for (int32_t i = 1; i <= 10; ++i) {
        progress->setPosition(i);
        test::runUntil([] { return false; }, 30);
    }
    EXPECT_TRUE(importFolders().empty());
    progress->close();
    EXPECT_TRUE(frame->window()->isEnabled());
    EXPECT_TRUE(test::runUntil([&] { return !importFolders().empty(); }, 60000));
    // The relaying process ends normally with its line answered: the wait delayed the record but
    // did not lose it.
    EXPECT_EQ(relay.readLine(), "second answered");
    EXPECT_EQ(relay.wait(), 0);
}

// ---- The program's library interface: the source chooser and the task questions

TEST_F(FrameTest, TheLibraryUiAsksTheTaskQueryOverTheFrame) {
    struct Case {
        int32_t button;
        bool tick;
    };
    // Each round pairs a button with its own state of the check box. The call returns only when
    // the callback has clicked, so the values noted inside the callback can be compared right
    // after it.
    for (const Case& c : {Case{Dialog::kOk, true}, Case{Dialog::kCancel, false}}) {
        std::string text;
        Window* owner = nullptr;
        dialogs.onDialog([&](Dialog& dialog) {
            EXPECT_EQ(dialog.number(), 332);
            text = dialog.controlText(643);
            owner = dialog.owner();
            dialog.setChecked(580, c.tick);
            dialog.clickControl(c.button);
        });
        const LibraryUi::TaskQueryAnswer answer = ui.askTaskQuery(7, "E-mail");
        EXPECT_EQ(answer.ok, c.button == Dialog::kOk) << c.button;
        EXPECT_EQ(answer.dontAskAgain, c.tick) << c.button;
        EXPECT_NE(text.find("7 photos in E-mail"), std::string::npos) << text;
        EXPECT_EQ(owner, AppServices::standard().ui->mainWindow());
    }
}

TEST_F(FrameTest, TheLibraryUiAsksThePendingTaskNameWithinItsLimit) {
    std::string shown;
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(dialog.number(), 333);
        shown = dialog.controlText(644);
        // The offered name already fills the limit, so it is cleared to make room for typing.
        dialog.setControlText(644, "");
        dialog.typeText(644, "Birthday party photos");
        dialog.setChecked(580, true);
        dialog.clickControl(Dialog::kOk);
    });
    // A limit of 10 cuts the offered name to "Prints to ", blank included, and stops the typed one
    // after "Birthday p". Text set by the program and text typed by the user are thus both
    // limited.
    LibraryUi::TaskNameAnswer answer = ui.askPendingTaskName("Prints to order", 10);
    EXPECT_EQ(shown, "Prints to ");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.name, "Birthday p");
    EXPECT_TRUE(answer.dontAskAgain);

    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    answer = ui.askPendingTaskName("Web album", 50);
    EXPECT_FALSE(answer.ok);
    EXPECT_FALSE(answer.dontAskAgain);
}

TEST_F(FrameTest, TheLibraryUiFillsATrayFromTheChosenFolder) {
    // The pictures folder is the test's own, never the user's.
    ScopedEnv home("HOME", dir.file("home"));
    home.set("XDG_CONFIG_HOME", dir.file("config").c_str());
    const std::string pictures = PhotoLibrary::myPicturesFolder();
    // An assertion and not an expectation: if the redirection had not worked, the test ends here,
    // before it creates folders and photos in a real pictures folder.
    ASSERT_EQ(pictures, dir.file("home/Pictures"));
    fs::create_directories(pictures + "/trip");
    for (int i = 0; i < 3; ++i)
        test::writePhoto(pictures + "/trip/t" + std::to_string(i) + ".jpg", 64, 48);
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(dialog.number(), 241);
        EXPECT_EQ(dialog.owner(), AppServices::standard().ui->mainWindow());
        EXPECT_TRUE(dialog.isChecked(588)) << "opens on the folder choice";
        dialog.setChecked(598, true);
        dialog.clickControl(Dialog::kOk);
    });
    EXPECT_TRUE(library().chooseSourceForTray(103));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].title, formatText(text(355), {library().collectionName(103)}));
    ItemStore* tray = library().collection(103);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->count(), 3);

    // Cancel leaves the tray as it was.
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    // The interface is asked directly this time, without a tray, so the answer itself can be seen.
    // The tray still holds the three photos from the first choice.
    EXPECT_EQ(ui.chooseSource("Title", pictures).kind, LibraryUi::SourceChoice::kCancelled);
    EXPECT_EQ(library().collection(103)->count(), 3);
}

// The quick-start window, clicked as a person would.
void clickElement(UiElement* element) {
    // The point 5,5 counts from the element's own corner and is then mapped to the screen. The
    // move comes before the press, as with a real mouse, so the element under the pointer is known
    // when the button goes down.
    const Point at = element->getWindow()->mapToScreen({5, 5});
    MouseInput::send(kMsgMouseMove, at, 0);
    MouseInput::send(kMsgLButtonDown, at, kMkLButton);
    MouseInput::send(kMsgLButtonUp, at, 0);
}

TEST_F(FrameTest, TheQuickStartWindowPagesThroughItsFivePages) {
    frame->onStartupDone();
    QuickStartWindow* quick = frame->quickStart();
    ASSERT_TRUE(quick && quick->isOpen());
    EXPECT_EQ(quick->window()->impl()->widget->windowTitle().toStdString(),
              text(QuickStartWindow::kCaptionString));
    EXPECT_FALSE(quick->window()->hasCloseBox());
    EXPECT_EQ(quick->window()->clientRect().size(), (Size{629, 475}));
    struct Case {
        int32_t page;
        bool previous, next;
        int32_t closeFace;
    };
    const Case cases[] = {{0, false, true, 710},
                          {1, true, true, 710},
                          {2, true, true, 710},
                          {3, true, true, 710},
                          {4, true, false, 711}};
    ImageButton* previous = quick->button(QuickStartWindow::kPreviousButton);
    ImageButton* next = quick->button(QuickStartWindow::kNextButton);
    for (const Case& c : cases) {
        EXPECT_EQ(quick->page(), c.page);
        EXPECT_EQ(previous->isEnabled(), c.previous) << "page " << c.page;
        EXPECT_EQ(next->isEnabled(), c.next) << "page " << c.page;
        EXPECT_EQ(quick->closeFace(), c.closeFace) << "page " << c.page;
        // Pages 0 to 3 are left with a click, and on page 4 the button is disabled, so the loop
        // ends on the last page. The close button changes its face from 710 to 711 there.
        if (c.next) clickElement(next);
    }
    clickElement(next);
    EXPECT_EQ(quick->page(), 4) << "a disabled button does nothing";
    clickElement(previous);
    EXPECT_EQ(quick->page(), 3);
}

TEST_F(FrameTest, TheQuickStartBoxWritesTheSettingAtEachClick) {
    SettingsAccess settings;
    frame->onStartupDone();
    QuickStartWindow* quick = frame->quickStart();
    ASSERT_TRUE(quick);
    ToggleImageButton* box = quick->checkBox();
    // The box and the setting are opposites: a ticked box means that the window is shown, so
    // clearing it writes true and ticking it again writes false. Just opening the window writes
    // nothing.
    EXPECT_EQ(box->checkState(), 1);
    EXPECT_FALSE(settings.exists("DontShowQuickstart"));
    clickElement(box);
    EXPECT_EQ(box->checkState(), 0);
    EXPECT_TRUE(settings.readBool("DontShowQuickstart"));
    clickElement(box);
    EXPECT_EQ(box->checkState(), 1);
    EXPECT_TRUE(settings.exists("DontShowQuickstart"));
    EXPECT_FALSE(settings.readBool("DontShowQuickstart"));
}

TEST_F(FrameTest, NoQuickStartWhenTheUserTurnedItOff) {
    SettingsAccess settings;
    settings.writeBool("DontShowQuickstart", true);
    frame->onStartupDone();
    EXPECT_EQ(frame->quickStart(), nullptr);
}

TEST_F(FrameTest, ClosingTheQuickStartRunsTheReviewPrompt) {
    SettingsAccess settings;
    settings.writeString("WatchFolders", dir.file("watched"));
    fs::create_directories(dir.file("watched/trip"));
    test::writePhoto(dir.file("watched/trip/a.jpg"), 64, 48);
    frame->afterStart();
    ASSERT_TRUE(frame->newPhotosFound());
    EXPECT_TRUE(dialogs.seen().empty()) << "the quick-start window asks when it closes";
    struct Case {
        const char* how;
        bool byButton;
    };
    // Both ways of closing must lead to the prompt. It is answered with Cancel, which leaves the
    // home pane in front; OK would switch to the organise pane, where the prompt is held back, and
    // the second round would see no dialog.
    for (const Case& c : {Case{"close button", true}, Case{"window manager", false}}) {
        const size_t before = dialogs.seen().size();
        frame->onStartupDone();
        QuickStartWindow* quick = frame->quickStart();
        ASSERT_TRUE(quick && quick->isOpen()) << c.how;
        dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
        if (c.byButton)
            clickElement(quick->button(QuickStartWindow::kCloseButton));
        else
            quick->window()->impl()->widget->close();
        ASSERT_TRUE(test::runUntil([&] { return !quick->isOpen(); })) << c.how;
        EXPECT_FALSE(quick->window()->isShown()) << c.how;
        ASSERT_EQ(dialogs.seen().size(), before + 1) << c.how;
        EXPECT_EQ(dialogs.seen().back().number, MainFrame::kReviewDialog) << c.how;
    }
    fs::remove_all(dir.file("watched"));
}

TEST_F(FrameTest, TheLibrarysTaskRefreshReachesTheShownHomePaneOnly) {
    ui.setFrame(nullptr);
    frame.reset();
    frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane);
    ui.setFrame(frame.get());
    frame->window()->setRect(Rect::fromSize(0, 0, 1000, 700));
    // Gives each task a card folder of its own. The assertion inside leaves only this helper, not
    // the test that calls it.
    auto startTask = [&](const std::string& name) {
        const std::string folder = card(name);
        ASSERT_TRUE(library().startTaskFromSource(PhotoLibrary::kPrintAtHomeTray, &name,
                                                  PhotoLibrary::kLibraryId, &folder, false, true));
    };
    startTask("one");
    auto* home = dynamic_cast<HomePane*>(frame->navigator().currentPane());
    ASSERT_TRUE(home);
    // Has the pane look at the tasks again, since the first one was started without telling it.
    // Only then is the Discard button enabled, and its later change can be put down to the
    // library's refresh.
    home->onActivate();
    ImageButton* discard = home->button(HomePane::kDiscardCommand);
    ASSERT_TRUE(discard->isEnabled());
    // The library discards the task and asks for the list again: the button follows.
    library().discardTask(library().tasks().at(0));
    EXPECT_FALSE(discard->isEnabled());
    startTask("two");
    EXPECT_FALSE(discard->isEnabled()) << "a task started elsewhere asks nothing";
    // With another pane in front there is no home pane to refresh. Discarding a task must still
    // work then and simply tells nobody.
    frame->navigator().switchTo(2, true, false);
    ASSERT_EQ(frame->navigator().currentHomePane(), nullptr);
    library().discardTask(library().tasks().at(0));
    EXPECT_EQ(library().tasks().count(), 0);
}

// The program makes its home pane before the desktop gives the window its
// size (a maximized window gets it last): the pane's first layout is at a
// smaller size. Its New Task and Discard buttons are whole at the size the
// window settles at, without the pane being shown again.
TEST_F(FrameTest, TheHomePanesButtonsAreWholeAtTheSizeTheWindowSettlesAt) {
    ui.setFrame(nullptr);
    frame.reset();
    frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane);
    ui.setFrame(frame.get());
    auto* home = dynamic_cast<HomePane*>(frame->navigator().currentPane());
    ASSERT_TRUE(home);
    // A button is whole when it is as large as one frame of its face; a layout that is short of
    // room makes it smaller.
    auto whole = [&](int32_t id) {
        ImageButton* button = home->button(id);
        return button->getSize() == button->face()->frameSize();
    };
    frame->window()->setRect(Rect::fromSize(0, 0, 800, 575));
    processEvents();
    // Makes sure that the small size really cuts at least one button. Otherwise the checks at 1280
    // by 960 would pass without any new layout.
    ASSERT_FALSE(whole(HomePane::kNewTaskCommand) && whole(HomePane::kDiscardCommand))
        << "at the smallest size the task column cannot hold both";
    // The second round starts from the small size again, so it shows that the buttons recover
    // after shrinking and not just after the first layout.
    for (int round = 0; round < 2; ++round) {
        frame->window()->setRect(Rect::fromSize(0, 0, 1280, 960));
        processEvents();
        ASSERT_EQ(home->getSize().width, 1280);
        EXPECT_TRUE(whole(HomePane::kNewTaskCommand)) << "round " << round;
        EXPECT_TRUE(whole(HomePane::kDiscardCommand)) << "round " << round;
        frame->window()->setRect(Rect::fromSize(0, 0, 800, 575));
        processEvents();
    }
}

}  // namespace
}  // namespace lh
