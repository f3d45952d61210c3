// The application object on a real library in a data folder of each test's
// own, with message boxes and modal dialogs answered by recorders.

#include "app/Application.h"
#include "library/LibraryFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "app/AppFrame.h"
#include "app/OrderFrontEnd.h"
#include "app/ProgramConfigUi.h"
#include "app/ProgramEncryptUi.h"
#include "app/ProgramOrderUi.h"
#include "app/UpgradeNotice.h"
#include "library/ImageSource.h"
#include "library/ItemFactory.h"
#include "library/ItemKindQuery.h"
#include "library/ItemStore.h"
#include "library/PhotoFile.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/OrderJob.h"
#include "platform/PathHelpers.h"
#include "platform/PosixFileSystem.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/HtmlView.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/crypto/ScramblerCodec.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/FontTable.h"
#include "ui/WaitDialog.h"

namespace lh {
namespace {

using test::RecordingLauncher;

namespace fs = std::filesystem;

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

std::string builtInConfig() {
    return ResourceLibrary::instance().appConfig();
}

// The built-in configuration with its software-version block replaced.
std::string configWithVersion(bool newVersion, bool critical, const std::string& latest,
                              const std::string& source) {
    // Works on the text: everything from the opening tag to the end of the closing tag is cut out
    // and a new block put in. The values go in as they are, so they must not contain markup
    // characters.
    std::string xml = builtInConfig();
    const size_t begin = xml.find("<CurrentSoftwareVersion");
    const std::string endTag = "</CurrentSoftwareVersion>";
    const size_t end = xml.find(endTag);
    // gtest's ASSERT macros need a function returning void, so these are EXPECTs. If the opening
    // tag is missing, replace() below throws as well.
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    const std::string block =
        "<CurrentSoftwareVersion><NewVersionAvailable>" +
        std::string(newVersion ? "true" : "false") +
        "</NewVersionAvailable><CriticalSoftwareUpgrade>" + (critical ? "true" : "false") +
        "</CriticalSoftwareUpgrade><LatestVersion>" + latest +
        "</LatestVersion><SoftwareSourceURI>" + source + "</SoftwareSourceURI>" + endTag;
    // The length counts the closing tag too, because the new block brings its own.
    return xml.replace(begin, end + endTag.size() - begin, block);
}

// The main frame as the application sees it: a real window, and what it was asked.
struct RecordingFrame : AppFrame {
    // Registers itself for as long as it lives and takes itself off again, so the application is
    // not left with a pointer to a dead frame. A test may make it before or after app().
    RecordingFrame() { Application::setMainFrame(this); }
    ~RecordingFrame() override { Application::setMainFrame(nullptr); }
    Window* window() override { return frame.top.get(); }
    void requestClose() override { ++closeRequests; }
    void setFullScreen(bool on) override { fullScreen.push_back(on); }
    test::Frame frame;
    int closeRequests = 0;
    std::vector<bool> fullScreen;
};

// Each test's user data in a folder of its own; the settings store open, as
// the start-up leaves it.
struct AppTest : ::testing::Test {
    // The variable must be set before anything asks for the data folder; otherwise the test would
    // work in the real user's folder.
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        openSettingsStore();
    }
    // Runs after every test, so destroyApp() is also called when no object was made or the test
    // has already destroyed it.
    void TearDown() override { destroyApp(); }
    // The data folder lies under XDG_DATA_HOME and is named by string 154; the configuration file
    // in it is named by string 269.
    std::string dataFolder() const { return dir.file("data/" + text(154)); }
    std::string configPath() const { return dataFolder() + "/" + text(269); }
    // Makes the object on the first call and returns the same one afterwards. After destroyApp()
    // the next call makes a new one on the same folder, which is how a second start of the program
    // is tested.
    Application& app() {
        if (!getApp()) createApp(libraryUi, test::servicesWith(launcher), OrderFolder::standard());
        return *getApp();
    }

    TempDir dir;
    ScopedEnv env;
    // Used by the application while it lives; TearDown() destroys the application before the
    // fixture's members go.
    RecordingUi libraryUi;
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
};

TEST_F(AppTest, LivesFromCreateToDestroyAndOwnsTheServices) {
    EXPECT_EQ(getApp(), nullptr);
    Application& made = app();
    EXPECT_EQ(getApp(), &made);
    EXPECT_EQ(made.getLibrary().dataFolder(), dataFolder());
    EXPECT_TRUE(fs::is_directory(dataFolder()));
    EXPECT_TRUE(fs::exists(dataFolder() + "/tasks.vsq"));
    EXPECT_EQ(FontTable::appStyles() != nullptr, true);
    EXPECT_EQ(made.next(), nullptr) << "the chain ends here";
    // Destroyed by hand, so that what it owned can be seen to be gone: asking for a style now
    // gives a null font instead of failing.
    destroyApp();
    EXPECT_EQ(getApp(), nullptr);
    EXPECT_EQ(FontTable::appStyles(), nullptr);
    EXPECT_TRUE(getTextStyle(0).first.isNull());
    EXPECT_TRUE(boxes.boxes().empty());
}

// While the object lives, photos open as the program's own photo files and a
// write over a photo first keeps a copy; afterwards the defaults answer again.
TEST_F(AppTest, InstallsThePhotoFactoryAndOverwriteQueryWhileItLives) {
    fs::create_directories(dir.file("photos"));
    const std::string path = test::writePhoto(dir.file("photos/pier.jpg"), 64, 48);
    app();
    {
        // The enclosing block releases this source before the application is destroyed.
        RefPtr<ImageSource> source(createImageSource(path, nullptr, nullptr, nullptr));
        EXPECT_NE(dynamic_cast<PhotoFile*>(source.get()), nullptr);
        // A yes means that the write may go ahead, and by then the copy already lies beside the
        // photo under the name with .copy1 added.
        EXPECT_TRUE(askPrepareOverwrite(source.get()));
        EXPECT_EQ(readFile(path + ".copy1"), readFile(path));
    }
    destroyApp();
    // The same call now gives a source of another type, for which the query answers no and makes
    // no further copy.
    RefPtr<ImageSource> source(createImageSource(path, nullptr, nullptr, nullptr));
    EXPECT_EQ(dynamic_cast<PhotoFile*>(source.get()), nullptr);
    EXPECT_FALSE(askPrepareOverwrite(source.get()));
    EXPECT_FALSE(fs::exists(path + ".copy2"));
}

TEST_F(AppTest, TheTwentyFiveTextStyles) {
    struct Style {
        int32_t size;
        bool bold;
        uint32_t red, green, blue;
    };
    // A row's position is the style's number: row 2, for instance, is 10 points, bold, in the
    // colour 173, 2, 33.
    const Style styles[] = {
        {12, false, 0, 0, 0},       {12, true, 0, 0, 0},       {10, true, 173, 2, 33},
        {24, true, 0, 0, 0},        {10, true, 93, 93, 93},    {9, true, 16, 16, 111},
        {9, true, 93, 93, 93},      {8, true, 93, 93, 93},     {9, true, 93, 93, 93},
        {8, true, 93, 93, 93},      {9, true, 93, 93, 93},     {9, true, 255, 255, 255},
        {7, true, 255, 255, 255},   {7, true, 0, 0, 0},        {14, true, 255, 154, 0},
        {8, true, 93, 93, 93},      {8, false, 93, 93, 93},    {9, true, 0, 0, 0},
        {10, true, 93, 93, 93},     {10, false, 93, 93, 93},   {14, true, 255, 154, 0},
        {13, false, 93, 93, 93},    {8, false, 102, 102, 102}, {12, true, 48, 154, 48},
        {10, false, 102, 102, 102},
    };
    app();
    for (int32_t id = 0; id < 25; ++id) {
        const auto [font, colour] = getTextStyle(id);
        ASSERT_FALSE(font.isNull()) << "style " << id;
        EXPECT_EQ(font.spec().face, "Arial") << "style " << id;
        // Points at 96 dots per inch, rounded as the old rule did.
        EXPECT_EQ(font.spec().height, -((styles[id].size * 96 + 36) / 72)) << "style " << id;
        EXPECT_EQ(font.spec().weight, styles[id].bold ? 700 : 400) << "style " << id;
        EXPECT_FALSE(font.spec().italic) << "style " << id;
        // Red is in the lowest byte, then green, then blue: 255, 154, 0 gives 255 + 154 * 256 =
        // 39679.
        EXPECT_EQ(colour, styles[id].red | styles[id].green << 8 | styles[id].blue << 16)
            << "style " << id;
    }
    // Worked out by hand as a check on the formula above: (8 * 96 + 36) / 72 is 804 / 72, cut to
    // 11, and for 10 points 996 / 72 is cut to 13. Heights are negative.
    EXPECT_EQ(getTextStyle(7).first.spec().height, -11) << "8 points";
    EXPECT_EQ(getTextStyle(2).first.spec().height, -13) << "10 points";
    // The styles are numbered 0 to 24, so 25 is the first number past the end; it gives a null
    // font.
    EXPECT_TRUE(getTextStyle(25).first.isNull());
}

TEST_F(AppTest, FoldersOfTheProgram) {
    // Must be asked before getDataFolder(), which returns the same path but also makes the folder.
    EXPECT_EQ(getAppDataFolder(), dataFolder());
    EXPECT_FALSE(fs::exists(dataFolder())) << "only asked, not made";
    EXPECT_EQ(getDataFolder(), dataFolder());
    EXPECT_TRUE(fs::is_directory(dataFolder()));
    const std::string program = getProgramFolder();
    ASSERT_FALSE(program.empty());
    // The path ends in a slash, so a file name can be added directly, as the next check does.
    EXPECT_EQ(program.back(), '/');
    EXPECT_EQ(getHelpFilePath(ResourceLibrary::instance()), program + "LumenhavenHelp.html");
}

TEST_F(AppTest, MessageBoxesWithAndWithoutTheFrame) {
    const uint32_t plain = kMbSetForeground | kMbTaskModal;
    // A question has OK and Cancel, with the second button, Cancel, as the default.
    const uint32_t confirm = plain | kMbOkCancel | kMbIconWarning | kMbDefButton2;
    // The answers are used up in order: OK makes the first call true and Cancel makes the second
    // false. The third box has no answer queued and is expected to count as OK.
    boxes.queueAnswer(kIdOk);
    boxes.queueAnswer(kIdCancel);
    EXPECT_TRUE(AppServices::standard().ui->messageBox("before the frame"));
    EXPECT_FALSE(AppServices::standard().ui->messageBoxId(Application::kHelpMissingString, true));
    {
        RecordingFrame frame;
        app();
        EXPECT_TRUE(AppServices::standard().ui->messageBox("with the frame", true));
        ASSERT_EQ(boxes.boxes().size(), 3u);
        // Compared inside the block, while the frame and its window still exist.
        EXPECT_EQ(boxes.boxes()[2].owner, frame.window());
        EXPECT_EQ(boxes.boxes()[2].flags, confirm);
    }
    const auto& seen = boxes.boxes();
    EXPECT_EQ(seen[0].owner, nullptr);
    EXPECT_EQ(seen[0].text, "before the frame");
    EXPECT_EQ(seen[0].caption, text(165));
    EXPECT_EQ(seen[0].flags, plain);
    EXPECT_EQ(seen[1].owner, nullptr);
    EXPECT_EQ(seen[1].text, text(289));
    EXPECT_EQ(seen[1].flags, confirm);
    EXPECT_EQ(seen[2].caption, text(165));
}

TEST_F(AppTest, CloseCommandAndFullScreenReachTheFrame) {
    Application& made = app();
    auto closer = makeRef<test::Swatch>(Application::kCloseCommand, rgb(0, 0, 0));
    auto other = makeRef<test::Swatch>(Application::kCloseCommand + 1, rgb(0, 0, 0));
    // Without a frame there is nothing to close or switch.
    made.setFullScreen(true);
    // The close command counts as handled even when there is no frame to pass it to.
    EXPECT_TRUE(made.handleCommand(closer.get(), 0));

    RecordingFrame frame;
    // Another command, or no source at all, is left for others to handle and must not close the
    // frame.
    EXPECT_FALSE(made.handleCommand(other.get(), 0));
    EXPECT_FALSE(made.handleCommand(nullptr, 0));
    EXPECT_EQ(frame.closeRequests, 0);
    EXPECT_TRUE(made.handleCommand(closer.get(), 0));
    EXPECT_EQ(frame.closeRequests, 1);
    made.setFullScreen(true);
    made.setFullScreen(false);
    // Just the two calls made with a frame are listed; the earlier one without a frame was
    // dropped, not kept for later.
    EXPECT_EQ(frame.fullScreen, (std::vector<bool>{true, false}));
}

TEST_F(AppTest, HelpReachesTheViewerOwnedByTheFrame) {
    // Stops the test early if the file is missing, as showHelp() would then put up a box instead
    // of the viewer.
    ASSERT_TRUE(fs::exists(getHelpFilePath(ResourceLibrary::instance())))
        << "the build puts the help file beside the program";
    RecordingFrame frame;
    app().showHelp(0);
    EXPECT_TRUE(boxes.boxes().empty());
    HelpViewer& viewer = HelpViewer::instance();
    EXPECT_EQ(viewer.view().file(), getHelpFilePath(ResourceLibrary::instance()));
    EXPECT_EQ(viewer.owner(), frame.window());
    EXPECT_TRUE(viewer.window()->isVisible());
    // The viewer is one shared instance that outlives the test, so its window is hidden again.
    viewer.window()->show(false);
}

TEST_F(AppTest, MissingHelpFileIsTold) {
    // The help file is looked for beside the program: run as a copy of the
    // program in a folder without one.
    TempDir elsewhere;
    RecordingFrame frame;
    Application& made = app();
    // The path is passed in, so a missing help file is just a name in an empty folder and the
    // program's own file stays where it is.
    made.showHelpFile(elsewhere.file("LumenhavenHelp.html"), 3);
    fs::create_directory(elsewhere.file("LumenhavenHelp.html"));
    made.showHelpFile(elsewhere.file("LumenhavenHelp.html"), 3);  // a folder is no help file
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.text, text(289));
        EXPECT_EQ(box.owner, frame.window());
    }
}

// Free space as the tests say, and where it was asked.
struct FreeSpaceFs : PosixFileSystem {
    // Notes the path before anything else, so a failing query is recorded too. On an error neither
    // result is written, and total may be null.
    int freeSpace(const std::string& path, int64_t* available, int64_t* total) const override {
        asked.push_back(path);
        if (error) return error;
        *available = bytes;
        if (total) *total = bytes * 2;
        return 0;
    }
    int64_t bytes = 0;
    int error = 0;
    // Mutable because freeSpace() is const.
    mutable std::vector<std::string> asked;
};

TEST_F(AppTest, DiskCheckNeedsOneHundredMebibytes) {
    struct Case {
        const char* name;
        int64_t bytes;
        int error;
        bool passes;
    };
    // The limit is inclusive: 104857600 bytes pass and 104857599 do not. The failing query has
    // plenty of bytes, so it can be refused only for its error. The casts are needed because 5 <<
    // 30 does not fit into 32 bits.
    const Case cases[] = {
        {"exactly 100 MiB", int64_t(100) << 20, 0, true},
        {"one byte less", (int64_t(100) << 20) - 1, 0, false},
        {"plenty", int64_t(5) << 30, 0, true},
        {"a failing query", int64_t(5) << 30, EIO, false},
    };
    // The folder is made first, so the check asks about the folder itself and not about one above
    // it.
    fs::create_directories(dataFolder());
    for (const auto& c : cases) {
        FreeSpaceFs fileSystem;
        fileSystem.bytes = c.bytes;
        fileSystem.error = c.error;
        EXPECT_EQ(Application::checkDiskSpace(fileSystem), c.passes) << c.name;
        ASSERT_EQ(fileSystem.asked.size(), 1u) << c.name;
        EXPECT_EQ(fileSystem.asked[0], dataFolder()) << c.name;
    }
}

TEST_F(AppTest, DiskCheckMeasuresAFolderNotYetMadeAtItsParent) {
    // Neither new nor share exists, so the check has to climb from the data folder past both to
    // the first folder that does exist, the temporary one.
    env.set("XDG_DATA_HOME", dir.file("new/share").c_str());
    FreeSpaceFs fileSystem;
    fileSystem.bytes = int64_t(100) << 20;
    EXPECT_TRUE(Application::checkDiskSpace(fileSystem));
    ASSERT_EQ(fileSystem.asked.size(), 1u);
    EXPECT_EQ(fileSystem.asked[0], dir.path());
    EXPECT_FALSE(fs::exists(dir.file("new"))) << "the check makes nothing";
    EXPECT_TRUE(Application::checkDiskSpace(FileSystem::standard()))
        << "the real file system has room for a test";
}

TEST(CompareVersions, MajorFirstThenMinorAsNumbers) {
    struct Case {
        const char* version;
        uint32_t major, minor;
        // -1 means the given version is newer than major.minor, 0 the same and 1 older.
        int expected;
    };
    // The major number decides first, so 1.99 is older than 2.0. A missing number counts as 0:
    // "1." is 1.0 and ".5" is 0.5, newer than 0.4. Reading stops at a character that is no digit,
    // so "2.x" is 2.0, and a leading space is skipped.
    const Case cases[] = {
        {"2.10", 2, 9, -1},  // 10 > 9: newer, not "2.1"
        {"2.9", 2, 10, 1},  {"2.9", 2, 9, 0}, {"3.0", 2, 99, -1},
        {"1.99", 2, 0, 1},  {"3", 1, 0, 1},  // no point: 0.0, never newer
        {"3", 0, 0, 0},     {"", 1, 0, 1},    {"1.", 1, 0, 0},
        {".5", 0, 4, -1},   {"2.x", 2, 0, 0}, {" 2.1", 2, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Application::compareVersions(c.version, c.major, c.minor), c.expected)
            << '"' << c.version << "\" against " << c.major << '.' << c.minor;
    // The program's own version is the build's.
    EXPECT_EQ(Application::compareProgramVersion(std::to_string(LH_TEST_VERSION_MAJOR) + "." +
                                                 std::to_string(LH_TEST_VERSION_MINOR)),
              0);
}

TEST_F(AppTest, VersionGate) {
    const std::string program =
        std::to_string(LH_TEST_VERSION_MAJOR) + "." + std::to_string(LH_TEST_VERSION_MINOR);
    // Adding ten to the minor number catches a comparison as text or as a decimal: a build 2.3
    // would get 2.13, which must count as newer. The older version has a high minor number, which
    // must not outweigh its lower major one.
    const std::string newer =
        std::to_string(LH_TEST_VERSION_MAJOR) + "." + std::to_string(LH_TEST_VERSION_MINOR + 10);
    const std::string older = std::to_string(LH_TEST_VERSION_MAJOR - 1) + ".99";
    struct Case {
        const char* name;
        bool newVersion, critical;
        std::string latest;
        // What checkVersion() returns: false stops the program, true lets it go on, with or
        // without a notice.
        bool result;
        uint32_t notice;  // 0: none
    };
    // A flag alone does nothing: the latest version must also be newer than the program. Critical
    // is tested first and stops the program with string 768; a plain new version shows 769 and
    // goes on. "99" has no point, so it reads as 0.0 and is not newer.
    const Case cases[] = {
        {"critical and newer", false, true, newer, false, 768},
        {"critical and newer, new version too", true, true, newer, false, 768},
        {"critical, not newer, falls to the new-version test", true, true, older, true, 0},
        {"critical, the same version", false, true, program, true, 0},
        {"new version", true, false, newer, true, 769},
        {"new version without a point", true, false, "99", true, 0},
        {"no flag", false, false, newer, true, 0},
    };
    Application& made = app();
    for (const auto& c : cases) {
        // Each case replaces the configuration inside the one living application, so no restart is
        // needed between cases.
        ASSERT_TRUE(made.getAppConfig().parse(
            configWithVersion(c.newVersion, c.critical, c.latest, "https://example.org/get")))
            << c.name;
        const size_t before = dialogs.seen().size();
        std::string shownText, shownLink;
        if (c.notice) {
            // The texts are read inside the callback, while the dialog and its controls are there,
            // and checked after it has ended.
            dialogs.onDialog([&](Dialog& dialog) {
                shownText = dialog.controlText(UpgradeNotice::kTextControl);
                shownLink = dialog.linkTarget(UpgradeNotice::kLinkControl);
                dialog.end(Dialog::kOk);
            });
        }
        EXPECT_EQ(made.checkVersion(), c.result) << c.name;
        // A notice nobody expected would be seen here too (the recorder cancels it).
        ASSERT_EQ(dialogs.seen().size(), before + (c.notice ? 1 : 0)) << c.name;
        if (c.notice) {
            EXPECT_EQ(dialogs.seen().back().number, UpgradeNotice::kDialog) << c.name;
            EXPECT_EQ(shownText, text(c.notice)) << c.name;
            EXPECT_EQ(shownLink, "https://example.org/get") << c.name;
        }
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(AppTest, CancellingTheNoticeDoesNotChangeTheResult) {
    Application& made = app();
    // The next major version is newer than any build of this one, whatever its minor number.
    const std::string newer = std::to_string(LH_TEST_VERSION_MAJOR + 1) + ".0";
    for (bool critical : {false, true}) {
        ASSERT_TRUE(made.getAppConfig().parse(
            configWithVersion(!critical, critical, newer, "https://example.org/get")));
        dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
        // The flag alone decides: a cancelled critical notice still stops the program, and a
        // cancelled ordinary one still lets it run.
        EXPECT_EQ(made.checkVersion(), !critical);
    }
    EXPECT_EQ(dialogs.seen().size(), 2u);
}

TEST_F(AppTest, NoProductsStopsTheProgram) {
    Application& made = app();
    // A configuration without products is refused with a plain message box, and no upgrade notice
    // is shown.
    ASSERT_TRUE(made.getAppConfig().createEmpty());
    EXPECT_FALSE(made.checkVersion());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, text(5999));
    EXPECT_TRUE(dialogs.seen().empty());
}

TEST_F(AppTest, UpgradeLinkOpensOnlyWebAddresses) {
    struct Case {
        const char* link;
        bool opened;
    };
    // Only http and https addresses are live. Files, scripts, plain paths and an empty address are
    // not opened, since the address comes from the configuration.
    const Case cases[] = {
        {"https://example.org/get", true}, {"http://example.org/get?v=2", true},
        {"file:///etc/passwd", false},     {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},         {"", false},
    };
    for (const auto& c : cases) {
        // New for each case, so opened holds only what this notice's link did.
        RecordingLauncher links;
        UpgradeNotice notice(text(769), c.link, links);
        bool live = true;
        std::string label;
        dialogs.onDialog([&](Dialog& dialog) {
            live = dialog.isLinkLive(UpgradeNotice::kLinkControl);
            label = dialog.controlText(UpgradeNotice::kLinkControl);
            // Clicked even when the link is dead, to show that the click then opens nothing.
            dialog.clickLink(UpgradeNotice::kLinkControl);
            dialog.end(Dialog::kOk);
        });
        EXPECT_EQ(notice.run(nullptr), Dialog::kOk) << c.link;
        EXPECT_EQ(live, c.opened) << c.link;
        // An empty address is found in any label, so this check says something only for the other
        // cases.
        EXPECT_NE(label.find(c.link), std::string::npos) << c.link << ": the address is shown";
        EXPECT_EQ(links.opened,
                  c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{})
            << c.link;
        EXPECT_TRUE(links.started.empty()) << c.link;
    }
}

TEST_F(AppTest, BuiltInConfigurationIsWrittenWhenThereIsNoFile) {
    const std::string plain = builtInConfig();
    // Makes sure the built-in text is plain, or the two cases below would not differ.
    ASSERT_EQ(plain.front(), '<');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // loadConfiguration() has to accept the built-in text both plain and scrambled, and both must
    // lead to the same usable file.
    const Case cases[] = {{"plain", plain}, {"scrambled", ScramblerCodec().scramble(plain)}};
    for (const auto& c : cases) {
        TempDir folder;
        const std::string path = folder.file("lhappconfig.dat");
        ApplicationConfig config(CipherSetup{});
        Application::loadConfiguration(config, path, c.bytes);
        EXPECT_EQ(config.path(), path) << c.name;
        ASSERT_TRUE(fs::exists(path)) << c.name;
        const std::string written = readFile(path);
        // The plain text's tag must not be readable in the file, whichever form went in.
        EXPECT_EQ(written.find("<GetApplicationConfigResult"), std::string::npos)
            << c.name << ": the file is enciphered";
        // A second object reads the file from disk, so the checks do not rest on what the first
        // one still holds in memory.
        ApplicationConfig reread(CipherSetup{});
        ASSERT_TRUE(reread.load(path)) << c.name;
        EXPECT_GT(reread.productArray().itemCount(), 0u) << c.name;
        EXPECT_EQ(reread.name4x6(), config.name4x6()) << c.name;
    }
}

TEST_F(AppTest, AnExistingConfigurationIsLoadedAndNotReplaced) {
    // Written first with a version block of its own, so the loaded one shows.
    fs::create_directories(dataFolder());
    {
        ApplicationConfig config(CipherSetup{});
        config.setPath(configPath());
        // Written before app() is called, so the application finds the file at its start. Version
        // 7.5 is the mark that tells it from the built-in configuration.
        ASSERT_TRUE(config.save(configWithVersion(true, false, "7.5", "https://example.org/x")));
    }
    const std::string before = readFile(configPath());
    Application& made = app();
    EXPECT_EQ(made.getAppConfig().path(), configPath());
    EXPECT_EQ(made.getAppConfig().latestVersion(), "7.5");
    // Byte for byte the same: loading must not write the file again.
    EXPECT_EQ(readFile(configPath()), before);
}

// Photos are shown and edited without the ordering settings: a damaged file
// is kept aside, the built-in settings serve, and the user hears of it once.
TEST_F(AppTest, ADamagedConfigurationIsKeptAsideAndTheBuiltInOneServes) {
    fs::create_directories(dataFolder());
    writeFile(configPath(), "not a configuration at all");
    Application& made = app();
    // The application starts all the same and has products, which can only come from the built-in
    // configuration.
    EXPECT_GT(made.getAppConfig().productArray().itemCount(), 0u);
    EXPECT_TRUE(made.checkVersion());
    EXPECT_TRUE(boxes.boxes().empty()) << "the notice waits for the main window";
    ASSERT_EQ(libraryUi.damaged.size(), 1u);
    EXPECT_EQ(libraryUi.damaged[0].content, DamagedFile::kOrderingSettings);
    EXPECT_EQ(libraryUi.damaged[0].path, configPath());
    EXPECT_EQ(libraryUi.damaged[0].keptAs, configPath() + ".damaged");
    // The damaged bytes are kept unchanged under the new name, so nothing the user had is lost.
    EXPECT_EQ(readFile(configPath() + ".damaged"), "not a configuration at all");
    ApplicationConfig reread(CipherSetup{});
    EXPECT_TRUE(reread.load(configPath())) << "the built-in settings were written";
    // A second start on the same folder. The list is cleared by hand because the recorder outlives
    // the application; the file now holds the built-in settings, so there is nothing to report.
    destroyApp();
    libraryUi.damaged.clear();
    app();
    EXPECT_TRUE(libraryUi.damaged.empty()) << "told once";
}

TEST_F(AppTest, CreateAppLoadsTheBuiltInConfiguration) {
    // With no file in the folder, the start writes one, and the built-in configuration passes the
    // version gate without a notice.
    Application& made = app();
    EXPECT_TRUE(fs::exists(configPath()));
    EXPECT_GT(made.getAppConfig().productArray().itemCount(), 0u);
    EXPECT_TRUE(made.checkVersion());
    EXPECT_TRUE(dialogs.seen().empty());
}

TEST_F(AppTest, RemoveEmptyFolderChainKeepsTheRoot) {
    const std::string root = dir.file("Photos");
    fs::create_directories(root + "/2004/05");
    fs::create_directories(dir.file("Other/x"));
    // Takes the path of a file, which need not exist, and removes the empty folders above it:
    // first 05, then 2004, stopping at the root although that is empty by then.
    Application::removeEmptyFolderChain(root, root + "/2004/05/img.jpg");
    EXPECT_FALSE(fs::exists(root + "/2004"));
    EXPECT_TRUE(fs::exists(root));
    // The folder x is empty too, but it does not lie under the root, so it has to stay.
    Application::removeEmptyFolderChain(root, dir.file("Other/x/img.jpg"));
    EXPECT_TRUE(fs::exists(dir.file("Other/x"))) << "outside the root nothing goes";
}

// Notes on which thread each box came and ends the loop.
struct ThreadBoxes : MessageBoxRecorder {
    int32_t show(Window* owner, const std::string& text, const std::string& caption,
                 uint32_t flags) override {
        // One entry for each box, so threads and boxes() can be read by the same index.
        threads.push_back(std::this_thread::get_id());
        // Lets runMainLoop() in the test return once the box has been shown; without it the test
        // would not end.
        quitMainLoop();
        return MessageBoxRecorder::show(owner, text, caption, flags);
    }
    std::vector<std::thread::id> threads;
};

TEST(ProgramEncryptUi, AWorkersFailureIsShownOnTheUserInterfaceThread) {
    ThreadBoxes boxes;
    QtDispatcher dispatcher;
    ProgramEncryptUi ui(dispatcher);
    std::thread worker([&] {
        std::string caption = "Key store";
        std::string message = "The key could not be read.";
        ui.messageBox(caption.c_str(), message.c_str());
        // Overwritten as soon as the call returns, and gone when the worker ends: a box that kept
        // only the pointers could not show the right text later.
        caption.assign(caption.size(), 'x');  // the box keeps its own copy
        message.assign(message.size(), 'x');
    });
    // Joined before the main loop runs, so messageBox() must not wait for the box to be shown; if
    // it did, both threads would wait for each other.
    worker.join();
    EXPECT_TRUE(boxes.boxes().empty()) << "nothing is shown on the worker";
    // Only here is the waiting box shown, on the thread that runs the loop.
    runMainLoop();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.threads[0], std::this_thread::get_id());
    EXPECT_EQ(boxes.boxes()[0].owner, nullptr);
    EXPECT_EQ(boxes.boxes()[0].flags, uint32_t(kMbSetForeground | kMbTaskModal));
    EXPECT_EQ(boxes.boxes()[0].caption, "Key store");
    EXPECT_EQ(boxes.boxes()[0].text, "The key could not be read.");
}

TEST_F(AppTest, OrderFrontEndSavesAnOrderIntoTheUsersOrderFolder) {
    Application& made = app();
    fs::create_directories(dir.file("photos"));
    const std::string path = test::writePhoto(dir.file("photos/beach.jpg"), 1800, 1200);
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
    // How many prints are wanted is a property of the photo itself, here two of the 4x6 size.
    item->properties()->set("4x6Quantity", PropertyValue::fromInt(2), false);
    PhotoLibrary& library = made.getLibrary();
    // The photo goes into the library's own collection first and from there into the prints tray,
    // the collection the job is made from.
    library.collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
    library.addToCollection(item.get(), PhotoLibrary::kPrintsTray);

    // The context the program itself orders with, not one put together for the test.
    OrderContext& context = made.getOrderFrontEnd().context();
    EXPECT_EQ(context.programFolder, getProgramFolder());
    OrderJob job(context, RefPtr<ItemCollection>(library.collection(PhotoLibrary::kPrintsTray)),
                 PhotoLibrary::kPrintsTray);
    const OrderJob::Saved placed = job.save();
    ASSERT_TRUE(placed) << "error " << placed.refusal;
    // The first order in an empty folder gets number 1, and that number leads to its file.
    EXPECT_EQ(job.fileNumber(), 1);
    const std::string order = context.folder.filePath(1);
    EXPECT_EQ(pathFolder(order), dataFolder());
    const std::string saved = readFile(order);
    EXPECT_NE(saved.find("beach.jpg"), std::string::npos);
    EXPECT_FALSE(WaitCursor::isShown()) << "every wait ended";
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(ProgramConfigUi, AnUnreadableConfigurationIsToldOverTheActiveWindow) {
    MessageBoxRecorder boxes;
    ProgramConfigUi ui;
    test::Frame frame;
    // The box is to belong to whichever window is active, so the test first makes one active. No
    // application or main frame exists here.
    frame.top->raiseAndActivate();
    ui.configurationUnreadable(text(ApplicationConfig::kUnreadableString));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].owner, Window::activeWindow());
    // The number is written out, so a change of kUnreadableString shows up here.
    EXPECT_EQ(boxes.boxes()[0].text, text(7001));
    EXPECT_EQ(boxes.boxes()[0].caption, "");
    EXPECT_EQ(boxes.boxes()[0].flags, uint32_t(kMbSetForeground | kMbTaskModal));
}

TEST(ProgramOrderUi, MessagesInTheBoxAndWaitsUnderTheCursor) {
    MessageBoxRecorder boxes;
    ProgramOrderUi ui{AppServices::standard()};
    ui.showMessage(OrderJob::kNothingToOrder);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, text(OrderJob::kNothingToOrder));
    EXPECT_EQ(boxes.boxes()[0].caption, text(165));
    EXPECT_FALSE(WaitCursor::isShown());
    // Waits nest: after two beginnings the cursor stays until the second end.
    ui.beginWait(OrderJob::kSavingText);
    ui.beginWait(OrderJob::kSavingText);
    EXPECT_TRUE(WaitCursor::isShown());
    ui.endWait();
    EXPECT_TRUE(WaitCursor::isShown());
    ui.endWait();
    EXPECT_FALSE(WaitCursor::isShown());
    ui.endWait();  // one too many does no harm
    EXPECT_FALSE(WaitCursor::isShown());
}

// Stands between an order job and the program's interface, noting at every
// pump what the user sees.
struct PumpWitness : OrderUi {
    // Keeps only a reference, so the wrapped interface has to outlive the witness.
    explicit PumpWitness(ProgramOrderUi& inner) : inner(inner) {}
    void showMessage(uint32_t id) override { inner.showMessage(id); }
    void showText(const std::string& text) override { inner.showText(text); }
    bool ask(const std::string& question) override { return inner.ask(question); }
    void beginWait(uint32_t id) override { inner.beginWait(id); }
    void endWait() override { inner.endWait(); }
    // Looks at the window before passing the call on, so the entry is what stood there when the
    // job asked. A missing or hidden window is noted as text, which keeps one entry for each pump.
    void pump() override {
        WaitDialog* wait = inner.waitDialog();
        seen.push_back(wait && wait->isShown() ? wait->text() : std::string("no window"));
        inner.pump();
    }
    ProgramOrderUi& inner;
    std::vector<std::string> seen;
};

TEST_F(AppTest, SavingAnOrderShowsThePleaseWaitWindowAndPumpsItPerPhotoAndCopy) {
    Application& made = app();
    fs::create_directories(dir.file("photos"));
    PhotoLibrary& library = made.getLibrary();
    // With the limit lowered to 1000 further down, the long side of 1800 is over it and needs a
    // smaller copy, while 640 is not.
    const int32_t sides[][2] = {{1800, 1200}, {640, 480}};
    for (int i = 0; i < 2; ++i) {
        const std::string path = test::writePhoto(dir.file("photos/p" + std::to_string(i) + ".jpg"),
                                                  sides[i][0], sides[i][1]);
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        item->properties()->set("4x6Quantity", PropertyValue::fromInt(1), false);
        library.collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
        library.addToCollection(item.get(), PhotoLibrary::kPrintsTray);
    }
    // The built-in configuration's limits give no copy: one with a small
    // upload limit makes the large photo need one.
    std::string configText(ResourceLibrary::instance().appConfig());
    // The bracket after the number makes sure the whole value is matched and not the start of a
    // longer one. If the configuration changes its limit, the check below fails instead of the
    // test quietly making no copy.
    const std::string limit = "<MaxImageDimensionLong>8000<";
    ASSERT_NE(configText.find(limit), std::string::npos);
    configText.replace(configText.find(limit), limit.size(), "<MaxImageDimensionLong>1000<");
    ApplicationConfig small;
    ASSERT_TRUE(small.parse(configText));
    AppOrderConfig smallConfig(small);
    ProgramOrderUi programUi{AppServices::standard()};
    PumpWitness witness(programUi);
    OrderContext& base = made.getOrderFrontEnd().context();
    // The program's own context with two things exchanged, the configuration with the small limit
    // and the witnessing interface. The values must follow the order of the members, and the
    // configuration and the witness are declared first so that they outlive the job.
    OrderContext context{smallConfig,
                         base.library,
                         witness,
                         base.folder,
                         base.copies,
                         base.resources,
                         base.launcher,
                         base.clock,
                         base.programFolder,
                         base.settings,
                         base.credentialStorePath,
                         base.cipher};
    OrderJob job(context, RefPtr<ItemCollection>(library.collection(PhotoLibrary::kPrintsTray)),
                 PhotoLibrary::kPrintsTray);
    const OrderJob::Saved placed = job.save();
    ASSERT_TRUE(placed) << "error " << placed.refusal;
    const std::string waitText = text(OrderJob::kSavingText);
    ASSERT_FALSE(waitText.empty());
    // One copy and two photos, all behind the window with the saving text.
    EXPECT_EQ(witness.seen, std::vector<std::string>(3, waitText));
    // The witness has forwarded the end of the wait, so the window must be gone, not just hidden.
    EXPECT_EQ(programUi.waitDialog(), nullptr) << "closed after the save";
    EXPECT_FALSE(WaitCursor::isShown());
}

}  // namespace
}  // namespace lh
