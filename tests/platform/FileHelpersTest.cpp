/*
 * Checks the file dates and version numbers reported for a program file, using small files made in
 * a temporary folder. The fixture remembers each file it creates so that it can remove them
 * afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "platform/FileHelpers.h"
#include "platform/ProgramLocation.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override { folder_ = temp_.path(); }
    void TearDown() override {
        // The files go first because rmdir removes only an empty folder.
        for (const std::string& f : files_) unlink(f.c_str());
        rmdir(folder_.c_str());
    }
    std::string file(const std::string& name, const std::string& content) {
        std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        files_.push_back(path);
        return path;
    }

    TempDir temp_;

    std::string folder_;
    std::vector<std::string> files_;
};

TEST_F(FileHelpers, ModuleDatesComeFromTheFileInUtc) {
    std::string path = file("program", "x");
    // UTIME_OMIT leaves the access time alone. The expected value counts days from 1899-12-30:
    // 1709208000 / 86400 = 19782.5 days since 1970, plus 25569 gives 45351.5, the half being noon.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1709208000, 0}};  // 2024-02-29 12:00:00 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(moduleLastWriteDate(path), 45351.5);
    double created = moduleCreationDate(path);
    EXPECT_GE(created, 45351.5);  // birth time is now, or the modification time
    EXPECT_EQ(moduleLastWriteDate(folder_ + "/missing"), 0);
    EXPECT_EQ(moduleCreationDate(folder_ + "/missing"), 0);
    EXPECT_GT(moduleLastWriteDate(), 0);  // the running test program
}

TEST_F(FileHelpers, FileVersionBelongsOnlyToTheRunningProgram) {
    // Starting from nonzero values proves that the zeros expected below are really written.
    uint32_t high = 1, low = 1;
    getFileVersion(ProgramLocation::file(), high, low);
    EXPECT_GE(high >> 16, 1u);  // the project's major version is at least 1
    getFileVersion(file("other", "x"), high, low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 0u);
    high = low = 9;
    getFileVersion("", high, low);
    EXPECT_EQ(high + low, 0u);
}

}  // namespace
}  // namespace lh
