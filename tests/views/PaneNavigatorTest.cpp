/*
 * Drives a PaneNavigator inside a test frame and checks which panes it builds, shows, notifies and
 * lets go, and in which order. The panes come from a recording host and write their hooks into one
 * log owned by the fixture, while the host keeps its requests in a second list, so pane lifetime
 * and host calls can be compared apart. Time stands still until a test advances the manual clock,
 * which makes the delayed release of a replaced pane exact to the millisecond. Tests drain the log
 * with fresh() after their set-up, so that an expectation names just the lines of the step it
 * examines.
 */
#include "views/PaneNavigator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArtFixtures.h"
#include "UiTestSupport.h"
#include "core/Uuid.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "platform/ManualTimerBackend.h"
#include "platform/TimerService.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/WaitCursor.h"
#include "testsupport/TempDir.h"
#include "ui/ImageButton.h"
#include "ui/StringTable.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/SinglePhotoPane.h"

namespace lh {
namespace {

using Log = std::vector<std::string>;

// A pane that writes its hooks into a log shared with the test, by its name
// ("type 3 #2": the second pane of type 3).
class TestPane : public PaneBase {
public:
    TestPane(PaneNavigator* navigator, std::string name, Log& log)
        : PaneBase(navigator), name(std::move(name)), log(log) {}
    // The line appears when the last reference is dropped, so its place in the log shows how long
    // a pane was kept alive.
    ~TestPane() override { log.push_back("destroyed " + name); }
    void onActivate() override {
        log.push_back("activate " + name);
        if (onActivateDo) onActivateDo();
    }
    void onDeactivate() override { log.push_back("deactivate " + name); }
    void onOrderCompleted() override { log.push_back("completed " + name); }
    void onOrderEvent(int32_t code) override {
        log.push_back("order " + std::to_string(code) + " " + name);
    }
    bool handleCommand(UiElement* sender, int32_t) override {
        return commandDo ? commandDo(sender) : false;
    }
    void onPaneTimer(uint32_t id) override {
        if (timerDo) timerDo(id);
    }

    std::string name;
    Log& log;
    std::function<void()> onActivateDo;
    std::function<bool(UiElement*)> commandDo;
    std::function<void(uint32_t)> timerDo;
};

// The single-photo pane as the navigator sees it: notes what it is handed.
class TestPhotoPane : public SinglePhotoPane {
public:
    // PaneBase is a virtual base, so the most derived class has to initialise it; the call that
    // SinglePhotoPane makes for it is skipped here.
    TestPhotoPane(PaneNavigator* navigator, Log& log)
        : PaneBase(navigator), SinglePhotoPane(navigator), log(log) {}
    void setCollection(ItemCollection* c) override { collection = c; }
    void setCollectionId(int32_t id) override { collectionId = id; }
    void setSlideshowSeconds(int32_t s) override { seconds = s; }
    void setCurrentPhoto(PhotoItem* p) override { photo = p; }
    void setFullScreen(bool f) override { fullScreen = f; }
    void setReturnPane(PaneBase* pane) override { returnPane = RefPtr<PaneBase>(pane); }
    void onActivate() override { log.push_back("activate photo"); }
    void onDeactivate() override { log.push_back("deactivate photo"); }
    void leave() override {
        log.push_back("leave photo");
        // Moved into a local so that the member is empty afterwards while the pane stays alive
        // through the switch below.
        RefPtr<PaneBase> back = std::move(returnPane);
        // Opening the photo pane turned this flag off. It has to be on again before
        // activatePane(), or the pane would come back without its activate hook.
        back->setActivationNotify(true);
        navigator()->activatePane(back.get());
    }

    Log& log;
    ItemCollection* collection = nullptr;
    int32_t collectionId = 0;
    int32_t seconds = 0;
    PhotoItem* photo = nullptr;
    bool fullScreen = false;
    RefPtr<PaneBase> returnPane;
};

// Makes TestPanes, numbering the panes of each type, and notes the calls.
class RecordingHost : public NavigatorHost {
public:
    explicit RecordingHost(Log& log) : log(log) {}
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        calls.push_back("create " + std::to_string(type));
        if (type == refusedType) return RefPtr<PaneBase>();
        auto pane = makeRef<TestPane>(
            &navigator, "type " + std::to_string(type) + " #" + std::to_string(++made[type]), log);
        // Runs before the navigator gets the pane, so a flag or hook set here already applies to
        // its first activation.
        if (configure) configure(*pane, type);
        return RefPtr<PaneBase>(pane.get());
    }
    void applyOrderCompletion(int32_t tray, int32_t status, int32_t file, int32_t kind) override {
        calls.push_back("completion tray " + std::to_string(tray) + " status " +
                        std::to_string(status) + " file " + std::to_string(file) + " kind " +
                        std::to_string(kind));
    }
    void showHelp(int32_t topic) override { calls.push_back("help " + std::to_string(topic)); }
    void showPreferences() override { calls.push_back("preferences"); }

    Log& log;
    Log calls;
    // Indexed by the pane type without a check, so it covers types 0 to 7. The navigator must not
    // ask for others, which the test with types 8 and -2 confirms.
    int made[8] = {};
    int32_t refusedType = -100;
    std::function<void(TestPane&, int32_t)> configure;
};

// The application's handler at the end of the chain.
class AppHandler : public CommandHandler {
public:
    bool handleCommand(UiElement* sender, int32_t) override {
        got.push_back(sender ? sender->getId() : -1);
        return true;
    }
    std::vector<int32_t> got;
};

// Members are destroyed in reverse order, so the navigator goes first, while the host, the log,
// the frame and the clock it works with still exist. A new member that the navigator or its panes
// use belongs above it.
struct NavigatorFixture : ::testing::Test {
    NavigatorFixture() {
        navigator.setNext(&app);
        ResourceStrings::install(&strings);
    }
    // The table is a member of this fixture and is about to go, so it is uninstalled first.
    ~NavigatorFixture() override { ResourceStrings::install(nullptr); }

    TestPane* current() const { return static_cast<TestPane*>(navigator.currentPane()); }
    std::string currentName() const { return current() ? current()->name : "none"; }
    // What the log gained since the last call.
    Log fresh() {
        // With five lines logged and seen at 3, this returns the last two and moves seen to 5; a
        // second call then returns an empty log.
        Log out(log.begin() + static_cast<std::ptrdiff_t>(seen), log.end());
        seen = log.size();
        return out;
    }

    ManualTimerBackend clock;
    test::Frame frame{300, 200};
    StringTable strings{{165, "Caption of the suite"}};
    Log log;
    size_t seen = 0;
    RecordingHost host{log};
    AppHandler app;
    PaneNavigator navigator{frame.root.get(), host};
};

// The rows run on one navigator, so each starts from the state the row above left. What goes into
// the history is the type being left, not the new one: the first switch records -1 for no type,
// and the switch from 4 to 5 records 4. Type 3 is missing because the switch to 4 asked for no
// history.
TEST_F(NavigatorFixture, SwitchRulesForTypeForceAndHistory) {
    struct Step {
        const char* what;
        int32_t type;
        bool push;
        bool force;
        const char* pane;  // the current pane afterwards
        std::vector<int32_t> history;
    };
    const Step steps[] = {
        {"no type", -1, true, false, "none", {}},
        {"first switch", 3, true, false, "type 3 #1", {-1}},
        {"same type", 3, true, false, "type 3 #1", {-1}},
        {"same type forced: a fresh pane", 3, true, true, "type 3 #2", {-1}},
        {"without history", 4, false, false, "type 4 #1", {-1}},
        {"with history", 5, true, false, "type 5 #1", {-1, 4}},
        {"forced with history, another type", 6, true, true, "type 6 #1", {-1, 4, 5}},
        {"no type again", -1, true, true, "type 6 #1", {-1, 4, 5}},
    };
    for (const Step& s : steps) {
        // A forced switch to the same type replaces the pane but leaves the history alone, even
        // with push set; otherwise goBack() would lead to the type already shown.
        navigator.switchTo(s.type, s.push, s.force);
        EXPECT_EQ(currentName(), s.pane) << s.what;
        EXPECT_EQ(navigator.history(), s.history) << s.what;
    }
    EXPECT_EQ(navigator.currentType(), 6);
    // Only the shown pane is in the host.
    ASSERT_EQ(frame.root->childCount(), 1);
    EXPECT_EQ(frame.root->childAt(0), navigator.currentPane());
    EXPECT_EQ(navigator.currentPane()->getRect(), frame.root->getInnerRect());

    // Takes the 5 off the end and builds a new pane for it, hence #2. The 6 being left is not
    // recorded, so a further call would have 4 next.
    navigator.goBack();
    EXPECT_EQ(currentName(), "type 5 #2");
    EXPECT_EQ(navigator.history(), (std::vector<int32_t>{-1, 4}));
}

TEST_F(NavigatorFixture, HomeEmptiesTheHistorySoGoBackDoesNothing) {
    for (int32_t type : {1, 3, 4}) navigator.switchTo(type, true, false);
    EXPECT_EQ(navigator.history(), (std::vector<int32_t>{-1, 1, 3}));
    // Type 0 clears the history even though push is set, and the type 4 being left is not recorded
    // either.
    navigator.switchTo(0, true, false);
    EXPECT_TRUE(navigator.history().empty());
    EXPECT_EQ(currentName(), "type 0 #1");
    navigator.goBack();
    EXPECT_EQ(currentName(), "type 0 #1");
    EXPECT_EQ(navigator.currentType(), 0);
    EXPECT_EQ(host.calls.back(), "create 0");
}

TEST_F(NavigatorFixture, ATypeThatMakesNoPaneLeavesThePaneAreaEmpty) {
    navigator.switchTo(2, true, false);
    host.refusedType = 6;
    // The old pane is taken out and the type still moves on to 6, so callers have to expect a
    // current type without a current pane.
    navigator.switchTo(6, true, false);
    EXPECT_EQ(navigator.currentPane(), nullptr);
    EXPECT_EQ(navigator.currentType(), 6);
    EXPECT_EQ(frame.root->childCount(), 0);
    // Outside the table the host is not even asked.
    host.calls.clear();
    navigator.switchTo(8, true, false);
    EXPECT_EQ(navigator.createPane(-2), nullptr);
    EXPECT_EQ(host.calls, Log{});
    EXPECT_EQ(navigator.currentType(), 8);
}

TEST_F(NavigatorFixture, HooksFollowTheActivationNotifyFlag) {
    navigator.switchTo(0, true, false);
    navigator.switchTo(3, true, false);
    EXPECT_EQ(fresh(), (Log{"activate type 0 #1", "deactivate type 0 #1", "activate type 3 #1"}));

    // A pane whose flag is off hears neither hook.
    host.configure = [](TestPane& pane, int32_t type) {
        if (type == 4) pane.setActivationNotify(false);
    };
    navigator.switchTo(4, true, false);
    navigator.switchTo(5, true, false);
    // Type 4 leaves no line: both hooks are muted, and it is still held as the previous pane, so
    // it is not destroyed yet. The two destroyed lines come from the navigator keeping one
    // previous pane: the switch to 4 drops type 0, the switch to 5 drops type 3.
    EXPECT_EQ(fresh(), (Log{"deactivate type 3 #1", "destroyed type 0 #1", "destroyed type 3 #1",
                            "activate type 5 #1"}));
    // Activating the current pane again changes nothing.
    navigator.activatePane(navigator.currentPane());
    EXPECT_EQ(fresh(), Log{});
}

TEST_F(NavigatorFixture, TheWaitCursorShowsWhileThePanesChange) {
    Log cursor;
    host.configure = [&cursor](TestPane& pane, int32_t) {
        pane.onActivateDo = [&cursor] {
            cursor.push_back(WaitCursor::isShown() ? "wait" : "arrow");
        };
    };
    EXPECT_FALSE(WaitCursor::isShown());
    navigator.switchTo(0, true, false);
    navigator.switchTo(1, true, false);
    EXPECT_EQ(cursor, (Log{"wait", "wait"}));
    EXPECT_FALSE(WaitCursor::isShown()) << "the cursor comes back after the switch";
}

TEST_F(NavigatorFixture, AReplacedPaneGoesASecondLaterOrAtTheNextSwitch) {
    navigator.switchTo(0, true, false);
    navigator.switchTo(1, true, false);
    fresh();
    EXPECT_EQ(static_cast<TestPane*>(navigator.previousPane())->name, "type 0 #1");
    clock.advance(999);
    EXPECT_EQ(fresh(), Log{});
    clock.advance(1);
    EXPECT_EQ(fresh(), Log{"destroyed type 0 #1"});
    EXPECT_EQ(navigator.previousPane(), nullptr);

    // Two switches within one second: the first replaced pane goes at the
    // second switch, the second one a full second after that.
    navigator.switchTo(2, true, false);
    // This is 400 ms into the wait for type 1. The second switch drops that pane at once and
    // starts the delay afresh for type 2. Were the old timer left running, type 2 would go 600 ms
    // after its switch, and the check after 999 ms would find its line.
    clock.advance(400);
    navigator.switchTo(3, true, false);
    EXPECT_EQ(fresh(), (Log{"deactivate type 1 #1", "activate type 2 #1", "deactivate type 2 #1",
                            "destroyed type 1 #1", "activate type 3 #1"}));
    clock.advance(999);
    EXPECT_EQ(fresh(), Log{});
    clock.advance(1);
    EXPECT_EQ(fresh(), Log{"destroyed type 2 #1"});
    EXPECT_EQ(clock.untilNext(), -1) << "the release timer stops once it has fired";
}

// A command climbs from the element to its pane, then to the navigator, then to app. The rows
// share one navigator: 465 switches to type 2 and 466 brings type 0 back, so the rows after them
// expect type 0 again. Reordering rows changes what typeAfter has to be.
TEST_F(NavigatorFixture, CommandsOfAPaneClimbToTheNavigatorAndOn) {
    navigator.switchTo(0, true, false);
    MessageBoxRecorder boxes;
    struct Case {
        int32_t id;
        Log hostCalls;
        int32_t typeAfter;
        bool reachesApp;
        size_t boxes;
    };
    const Case cases[] = {
        {461, {"help 0"}, 0, false, 0},   {462, {"preferences"}, 0, false, 0},
        {463, {}, 0, false, 1},           {465, {"create 2"}, 2, false, 0},
        {466, {"create 0"}, 0, false, 0}, {464, {}, 0, true, 0},
        {12345, {}, 0, true, 0},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        app.got.clear();
        const size_t boxesBefore = boxes.boxes().size();
        // Fetched anew in each round, because 465 and 466 replace the current pane.
        PaneBase* pane = navigator.currentPane();
        auto source = makeRef<ContainerElement>(c.id, false);
        pane->addChild(source.get());
        source->addCommandHandler(pane->commandHandler());
        source->fireCommand();
        EXPECT_EQ(host.calls, c.hostCalls) << c.id;
        EXPECT_EQ(navigator.currentType(), c.typeAfter) << c.id;
        EXPECT_EQ(app.got, c.reachesApp ? std::vector<int32_t>{c.id} : std::vector<int32_t>{})
            << c.id;
        EXPECT_EQ(boxes.boxes().size() - boxesBefore, c.boxes) << c.id;
        if (c.boxes) {
            const auto& box = boxes.boxes().back();
            EXPECT_EQ(box.text, "Coming soon: Lumenhaven");
            EXPECT_EQ(box.caption, "Caption of the suite");
            EXPECT_EQ(box.flags, kMbTaskModal | kMbSetForeground);
            EXPECT_EQ(box.owner, Window::activeWindow());
        }
    }
    // A missing sender is not taken and must not be dereferenced. The app handler answers true to
    // whatever it gets, so the false is the navigator's own answer.
    EXPECT_FALSE(navigator.handleCommand(nullptr, 1));
}

TEST_F(NavigatorFixture, F1ShowsHelpTabMovesTheFocusAndOtherKeysAreNotTaken) {
    EXPECT_FALSE(navigator.keyDown(kVkF1, false, false, false, true)) << "no pane yet";
    navigator.switchTo(0, true, false);
    struct Case {
        uint32_t key;
        bool taken;
        bool help;
    };
    for (const Case& c :
         {Case{kVkF1, true, true}, Case{kVkF2, false, false}, Case{'A', false, false},
          Case{kVkEscape, false, false}, Case{kVkTab, true, false}}) {
        host.calls.clear();
        EXPECT_EQ(navigator.keyDown(c.key, false, true, false, true), c.taken) << c.key;
        EXPECT_EQ(host.calls, c.help ? Log{"help 0"} : Log{}) << c.key;
    }
}

TEST_F(NavigatorFixture, OrderCompletionGoesToTheTrayOfItsKind) {
    // Kinds 1 and 2 share a tray. Kinds outside 1 to 4 map to 0, and the completion is still
    // passed on to the host with that tray instead of being dropped.
    const std::pair<int32_t, int32_t> kinds[] = {{1, 167}, {2, 167}, {3, 105}, {4, 103},
                                                 {0, 0},   {5, 0},   {-1, 0}};
    for (auto [kind, tray] : kinds) {
        host.calls.clear();
        navigator.completeOrder(3, 42, kind);
        EXPECT_EQ(host.calls, Log{"completion tray " + std::to_string(tray) +
                                  " status 3 file 42 kind " + std::to_string(kind)})
            << "kind " << kind;
        EXPECT_EQ(PaneNavigator::trayOfOrderKind(kind), tray);
    }
    navigator.switchTo(3, true, false);
    fresh();
    navigator.orderCompleted();
    EXPECT_EQ(fresh(), Log{"completed type 3 #1"});
}

TEST_F(NavigatorFixture, OnlyTheOrderingPanesHearTheOrderHook) {
    navigator.notifyOrderPane(1);  // no pane: nothing
    for (int32_t type = 0; type <= 7; ++type) {
        navigator.switchTo(type, false, false);
        fresh();
        navigator.notifyOrderPane(7);
        const bool ordering = type >= 3 && type <= 5;
        EXPECT_EQ(fresh(), ordering ? Log{"order 7 type " + std::to_string(type) + " #1"} : Log{})
            << "type " << type;
    }
}

// A store with `photos` items in a temporary folder.
struct SmallCollection {
    // The store's file is created first and then opened under the same path. The items are also
    // kept in a list, so a test can name one particular photo, such as items[1].
    explicit SmallCollection(int photos) {
        const std::string path = dir.file("c.vsq");
        ItemStore::create(path);
        store = RefPtr<ItemStore>(new ItemStore(path));
        for (int i = 0; i < photos; ++i) {
            RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), dir.file(std::to_string(i))));
            store->put(item.get(), false);
            items.push_back(item);
        }
    }
    // Declared first so that the folder is destroyed last, after the store whose file lies in it.
    TempDir dir;
    RefPtr<ItemStore> store;
    std::vector<RefPtr<PhotoItem>> items;
};

TEST_F(NavigatorFixture, ThePhotoPaneOpensOnlyWithSomethingToShow) {
    navigator.switchTo(3, true, false);
    SmallCollection photos(2);
    fresh();
    // Without a photo pane nothing happens.
    navigator.openPhotoPane(photos.store.get(), 167, nullptr, false, -1);
    EXPECT_EQ(currentName(), "type 3 #1");
    EXPECT_FALSE(navigator.isPhotoPaneShown());

    auto photo = makeRef<TestPhotoPane>(&navigator, log);
    navigator.setPhotoPane(photo.get());
    SmallCollection empty(0);
    navigator.openPhotoPane(nullptr, 167, nullptr, false, -1);
    navigator.openPhotoPane(empty.store.get(), 167, nullptr, false, -1);
    EXPECT_EQ(currentName(), "type 3 #1");
    // A real opening turns this flag off. A refused one must leave it on, or the pane would miss
    // its next deactivate hook.
    EXPECT_TRUE(current()->activationNotify());
    EXPECT_EQ(fresh(), Log{});
    EXPECT_EQ(photo->collection, nullptr);
}

TEST_F(NavigatorFixture, ThePhotoPaneLiesOverAPaneThatKeepsItsType) {
    auto photo = makeRef<TestPhotoPane>(&navigator, log);
    navigator.setPhotoPane(photo.get());
    photo.reset();
    navigator.switchTo(0, true, false);
    TestPane* home = current();
    SmallCollection photos(3);
    fresh();

    // Id 166, the second photo, full screen and 5 seconds all differ from the defaults of
    // TestPhotoPane, so the checks show that each value was really handed over.
    navigator.openPhotoPane(photos.store.get(), 166, photos.items[1].get(), true, 5);
    auto* shown = static_cast<TestPhotoPane*>(navigator.photoPane());
    EXPECT_TRUE(navigator.isPhotoPaneShown());
    EXPECT_EQ(navigator.currentPane(), shown);
    EXPECT_EQ(fresh(), Log{"activate photo"}) << "the home pane is not deactivated";
    // The deactivate hook was missing because this flag went off first. TestPhotoPane::leave()
    // turns it on again.
    EXPECT_FALSE(home->activationNotify());
    EXPECT_EQ(shown->collection, photos.store.get());
    EXPECT_EQ(shown->collectionId, 166);
    EXPECT_EQ(shown->photo, photos.items[1].get());
    EXPECT_TRUE(shown->fullScreen);
    EXPECT_EQ(shown->seconds, 5);
    EXPECT_EQ(shown->returnPane.get(), home);
    // Opening the photo pane leaves the type of the pane under it in place. That is why the switch
    // to type 0 below counts as a switch to the same type and does nothing.
    EXPECT_EQ(navigator.currentType(), 0);
    // The type is still the home pane's, but the home pane is not current.
    EXPECT_EQ(navigator.currentHomePane(), nullptr);
    navigator.switchTo(0, true, false);
    EXPECT_EQ(navigator.currentPane(), shown) << "a switch to the same type does nothing";
    // Opening again while shown does nothing.
    navigator.openPhotoPane(photos.store.get(), 167, nullptr, false, -1);
    EXPECT_EQ(shown->collectionId, 166);

    // The home pane outlives the release delay: the photo pane holds it.
    clock.advance(5000);
    EXPECT_EQ(fresh(), Log{});
    navigator.leavePhotoPane();
    EXPECT_EQ(fresh(), (Log{"leave photo", "deactivate photo", "activate type 0 #1"}));
    EXPECT_EQ(navigator.currentPane(), home);
    EXPECT_EQ(navigator.currentHomePane(), home);
    EXPECT_FALSE(navigator.isPhotoPaneShown());
    navigator.leavePhotoPane();  // not shown: nothing
    EXPECT_EQ(fresh(), Log{});
    // The photo pane is never released by switching.
    navigator.switchTo(4, true, false);
    clock.advance(2000);
    EXPECT_EQ(navigator.photoPane(), shown);
}

// A pane whose button handler switches panes, after which the new pane's
// activation runs a nested event loop in which the release timer fires: the
// pane must live until its handler is over.
TEST_F(NavigatorFixture, APaneSurvivesASwitchMadeByItsOwnHandler) {
    test::InstalledBitmaps art;
    art.table.add(700, test::colourStrip(20, 20, {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9)}));
    host.configure = [this](TestPane& pane, int32_t type) {
        if (type == 2)
            pane.onActivateDo = [this] {
                // Events are processed while the organise pane scans folders.
                clock.advance(PaneNavigator::kReleaseDelayMs);
                // By now the release timer has fired inside switchTo(2), which itself runs inside
                // the button's handler. The navigator has let go of the pane whose code is still
                // on the stack.
                processEvents();
            };
    };
    navigator.switchTo(0, true, false);
    navigator.switchTo(1, true, false);  // the home pane waits for its release
    TestPane* pane = current();
    auto button = makeRef<ImageButton>(77, 700, pane->commandHandler(), 0, 3, -1);
    button->setAlignment(kAlignLeft, kAlignTop);
    pane->addChild(button.get());
    // Filled from the log without moving seen, so the later fresh() returns the same lines plus
    // what followed the handler.
    Log seenInHandler;
    pane->commandDo = [this, pane, &seenInHandler](UiElement* sender) {
        if (sender->getId() != 77) return false;
        navigator.switchTo(2, true, false);
        // Still here: the pane's own state is used after the switch.
        seenInHandler.assign(log.begin() + static_cast<std::ptrdiff_t>(seen), log.end());
        // Changed after the switch, so the suffix in the destroyed line shows that the pane went
        // after this statement ran.
        pane->name += " (done)";
        return true;
    };
    button.reset();
    fresh();

    test::mouse(kMsgMouseMove, pane->childAt(0)->getWindow(), {5, 5});
    test::mouse(kMsgLButtonDown, pane->childAt(0)->getWindow(), {5, 5}, kMkLButton);
    test::mouse(kMsgLButtonUp, pane->childAt(0)->getWindow(), {5, 5});

    EXPECT_EQ(seenInHandler,
              (Log{"deactivate type 1 #1", "destroyed type 0 #1", "activate type 2 #1"}))
        << "the release timer fired inside the handler, but the pane was kept";
    EXPECT_EQ(fresh(), (Log{"deactivate type 1 #1", "destroyed type 0 #1", "activate type 2 #1",
                            "destroyed type 1 #1 (done)"}));
    EXPECT_EQ(navigator.previousPane(), nullptr);
    EXPECT_EQ(currentName(), "type 2 #1");
}

TEST_F(NavigatorFixture, APaneSurvivesASwitchMadeByItsOwnTimer) {
    navigator.switchTo(0, true, false);
    TestPane* pane = current();
    const uint32_t timer = TimerService::start(pane, 10);
    bool ranToTheEnd = false;
    pane->timerDo = [&](uint32_t id) {
        TimerService::stop(pane, id);
        // Two switches: the second drops the previous-pane reference to this one.
        navigator.switchTo(3, true, false);
        // Type 3 becomes the previous pane here, so the navigator holds nothing of type 0 any
        // more. What keeps the pane alive for the lines below has to be a reference held outside
        // the navigator while the timer is delivered.
        navigator.switchTo(4, true, false);
        EXPECT_EQ(pane->name, "type 0 #1");
        ranToTheEnd = true;
    };
    fresh();
    clock.advance(10);
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_FALSE(TimerService::isRunning(timer));
    // The destroyed line comes last. In an ordinary pair of switches it stands between the second
    // deactivate and the activate after it, as in the release test above.
    EXPECT_EQ(fresh(), (Log{"deactivate type 0 #1", "activate type 3 #1", "deactivate type 3 #1",
                            "activate type 4 #1", "destroyed type 0 #1"}));
}

TEST_F(NavigatorFixture, TheNavigatorLetsGoOfItsPanesWhenItGoes) {
    auto other = std::make_unique<PaneNavigator>(frame.root.get(), host);
    other->switchTo(0, true, false);
    other->switchTo(3, true, false);
    RefPtr<PaneBase> kept(other->currentPane());
    fresh();
    other.reset();
    // The previous pane goes with the navigator. The kept pane is taken out of the frame but hears
    // no deactivate hook.
    EXPECT_EQ(fresh(), Log{"destroyed type 0 #1"});
    EXPECT_EQ(frame.root->childCount(), 0);
    // Both back pointers have to be cleared, because the pane would otherwise reach for a
    // navigator that no longer exists.
    EXPECT_EQ(kept->navigator(), nullptr);
    EXPECT_EQ(kept->commandHandler()->next(), nullptr);
    // F1 without a navigator is still the pane's key, with nobody to show help.
    EXPECT_TRUE(kept->onKeyDown(kVkF1, false, false, false, false));
    // The last switch had started the release delay, so the timer has to be stopped along with the
    // navigator.
    EXPECT_EQ(clock.untilNext(), -1);
}

}  // namespace
}  // namespace lh
