#pragma once

// The main program as real processes in the test's home, with a program
// folder of the test's own: the fixture of the process tests.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProcessSupport.h"
#include "app/MainFrame.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "platform/Registry.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {

namespace program_process {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the sanitizer build of the program starts slowly on a busy machine.
constexpr std::chrono::milliseconds kLimit = 180s;

inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string() +
                        (entry.is_directory() ? std::string("/") : std::string()));
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> pathsIn(const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& name : filesIn(folder)) paths.push_back(folder + "/" + name);
    return paths;
}

inline std::vector<std::string> collectionPaths(ItemStore* store) {
    std::vector<std::string> paths;
    for (int32_t i = 0; store && i < store->count(); ++i)
        paths.push_back(store->getAt(i)->source()->path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A program folder of the test's own: the built program, the resource
// library, the help file, a folder in place of the order wizard and a
// launcher stand-in that notes each start with its argument count.
struct ProgramFolder {
    ProgramFolder() {
        const std::string bin = std::string(LH_BINARY_DIR) + "/bin/";
        for (const char* name : {"libLumenhavenRes.so", "LumenhavenHelp.html"})
            fs::copy_file(bin + name, dir.file(name));
        fs::copy_file(LH_MAIN_PROGRAM, program());
        fs::create_directory(dir.file("LumenhavenWiz"));
        writeFile(dir.file("Acquire"),
                  "#!/bin/sh\necho \"$#\" >> \"$(dirname \"$0\")/acquire.record\"\n");
        ::chmod(dir.file("Acquire").c_str(), 0755);
    }
    std::string program() const { return dir.file("Lumenhaven"); }
    std::string launcherRecord() const { return readFile(dir.file("acquire.record")); }
    TempDir dir;
};

struct ProcessTest : ::testing::Test {
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        env.set("QT_QPA_PLATFORM", "offscreen");
        writeFile(dir.file("answers"), "");
        env.set("LH_TEST_SCRIPT", dir.file("answers").c_str());
        key = openSettingsStore()->keyPath();
        fs::create_directories(dir.file("imports"));
        SettingsAccess settings;
        settings.writeString("DefaultImportFolder", dir.file("imports"));
        settings.writeString("DefaultFolderName", "Card");
        settings.writeDword("DontShowQuickstart", 1);
    }
    void TearDown() override {
        for (const char* name : {"DefaultImportFolder", "DefaultFolderName", "DontShowQuickstart",
                                 "AutoStartWithCamera"})
            Registry::shared().deleteValue(RegRoot::CurrentUser, key, name);
    }
    std::string boxRecord() const {
        return fs::exists(dir.file("answers.record")) ? readFile(dir.file("answers.record"))
                                                      : std::string();
    }
    // Starts the program with `arguments`; it is killed at the end of the
    // test if it still runs.
    test::Program& start(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv = {folder.program()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        programs.push_back(
            std::make_unique<test::Program>(argv, std::map<std::string, std::string>{}));
        EXPECT_TRUE(programs.back()->started());
        return *programs.back();
    }
    // Waits on the bus folder until the frame's endpoint is there.
    static bool frameAppears() { return test::waitForEndpoint(MainFrame::kWindowClass, kLimit); }
    // The installer's close of the frame; the program's exit code.
    int closeFrame(test::Program& program) {
        EXPECT_EQ(BusClient(bus).close(MainFrame::kWindowClass, 2000ms).status, BusReply::kPosted);
        return program.waitForExit(kLimit);
    }

    TempDir dir;
    ScopedEnv env;
    std::string key;
    MessageBus bus;
    ProgramFolder folder;
    std::vector<std::unique_ptr<test::Program>> programs;
};

}  // namespace program_process

using namespace program_process;

}  // namespace lh
