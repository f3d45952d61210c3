// Orders run end to end in this process: the tray window finds the order
// file, the processor runs it against the stand-in ordering service, whose
// uploads land on a real FTP server (pyftpdlib) on loopback, behind the real
// progress dialog; the reports reach the main program's endpoint on the bus.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "platform/Clock.h"
#include "platform/PosixFileSystem.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalHook.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/StandInService.h"
#include "testsupport/TextCount.h"
#include "wizard/OrderService.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/OrderCheckout.h"
#include "wizard/program/TransactionProgressDialog.h"
#include "wizard/program/WizardProgram.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// Comes back as the last number of each report on the bus, such as the 7 in "2 1 7".
constexpr int32_t kFileId = 7;

// Notes every progress message the dialog handled, with the file counter and
// file name it then showed; may click Cancel at the first file.
class ProgressWitness : public TransactionProgressDialog::Observer {
public:
    // The observer is a static slot of the dialog class, so the witness fills it for its own
    // lifetime and empties it on destruction. A dialog shown later would otherwise call a dead
    // object.
    ProgressWitness() { TransactionProgressDialog::setObserver(this); }
    ~ProgressWitness() override { TransactionProgressDialog::setObserver(nullptr); }
    void progressHandled(TransactionProgressDialog& dialog, uint32_t message,
                         uint32_t wParam) override {
        char line[32];
        // wParam packs two 16-bit numbers, the low word printed first. Message 0x503 with wParam
        // 0x00030005 becomes "503 5/3", which is step 5 with code 3.
        std::snprintf(line, sizeof line, "%x %u/%u", message, wParam & 0xFFFF, wParam >> 16);
        posts.push_back(line);
        // Code 3 in the high word marks a file being sent. An order of three photos therefore adds
        // three counters, one each for the posts "503 5/3", "503 6/3" and "503 7/3".
        if (message == 0x503 && wParam >> 16 == 3) {
            counters.push_back(
                dialog.dialog().controlText(TransactionProgressDialog::kFileCounter));
            // The flag is set before the click, so the click happens once even if handling it
            // brings further progress messages here. A test that runs several orders has to reset
            // it.
            if (cancelAtFirstFile && !cancelled) {
                cancelled = true;
                dialog.dialog().clickControl(Dialog::kCancel);
            }
        }
        // A title is noted after each message while the window exists, so the titles line up with
        // the posts by index as long as the window is up for every message.
        if (QWidget* window = BoxWitness::progressWindow())
            titles.push_back(window->windowTitle().toStdString());
    }
    Lines posts;
    Lines counters;
    Lines titles;
    bool cancelAtFirstFile = false;
    bool cancelled = false;
};

// A checkout that finishes at once and schedules the order `days` from now.
class ScriptedCheckout : public OrderCheckout {
public:
    // Keeps a reference to the order, which must outlive the checkout. The days may be a fraction,
    // as they are added to an OLE date, where 1.0 is one day.
    ScriptedCheckout(QueuedOrder& order, double days) : order_(order), days_(days) {}
    bool prepareExpressOrder() override { return finish(); }
    int32_t runWizard() override { return finish() ? 1 : kDiscarded; }

private:
    // Stands for both the express and the wizard route. It leaves the order as a real checkout for
    // later would, with a process time and the scheduled status, and it succeeds each time, so
    // runWizard() returns 1.
    bool finish() {
        order_.setProcessTime(nowAsOleDate(Clock::system()) + days_);
        order_.setStatus(QueuedOrder::kScheduled);
        return true;
    }
    QueuedOrder& order_;
    double days_;
};

// The real file system, except that reading the files in `unreadable` fails
// as a failing card or disc does.
class UnreadableFiles : public PosixFileSystem {
public:
    using PosixFileSystem::readFile;
    int readFile(const std::string& path, std::vector<uint8_t>* bytes,
                 size_t maxBytes) const override {
        // Paths are compared as exact strings, so the set must hold the path just as the order
        // names it. The caller gets an empty buffer and an errno value, while the file itself
        // still exists on disk.
        if (unreadable.count(path)) {
            bytes->clear();
            return EIO;
        }
        return PosixFileSystem::readFile(path, bytes, maxBytes);
    }
    std::set<std::string> unreadable;
};

// Gives the XML of an order file whether it is stored plain or enciphered. The root element's name
// tells the two apart. A failed decryption gives an empty string, so a later search for a status
// fails in the test that asked.
std::string decipher(const std::string& bytes) {
    if (bytes.find("orderDefinition") != std::string::npos) return bytes;
    std::string plain;
    FileEncrypt cipher(QueuedOrder::kContainer);
    if (!cipher.decryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), plain,
                              kTestPassphrase))
        return {};
    // Going through c_str() ends the text at the first NUL, so padding bytes after the XML are
    // dropped.
    return plain.c_str();
}

// Holds everything one run needs. Declaration order matters: the service is built from the FTP
// folder's path, and the tee and the main-frame witness from the rig's bus, so those must come
// first and are destroyed last.
class OrderRun : public ::testing::Test {
public:
    void SetUp() override {
        OrderService::setEndpoint(service.url("/ovra02/vraservice.asmx"));
        // The processor's online check goes by this address. The offline case points it at a
        // closed port to make that check fail, and later cases have to set it back.
        rig.services.internet.webSiteUrl = service.url("/");
        rig.services.broadcast = &tee;
        settings.writeString("CustEmail", "ann@example.com");
        // A known starting value: the first test expects the run to have turned this 1 into 2.
        setBetaApplicationCode(settings, 1);
        // The date of the last upload is removed, so a date found after a run was written by that
        // run and not by an earlier test.
        Registry::shared().deleteValue(RegRoot::CurrentUser,
                                       openSettingsStore(kWizardSettingsKeyString)->keyPath(),
                                       wizard_settings::kLastUploadDate);
    }
    // The endpoint is static and would otherwise still point at this test's service after it has
    // gone.
    void TearDown() override { OrderService::setEndpoint(""); }

    // An order of three photos, verified with a key unless `key` is empty,
    // due now (process time set) unless `process` is false.
    OrderBuilder build(const std::string& type = "UPLOAD", const std::string& key = "K-verified",
                       bool process = true) {
        // The three photos differ in size and in fill byte, so an upload that is cut short or
        // stored under another photo's name shows up when the bytes are compared.
        OrderBuilder order(makeRef<QueuedOrder>(testOrderSetup()), photos.path());
        order.type(type).fileId(kFileId).photo(5000, 'a').photo(7000, 'b').photo(9000, 'c').item();
        order.credentials("", "", key, !key.empty());
        // 0.001 day is about 86 seconds ago, which makes the order due at once. Without a process
        // time the order counts as one sent while the user waits, and its outcome is shown in a
        // box.
        if (process) order.order().setProcessTime(nowAsOleDate(Clock::system()) - 0.001);
        return order;
    }
    void write(OrderBuilder& order, int32_t status = QueuedOrder::kScheduled) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and its later checks fail as well.
        ASSERT_TRUE(order.write(rig.orderPath(1), status));
    }
    void inject(const std::string& method, const std::string& kind, const std::string& text = {}) {
        // The length goes ahead of the text, so the text may hold any characters. A fault with
        // "refused" is sent as "inject CreateOrder fault:OTHER 7", followed by the seven
        // characters.
        service.command("inject " + method + " " + kind + " " + std::to_string(text.size()), text);
    }
    // The methods the service received so far, in order, CloseOrder with its verb.
    std::string requests() {
        const std::string line = service.command("requests");
        // The first three characters of the reply are its prefix and are cut off. A reply no
        // longer than that means no request has come in. The list grows over the whole test, so
        // loops compare it with an earlier copy.
        return line.size() > 3 ? line.substr(3) : std::string();
    }
    std::string fileText() { return decipher(readFile(rig.orderPath(1))); }
    // Waits for `n` reports on the bus.
    Lines completions(size_t n) {
        // Reports arrive through the event loop, so it has to run until they are there. The wait
        // is for at least n, and the whole list is returned, so comparing it with one line also
        // catches a surplus report.
        EXPECT_TRUE(runUntil([&] { return mainFrame.completions().size() >= n; }));
        return mainFrame.completions();
    }
    std::string uploaded(const std::string& name) {
        // Looks through all subfolders, so a test need not know where on the server the upload was
        // put. A file that is not found gives an empty string, which differs from the contents of
        // every photo.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ftpRoot.path()))
            if (entry.path().filename() == name) return readFile(entry.path());
        return {};
    }

    TempFolder ftpRoot;
    TempFolder photos;
    StandInService service{StandInService::builtInOrdering(ftpRoot.path())};
    TrayRig rig;
    TeeBroadcast tee{rig.bus};
    MainFrameWitness mainFrame{rig.bus};
    BoxWitness boxes;
    ModalRecorder modals;
    ProgressWitness progress;
    SettingsAccess settings;
    UnreadableFiles unreadable;
};

// What the service sees for a verified order of three photos, one GetAssetInfo for each. The
// configuration is fetched after EndTransaction, when the order is already committed, so a failure
// there leaves the order complete.
const char kFullRun[] =
    "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo GetAssetInfo CloseOrder:COMMIT "
    "EndTransaction GetApplicationConfig";

TEST_F(OrderRun, ADueScheduledUploadIsSentWithItsProgressAndReported) {
    OrderBuilder order = build();
    write(order);
    rig.make();
    rig.runOnce();

    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts()[0];  // sent at its time: nobody waits
    EXPECT_EQ(requests(), kFullRun);
    // Uploads are named by position from 1, whatever the photo was called: photos()[0] arrives as
    // "1.jpg".
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(uploaded(std::to_string(i + 1) + ".jpg"), readFile(order.photos()[i])) << i;
    // Each entry is the message, then low word/high word. The 12 in "502 12/1" is the number of
    // steps, and the 503 lines then count up to 11. Step 8 sends no message of its own, and step
    // 10 sends two.
    const Lines expected = {"501 6/0", "502 12/1", "503 2/1", "503 3/1",  "503 4/1",  "503 5/3",
                            "503 6/3", "503 7/3",  "503 9/1", "503 10/1", "503 10/1", "503 11/1"};
    EXPECT_EQ(progress.posts, expected);
    EXPECT_EQ(progress.counters,
              (Lines{fillText(text(805), {"1", "3"}), fillText(text(805), {"2", "3"}),
                     fillText(text(805), {"3", "3"})}));
    // The third title belongs to the post "503 2/1": 2 of 12 is 16.7 percent, shown as 17. The
    // last one belongs to "503 11/1": 11 of 12 is 91.7, shown as 92.
    EXPECT_EQ(progress.titles[2], fillText(text(1108), {"17"}));  // step 2 of 12
    EXPECT_EQ(progress.titles.back(), fillText(text(1108), {"92"}));

    // The raw bytes are checked before deciphering, because decipher() accepts a plain file too
    // and would hide an order written without encryption.
    const std::string bytes = readFile(rig.orderPath(1));
    EXPECT_EQ(bytes.find("orderDefinition"), std::string::npos) << "the key is in the file";
    const std::string file = decipher(bytes);
    EXPECT_NE(file.find("status=\"COMPLETE\""), std::string::npos) << file;
    EXPECT_EQ(test::occurrences(file, "<assetStatus>assetSent</assetStatus>"), 3u);
    EXPECT_EQ(test::occurrences(file, "<globalAssetID>G47"), 3u) << file;
    // The message part has gone from a completed file. An order still waiting keeps it, as the
    // test for tomorrow's order shows.
    EXPECT_EQ(file.find("m:Order"), std::string::npos);

    // A report is order type, outcome and file id: 2 is UPLOAD, 1 is complete, 7 is kFileId.
    // Outcome 0 stands for a failed or cancelled order and 3 for a scheduled one.
    EXPECT_EQ(completions(1), Lines{"2 1 7"});
    // Two broadcasts are expected, and the new configuration is announced before the order's
    // completion. The wait is needed because the indexes below rely on both having arrived.
    ASSERT_TRUE(runUntil([&] { return mainFrame.heard.size() >= 2; }));
    EXPECT_EQ(mainFrame.names(),
              (Lines{WizardBroadcast::kNewAppConfig, WizardBroadcast::kOrderComplete}));
    EXPECT_EQ(mainFrame.heard[0].wParam, 1u);
    EXPECT_EQ(mainFrame.heard[0].lParam, 0u);
    ApplicationConfig delivered;
    ASSERT_TRUE(delivered.load(rig.services.configPath)) << "the delivered configuration is kept";
    EXPECT_FALSE(delivered.catalogCode().empty());

    const int64_t now = ::time(nullptr);
    // The stored date is in Unix seconds. Two minutes of tolerance cover the time the run itself
    // took.
    EXPECT_NEAR(settings.readDword(wizard_settings::kLastUploadDate), now, 120);
    EXPECT_EQ(betaApplicationCode(settings), 2);
    EXPECT_EQ(rig.quits, std::vector<int>{0}) << "nothing left to do";
}

TEST_F(OrderRun, AnOrderSentAtOnceShowsItsOutcome) {
    struct Case {
        const char* type;
        uint32_t text;
        int typeCode;
    };
    // Each type has its own success text and its own type number in the report, so a mix-up of
    // types shows in either place.
    const Case cases[] = {{"UPLOAD", 1078, 2}, {"ALBUM", 1277, 3}, {"EMAIL", 1276, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        boxes.boxes.clear();
        // Clearing the heard messages makes completions(1) wait for this case's report instead of
        // returning at once with the one before.
        mainFrame.heard.clear();
        // The previous tray window goes before the next order is written, as every case uses the
        // same path, orderPath(1).
        rig.tray.reset();
        OrderBuilder order = build(c.type, "K-verified", false);
        write(order);
        rig.make();
        rig.runOnce();
        EXPECT_EQ(boxes.texts(), Lines{text(c.text)});
        EXPECT_EQ(boxes.boxes[0].flags & (kMbTopmost | kMbTaskModal), kMbTopmost | kMbTaskModal);
        EXPECT_NE(fileText().find("status=\"COMPLETE\""), std::string::npos);
        EXPECT_EQ(completions(1), Lines{std::to_string(c.typeCode) + " 1 7"});
    }
}

TEST_F(OrderRun, AnOrderNotVerifiedAsksForItsKeyFirst) {
    OrderBuilder order = build("UPLOAD", "");
    write(order);
    WaitWindowCounter waits;
    rig.make();
    rig.runOnce();
    const std::string all = requests();
    // An empty key makes build() mark the order as not verified. One RequestKey then comes ahead
    // of the usual sequence, which is otherwise unchanged.
    EXPECT_EQ(all, std::string("RequestKey ") + kFullRun);
    EXPECT_EQ(waits.shown, 1);
    EXPECT_EQ(rig.pauses, std::vector<uint32_t>{300});
    const std::string file = fileText();
    EXPECT_NE(file.find("<authenticationKey>K-guest</authenticationKey>"), std::string::npos)
        << file;
    EXPECT_NE(file.find("status=\"COMPLETE\""), std::string::npos);
    // Loaded afresh from disk, so this proves the new key was saved to the credential file and not
    // just used for this order.
    UserConfig stored(rig.services.credentialPath, rig.services.cipher);
    ASSERT_TRUE(stored.load());
    EXPECT_EQ(stored.authenticationKey, "K-guest");
    EXPECT_EQ(completions(1), Lines{"2 1 7"});
}

// A send-later order checked out without an account carries the default key
// and no login: its key is asked for as a new user, from the billing record.
TEST_F(OrderRun, ASendLaterOrderWithoutAnAccountAsksAsANewUser) {
    OrderBuilder order = build("UPLOAD", "");
    ApplicationProperties properties;
    properties.loadFromResource();
    // Replaces the empty credentials from build(). The default key is not empty, yet the order
    // must still ask for a key of its own.
    order.credentials("", "", properties.defaultAuthenticationKey(), false);
    write(order);
    rig.make();
    rig.runOnce();
    EXPECT_EQ(requests(), std::string("RequestKey ") + kFullRun);
    EXPECT_NE(fileText().find("K-guest"), std::string::npos);
    EXPECT_EQ(completions(1), Lines{"2 1 7"});
}

TEST_F(OrderRun, AnOrderCheckedOutForTomorrowWaitsInTheTray) {
    rig.services.checkout = [](QueuedOrder& order, const ApplicationProperties&, WizardUi&,
                               const WizardServices&) {
        // The factory takes the place of the real checkout, so no wizard page opens. 1.0 puts the
        // process time one day ahead.
        return std::make_unique<ScriptedCheckout>(order, 1.0);
    };
    OrderBuilder order = build("UPLOAD", "K-verified", false);
    write(order, QueuedOrder::kNew);
    OrderTrayWindow& window = rig.make();
    rig.runOnce();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(requests(), "");
    const std::string bytes = readFile(rig.orderPath(1));
    EXPECT_EQ(bytes.find("orderDefinition"), std::string::npos);
    const std::string file = decipher(bytes);
    EXPECT_NE(file.find("status=\"SCHEDULED\""), std::string::npos) << file;
    // The message part stays in the file, since the order still has to be sent from it.
    EXPECT_NE(file.find("<m:Order "), std::string::npos);
    EXPECT_EQ(completions(1), Lines{"2 3 7"});
    EXPECT_TRUE(rig.quits.empty()) << "the program stays for the order";
    // Had the window been set to exit when idle, the program could end before the order's time.
    EXPECT_FALSE(window.exitWhenIdle());
    EXPECT_EQ(window.queue().count(), 1u);
}

TEST_F(OrderRun, FailuresAreShownWrittenAndReported) {
    struct Case {
        const char* what;
        // Runs after the order is built but before it is written and the tray made, so it can
        // change the order, its photos, the rig or the service and still affect the run.
        std::function<void(OrderRun&, OrderBuilder&)> arrange;
        Lines boxes;
        const char* status;  // in the file afterwards
        const char* report;
        bool sent;  // whether the stand-in saw a request
    };
    const Case cases[] = {
        {"a photo is missing",
         [](OrderRun&, OrderBuilder& o) { std::filesystem::remove(o.photos()[1]); },
         {text(1093)},
         "ERROR",
         "2 0 7",
         false},
        {"offline",
         [](OrderRun& t, OrderBuilder&) {
             t.rig.services.internet.webSiteUrl = "http://127.0.0.1:1/";
         },
         {text(11540)},
         "ERROR",
         "2 0 7",
         false},
        {"a photo cannot be read when it is sent",
         [](OrderRun& t, OrderBuilder& o) {
             t.unreadable.unreadable = {o.photos()[1]};
             t.rig.services.fileSystem = &t.unreadable;
         },
         {text(1266) + "\r\n"},
         "ERROR",
         "2 0 7",
         true},
        {"a step fails",
         [](OrderRun& t, OrderBuilder&) { t.inject("CreateOrder", "fault:OTHER", "refused"); },
         {text(1267) + "\r\n"},
         "ERROR",
         "2 0 7",
         true},
        {"only the configuration refresh fails",
         [](OrderRun& t, OrderBuilder&) {
             t.inject("GetApplicationConfig", "fault:OTHER", "later");
         },
         {text(1272) + "\r\n"},
         "COMPLETE",
         "2 1 7",
         true},
        {"an unknown order type",
         [](OrderRun&, OrderBuilder& o) { o.type("PRINT"); },
         {},
         "ERROR",
         "65535 0 7",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        mainFrame.heard.clear();
        rig.tray.reset();
        // Undoes what the offline and unreadable-photo cases changed in the shared rig. Without
        // this every later case would fail for their reason.
        rig.services.internet.webSiteUrl = service.url("/");
        rig.services.fileSystem = nullptr;
        const std::string before = requests();
        OrderBuilder order = build();
        c.arrange(*this, order);
        write(order);
        rig.make();
        rig.runOnce();
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_NE(fileText().find(std::string("status=\"") + c.status + "\""), std::string::npos);
        EXPECT_EQ(completions(1), Lines{c.report});
        // The request list covers all cases so far, so growth is what counts. A missing photo or
        // an unknown type has to be noticed before anything is sent.
        EXPECT_EQ(requests() != before, c.sent);
    }
}

TEST_F(OrderRun, ATransactionsFailureBoxIsShownOnTheInterfaceThreadWhileTheRunWaits) {
    // The last step is made to fail, so the box comes from the transaction itself while the
    // progress dialog is still up.
    inject("EndTransaction", "fault:OTHER", "refused");
    OrderBuilder order = build();
    write(order);
    rig.make();
    rig.runOnce();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, text(1271) + "\r\n");
    EXPECT_EQ(boxes.boxes[0].caption, OrderTransaction::kDefaultCaption);
    EXPECT_TRUE(boxes.boxes[0].onUiThread);
    // The witness noted this when the box opened. Together with the last check it shows the order
    // of things: box first, then the progress dialog closes.
    EXPECT_TRUE(boxes.boxes[0].progressShown) << "the run was still on";
    EXPECT_EQ(boxes.boxes[0].flags & (kMbSystemModal | kMbSetForeground),
              kMbSystemModal | kMbSetForeground);
    EXPECT_FALSE(BoxWitness::progressOnScreen()) << "the progress dialog is gone";
}

TEST_F(OrderRun, CancelAnsweredNoGoesOnAndYesStopsTheRun) {
    struct Case {
        int32_t answer;
        Lines boxes;
        const char* report;
    };
    const Case cases[] = {
        {kIdNo, {text(1106)}, "2 1 7"},
        {kIdYes, {text(1106), text(1107)}, "2 0 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        boxes.boxes.clear();
        mainFrame.heard.clear();
        rig.tray.reset();
        // The witness clicks once and then remembers it, so the second case needs the flag cleared
        // to get its own click.
        progress.cancelled = false;
        progress.cancelAtFirstFile = true;
        // The answer has to be in place before the run, as the question comes up in the middle of
        // it. Yes leads to a second box, text 1107, while No lets the upload finish.
        boxes.answers = {c.answer};
        OrderBuilder order = build();
        write(order);
        const std::string before = readFile(rig.orderPath(1));
        rig.make();
        rig.runOnce();
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(boxes.boxes[0].flags & (kMbYesNo | kMbSystemModal), kMbYesNo | kMbSystemModal);
        EXPECT_EQ(completions(1), Lines{c.report});
        if (c.answer == kIdYes) {
            EXPECT_NE(fileText().find("status=\"UNKNOWN\""), std::string::npos)
                << "a cancelled order says so in its file: no later run sends it";
        } else {
            EXPECT_NE(fileText().find("status=\"COMPLETE\""), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace lh
