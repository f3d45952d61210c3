/*
 * Checks how log lines travel from Logger::log to whichever logger is installed, and how
 * FileLogger puts them on disk. Installing is scoped: a recorder or a Logger::Scope takes over
 * until it is destroyed, then the one before it is back. The file tests read the finished log back
 * and compare its lines, size and permissions. One of them lets several threads write and rotate
 * the same file at once.
 */
#include "platform/Logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileLogger.h"
#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "testsupport/Files.h"
#include "testsupport/LogRecorder.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// A last line without its newline is returned too, so a line cut short would show up in the
// comparison.
std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. If stat fails
// the zeroed struct gives 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Logger, LinesGoToTheInstalledLoggerAsOneLineEach) {
    Logger::log("nobody", "listens: dropped without a word");
    test::LogRecorder outer;
    {
        test::LogRecorder inner;
        // The newline and the tab each become a blank, so one call can never produce two lines in
        // the log.
        Logger::log("library", "first\nsecond\tthird");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"library: first second third"});
    }
    Logger::log("bus", "after the inner scope");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"bus: after the inner scope"})
        << "the scope put the outer recorder back";
}

TEST(FileLogger, WritesDatedLinesIntoAPrivateFileItMakesAFolderFor) {
    // The dates in the log are expected in UTC, and tzset makes the C library take up the changed
    // TZ.
    ScopedEnv env("TZ", "UTC");
    tzset();
    TempDir dir;
    int64_t seconds = 0;
    ASSERT_TRUE(LocalTime::fromUtc({2024, 5, 1, 14, 3, 12}, &seconds));
    ManualClock clock{Clock::WallTime(std::chrono::seconds(seconds))};
    const std::string folder = dir.file("data/Lumenhaven");
    FileLogger logger(folder, "Lumenhaven", clock);
    {
        Logger::Scope scope(logger);
        Logger::log("library", "library.vsq was damaged");
        // 61 seconds carry 14:03:12 over to 14:04:13. The second line shows that time only if the
        // logger asks the clock it was given at each write.
        clock.advance(std::chrono::seconds(61));
        Logger::log("bus", "refused");
    }
    EXPECT_EQ(logger.path(), folder + "/lumenhaven.log");
    const std::string pid = std::to_string(::getpid());
    EXPECT_EQ(linesOf(logger.path()),
              (std::vector<std::string>{
                  "2024-05-01 14:03:12 Lumenhaven[" + pid + "] library: library.vsq was damaged",
                  "2024-05-01 14:04:13 Lumenhaven[" + pid + "] bus: refused"}));
    EXPECT_EQ(modeOf(logger.path()), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

// Programs that log at once, each with its own open of the file, never mix
// their lines, and the file is rotated into ".1" rather than growing on.
TEST(FileLogger, RotatesAndKeepsLinesOfSeveralWritersWhole) {
    TempDir dir;
    constexpr int64_t kLimit = 4096;
    constexpr int kWriters = 4;
    constexpr int kLines = 300;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer number is captured by value because the loop goes on changing w. The folder
        // is captured by reference, which holds because the threads are joined before it goes
        // away.
        writers.emplace_back([&dir, w] {
            FileLogger logger(dir.path(), "P" + std::to_string(w), Clock::system(), kLimit);
            for (int i = 0; i < kLines; ++i)
                logger.write("source", "line " + std::to_string(i) + " of writer " +
                                           std::to_string(w) + " ends here");
        });
    }
    for (auto& writer : writers) writer.join();

    // The writers are called P0 to P3 but share this one file, so its name does not come from the
    // name given to the logger.
    const std::string path = dir.file("lumenhaven.log");
    // The writer's digit stands at both ends of a line. A line made of two writers' halves would
    // fail the match or show two different digits. One digit is enough only while there are fewer
    // than ten writers.
    const std::regex whole(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d P(\d)\[\d+\] source: line (\d+) of writer (\d) ends here)");
    int64_t total = 0;
    for (const std::string& file : {path, path + ".1"}) {
        const std::string bytes = readFile(file);
        EXPECT_LE(int64_t(bytes.size()), kLimit) << file;
        EXPECT_EQ(bytes.back(), '\n') << file;
        for (const std::string& line : linesOf(file)) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, whole)) << file << ": " << line;
            EXPECT_EQ(m[1], m[3]) << line;
            ++total;
        }
        EXPECT_EQ(modeOf(file), 0600u) << file;
    }
    EXPECT_GT(total, 0);
    // A line takes more than 60 bytes, so two files of 4096 bytes hold at most about 130 of the
    // 1200 lines written.
    EXPECT_LT(total, kWriters * kLines) << "older generations are dropped";
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

}  // namespace
}  // namespace lh
