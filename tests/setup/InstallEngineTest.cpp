// The copy or delete loop: which files it copies, the launchers, the
// question about older program files, the rollback and the uninstall.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "Distribution.h"
#include "SetupTestSupport.h"
#include "platform/PosixFileSystem.h"
#include "setup/InstallContext.h"
#include "setup/InstallEngine.h"
#include "setup/InstallList.h"
#include "setup/SetupStrings.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// A copy into the install folder fails for the names it is given, as a full
// disk or a locked file would; `failures` counts down per name.
class FailingCopies : public PosixFileSystem {
public:
    // Failures are looked up by the last part of the destination path, so a test names a file
    // without its folder. If there is no slash, rfind gives npos, npos + 1 wraps to 0, and the
    // whole string is the name.
    int copyFile(const std::string& from, const std::string& to, bool replace) override {
        const std::string name = to.substr(to.rfind('/') + 1);
        auto it = failures.find(name);
        if (it != failures.end() && it->second > 0) {
            // The count is used up before the error goes back: with 1, the first copy of that name
            // fails with EIO and the next one reaches the real file system.
            --it->second;
            ++attempts[name];
            return EIO;
        }
        ++attempts[name];
        return PosixFileSystem::copyFile(from, to, replace);
    }
    std::map<std::string, int> failures;
    // Counts failed and passed-on copies alike, so a failure followed by a successful retry reads
    // 2.
    std::map<std::string, int> attempts;
};

class InstallEngineTest : public ::testing::Test {
protected:
    // The context is built from the path of prefix, so prefix must stay declared above context:
    // members are initialised in order of declaration, not in the order written here.
    InstallEngineTest() : context(InstallLayout(InstallScope::User, prefix.path())) {
        context.installListText = installListText();
        // The trailing slash is needed because installed() appends the bare file name to this
        // string.
        context.installFolder = context.layout.installFolder() + "/";
        fs::create_directories(context.layout.installFolder());
    }

    // Makes a new engine for each call, but on the fixture's one context, ui and registrar. A
    // second run() therefore acts as a reinstall over the first, and ui.heard still holds the
    // first run's entries unless the test clears it.
    void run(FileSystem& fileSystem = FileSystem::standard()) {
        InstallEngine engine(context, ui, registrar, dist.folder(), fileSystem);
        engine.run();
    }
    std::string installed(const std::string& name) const { return context.installFolder + name; }
    std::vector<std::string> names() const { return splitInstallList(context.installListText); }

    Distribution dist;
    TempDir prefix;
    InstallContext context;
    RecordingUi ui;
    RecordingRegistrar registrar;
};

TEST_F(InstallEngineTest, CopiesEveryListedFileKeepingModeAndTime) {
    run();
    // An assertion that ends the test, because the range of 10 and the positions 0 to 9 expected
    // below rest on this length.
    ASSERT_EQ(names().size(), 10u);
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(installed(name)));
        EXPECT_EQ(readFile(installed(name)), readFile(dist.file(name)));
        struct stat from {
        }, to{};
        ::stat(dist.file(name).c_str(), &from);
        ::stat(installed(name).c_str(), &to);
        // The mask drops the file type bits and compares the permissions together with the setuid,
        // setgid and sticky bits.
        EXPECT_EQ(from.st_mode & 07777, to.st_mode & 07777);
        // The source files are a day old, so a copy stamped with the current time would be about
        // 86400 seconds off.
        EXPECT_EQ(from.st_mtim.tv_sec, to.st_mtim.tv_sec);
    }
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.heard.front(), "range 10");
    // The position is the index of the file in hand: ten files give 0 to 9. A successful run does
    // not move the bar to 10; the rollback does.
    EXPECT_EQ(ui.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ui.statuses.front(), "Installing:   Lumenhaven");
    EXPECT_EQ(ui.statuses.back(), "Installing:   libLumenhavenRes.so");
    EXPECT_EQ(context.mainProgramName, "Lumenhaven");
    EXPECT_EQ(context.orderWizardName, "LumenhavenWiz");
    EXPECT_EQ(context.setupName, "LumenhavenSetup");
    EXPECT_EQ(context.importLauncherName, "Acquire");
    EXPECT_EQ(context.handlerLibraryName, "libLumenhavenAP.so");
    EXPECT_FALSE(context.uninstall);
    EXPECT_TRUE(registrar.calls.empty()) << "registration is the system step's";
}

TEST_F(InstallEngineTest, PutsALauncherLinkForEachProgram) {
    run();
    // A set, because directory_iterator returns entries in no specified order.
    std::set<std::string> launchers;
    for (const auto& entry : fs::directory_iterator(context.layout.launcherFolder())) {
        launchers.insert(entry.path().filename());
        ASSERT_TRUE(fs::is_symlink(entry.path()));
        EXPECT_EQ(fs::read_symlink(entry.path()), installed(entry.path().filename()));
    }
    EXPECT_EQ(launchers, (std::set<std::string>{"Lumenhaven", "LumenhavenWiz", "LumenhavenSetup",
                                                "LumenhavenAPHost", "Acquire"}));
    // The folders the loop made are noted for the uninstaller.
    EXPECT_NE(std::find(context.madeFolders.begin(), context.madeFolders.end(),
                        context.layout.launcherFolder()),
              context.madeFolders.end());
}

TEST_F(InstallEngineTest, DecidesEachCopyByVersionOrTime) {
    run();
    struct Case {
        const char* name;
        FileVersion source;              // programs only
        time_t sourceAge, installedAge;  // other files only
        int expected;
    };
    // The rows run in order against the installation made above, whose programs carry version
    // {0x10000, 0}. Ages are in seconds before now: a source of 100 against an installed 50 is 50
    // seconds older, so the installed text stays.
    const Case cases[] = {
        {"Lumenhaven", {0x10000, 0}, 0, 0, InstallEngine::kCopy},  // the same version
        {"Lumenhaven", {0x10000, 1}, 0, 0, InstallEngine::kCopy},  // newer
        {"libLumenhavenRes.so", {0x10000, 0}, 0, 0, InstallEngine::kCopy},
        {"readme.txt", {}, 100, 50, InstallEngine::kKeep},  // older text
        {"readme.txt", {}, 50, 50, InstallEngine::kKeep},   // as old
        {"readme.txt", {}, 50, 100, InstallEngine::kCopy},  // newer text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.expected));
        if (isProgramFile(c.name)) {
            dist.setVersion(c.name, c.source);
        } else {
            dist.age(c.name, c.sourceAge);
            Distribution::ageFile(installed(c.name), c.installedAge);
        }
        InstallEngine engine(context, ui, registrar, dist.folder());
        // Asks for the decision alone, without run(), so that later rows still meet the files of
        // the first installation.
        EXPECT_EQ(engine.shouldCopyFile(c.name, installed(c.name), false), c.expected);
    }
    EXPECT_EQ(std::count(ui.heard.begin(), ui.heard.end(), "older"), 0)
        << "no question for newer or equal programs";
}

TEST_F(InstallEngineTest, ReplacesProgramsOfTheSameVersionAndOnlyNewerTexts) {
    run();
    // This write makes the installed program newer by time than its day-old source. It must still
    // be replaced, which shows that time does not protect a program as it does a text.
    writeFile(installed("Lumenhaven"), "changed after the install");
    writeFile(installed("readme.txt"), "the user's own notes");  // now newer than the source
    run();
    EXPECT_EQ(readFile(installed("Lumenhaven")), readFile(dist.file("Lumenhaven")));
    EXPECT_EQ(readFile(installed("readme.txt")), "the user's own notes");
}

TEST_F(InstallEngineTest, OlderProgramsAskOnceWhenAllowed) {
    // The installed programs are newer than the distribution's.
    dist.setVersion("Lumenhaven", {0x20000, 0});
    dist.setVersion("LumenhavenWiz", {0x20000, 0});
    run();
    // Turns the distribution back below what was just installed, {0x10000, 0} against {0x20000,
    // 0}, so both programs are now downgrades.
    dist.setVersion("Lumenhaven", {0x10000, 0});
    dist.setVersion("LumenhavenWiz", {0x10000, 0});
    ui.heard.clear();
    // One answer is queued for two older programs: a yes has to hold for the rest of the run.
    ui.answers = {true};
    run();
    EXPECT_EQ(std::count(ui.heard.begin(), ui.heard.end(), "older"), 1);
    EXPECT_EQ(readFileVersion(installed("Lumenhaven")), (FileVersion{0x10000, 0}));
    EXPECT_EQ(readFileVersion(installed("LumenhavenWiz")), (FileVersion{0x10000, 0}));
}

TEST_F(InstallEngineTest, RefusingKeepsTheNewerFileAndAsksAgain) {
    dist.setVersion("Lumenhaven", {0x20000, 0});
    dist.setVersion("LumenhavenWiz", {0x20000, 0});
    run();
    dist.setVersion("Lumenhaven", {0x10000, 0});
    dist.setVersion("LumenhavenWiz", {0x10000, 0});
    ui.heard.clear();
    // Two answers, because a no counts for the one file it was given for and the next older
    // program asks again.
    ui.answers = {false, false};
    run();
    EXPECT_EQ(std::count(ui.heard.begin(), ui.heard.end(), "older"), 2);
    EXPECT_EQ(readFileVersion(installed("Lumenhaven")), (FileVersion{0x20000, 0}));
    EXPECT_EQ(readFileVersion(installed("LumenhavenWiz")), (FileVersion{0x20000, 0}));
    // A refusal is not a failed copy: it shows no error, and the newer programs are still there
    // afterwards, so no rollback took place.
    EXPECT_TRUE(ui.errors.empty());
    // A kept program still has its launcher.
    EXPECT_TRUE(fs::is_symlink(context.layout.launcherFolder() + "/Lumenhaven"));
}

TEST_F(InstallEngineTest, OverwritingAnInstallationNeverAsks) {
    dist.setVersion("Lumenhaven", {0x20000, 0});
    run();
    dist.setVersion("Lumenhaven", {0x10000, 0});
    ui.heard.clear();
    // With this set, the engine takes the older source without asking, so no answer is queued in
    // this test.
    context.overwriteExisting = true;
    run();
    EXPECT_EQ(std::count(ui.heard.begin(), ui.heard.end(), "older"), 0);
    EXPECT_EQ(readFileVersion(installed("Lumenhaven")), (FileVersion{0x10000, 0}));
}

TEST_F(InstallEngineTest, AMissingTextIsSkippedSilently) {
    dist.remove("readme.txt");
    run();
    EXPECT_FALSE(fs::exists(installed("readme.txt")));
    // This library is the last name on the list, so its presence shows that the loop went on to
    // the end after the missing text.
    EXPECT_TRUE(fs::exists(installed("libLumenhavenRes.so")));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(context.uninstall);
}

TEST_F(InstallEngineTest, AMissingProgramRollsBackEveryListedFile) {
    // An earlier installation's file goes too, as does what this run copied.
    writeFile(installed("libLumenhavenRes.so"), "an earlier installation's library");
    // Puts a handler file in place before the run. The rollback unregisters according to what lies
    // in the folder, not according to what this run copied.
    writeFile(installed("libLumenhavenAP.so"), "an earlier installation's handler");
    writeFile(installed("photos.txt"), "not ours");
    dist.remove("Acquire");
    run();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "Installing:   Acquire\r\nUnable to copy the file.\r\n\r\n" +
                                std::string(std::strerror(ENOENT)));
    EXPECT_TRUE(context.uninstall);
    // The failure was already told through ui.errors; the context's own error stays without a
    // message.
    EXPECT_EQ(context.error.messageId, 0);
    for (const std::string& name : names()) EXPECT_FALSE(fs::exists(installed(name))) << name;
    EXPECT_TRUE(fs::exists(installed("photos.txt")));
    EXPECT_FALSE(fs::exists(context.layout.launcherFolder() + "/Lumenhaven"));
    // The bar is filled before the deleting pass starts again at 0.
    const auto full = std::find(ui.positions.begin(), ui.positions.end(), 10);
    ASSERT_NE(full, ui.positions.end());
    // The copying pass goes no higher than 9, so the first 10 is the filled bar, and the entry
    // after it belongs to the deleting pass.
    EXPECT_EQ(*(full + 1), 0);
    // The earlier installation's handler was registered: it is taken away
    // before its file goes, though the failure came before its turn.
    EXPECT_EQ(registrar.calls,
              (std::vector<std::string>{"DllUnregisterServer " + installed("libLumenhavenAP.so")}));
}

TEST_F(InstallEngineTest, ARollbackWithoutAHandlerFileUnregistersNothing) {
    FailingCopies faults;
    // Lumenhaven is first on the list, so the run fails before any handler library has reached the
    // empty folder.
    faults.failures["Lumenhaven"] = 1;
    run(faults);
    EXPECT_TRUE(context.uninstall);
    EXPECT_TRUE(registrar.calls.empty());
}

TEST_F(InstallEngineTest, AFailedCopyShowsTheErrorAndEmptiesTheFolder) {
    FailingCopies faults;
    faults.failures["eula.txt"] = 1;
    run(faults);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], "Installing:   eula.txt\r\nUnable to copy the file.\r\n\r\n" +
                                std::string(std::strerror(EIO)));
    EXPECT_TRUE(context.uninstall);
    // is_empty throws for a path that does not exist, so this also requires the install folder
    // itself to survive the rollback.
    EXPECT_TRUE(fs::is_empty(context.layout.installFolder()));
}

TEST_F(InstallEngineTest, TheHandlerLibraryGetsASecondCopyAttempt) {
    FailingCopies faults;
    // Both libraries fail once. The handler's second attempt succeeds; the resource library has no
    // second attempt, so its single failure becomes the error.
    faults.failures["libLumenhavenAP.so"] = 1;
    faults.failures["libLumenhavenRes.so"] = 1;
    run(faults);
    EXPECT_EQ(faults.attempts["libLumenhavenAP.so"], 2);
    EXPECT_EQ(faults.attempts["libLumenhavenRes.so"], 1);
    ASSERT_EQ(ui.errors.size(), 1u) << "only the other library fails";
    EXPECT_NE(ui.errors[0].find("libLumenhavenRes.so"), std::string::npos);
}

// Notes whether the library's file was still there when it was unregistered.
class CheckingRegistrar : public HandlerRegistrar {
public:
    void call(const std::string& libraryPath, const std::string& exportName) override {
        // The file is looked up at the moment of the call, which turns the order of unregistering
        // and deleting into something the test can compare.
        calls.push_back(exportName + (fs::exists(libraryPath) ? " present" : " gone"));
    }
    std::vector<std::string> calls;
};

TEST_F(InstallEngineTest, UninstallUnregistersFirstThenDeletesTheList) {
    run();
    writeFile(installed("photos.txt"), "not ours");
    // Reuses the context filled by the install, including the folders it noted as made, and turns
    // the next engine run into the deleting pass.
    context.uninstall = true;
    CheckingRegistrar checking;
    InstallEngine engine(context, ui, checking, context.installFolder);
    engine.run();
    EXPECT_EQ(checking.calls, (std::vector<std::string>{"DllUnregisterServer present"}));
    for (const std::string& name : names()) EXPECT_FALSE(fs::exists(installed(name))) << name;
    EXPECT_TRUE(fs::exists(installed("photos.txt")));
    // The links are gone but the folder is still there, since is_empty would throw on a missing
    // one.
    EXPECT_TRUE(fs::is_empty(context.layout.launcherFolder()));
}

TEST_F(InstallEngineTest, UninstallLeavesAForeignFileInTheLauncherFolder) {
    run();
    const std::string foreign = context.layout.launcherFolder() + "/Acquire";
    // The link has to be removed first. Otherwise writeFile would follow it and overwrite the
    // installed Acquire instead of leaving a regular file here.
    fs::remove(foreign);
    writeFile(foreign, "#!/bin/sh\n");
    context.uninstall = true;
    InstallEngine engine(context, ui, registrar, context.installFolder);
    engine.run();
    // Having a program's name is not enough for deletion: the uninstall takes away the links and
    // leaves this regular file.
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_FALSE(fs::exists(context.layout.launcherFolder() + "/Lumenhaven"));
}

}  // namespace
}  // namespace lh::test
