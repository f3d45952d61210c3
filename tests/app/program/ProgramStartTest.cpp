// The main program's start in this process, with the screen, the file and
// free-space queries and the launcher replaced, and every box recorded.
#include "app/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ProgramTestKit.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "platform/Registry.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ScreenQuery.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ConfigSchema.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using test::ProgramFiles;
using test::RecordingLauncher;

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// The built library's path, needed to load the real texts again after a test has pointed the
// program at a file that isn't there.
std::string resourcePath() {
    return std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so";
}

// The program's own name is dropped and the rest joined with one blank each. So
// "/import:/home/me/My" and "Photos" give the same line as the single argument
// "/import:/home/me/My Photos", and a path typed without quotes comes out whole.
TEST(CommandLine, ArgumentsJoinedWithSingleBlanks) {
    struct Case {
        std::vector<const char*> argv;
        std::string line;
    };
    const Case cases[] = {
        {{"Lumenhaven"}, ""},
        {{"Lumenhaven", "/import:/media/card/DCIM"}, "/import:/media/card/DCIM"},
        {{"Lumenhaven", "/import:/home/me/My", "Photos"}, "/import:/home/me/My Photos"},
        {{"Lumenhaven", "/import:/home/me/My Photos"}, "/import:/home/me/My Photos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line)
            << c.line;
}

// The size is judged before the colours: 640 x 480 at depth 8 fails both checks and yields 284,
// while 6001 appears only where the size is enough, as at 1024 x 768 x 8. Zero means no problem.
TEST(ScreenCheck, AtLeast800By600AndMoreThan256Colours) {
    struct Case {
        int32_t width, height, depth;
        uint32_t problem;
    };
    const Case cases[] = {
        {800, 600, 32, 0},    {799, 600, 32, 284}, {800, 599, 32, 284},
        {1024, 768, 8, 6001}, {1024, 768, 16, 0},  {640, 480, 8, 284},
    };
    for (const auto& c : cases) {
        ScreenInfo screen;
        screen.width = c.width;
        screen.height = c.height;
        screen.depth = c.depth;
        EXPECT_EQ(screenProblem(screen), c.problem) << c.width << "x" << c.height << "x" << c.depth;
    }
}

// Each start with a data folder of its own, the screen, files and launcher
// replaced, the settings of the start removed again afterwards.
struct StartTest : ::testing::Test {
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        ScreenQuery::install(&screen);
        seams.fileSystem = &files;
        seams.launcher = &launcher;
        // Stands in for the event loop and returns at once. Its 1 comes back as the exit code of
        // runProgram, so a test can tell a start that got this far from one ended early with 0.
        // The frame is examined here, while the start still has it.
        seams.mainLoop = [this](MainFrame& frame) {
            ++loops;
            frameWasBound = frame.isBound();
            return 1;
        };
        key = openSettingsStore()->keyPath();
    }
    // What a start changes is shared by the whole process: the installed screen, the settings, the
    // default scrambler key, the web host and the loaded resource library. Each is put back so
    // that the next test doesn't inherit it. The screen is a member of this fixture and must be
    // uninstalled before it is destroyed.
    void TearDown() override {
        ScreenQuery::install(nullptr);
        for (const char* name : {kAutoStartSetting, "ScramblerKey", "WebHost"})
            Registry::shared().deleteValue(RegRoot::CurrentUser, key, name);
        StreamScrambler::setDefaultKey({});
        ConfigSchema::setWebHost({});
        ResourceLibrary::instance().load(resourcePath());
    }
    std::string dataFolder() const { return dir.file("data/" + text(154)); }

    TempDir dir;
    ScopedEnv env;
    FixedScreen screen{ScreenInfo{1280, 1024, 24, {}, {}}};
    ProgramFiles files;
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    ProgramSeams seams;
    std::string key;
    // How many times the start reached the main loop; a test that starts the program repeatedly
    // sets it back to 0 before each start.
    int loops = 0;
    bool frameWasBound = false;
};

TEST_F(StartTest, ChecksEndTheStartWithTheirMessage) {
    struct Case {
        const char* name;
        std::string missing;
        ScreenInfo screen;
        // An errno value for the free-space query to fail with, or 0 to let it succeed.
        int spaceError;
        std::optional<uint32_t> message;  // none: the program runs
    };
    const ScreenInfo fine{800, 600, 32, {}, {}};
    const Case cases[] = {
        {"800 x 600 x 32 passes", "", fine, 0, std::nullopt},
        {"the wizard missing", "LumenhavenWiz", fine, 0, 706},
        {"the help file missing", "LumenhavenHelp.html", fine, 0, 706},
        {"the import launcher missing", "Acquire", fine, 0, 706},
        {"a failing free-space query", "", fine, EIO, 759},
        {"799 pixels wide", "", {799, 600, 32, {}, {}}, 0, 284},
        {"599 pixels high", "", {800, 599, 32, {}, {}}, 0, 284},
        {"256 colours", "", {1024, 768, 8, {}, {}}, 0, 6001},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case: the first one passes and leaves a data folder behind,
        // which would make the later checks for its absence fail.
        TempDir data;
        env.set("XDG_DATA_HOME", data.file("data").c_str());
        files.missing = c.missing;
        files.spaceError = c.spaceError;
        screen.set(c.screen);
        // The recorder keeps the boxes of earlier cases, so a case is judged by the one box added
        // to this count.
        const size_t before = boxes.boxes().size();
        loops = 0;
        const int code = runProgram("", seams);
        if (!c.message) {
            EXPECT_EQ(code, 1) << c.name;
            EXPECT_EQ(loops, 1) << c.name;
            EXPECT_TRUE(frameWasBound) << c.name;
            EXPECT_TRUE(fs::is_directory(data.file("data/" + text(154)))) << c.name;
            continue;
        }
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_EQ(loops, 0) << c.name;
        ASSERT_EQ(boxes.boxes().size(), before + 1) << c.name;
        const auto& box = boxes.boxes().back();
        EXPECT_EQ(box.text, text(*c.message)) << c.name;
        EXPECT_EQ(box.caption, text(165)) << c.name;
        EXPECT_EQ(box.owner, nullptr) << c.name;
        EXPECT_EQ(box.flags, uint32_t(kMbSetForeground | kMbTaskModal)) << c.name;
        // A refused start must leave nothing on disk and no application object, so the checks have
        // to come before either is created.
        EXPECT_FALSE(fs::exists(data.file("data/" + text(154)))) << c.name << ": no data folder";
        EXPECT_EQ(getApp(), nullptr) << c.name;
    }
}

TEST_F(StartTest, WithoutTheResourceLibraryAnEmptyBoxEndsTheStart) {
    // Neither this file nor its folder exists, so there is no text to load and the box that
    // reports it is blank.
    seams.resourceLibrary = dir.file("missing/libLumenhavenRes.so");
    EXPECT_EQ(runProgram("", seams), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "");
    EXPECT_EQ(loops, 0);
    EXPECT_FALSE(fs::exists(dataFolder()));
}

TEST_F(StartTest, TheImportLauncherStartsUnlessTurnedOff) {
    struct Case {
        const char* name;
        std::optional<uint32_t> setting;
        bool started;
    };
    const Case cases[] = {{"absent", std::nullopt, true}, {"1", 1u, true}, {"0", 0u, false}};
    for (const auto& c : cases) {
        SettingsAccess settings;
        // Removes the value the case before may have written; without this "absent" would depend
        // on the order of the cases.
        Registry::shared().deleteValue(RegRoot::CurrentUser, key, kAutoStartSetting);
        if (c.setting) settings.writeDword(kAutoStartSetting, *c.setting);
        launcher.started.clear();
        EXPECT_EQ(runProgram("", seams), 1) << c.name;
        if (c.started) {
            ASSERT_EQ(launcher.started.size(), 1u) << c.name;
            EXPECT_EQ(launcher.started[0], getProgramFolder() + "Acquire") << c.name;
            EXPECT_EQ(launcher.startArguments[0].size(), 0u) << c.name;
        } else {
            EXPECT_TRUE(launcher.started.empty()) << c.name;
        }
    }
}

TEST_F(StartTest, StartupSettingsReachTheScramblerAndTheSchema) {
    SettingsAccess settings;
    settings.writeString("ScramblerKey", "a key of the user's own");
    settings.writeString("WebHost", "photos.example.test");
    std::string withKey = "order 4711";
    // Scrambles in place with the key given outright, before the start, to get the expected bytes.
    // After the start the same text is scrambled without naming a key; equal results show that the
    // start made the stored setting the default key.
    StreamScrambler().scramble(withKey, "a key of the user's own");
    runProgram("", seams);
    EXPECT_EQ(ConfigSchema::webHost(), "photos.example.test");
    std::string withDefault = "order 4711";
    StreamScrambler().scramble(withDefault);
    EXPECT_EQ(withDefault, withKey);
}

}  // namespace
}  // namespace lh
