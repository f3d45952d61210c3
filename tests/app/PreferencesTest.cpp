// The preferences sheet and its pages on the offscreen platform: settings in
// the test's own home, the built-in configuration, real dialogs driven
// through the modal-dialog hook, and message boxes and folder choices
// answered by recorders.

#include "app/PreferencesSheet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AccountDialogs.h"
#include "app/AccountPage.h"
#include "app/Application.h"
#include "app/EditingPage.h"
#include "app/GeneralPage.h"
#include "app/InfoPage.h"
#include "library/PhotoLibrary.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/FakeMountSource.h"
#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "platform/MimeApps.h"
#include "platform/MountTable.h"
#include "platform/Registry.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/FolderChooser.h"
#include "platform/qt/HtmlView.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/AccessTree.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/BusTestSupport.h"
#include "testsupport/EventLoop.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using test::RecordingLauncher;

namespace fs = std::filesystem;

// Runs the real preferences sheet against a settings store in a temporary home and checks what it
// shows, what it saves and what it sets off. A test stores starting values, hands runSheet() an
// action that works the sheet while it is open, and afterwards reads the store back through fresh
// accessors. Writes made by the sheet pass through a log that keeps their names in order; program
// starts, opened links, help topics and message boxes go to recorders. The application object is
// created for each test after the stored options are cleared. Pages go by position: 0 general, 1
// account, 2 editing, 3 information.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// The program's settings store, noting the names written in order.
struct WriteLog : SettingsAccess {
    // The name is noted before the write is passed on, so the log keeps the order of attempts
    // whatever the store answers.
    int32_t writeString(const std::string& name, const std::string& value) override {
        written.push_back(name);
        return SettingsAccess::writeString(name, value);
    }
    int32_t writeDword(const std::string& name, int32_t value) override {
        written.push_back(name);
        return SettingsAccess::writeDword(name, value);
    }
    // Grows over several sheets in one test; a test that wants the writes of a single run clears
    // it first.
    std::vector<std::string> written;
};

// Each test's user data in a folder of its own, the settings store open and
// the real application object with the built-in configuration.
struct PrefsTest : ::testing::Test {
    // The order matters: the home is redirected before the settings store is opened, and the
    // stored options are deleted before the application is created, so that it starts without
    // them.
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        // The handler library used by the tests notes its calls in this file, which handlerLog()
        // reads.
        env.set("LH_TEST_HANDLER_LOG", dir.file("handler.log").c_str());
        // The tests of a suite share one process and its home: each starts
        // with no options stored, as on a first start.
        Registry::shared().deleteKey(RegRoot::CurrentUser, openSettingsStore()->keyPath());
        // The services carry the recording launcher, so starting a program or opening a link is
        // noted instead of done.
        createApp(libraryUi, test::servicesWith(launcher), OrderFolder::standard());
        fs::create_directories(programFolder());
        // A fixed day keeps the pages from depending on the day of the run, and noon is well away
        // from a change of date.
        clock.set(std::chrono::system_clock::from_time_t(localNoon(2026, 6, 15)));
    }
    // Runs before the fixture's members are destroyed, so the application goes while its launcher,
    // library questions and folders still exist.
    void TearDown() override { destroyApp(); }

    // Goes through the program's own LocalTime, so the result is noon in whatever time zone the
    // test runs in.
    static time_t localNoon(int year, int month, int day) {
        CalendarTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = 12;
        int64_t seconds = 0;
        LocalTime::fromLocal(t, &seconds);
        return static_cast<time_t>(seconds);
    }
    // Ends in a slash because names are appended to it directly, as in programFolder() +
    // "Acquire".
    std::string programFolder() const { return dir.file("program") + "/"; }
    // Hands out pointers to the application's library and configuration and to the fixture's clock
    // and settings, so the application must exist and the result must not outlive the test.
    PreferencesServices services() {
        PreferencesServices s;
        s.library = &getApp()->getLibrary();
        s.config = &getApp()->getAppConfig();
        s.app = test::servicesWith(launcher);
        s.programFolder = programFolder();
        s.showHelp = [this](uint32_t topic) { helpTopics.push_back(topic); };
        s.clock = &clock;
        // Passing the logging store here is what makes the sheet's writes show up in
        // settings.written.
        s.settings = &settings;
        return s;
    }
    // Runs a sheet at `start`; `act` works it while it is shown.
    int32_t runSheet(int32_t start, std::function<void(Sheet&)> act) {
        PreferencesSheet sheet(services());
        // Queued before run(), which does not return until the sheet is closed. The action
        // therefore has to end the sheet itself, with OK or Cancel.
        dialogs.onSheet(std::move(act));
        // The result tells how the sheet was closed: Dialog::kOk or Dialog::kCancel. No owner
        // window is given.
        return sheet.run(nullptr, start);
    }
    // A missing file counts as an empty log, so a test can compare with "" to say that the handler
    // was not called.
    std::string handlerLog() const {
        return fs::exists(dir.file("handler.log")) ? readFile(dir.file("handler.log"))
                                                   : std::string();
    }
    // Tells an option that was never written from one stored as 0 or empty, which reading the
    // value alone may not.
    bool exists(const std::string& name) { return SettingsAccess().exists(name); }
    int32_t dword(const std::string& name) { return SettingsAccess().readDword(name); }
    std::string string(const std::string& name) { return SettingsAccess().readString(name); }

    // Declared first and so destroyed last, after the members that may still use files below it.
    TempDir dir;
    ScopedEnv env;
    RecordingUi libraryUi;
    RecordingLauncher launcher;
    WriteLog settings;
    ManualClock clock;
    std::vector<uint32_t> helpTopics;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
};

// The checks and the names below are paired by position: index 4 is control 604 and
// AutoStartWithCamera. The ids skip 606, so index 6 is control 607 and an id cannot be worked out
// from the index.
const int32_t kGeneralChecks[] = {600, 601, 602, 603, 604, 605, 607, 608};
const char* const kGeneralNames[] = {
    "ScanForNewImages",    "AutoCopyImages",   "WatchIgnoreFolders",   "StoreUserInfo",
    "AutoStartWithCamera", "PromptPrintToBuy", "UseDefaultFolderName", "AutoConnectInet"};

// The sheet.

TEST_F(PrefsTest, OpensAtEachStartPageWithFourPagesInOrder) {
    for (int32_t start : {0, 1, 2, 3}) {
        // No page has this number, so the check on `shown` fails if the sheet never opens.
        int32_t shown = -1;
        std::vector<int32_t> numbers;
        bool help = false;
        std::string title;
        // The values are gathered while the sheet is open and compared after it has closed.
        dialogs.onSheet([&](Sheet& sheet) {
            shown = sheet.currentPage();
            for (int32_t i = 0; i < sheet.pageCount(); ++i) numbers.push_back(sheet.pageNumber(i));
            help = sheet.isButtonShown(SheetButton::Help);
            title = sheet.title();
            sheet.clickButton(SheetButton::Cancel);
        });
        getApp()->showPreferences(start);
        EXPECT_EQ(shown, start);
        // The pages' own numbers do not rise with their positions: the account page at position 1
        // is 296, the editing page at position 2 is 293.
        EXPECT_EQ(numbers, (std::vector<int32_t>{291, 296, 293, 298}));
        EXPECT_TRUE(help);
        EXPECT_EQ(title, text(299));
    }
}

TEST_F(PrefsTest, ASecondCallWhileOpenReturnsAtOnce) {
    bool openInside = false;
    dialogs.onSheet([&](Sheet& sheet) {
        openInside = Application::isPreferencesOpen();
        // Called from inside the open sheet. Were a second sheet to open, the recorder would have
        // seen two by the time the first one closes.
        getApp()->showPreferences(2);
        sheet.clickButton(SheetButton::Cancel);
    });
    EXPECT_FALSE(Application::isPreferencesOpen());
    getApp()->showPreferences(0);
    EXPECT_TRUE(openInside);
    EXPECT_EQ(dialogs.seen().size(), 1u) << "no second sheet";
    EXPECT_FALSE(Application::isPreferencesOpen());
    // Closed, it opens again.
    getApp()->showPreferences(0);
    EXPECT_EQ(dialogs.seen().size(), 2u);
}

TEST_F(PrefsTest, OkOnTheAccountPageChangesNoGeneralOrEditingValue) {
    // The sheet opens at the account page and no other page is chosen, so OK has just that page to
    // save.
    EXPECT_EQ(runSheet(1, [](Sheet& sheet) { sheet.clickButton(SheetButton::Ok); }), Dialog::kOk);
    for (const char* name : kGeneralNames) EXPECT_FALSE(exists(name)) << name;
    for (const char* name : {"UploadPref", "DefaultImportFolder", "IgnoreFolders", "ImageOrderBy",
                             "ImageCroppingPref", "ImageAutoDownsize", "ImageOverwriteOnEdit"})
        EXPECT_FALSE(exists(name)) << name;
    // The whole log, in order: three values of the account page and nothing from the others.
    EXPECT_EQ(settings.written,
              (std::vector<std::string>{"OrderPOD", "LastShipCode", "OrderSets"}));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(handlerLog(), "");
}

TEST_F(PrefsTest, CancelWritesNothing) {
    EXPECT_EQ(runSheet(0,
                       [](Sheet& sheet) {
                           // Each page is visited first, so that each has had its chance to take
                           // part in the saving that Cancel must prevent.
                           for (int32_t i = 0; i < 4; ++i) sheet.choosePage(i);
                           // One value is changed on the general page and one on the editing page,
                           // so there is something to lose.
                           sheet.pageDialog(0)->clickControl(600);
                           sheet.pageDialog(2)->clickControl(655);
                           sheet.clickButton(SheetButton::Cancel);
                       }),
              Dialog::kCancel);
    EXPECT_TRUE(settings.written.empty());
    EXPECT_FALSE(exists("ScanForNewImages"));
    EXPECT_FALSE(exists("ImageOrderBy"));
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(PrefsTest, EachPageHasItsHelpTopic) {
    runSheet(0, [](Sheet& sheet) {
        for (int32_t i = 0; i < 4; ++i) {
            sheet.choosePage(i);
            sheet.clickButton(SheetButton::Help);
        }
        sheet.clickButton(SheetButton::Cancel);
    });
    // The topics follow the order in which the pages were chosen; the account page has 1052 and
    // the editing page 1051.
    EXPECT_EQ(helpTopics, (std::vector<uint32_t>{1050, 1052, 1051, 1053}));
}

// The general page.

TEST_F(PrefsTest, FirstUseShowsEveryCheckOnTheFirstUploadChoiceAndMyPictures) {
    runSheet(0, [&](Sheet& sheet) {
        Dialog& page = *sheet.pageDialog(0);
        // Nothing is stored yet, and in that state each check starts as on.
        for (int32_t id : kGeneralChecks) EXPECT_TRUE(page.isChecked(id)) << id;
        EXPECT_TRUE(page.isChecked(609));
        EXPECT_FALSE(page.isChecked(610));
        EXPECT_EQ(page.controlText(675), PhotoLibrary::myPicturesFolder());
        sheet.clickButton(SheetButton::Ok);
    });
    // OK saves what the page showed although nothing was clicked, so the defaults are stored
    // values from here on.
    for (const char* name : kGeneralNames) EXPECT_EQ(dword(name), 1) << name;
    EXPECT_EQ(dword("UploadPref"), 0);
    EXPECT_EQ(string("DefaultImportFolder"), PhotoLibrary::myPicturesFolder());
    // An empty text alone could also mean that nothing was written, so the next check asks for the
    // option itself.
    EXPECT_EQ(string("IgnoreFolders"), "");
    EXPECT_TRUE(exists("IgnoreFolders"));
}

TEST_F(PrefsTest, StoredValuesShowAndComeBackUnchanged) {
    SettingsAccess stored;
    // Only the first three are stored; the others read as off.
    stored.writeBool("ScanForNewImages", true);
    stored.writeBool("AutoCopyImages", false);
    stored.writeBool("WatchIgnoreFolders", true);
    // The code 1 selects radio button 610; 0 selects 609.
    stored.writeDword("UploadPref", 1);
    stored.writeString("DefaultImportFolder", "/srv/photos/in");
    // Each folder ends in a semicolon and may hold spaces: "/a;/b c;" is the two folders "/a" and
    // "/b c".
    stored.writeString("IgnoreFolders", "/a;/b c;");
    std::vector<bool> shown;
    runSheet(0, [&](Sheet& sheet) {
        Dialog& page = *sheet.pageDialog(0);
        for (int32_t id : kGeneralChecks) shown.push_back(page.isChecked(id));
        EXPECT_TRUE(page.isChecked(610));
        EXPECT_FALSE(page.isChecked(609));
        EXPECT_EQ(page.controlText(675), "/srv/photos/in");
        sheet.clickButton(SheetButton::Ok);
    });
    // Once options are stored, a missing one shows as off. This differs from first use, where the
    // same five checks are on.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, false, false, false, false}));
    const int32_t expected[] = {1, 0, 1, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(dword(kGeneralNames[i]), expected[i]) << kGeneralNames[i];
    // The five missing checks have been written as 0 by now, while the values that were stored
    // come back as they were.
    EXPECT_EQ(dword("UploadPref"), 1);
    EXPECT_EQ(string("DefaultImportFolder"), "/srv/photos/in");
    EXPECT_EQ(string("IgnoreFolders"), "/a;/b c;");
    EXPECT_EQ(getApp()->getLibrary().ignoreFolders().items(),
              (std::vector<std::string>{"/a", "/b c"}));
}

// The sheet worked through the accessibility bus alone, as a screen reader
// works it: choices on two pages toggled and OK pressed, each doing what its
// click does.
TEST_F(PrefsTest, ChoicesMadeFromAScreenReaderAreSaved) {
    bool found = true;
    runSheet(0, [&](Sheet& sheet) {
        struct Step {
            int32_t page;
            QAccessible::Role role;
            const char* name;
        };
        const Step steps[] = {
            {0, QAccessible::CheckBox, "Watch my picture folders for new and removed photos"},
            {0, QAccessible::RadioButton, "Send my photos later"},
            {2, QAccessible::RadioButton, "By file name"},
            {2, QAccessible::RadioButton, "5 x 7 print proportions"},
        };
        for (const Step& step : steps) {
            sheet.choosePage(step.page);
            // Looked up after the page is chosen, and by role as well as name, as a screen reader
            // would find it.
            QAccessibleInterface* node =
                test::findNode(test::accessOf(sheet.window()), step.role, step.name);
            // Once a control is missing, `found` stays false and the remaining steps are skipped;
            // the null check keeps act() from being called without a node.
            found = found && node && test::act(node, QAccessibleActionInterface::toggleAction());
        }
        QAccessibleInterface* ok =
            test::findNode(test::accessOf(sheet.window()), QAccessible::Button, "OK");
        found = found && ok && test::act(ok, QAccessibleActionInterface::pressAction());
    });
    EXPECT_TRUE(found) << "every control found by role and name, with its action";
    EXPECT_EQ(dword("WatchIgnoreFolders"), 0) << "on at first use, toggled off";
    EXPECT_EQ(dword("ScanForNewImages"), 1) << "untouched";
    // The codes saved for the labels chosen above: 1 for sending later, 3 for the order by file
    // name and 2 for the 5 x 7 proportions.
    EXPECT_EQ(dword("UploadPref"), 1);
    EXPECT_EQ(dword("ImageOrderBy"), 3);
    EXPECT_EQ(dword("ImageCroppingPref"), 2);
}

TEST_F(PrefsTest, AnEmptyStoredFolderShowsMyPictures) {
    // Storing one option takes the page out of its first-use state while leaving the import folder
    // unset, so the folder has to fall back by itself.
    SettingsAccess().writeBool("ScanForNewImages", false);
    runSheet(0, [&](Sheet& sheet) {
        EXPECT_EQ(sheet.pageDialog(0)->controlText(675), PhotoLibrary::myPicturesFolder());
        sheet.clickButton(SheetButton::Cancel);
    });
}

TEST_F(PrefsTest, RestoreDefaultsShowsThemAndOnlyOkSavesThem) {
    SettingsAccess stored;
    // Each stored value is the opposite of its default or differs from it, so restoring has a
    // visible effect on all of them.
    for (const char* name : kGeneralNames) stored.writeBool(name, false);
    stored.writeDword("UploadPref", 1);
    stored.writeString("DefaultImportFolder", "/srv/in");
    stored.writeString("IgnoreFolders", "/x;");
    // Cancel has to come first: it leaves the stored values alone, and the OK round needs them
    // again. After OK they would already be the defaults.
    for (bool ok : {false, true}) {
        runSheet(0, [&](Sheet& sheet) {
            Dialog& page = *sheet.pageDialog(0);
            // Restoring changes what the page shows; the store is compared only after the sheet
            // has closed.
            page.clickControl(635);
            for (int32_t id : kGeneralChecks) EXPECT_TRUE(page.isChecked(id)) << id;
            EXPECT_TRUE(page.isChecked(609));
            EXPECT_EQ(page.controlText(675), PhotoLibrary::myPicturesFolder());
            sheet.clickButton(ok ? SheetButton::Ok : SheetButton::Cancel);
        });
        EXPECT_EQ(dword("ScanForNewImages"), ok ? 1 : 0);
        EXPECT_EQ(dword("UploadPref"), ok ? 0 : 1);
        EXPECT_EQ(string("IgnoreFolders"), ok ? "" : "/x;");
    }
}

TEST_F(PrefsTest, AnImportFolderOnRemovableOrOpticalMediaIsRefused) {
    // One mount on each line, with tabs between folder, kind and file system. In "\text4" the \t
    // is the tab and "ext4" the name that follows.
    writeFile(dir.file("mounts"),
              "/\tfixed\text4\n/media/card\tremovable\tvfat\n/media/disc\tcdrom\tiso9660\n"
              "/net/share\tremote\tnfs\n");
    FakeMountSource mounts(dir.file("mounts"));
    // Installing returns the source used before, which is put back as soon as the sheet has
    // closed, while `mounts` still exists.
    const MountSource* before = MountTable::install(&mounts);
    FolderChooserRecorder chooser;
    struct Case {
        std::string chosen;
        bool taken;
    };
    // Removable and optical media are refused, a network share and a fixed disk are taken.
    // "/media/cardboard" begins with the letters of "/media/card" but does not lie under it, so it
    // belongs to "/" and is taken.
    const Case cases[] = {{"/media/card/DCIM", false},
                          {"/media/disc", false},
                          {"/net/share/photos", true},
                          {"/home/ann/Imports", true},
                          {"/media/cardboard", true}};
    for (const Case& c : cases) chooser.queueAnswer(c.chosen);
    // The last answer is a cancelled choice, queued after the five cases.
    chooser.queueAnswer(std::nullopt);
    std::vector<std::string> shown;
    runSheet(0, [&](Sheet& sheet) {
        Dialog& page = *sheet.pageDialog(0);
        // Runs six times, once more than there are cases, and the extra round gets the cancelled
        // choice.
        for (size_t i = 0; i <= std::size(cases); ++i) {
            page.clickControl(614);
            shown.push_back(page.controlText(675));
        }
        sheet.clickButton(SheetButton::Ok);
    });
    MountTable::install(before);
    std::string expected = PhotoLibrary::myPicturesFolder();
    size_t refusals = 0;
    // Follows the field through the cases: a refused folder leaves the one before it. That gives
    // the pictures folder twice, then the share, the folder under /home and the cardboard folder.
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].taken)
            expected = cases[i].chosen;
        else
            ++refusals;
        EXPECT_EQ(shown[i], expected) << cases[i].chosen;
    }
    EXPECT_EQ(shown.back(), "/media/cardboard") << "a cancelled choice changes nothing";
    // Two cases are refused, so two message boxes are expected, and none for the cancelled choice.
    ASSERT_EQ(boxes.boxes().size(), refusals);
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.text, text(771));
        EXPECT_EQ(box.caption, text(165));
    }
    ASSERT_EQ(chooser.requests().size(), std::size(cases) + 1);
    EXPECT_EQ(chooser.requests()[0].title, text(1));
    EXPECT_EQ(chooser.requests()[0].startFolder, PhotoLibrary::myPicturesFolder());
    // The chooser starts at the folder now in the field: the fourth request follows the third
    // case, the network share that was taken.
    EXPECT_EQ(chooser.requests()[3].startFolder, "/net/share/photos");
    EXPECT_EQ(string("DefaultImportFolder"), "/media/cardboard");
}

TEST_F(PrefsTest, IgnoredFoldersAreAddedAndRemovedAndReachTheLibrary) {
    FolderChooserRecorder chooser;
    chooser.queueAnswer("/photos/old scans");
    chooser.queueAnswer("/photos/a very long folder name of raw files");
    chooser.queueAnswer("/photos/tmp");
    runSheet(0, [&](Sheet& sheet) {
        Dialog& page = *sheet.pageDialog(0);
        // Cancel in the dialog keeps the page's list.
        dialogs.onDialog([](Dialog& d) {
            // Uses up the first queued folder. The dialog is then cancelled, so that folder must
            // be missing when it opens again.
            d.clickControl(IgnoredFoldersDialog::kAdd);
            d.end(Dialog::kCancel);
        });
        page.clickControl(612);
        dialogs.onDialog([&](Dialog& d) {
            EXPECT_EQ(d.number(), 307);
            // Still empty, which shows that the cancelled addition did not reach the page.
            EXPECT_EQ(d.listCount(677), 0);
            d.clickControl(630);
            d.clickControl(630);
            ASSERT_EQ(d.listCount(677), 2);
            EXPECT_FALSE(d.isControlEnabled(631)) << "no row selected";
            const std::string longest = "/photos/a very long folder name of raw files";
            // The list scrolls sideways for its longest row, at 1.25 average character widths for
            // each character. The name has 44 characters, which makes 55 average widths.
            EXPECT_EQ(d.listHorizontalExtent(677),
                      static_cast<int32_t>(1.25 * longest.size() * d.averageCharWidth()));
            // Rows count from 0, so this is "/photos/tmp", the second of the two folders just
            // added.
            d.clickListRow(677, 1);
            EXPECT_TRUE(d.isControlEnabled(631));
            d.clickControl(631);
            ASSERT_EQ(d.listCount(677), 1);
            EXPECT_EQ(d.listText(677, 0), longest);
            // Removing the row also takes away the selection, so the button goes back to disabled
            // until another row is clicked.
            EXPECT_FALSE(d.isControlEnabled(631));
            d.clickControl(1);
        });
        page.clickControl(612);
        sheet.clickButton(SheetButton::Ok);
    });
    EXPECT_EQ(chooser.requests().size(), 3u);
    EXPECT_EQ(chooser.requests()[0].title, text(1));
    // Stored with the closing semicolon even for a single folder.
    EXPECT_EQ(string("IgnoreFolders"), "/photos/a very long folder name of raw files;");
    // The library has the new list too, with the semicolon gone.
    EXPECT_EQ(getApp()->getLibrary().ignoreFolders().items(),
              (std::vector<std::string>{"/photos/a very long folder name of raw files"}));
}

TEST_F(PrefsTest, AutoStartOnStartsTheLauncherAndRegistersTheHandlerRightAfterItsValue) {
    // The handler library is looked for in the program folder under the name given by string 6003.
    fs::copy_file(LH_TEST_HANDLER, programFolder() + text(6003));
    for (int round = 0; round < 2; ++round) {
        // Leaves just this round's writes in the log.
        settings.written.clear();
        runSheet(0, [](Sheet& sheet) { sheet.clickButton(SheetButton::Ok); });
        // Again on the second OK, though nothing changed.
        ASSERT_EQ(launcher.started.size(), static_cast<size_t>(round + 1));
        // The launcher is the program "Acquire" in the program folder, started without arguments.
        EXPECT_EQ(launcher.started.back(), programFolder() + "Acquire");
        EXPECT_TRUE(launcher.startArguments.back().empty());
    }
    // One registration for each OK so far, the same count as the starts.
    EXPECT_EQ(handlerLog(), "register\nregister\n");
    // Right after its own value, before the values that follow it.
    std::vector<std::string> writtenBefore;
    // Takes a copy of the log at the moment the launcher is started, which shows what had been
    // written by then and what had not.
    launcher.onStart = [&] { writtenBefore = settings.written; };
    settings.written.clear();
    runSheet(0, [](Sheet& sheet) { sheet.clickButton(SheetButton::Ok); });
    EXPECT_EQ(writtenBefore,
              (std::vector<std::string>{"ScanForNewImages", "AutoCopyImages", "WatchIgnoreFolders",
                                        "StoreUserInfo", "AutoStartWithCamera"}));
    // Eight checks, the upload choice, the import folder and the ignored folders make eleven. Five
    // were written before the start, so six follow it.
    EXPECT_EQ(settings.written.size(), 11u);
}

TEST_F(PrefsTest, AutoStartOffClosesTheLauncherAndUnregistersTheHandler) {
    fs::copy_file(LH_TEST_HANDLER, programFolder() + text(6003));
    // Gives the bus a runtime folder of the test's own, so messages stay out of the folder a
    // running program uses.
    bustest::RuntimeFolder runtime;
    MessageBus bus;
    ASSERT_TRUE(bus.prepareFolder(nullptr));
    bustest::RecordingHandler heard;
    // Takes the launcher's place on the bus: an endpoint bound to this name receives what is meant
    // for the launcher.
    BusEndpoint endpoint(bus, "AcquireMainFrameWnd", &heard);
    ASSERT_TRUE(endpoint.isBound());
    BusDelivery delivery(bus);
    runSheet(0, [](Sheet& sheet) {
        // With nothing stored the check starts as on, so one click turns it off.
        sheet.pageDialog(0)->clickControl(604);
        sheet.clickButton(SheetButton::Ok);
    });
    // The message arrives through the event loop, after the sheet has closed, so the loop has to
    // run until something is heard.
    EXPECT_TRUE(test::runUntil([&] { return !heard.heard.empty(); }));
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"close"}));
    EXPECT_EQ(handlerLog(), "unregister\n");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(dword("AutoStartWithCamera"), 0);
}

TEST_F(PrefsTest, StartWithCameraMakesOurEntryTheDesktopsChoiceForCards) {
    // Points the shared data folders at a place that does not exist, so an entry installed on the
    // machine is not found.
    env.set("XDG_DATA_DIRS", dir.file("nowhere").c_str());
    const std::string list = MimeApps::userFile();
    // Starts without a list, whatever was there before; removing a missing file is no error.
    fs::remove(list);
    // A click toggles the check, and each sheet starts from the value saved last, so it clicks
    // only when the state differs from the one wanted.
    const auto turn = [&](bool on) {
        runSheet(0, [on](Sheet& sheet) {
            if (sheet.pageDialog(0)->isChecked(604) != on) sheet.pageDialog(0)->clickControl(604);
            sheet.clickButton(SheetButton::Ok);
        });
    };
    // Without our entry (a program run from its build), the choice stays the desktop's.
    turn(true);
    EXPECT_FALSE(fs::exists(list));

    // Puts our entry into the test's own data folder, where it is now found, and lets another
    // program be the present choice for cards.
    fs::create_directories(dir.file("data/applications"));
    writeFile(dir.file("data/applications/lumenhaven-media-arrival.desktop"), "[Desktop Entry]\n");
    writeFile(list, "[Default Applications]\nx-content/image-dcf=theirs.desktop;\n");
    turn(true);
    // Ours goes to the front and the other program stays behind it, so its place is kept for when
    // ours is taken away.
    EXPECT_EQ(readFile(list),
              "[Default Applications]\nx-content/image-dcf=lumenhaven-media-arrival.desktop;"
              "theirs.desktop;\n");
    // Turning the option off takes out our entry alone and leaves the list as it was before.
    turn(false);
    EXPECT_EQ(readFile(list), "[Default Applications]\nx-content/image-dcf=theirs.desktop;\n");
    fs::remove(list);
}

TEST_F(PrefsTest, AMissingHandlerLibraryOrEntryIsPassedOver) {
    bustest::RuntimeFolder runtime;  // no launcher endpoint either
    // First with the check on as at first use, then with one click to turn it off. The program
    // folder holds no handler library in either round, and the value is saved all the same.
    for (bool on : {true, false}) {
        runSheet(0, [on](Sheet& sheet) {
            if (!on) sheet.pageDialog(0)->clickControl(604);
            sheet.clickButton(SheetButton::Ok);
        });
        EXPECT_EQ(dword("AutoStartWithCamera"), on ? 1 : 0);
    }
    // Now a library is there but lacks the entry. The option was last saved as off, so the first
    // sheet saves it as off and the second turns it on.
    fs::copy_file(LH_TEST_HANDLER_WITHOUT, programFolder() + text(6003));
    runSheet(0, [](Sheet& sheet) { sheet.clickButton(SheetButton::Ok); });
    runSheet(0, [](Sheet& sheet) {
        sheet.pageDialog(0)->clickControl(604);
        sheet.clickButton(SheetButton::Ok);
    });
    EXPECT_EQ(handlerLog(), "");
    EXPECT_TRUE(boxes.boxes().empty());
    // One start from the first round of the loop and one from the last sheet; the two runs with
    // the option off start nothing.
    EXPECT_EQ(launcher.started.size(), 2u);
}

// The editing page.

TEST_F(PrefsTest, ChangingTheSortOrderResetsEveryCollectionsOwnOrder) {
    PhotoLibrary& library = getApp()->getLibrary();
    // Without a collection the loops below would pass without checking anything.
    ASSERT_GT(library.collectionCount(), 0);
    SettingsAccess().writeDword("ImageOrderBy", 1);
    struct Case {
        int32_t radio;
        bool reset;
    };
    // Order 1 is stored, which is radio button 653, so choosing 653 changes nothing and the
    // collections keep their 3. Choosing 654 is a change to 2 and sets each collection back to -1.
    for (const Case& c : {Case{653, false}, Case{654, true}}) {
        for (int32_t i = 0; i < library.collectionCount(); ++i)
            library.setCollectionSortOrder(library.collectionIdAt(i), 3);
        runSheet(2, [&](Sheet& sheet) {
            sheet.pageDialog(2)->clickControl(c.radio);
            sheet.clickButton(SheetButton::Ok);
        });
        for (int32_t i = 0; i < library.collectionCount(); ++i)
            EXPECT_EQ(library.collectionSortOrder(library.collectionIdAt(i)), c.reset ? -1 : 3)
                << c.radio;
    }
    EXPECT_EQ(dword("ImageOrderBy"), 2);
}

TEST_F(PrefsTest, WithoutAStoredOrderTheFirstOkResetsTheCollections) {
    PhotoLibrary& library = getApp()->getLibrary();
    // Gives each collection an order of its own, so that a reset can be told from a value that was
    // never set.
    for (int32_t i = 0; i < library.collectionCount(); ++i)
        library.setCollectionSortOrder(library.collectionIdAt(i), 2);
    runSheet(2, [&](Sheet& sheet) {
        Dialog& page = *sheet.pageDialog(2);
        EXPECT_TRUE(page.isChecked(665));
        EXPECT_TRUE(page.isChecked(658));
        EXPECT_FALSE(page.isChecked(662));
        EXPECT_TRUE(page.isChecked(663));
        sheet.clickButton(SheetButton::Ok);
    });
    // With no order stored, saving the default 0 counts as a change, so the collections lose their
    // own orders although no radio button was clicked.
    for (int32_t i = 0; i < library.collectionCount(); ++i)
        EXPECT_EQ(library.collectionSortOrder(library.collectionIdAt(i)), -1);
    EXPECT_EQ(dword("ImageOrderBy"), 0);
    EXPECT_EQ(dword("ImageCroppingPref"), 0);
    EXPECT_EQ(dword("ImageAutoDownsize"), 0);
    EXPECT_EQ(dword("ImageOverwriteOnEdit"), 0) << "663 checked keeps the originals";
}

TEST_F(PrefsTest, EditingValuesShowIncludingOutOfRangeCodes) {
    struct Case {
        int32_t order, crop, downsize, overwrite;
        int32_t orderRadio, cropRadio;
    };
    // The orders 0 to 3 are radio buttons 665, 653, 654 and 655, the croppings 0 to 3 are 658 to
    // 661. The second case has order 7 and cropping 4, both past the end, and both show as the
    // first choice.
    const Case cases[] = {{3, 2, 1, 1, 655, 660}, {7, 4, 0, 0, 665, 658}, {2, 1, 1, 0, 654, 659}};
    for (const Case& c : cases) {
        SettingsAccess stored;
        stored.writeDword("ImageOrderBy", c.order);
        stored.writeDword("ImageCroppingPref", c.crop);
        stored.writeDword("ImageAutoDownsize", c.downsize);
        stored.writeDword("ImageOverwriteOnEdit", c.overwrite);
        runSheet(2, [&](Sheet& sheet) {
            Dialog& page = *sheet.pageDialog(2);
            // Looks at the whole group, so a second button left checked would fail as well as a
            // missing one.
            for (int32_t id : {665, 653, 654, 655})
                EXPECT_EQ(page.isChecked(id), id == c.orderRadio) << c.order << " " << id;
            for (int32_t id : {658, 659, 660, 661})
                EXPECT_EQ(page.isChecked(id), id == c.cropRadio) << c.crop << " " << id;
            EXPECT_EQ(page.isChecked(662), c.downsize == 1);
            // Reversed against the stored value: 663 is checked when overwriting is off, while 662
            // follows its value directly.
            EXPECT_EQ(page.isChecked(663), c.overwrite == 0);
            sheet.clickButton(SheetButton::Cancel);
        });
    }
}

TEST_F(PrefsTest, RestoringTheEditingDefaultsAndSavingThem) {
    SettingsAccess stored;
    stored.writeDword("ImageOrderBy", 3);
    stored.writeDword("ImageCroppingPref", 3);
    stored.writeDword("ImageAutoDownsize", 1);
    stored.writeDword("ImageOverwriteOnEdit", 1);
    runSheet(2, [&](Sheet& sheet) {
        Dialog& page = *sheet.pageDialog(2);
        // Restores the page's defaults, after which the cropping is chosen anew. The order counts:
        // restoring last would put the cropping back to 0.
        page.clickControl(664);
        page.clickControl(661);
        sheet.clickButton(SheetButton::Ok);
    });
    EXPECT_EQ(dword("ImageOrderBy"), 0);
    // The choice made after restoring is the one saved; the other three values are the defaults.
    EXPECT_EQ(dword("ImageCroppingPref"), 3);
    EXPECT_EQ(dword("ImageAutoDownsize"), 0);
    EXPECT_EQ(dword("ImageOverwriteOnEdit"), 0);
}

// The information page.

TEST_F(PrefsTest, InformationPageShowsItsPageAndOpensOnlyWebLinks) {
    runSheet(3, [&](Sheet& sheet) {
        ASSERT_NE(sheet.pageDialog(3), nullptr);
        sheet.clickButton(SheetButton::Cancel);
    });
    // Built here and not through runSheet(), because the action needs the sheet object itself to
    // reach the view of its information page.
    PreferencesSheet sheet(services());
    dialogs.onSheet([&](Sheet& shown) {
        HtmlView* view = sheet.info().view();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->title(), "Lumenhaven Image Companion");
        EXPECT_TRUE(view->window()->isVisible());
        // Replaces the page with one that has a local link and a web link, so both kinds can be
        // clicked without relying on the real text.
        view->showHtml(
            "<p><a href=\"file:///etc/passwd\">local</a> "
            "<a href=\"https://www.example.org/lumenhaven\">web</a></p>");
        // Lets the view take in the new page before its links are clicked.
        test::settle();
        view->clickLink("file:///etc/passwd");
        view->clickLink("https://www.example.org/lumenhaven");
        shown.clickButton(SheetButton::Ok);
    });
    sheet.run(nullptr, 3);
    // The local file was clicked first and is absent here: just the web address was passed on to
    // be opened.
    EXPECT_EQ(launcher.opened, (std::vector<std::string>{"https://www.example.org/lumenhaven"}));
    // The information page has nothing to save, so even OK leaves the log empty.
    EXPECT_TRUE(settings.written.empty());
}

}  // namespace
}  // namespace lh
