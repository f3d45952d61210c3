// The tray window in this process: the offscreen desktop, a stand-in tray,
// a clock that moves only when told, recorded message boxes and the main
// program's endpoint on the bus.
#include "wizard/program/OrderTrayWindow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "core/OleDate.h"
#include "platform/ManualClock.h"
#include "platform/ManualTimerBackend.h"
#include "platform/Registry.h"
#include "platform/TimerService.h"
#include "platform/ipc/BusClient.h"
#include "platform/qt/SystemTrayIcon.h"
#include "shared/config/ConfigSchema.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "ui/AppGlobals.h"
#include "ui/FontTable.h"
#include "wizard/OrderService.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/OrderProcessor.h"
#include "wizard/program/WizardProgram.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Fixture for the tray window tests. A window is built from rig.services by rig.make(), so
// whatever a test changes in the services, the configuration or the order folder has to be in
// place before that call.
class TrayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The tee notes a report in posted and then still sends it over the bus. It goes into the
        // services here, before any test builds a window from them.
        tee = std::make_unique<TeeBroadcast>(rig.bus);
        rig.services.broadcast = tee.get();
    }
    // An order file scheduled `days` from now (negative: due), written the
    // way the checkout leaves it.
    void scheduled(int n, double days, const std::string& type = "UPLOAD") {
        // The order refers to IMG_1.JPG in the photos folder, so a test can make a due order fail
        // by deleting that photo after the order file is written.
        OrderBuilder order(makeRef<QueuedOrder>(testOrderSetup()), photos.path());
        order.type(type).fileId(n).photo(100).item();
        // OLE dates count in days, so 1 is this time tomorrow and -0.01 is about 14 minutes ago
        // (0.01 * 1440 = 14.4), which makes the order due at the next run.
        order.order().setProcessTime(nowAsOleDate(Clock::system()) + days);
        ASSERT_TRUE(order.write(rig.orderPath(n), QueuedOrder::kScheduled));
    }
    // Writes an order that no checkout has scheduled yet. A scan must leave such a file byte for
    // byte as it is.
    void fresh(int n) { writeFile(rig.orderPath(n), plainOrderText("NEW")); }

    TrayRig rig;
    TempFolder photos;
    std::unique_ptr<TeeBroadcast> tee;
    BoxWitness boxes;
    SystemTrayRecorder tray;
};

// Covers one order of each kind: order 1 is new, order 2 is scheduled for tomorrow and order 4 is
// already due. The first run may show no wait window, later runs do, and the run count tells the
// test when a run has ended.
TEST_F(TrayWindow, TheFirstScanIsQuietAndTheQueueRunsAtOnce) {
    fresh(1);
    scheduled(2, 1);
    writeFile(rig.orderPath(4), plainOrderText("SCHEDULED", "PRINT", 4));  // due now
    const std::string newOrder = readFile(rig.orderPath(1));
    // Counts through an event filter on the application, so it has to exist before the run whose
    // windows it is to see.
    WaitWindowCounter waits;
    OrderTrayWindow& window = rig.make();
    EXPECT_TRUE(window.quietFirstScan());
    rig.runOnce();
    EXPECT_EQ(waits.shown, 0);
    EXPECT_FALSE(window.quietFirstScan());
    EXPECT_EQ(window.runCount(), 1);
    // The new order waits for a checkout: untouched, unreported, out of the queue.
    ASSERT_EQ(window.queue().count(), 1u);
    EXPECT_EQ(window.queue().orders()[0]->path(), rig.orderPath(2));
    EXPECT_EQ(readFile(rig.orderPath(1)), newOrder);
    // The due order beside it ran (a kind the wizard does not know fails).
    ASSERT_EQ(tee->posted.size(), 1u);
    // The low word of wParam is the order type and the high word the result, so 0xFFFF reads as
    // type 65535 with result 0. The order's file id, 4, travels in lParam.
    EXPECT_EQ(tee->posted[0].wParam, 0xFFFFu);
    EXPECT_EQ(tee->posted[0].lParam, 4u);
    // The failure is written back into the file. That is why the next run loads order 4 again but
    // does not queue or report it a second time.
    EXPECT_NE(readFile(rig.orderPath(4)).find("status=\"ERROR\""), std::string::npos);
    EXPECT_TRUE(rig.quits.empty()) << "an order waits for its time";

    // Another start hands its command line over: every file loaded now shows
    // the wait window, the queued one is not loaded again.
    fresh(3);
    // The explicit length 2 keeps the terminating zero in the record; built from the literal
    // alone, the string would end after the x. The answer is 1 for records of other kinds as well,
    // so it does not show that a run was started.
    EXPECT_EQ(
        window.onBusCopyData({OrderTrayWindow::kSingleInstanceMessage, std::string("x\0", 2)}), 1u);
    // The hand-over returns before its run has happened, so the test has to turn the event loop
    // until the run count moves from 1 to 2.
    ASSERT_TRUE(runUntil([&] { return window.runCount() == 2; }));
    EXPECT_EQ(waits.shown, 3);  // order1, order3 and order4 (which is not queued again)
    EXPECT_EQ(readFile(rig.orderPath(1)), newOrder);
    EXPECT_EQ(tee->posted.size(), 1u) << "nothing posted for the new orders";

    // Records of other kinds are not hand-overs.
    EXPECT_EQ(window.onBusCopyData({"SomethingElse", "x"}), 1u);
    rig.tray->postCommandLine();  // a sure event to wait for
    ASSERT_TRUE(runUntil([&] { return window.runCount() == 3; }));
}

TEST_F(TrayWindow, TheTipCountsTheQueuedOrders) {
    OrderTrayWindow& window = rig.make();
    window.showTrayIcon();
    SystemTrayIcon* icon = tray.onlyIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(icon->tip(), text(1058));
    ASSERT_EQ(icon->menu().size(), 1u);
    // The menu's single entry is also its default one, and it carries the command that closes the
    // wizard.
    EXPECT_EQ(icon->menu()[0].id, OrderTrayWindow::kCloseCommand);
    EXPECT_TRUE(icon->menu()[0].isDefault);

    scheduled(1, 1);
    rig.runOnce();
    // The second argument is the plural ending, so one order gets an empty string and three orders
    // get "s".
    EXPECT_EQ(icon->tip(), fillText(text(1103), {"1", ""}));
    scheduled(2, 1);
    scheduled(3, 2);
    rig.runOnce();
    EXPECT_EQ(icon->tip(), fillText(text(1103), {"3", "s"}));
    // size() counts bytes, which are never fewer than the characters, so a tip that passes here
    // also keeps the limit in characters.
    EXPECT_LE(icon->tip().size(), kTrayTipCharacters);
}

// A run disarms the timer, does its work and arms the timer again at its end. Because a message
// box turns its own event loop, ticks can arrive in the middle of a run, and these must not start
// a second run inside the first.
TEST_F(TrayWindow, ARunReArmsTheTimerAndATickDuringARunIsIgnored) {
    // Stands before rig.make() so that the window's timer runs on time the test moves by hand.
    ManualTimerBackend timers;
    scheduled(1, -0.01);  // due, but its photo is gone: the run shows a box
    // The photo goes after the order file was written, so the order still loads as due and the
    // trouble shows up during the run itself.
    std::filesystem::remove(photos.file("IMG_1.JPG"));
    OrderTrayWindow& window = rig.make();
    int runsSeenInBox = -1;
    int64_t timerInBox = 0;
    // Acts while the box is up, which is inside the run. If either call below started a nested
    // run, the order would be tried again and a second box would appear in the list checked
    // afterwards.
    boxes.hook = [&](const BoxWitness::Box&) {
        runsSeenInBox = window.runCount();
        timerInBox = timers.untilNext();
        window.runQueue();  // a tick arriving while the run waits for the user
        window.onTimer(window.timerId());
    };
    rig.runOnce();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{text(1093)});
    // The count goes up when a run ends, so it still reads 0 while the box is open.
    EXPECT_EQ(runsSeenInBox, 0);
    // untilNext() gives -1 when no timer is armed.
    EXPECT_EQ(timerInBox, -1) << "the timer runs during a run";
    EXPECT_EQ(window.runCount(), 1);
    EXPECT_TRUE(window.isTimerArmed());
    // The full interval of two minutes starts again after the run, however long the user left the
    // box open.
    EXPECT_EQ(timers.untilNext(), 120000);

    // Later runs may show boxes too, and those should no longer call back into the queue.
    boxes.hook = nullptr;
    // Stops one millisecond short of the interval to pin the boundary: nothing runs at 119999 ms,
    // and the next run comes at 120000 ms.
    timers.advance(119999);
    EXPECT_EQ(window.runCount(), 1);
    timers.advance(1);
    EXPECT_EQ(window.runCount(), 2);
    EXPECT_EQ(timers.untilNext(), 120000);
}

TEST_F(TrayWindow, CloseEndsTheProgramAndTheTextStylesGo) {
    struct Case {
        const char* how;
        std::function<void(OrderTrayWindow&, SystemTrayIcon*)> close;
    };
    const Case cases[] = {
        {"menu command", [&](OrderTrayWindow&, SystemTrayIcon* icon) { tray.pick(icon, 864); }},
        {"double click", [&](OrderTrayWindow&, SystemTrayIcon* icon) { tray.doubleClick(icon); }},
        {"bus close",
         [&](OrderTrayWindow&, SystemTrayIcon*) {
             // The close is merely posted: the reply says it was delivered, not that the window
             // has acted on it. The quit follows from the event loop, which is why the loop below
             // waits for it.
             EXPECT_EQ(BusClient(rig.bus).close(OrderTrayWindow::kWindowClass, 2000ms).status,
                       BusReply::kPosted);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        rig.quits.clear();
        // The old window has to go before the next is made, because rig.make() builds the new
        // window before its assignment destroys the previous one. It also lets the next check see
        // the state without a tray window.
        rig.tray.reset();
        // The text styles live with the tray window. Without one, a lookup gives colour -1 and a
        // null font instead of failing.
        EXPECT_EQ(wizardTextStyle(0).color, -1) << "no tray window";
        OrderTrayWindow& window = rig.make();
        window.showTrayIcon();
        const WizardTextStyle orange = wizardTextStyle(0);
        EXPECT_FALSE(orange.font.isNull());
        EXPECT_EQ(orange.color, static_cast<int32_t>(rgb(255, 154, 0)));
        EXPECT_EQ(wizardTextStyle(13).color, static_cast<int32_t>(rgb(0, 0, 0)));
        EXPECT_TRUE(wizardTextStyle(11).font.isNull()) << "there is no style 11";
        // Neither dismissing the icon's menu nor an unknown command may end the program. A stray
        // quit from either would add a second entry to rig.quits, which is expected to hold a
        // single 0.
        tray.dismiss(tray.onlyIcon());
        window.onCommand(1);  // no other command does anything
        c.close(window, tray.onlyIcon());
        ASSERT_TRUE(runUntil([&] { return !rig.quits.empty(); }));
        EXPECT_EQ(rig.quits, std::vector<int>{0});
        // The styles go when the window closes, not when its object is destroyed: rig.tray still
        // owns the object at this point.
        EXPECT_EQ(wizardTextStyle(0).color, -1);
        EXPECT_TRUE(wizardTextStyle(0).font.isNull());
    }
}

TEST_F(TrayWindow, AnIdleQueueEndsTheProgramUnlessAnOrderWaits) {
    OrderTrayWindow& window = rig.make();
    rig.runOnce();
    EXPECT_EQ(rig.quits, std::vector<int>{0}) << "nothing queued";
    // The rig notes the exit code instead of ending anything, so the same window can go on and be
    // tested with an order in its queue.
    rig.quits.clear();
    scheduled(1, 1);
    rig.runOnce();
    EXPECT_TRUE(rig.quits.empty());
    EXPECT_EQ(window.queue().count(), 1u);
    // Still set, so it is the waiting order that kept the program running and not a switched-off
    // idle exit.
    EXPECT_TRUE(window.exitWhenIdle());
}

// A configuration whose notice is due and whose life ran out: the built-in
// one with its expiry policy switched on and no days to live.
void writeExpiredConfiguration(const std::string& path) {
    std::string xml = ResourceLibrary::instance().appConfig();
    // Replaces by exact text, so a change in the built-in configuration's wording fails the test
    // here instead of quietly leaving the expiry switched off. The ASSERT leaves the lambda alone;
    // the replacements after it still run.
    auto replace = [&xml](const std::string& from, const std::string& to) {
        const size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        xml.replace(at, from.size(), to);
    };
    replace("IsExpirationPolicyEnabled=\"false\"", "IsExpirationPolicyEnabled=\"true\"");
    // With 0 days to live, a file that is ten days old is past its end; with the built-in 90 days
    // it would still have 80 left.
    replace("DocumentExpirationDays=\"90\"", "DocumentExpirationDays=\"0\"");
    replace("NotificationInterval=\"P7D\"", "NotificationInterval=\"P1D\"");
    replace("<ServerURI>https://ordering.lumenhaven.com/services/ordering</ServerURI>",
            "<ServerURI></ServerURI>");
    ApplicationConfig writer;
    writer.setPath(path);
    ASSERT_TRUE(writer.save(xml));
    // Written ten days ago.
    const timespec old[2] = {{::time(nullptr) - 10 * 86400, 0}, {::time(nullptr) - 10 * 86400, 0}};
    // Has to follow the save, since writing the file sets its modification time to now. Both the
    // access and the modification time are put back by 10 * 86400 seconds.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

TEST_F(TrayWindow, AnExpiredConfigurationShowsItsNoticeEveryRunAndRunsNothing) {
    ManualTimerBackend timers;
    writeExpiredConfiguration(rig.services.configPath);
    // The configuration is loaded here by hand and before the window exists, because rig.make()
    // just sets the path on it.
    ASSERT_TRUE(loadWizardConfiguration(rig.config, rig.services.configPath));
    scheduled(1, -0.01);
    fresh(2);
    // The texts of both files are kept to show that the run writes nothing at all, not even a
    // changed status.
    const std::string due = readFile(rig.orderPath(1));
    const std::string waiting = readFile(rig.orderPath(2));
    OrderTrayWindow& window = rig.make();
    rig.runOnce();
    const std::string notice = rig.config.resourceText("30");
    // An empty notice would let the comparison below pass on a blank box.
    ASSERT_FALSE(notice.empty());
    // Two order files lie in the folder but one box is shown: the notice belongs to the run, not
    // to an order.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{notice});
    EXPECT_TRUE(tee->posted.empty());
    EXPECT_EQ(readFile(rig.orderPath(1)), due);
    EXPECT_EQ(readFile(rig.orderPath(2)), waiting);
    // The due order is not even queued, so nothing is left in memory that a later run could send.
    EXPECT_EQ(window.queue().count(), 0u);

    // The next run, with nothing due, shows it again.
    timers.advance(OrderTrayWindow::kQueueIntervalMs);
    EXPECT_EQ(window.runCount(), 2);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{notice, notice}));
    // An expired run arms the timer like any other, so the notice returns every two minutes.
    EXPECT_EQ(timers.untilNext(), 120000);
    EXPECT_TRUE(tee->posted.empty());
    EXPECT_EQ(readFile(rig.orderPath(1)), due);
}

// The startup step copies stored settings into process-wide values (the scrambler's key, the web
// host and the service endpoint) and returns the internet settings. A value that is not stored
// falls back to its default, and the two addresses fall back to the endpoint first.
TEST(WizardStartup, SettingsReachTheScramblerAndBothNamespaceOwners) {
    SettingsStore* store = openSettingsStore(kWizardSettingsKeyString);
    SettingsAccess settings;
    const char* names[] = {"ScramblerKey", "WebHost",        "OrderServiceEndpoint",
                           "WebSiteUrl",   "ServiceHostUrl", "CAFile"};
    // Deleting the values is not enough, because the process-wide copies would keep what was last
    // applied. Applying the now empty settings puts the defaults back, and the same call at the
    // end protects the tests that run after this one.
    auto clear = [&] {
        for (const char* name : names)
            Registry::shared().deleteValue(RegRoot::CurrentUser, store->keyPath(), name);
        applyWizardStartupSettings(settings);
    };
    clear();
    InternetSettings defaults = applyWizardStartupSettings(settings);
    EXPECT_EQ(defaults.webSiteUrl, "https://www.lumenhaven.com/");
    EXPECT_EQ(defaults.serviceHostUrl, OrderService::kDefaultEndpoint);
    EXPECT_EQ(defaults.caFile, "");
    EXPECT_EQ(OrderService::endpoint(), OrderService::kDefaultEndpoint);

    // The endpoint alone: the online check asks that service too.
    settings.writeString("OrderServiceEndpoint", "http://127.0.0.1:9/ovra02/vraservice.asmx");
    EXPECT_EQ(applyWizardStartupSettings(settings).webSiteUrl,
              "http://127.0.0.1:9/ovra02/vraservice.asmx");

    settings.writeString("ScramblerKey", "K3yFromTheSettings");
    settings.writeString("WebHost", "stand-in.test");
    settings.writeString("CAFile", "/etc/ssl/ours.pem");
    const InternetSettings internet = applyWizardStartupSettings(settings);
    EXPECT_EQ(StreamScrambler::defaultKey(), "K3yFromTheSettings");
    EXPECT_EQ(ConfigSchema::webHost(), "stand-in.test");
    EXPECT_EQ(OrderService::webHost(), "stand-in.test");
    // The namespace is built from the web host alone. The endpoint keeps the loopback address
    // stored earlier, so changing one does not move the other.
    EXPECT_EQ(OrderService::serviceNamespace(), "http://stand-in.test/OVRAService/");
    EXPECT_EQ(OrderService::endpoint(), "http://127.0.0.1:9/ovra02/vraservice.asmx");
    EXPECT_EQ(internet.webSiteUrl, "http://127.0.0.1:9/ovra02/vraservice.asmx");
    EXPECT_EQ(internet.serviceHostUrl, "http://127.0.0.1:9/ovra02/vraservice.asmx");
    EXPECT_EQ(internet.caFile, "/etc/ssl/ours.pem");

    settings.writeString("WebSiteUrl", "http://127.0.0.1:9/");
    settings.writeString("ServiceHostUrl", "http://127.0.0.1:10/");
    const InternetSettings ours = applyWizardStartupSettings(settings);
    // An address stored under its own name wins over the endpoint, and the two are independent:
    // port 9 for the web site, port 10 for the service host.
    EXPECT_EQ(ours.webSiteUrl, "http://127.0.0.1:9/");
    EXPECT_EQ(ours.serviceHostUrl, "http://127.0.0.1:10/");

    clear();
    EXPECT_EQ(StreamScrambler::defaultKey(), StreamScrambler::kBuiltInKey);
    EXPECT_EQ(OrderService::webHost(), OrderService::kDefaultWebHost);
}

TEST(WizardStartup, AServerTheConfigurationNamesDecidesUnlessItIsTheBuiltInOne) {
    const std::string builtIn = "https://ordering.example/services";
    const std::string mine = "http://127.0.0.1:9/ovra02/vraservice.asmx";
    const std::string fallback = OrderService::kDefaultEndpoint;
    struct Case {
        std::string current, configured, chosen;
    };
    // An empty configured address leaves the current one. The built-in address replaces the
    // default but not an address the user set, and any other configured address wins even over the
    // user's.
    const Case cases[] = {
        {fallback, "", fallback},      // no server named: the default stays
        {fallback, builtIn, builtIn},  // nothing set: the configuration's
        {mine, builtIn, mine},         // the built-in copy repeats its address: the user's
        {mine, "", mine},              //
        {mine, "https://b.example/s", "https://b.example/s"},  // the service's own
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideServiceEndpoint(c.current, c.configured, builtIn), c.chosen)
            << c.current << " / " << c.configured;
}

// The whole program in this process, through its main loop.
class WizardProgramRun : public TrayWindow {
protected:
    // The test environment starts the globals once for the whole process and stops them at its
    // end, so a test that ran the program has to hand them back running.
    void TearDown() override {
        // The program stops the globals the test program started.
        startAppGlobals();
    }
};

TEST_F(TrayWindow, ADamagedNewerConfigurationEndsTheProgramBeforeAnyIcon) {
    // The length is given because the text holds zero bytes: 10 bytes up to the last zero and 30
    // of garbage make 40.
    writeFile(rig.services.configPath,
              std::string("eenncc\x10\0\0\0garbage that does not decipher", 40));
    // A start value that no icon count would give. If the box never appeared, 99 would remain and
    // the check against 0 would fail.
    size_t iconsAtBox = 99;
    boxes.hook = [&](const BoxWitness::Box&) { iconsAtBox = tray.icons().size(); };
    rig.services.quit = nullptr;
    EXPECT_EQ(runWizardProgram(rig.services), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, text(862));
    EXPECT_EQ(boxes.boxes[0].caption, "");
    EXPECT_EQ(iconsAtBox, 0u);
    EXPECT_TRUE(tray.icons().empty());
}

TEST_F(WizardProgramRun, ABusCloseEndsTheMainLoopWithTheIconRemoved) {
    scheduled(1, 1);  // keeps the program running
    // The rig's own callback just notes the exit code, which would leave the main loop running.
    // Without it the program ends the loop itself.
    rig.services.quit = nullptr;
    bool iconWasShown = false;
    // Runs once the main loop is up.
    QTimer::singleShot(0, [&] {
        // Looked up inside the loop, because by the time runWizardProgram returns the icon is
        // already gone.
        iconWasShown = tray.onlyIcon() != nullptr;
        BusClient(rig.bus).close(OrderTrayWindow::kWindowClass, 2000ms);
    });
    EXPECT_EQ(runWizardProgram(rig.services), 0);
    EXPECT_TRUE(iconWasShown);
    EXPECT_TRUE(tray.icons().empty());
    EXPECT_EQ(trayWindow(), nullptr);
    EXPECT_FALSE(BusClient(rig.bus).find(OrderTrayWindow::kWindowClass, 2000ms));
}

// On a desktop without a notification area the wizard runs unseen: it says
// so at its first start there, and never again.
TEST_F(WizardProgramRun, WithoutANotificationAreaTheUserIsToldOnce) {
    // Settings outlive a single test, so the mark is reset to make the first start below a real
    // first one.
    SettingsAccess().writeDword(kTrayMissingTold, 0);
    tray.setAvailable(false);
    scheduled(1, 1);
    rig.services.quit = nullptr;
    for (int start = 0; start < 2; ++start) {
        // The close has to be arranged before the call below, which does not return until the main
        // loop ends.
        QTimer::singleShot(
            0, [&] { BusClient(rig.bus).close(OrderTrayWindow::kWindowClass, 2000ms); });
        EXPECT_EQ(runWizardProgram(rig.services), 0);
        // The run stopped the globals and the next start needs them again. After the last run of
        // this test TearDown does the same.
        startAppGlobals();
    }
    // One box after two starts: the second start found the mark the first one had stored.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, text(1280));
    EXPECT_EQ(boxes.boxes[0].caption, "Lumenhaven Order Wizard");
    EXPECT_TRUE(SettingsAccess().readBool(kTrayMissingTold));

    // Where the area is, nothing is said.
    SettingsAccess().writeDword(kTrayMissingTold, 0);
    tray.setAvailable(true);
    QTimer::singleShot(0, [&] { BusClient(rig.bus).close(OrderTrayWindow::kWindowClass, 2000ms); });
    EXPECT_EQ(runWizardProgram(rig.services), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // The mark stays unset where an icon can be shown, so the user would still be told on a later
    // start without a notification area.
    EXPECT_FALSE(SettingsAccess().readBool(kTrayMissingTold));
}

}  // namespace
}  // namespace lh
