/*
 * Launches this very test program as the child of a PosixLauncher and compares what the child saw
 * with what was asked for. A static initializer runs before main and, when the probe variable is
 * set, turns the process into a child that writes a report and exits. The fixture sets that
 * variable for launched programs to inherit. A test must wait for the child before it reads the
 * report; where a launch is refused, the report is never made and reads as empty.
 */
#include "platform/PosixLauncher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ProgramLocation.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// When this test program is started with LH_SPAWN_PROBE naming a file, it is
// the child of a launch: it writes its current folder and its arguments, one
// per line, to that file and ends before any test runs.
const bool kProbeChecked = [] {
    const char* out = std::getenv("LH_SPAWN_PROBE");
    if (!out) return false;
    // A static initializer is handed no argc or argv, so the arguments come from /proc, where a
    // NUL ends each one.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::ofstream report(out, std::ios::binary);
    char* cwd = ::getcwd(nullptr, 0);
    report << (cwd ? cwd : "?") << "\n";
    std::free(cwd);
    size_t start = all.find('\0') + 1;  // skip argv[0]
    while (start < all.size()) {
        // An empty argument gives end equal to start and so a blank line: for the bytes p NUL a
        // NUL NUL, start runs 2, 4, 5 and the lines are "a" and "".
        size_t end = all.find('\0', start);
        report << all.substr(start, end - start) << "\n";
        start = end + 1;
    }
    // _exit runs no destructors, so text still in the stream's buffer would be lost without this
    // close.
    report.close();
    ::_exit(0);
}();

// A file that does not exist gives no lines, which the refusal tests take as proof that no child
// ran.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Reaps the child; -1 stands for a failed wait as well as for a child ended by a signal, so 0
// means a normal, successful exit.
int waitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PosixLauncherTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, which must therefore stay declared above it.
    std::string report = dir.file("report");
    std::string self = ProgramLocation::file();

    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_FALSE(self.empty());
        // Too late to affect this process, whose own check ran before main.
        setenv("LH_SPAWN_PROBE", report.c_str(), 1);
    }
    void TearDown() override { unsetenv("LH_SPAWN_PROBE"); }
};

TEST_F(PosixLauncherTest, PassesEachArgumentWholeAndSetsOnlyTheChildsFolder) {
    ASSERT_EQ(::mkdir(dir.file("work dir").c_str(), 0700), 0);
    char* before = ::getcwd(nullptr, 0);
    PosixLauncher launcher;
    pid_t child = 0;
    // A shell would split, expand or drop each of these; the last one checks that an empty
    // argument survives.
    const std::vector<std::string> arguments = {"/import:/media/My Card/DCIM", "it's \"quoted\"",
                                                "$(touch x); *", ""};
    ASSERT_EQ(launcher.start(self, arguments, dir.file("work dir"), &child), 0);
    ASSERT_EQ(waitFor(child), 0);

    // The child's getcwd gives a path with links resolved, so this match needs a temporary path
    // without symbolic links.
    std::vector<std::string> expected = {dir.file("work dir")};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(readLines(report), expected);
    char* after = ::getcwd(nullptr, 0);
    EXPECT_STREQ(before, after) << "the caller's folder never changes";
    std::free(before);
    std::free(after);
}

TEST_F(PosixLauncherTest, ReportsWhatCouldNotBeStarted) {
    PosixLauncher launcher;
    pid_t child = 0;
    EXPECT_EQ(launcher.start(dir.file("missing"), {}, {}, &child), ENOENT);
    EXPECT_EQ(launcher.start(self, {}, dir.file("no such folder"), &child), ENOENT);
    // The temporary stream closes at the end of this statement, leaving a complete file without
    // execute permission, hence EACCES and not ENOENT.
    std::ofstream(dir.file("document.txt")) << "not a program";
    EXPECT_EQ(launcher.start(dir.file("document.txt"), {}, {}, &child), EACCES);
    EXPECT_EQ(launcher.start("", {}, {}, &child), ENOENT);
    EXPECT_TRUE(readLines(report).empty()) << "nothing ran";
}

TEST_F(PosixLauncherTest, HandsWebAddressesToTheOpenerAsOneArgument) {
    // The test program itself plays the opener, so the probe report shows what an opener would
    // receive.
    PosixLauncher launcher(self);
    pid_t child = 0;
    const std::string url = "https://example.com/album?id=7&view=all";
    ASSERT_EQ(launcher.openUrl(url, &child), 0);
    ASSERT_EQ(waitFor(child), 0);
    std::vector<std::string> lines = readLines(report);
    // One line for the folder and one for the address: a split at & would give more.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], url);
}

TEST_F(PosixLauncherTest, RefusesEverythingButWebAddresses) {
    PosixLauncher launcher(self);
    const char* refused[] = {"file:///etc/passwd",
                             "javascript:alert(1)",
                             "/usr/bin/xterm",
                             "--help",
                             "ftp://example.com/",
                             "http://",
                             "https:///path",
                             "http://a b.com/",
                             "http://a.com/\nx",
                             "mailto:a@b.c",
                             "",
                             "httpx://a.com"};
    for (const char* text : refused) {
        EXPECT_FALSE(Launcher::isWebUrl(text)) << text;
        pid_t child = 0;
        EXPECT_EQ(launcher.openUrl(text, &child), EINVAL) << text;
        // The id keeps its starting value when the address is refused.
        EXPECT_EQ(child, 0) << text;
    }
    // The scheme matches in either case, and a host of one letter is enough.
    for (const char* text : {"http://example.com", "HTTPS://Example.com/a%20b", "https://a/"})
        EXPECT_TRUE(Launcher::isWebUrl(text)) << text;
    EXPECT_TRUE(readLines(report).empty()) << "nothing ran";
}

TEST(ProgramLocation, FindsTheRunningProgram) {
    std::string file = ProgramLocation::file();
    std::string folder = ProgramLocation::folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The folder already ends in a slash; the name must follow the test executable's if that is
    // ever renamed.
    EXPECT_EQ(file, folder + "test_platform");
    EXPECT_EQ(::access(file.c_str(), X_OK), 0);
}

}  // namespace
}  // namespace lh
