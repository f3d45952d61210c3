#include "platform/PosixFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/TempFolder.h"
#include "support/Files.h"

namespace lh {
namespace {

void setModified(const std::string& path, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds - 100, 0}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Takes the paths a file system without RENAME_NOREPLACE, without hard links
// or across devices would make the move take.
class LimitedFileSystem : public PosixFileSystem {
public:
    int renameError = 0;
    int linkError = 0;

protected:
    int renameNoReplace(const std::string& from, const std::string& to) override {
        return renameError ? renameError : PosixFileSystem::renameNoReplace(from, to);
    }
    int hardLink(const std::string& from, const std::string& to) override {
        return linkError ? linkError : PosixFileSystem::hardLink(from, to);
    }
};

class PosixFileSystemTest : public ::testing::Test {
protected:
    TempFolder dir;
    PosixFileSystem fs;
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
};

TEST_F(PosixFileSystemTest, StatReportsKindSizeTimesAndMode) {
    std::string file = dir.file("a.jpg");
    writeFile(file, "12345");
    setModified(file, 1600000000, 123456789);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("a.jpg", dir.file("link").c_str()), 0);

    FileInfo info;
    ASSERT_EQ(fs.stat(file, &info), 0);
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.modified.tv_sec, 1600000000);
    EXPECT_EQ(info.modified.tv_nsec, 123456789);
    EXPECT_EQ(info.accessed.tv_sec, 1600000000 - 100);
    EXPECT_TRUE(info.readOnly());
    EXPECT_EQ(info.owner, ::getuid());
    EXPECT_NE(info.created.tv_sec, 0);

    ASSERT_EQ(fs.stat(dir.path(), &info), 0);
    EXPECT_TRUE(info.isFolder());
    ASSERT_EQ(fs.stat(dir.file("link"), &info, false), 0);
    EXPECT_EQ(info.kind, FileInfo::Kind::Link);
    ASSERT_EQ(fs.stat(dir.file("link"), &info, true), 0);
    EXPECT_TRUE(info.isFile());

    EXPECT_EQ(fs.stat(dir.file("missing"), &info), ENOENT);
    EXPECT_EQ(fs.stat(file + "/below", &info), ENOTDIR);
    EXPECT_EQ(fs.stat(dir.file(std::string(300, 'n')), &info), ENAMETOOLONG);
}

TEST_F(PosixFileSystemTest, CopyKeepsBytesModeAndModificationTime) {
    std::string from = dir.file("from.jpg");
    writeFile(from, std::string(300000, 'x') + "end");
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    setModified(from, 1500000000, 987654321);

    ASSERT_EQ(fs.copyFile(from, dir.file("to.jpg"), false), 0);
    EXPECT_EQ(readFile(dir.file("to.jpg")), readFile(from));
    FileInfo info;
    ASSERT_EQ(fs.stat(dir.file("to.jpg"), &info), 0);
    EXPECT_EQ(info.modified.tv_sec, 1500000000);
    EXPECT_EQ(info.modified.tv_nsec, 987654321);
    EXPECT_EQ(info.mode & 07777, 0640u);
}

TEST_F(PosixFileSystemTest, CopyReplacesOnlyWhenAsked) {
    writeFile(dir.file("from"), "new");
    writeFile(dir.file("to"), "old");
    EXPECT_EQ(fs.copyFile(dir.file("from"), dir.file("to"), false), EEXIST);
    EXPECT_EQ(readFile(dir.file("to")), "old");

    ASSERT_EQ(fs.copyFile(dir.file("from"), dir.file("to"), true), 0);
    EXPECT_EQ(readFile(dir.file("to")), "new");

    // A failed copy leaves neither a partial target nor a stray temporary file.
    EXPECT_EQ(fs.copyFile(dir.file("missing"), dir.file("to"), true), ENOENT);
    EXPECT_EQ(fs.copyFile(dir.path(), dir.file("copy"), false), EISDIR);
    EXPECT_EQ(readFile(dir.file("to")), "new");
    EXPECT_FALSE(exists(dir.file("copy")));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"from", "to"}));
}

TEST_F(PosixFileSystemTest, MoveNeverReplaces) {
    struct Case {
        const char* name;
        int renameError;
        int linkError;
    };
    // The direct rename, the link fallback, the copy fallback for file systems
    // without links, and the copy across devices.
    const Case cases[] = {{"rename", 0, 0},
                          {"link", EINVAL, 0},
                          {"no links", EINVAL, EPERM},
                          {"other device", EXDEV, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        LimitedFileSystem limited;
        limited.renameError = c.renameError;
        limited.linkError = c.linkError;
        std::string from = scratch.file("a.jpg"), taken = scratch.file("b.jpg");
        writeFile(from, "photo");
        writeFile(taken, "other");
        setModified(from, 1400000000, 5);

        EXPECT_EQ(limited.moveFile(from, taken), EEXIST);
        EXPECT_EQ(readFile(from), "photo");
        EXPECT_EQ(readFile(taken), "other");

        std::string to = scratch.file("c.jpg");
        ASSERT_EQ(limited.moveFile(from, to), 0);
        EXPECT_FALSE(exists(from));
        EXPECT_EQ(readFile(to), "photo");
        FileInfo info;
        ASSERT_EQ(limited.stat(to, &info), 0);
        EXPECT_EQ(info.modified.tv_sec, 1400000000);

        EXPECT_EQ(limited.moveFile(scratch.file("missing"), scratch.file("d")), ENOENT);
    }
}

TEST_F(PosixFileSystemTest, MovesFoldersButNotAcrossDevices) {
    ASSERT_EQ(fs.makeFolder(dir.file("a")), 0);
    writeFile(dir.file("a/x"), "1");
    ASSERT_EQ(fs.makeFolder(dir.file("b")), 0);
    EXPECT_EQ(fs.moveFile(dir.file("a"), dir.file("b")), EEXIST);
    ASSERT_EQ(fs.moveFile(dir.file("a"), dir.file("c")), 0);
    EXPECT_EQ(readFile(dir.file("c/x")), "1");

    LimitedFileSystem noReplaceFlag;
    noReplaceFlag.renameError = EINVAL;
    EXPECT_EQ(noReplaceFlag.moveFile(dir.file("c"), dir.file("b")), EEXIST);
    ASSERT_EQ(noReplaceFlag.moveFile(dir.file("c"), dir.file("d")), 0);
    EXPECT_EQ(readFile(dir.file("d/x")), "1");

    LimitedFileSystem otherDevice;
    otherDevice.renameError = EXDEV;
    EXPECT_EQ(otherDevice.moveFile(dir.file("d"), dir.file("e")), EXDEV);
    EXPECT_EQ(readFile(dir.file("d/x")), "1");
}

TEST_F(PosixFileSystemTest, MoveToAnotherRealDeviceCopiesAndDeletes) {
    FileInfo here, shm;
    if (fs.stat(dir.path(), &here) != 0 || fs.stat("/dev/shm", &shm) != 0 ||
        here.device == shm.device || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable device here";
    std::string from = dir.file("a.jpg");
    writeFile(from, "photo");
    setModified(from, 1300000000, 0);
    std::string to = "/dev/shm/lh-move-" + std::to_string(::getpid());
    ASSERT_EQ(fs.moveFile(from, to), 0);
    EXPECT_FALSE(exists(from));
    EXPECT_EQ(readFile(to), "photo");
    FileInfo info;
    ASSERT_EQ(fs.stat(to, &info), 0);
    EXPECT_EQ(info.modified.tv_sec, 1300000000);
    ::unlink(to.c_str());
}

TEST_F(PosixFileSystemTest, WriteNewFileRemoveAndFolders) {
    std::string file = dir.file("info");
    ASSERT_EQ(fs.writeNewFile(file, "abc", 0600), 0);
    EXPECT_EQ(readFile(file), "abc");
    FileInfo info;
    ASSERT_EQ(fs.stat(file, &info), 0);
    EXPECT_EQ(info.mode & 0777, 0600u);
    EXPECT_EQ(fs.writeNewFile(file, "xyz"), EEXIST);
    EXPECT_EQ(readFile(file), "abc");

    EXPECT_EQ(fs.makeFolder(dir.file("f")), 0);
    EXPECT_EQ(fs.makeFolder(dir.file("f")), EEXIST);
    EXPECT_EQ(fs.makeFolder(dir.file("g/h")), ENOENT);
    EXPECT_EQ(fs.removeFile(dir.file("f")), EISDIR);
    EXPECT_EQ(fs.removeFolder(dir.file("f")), 0);
    EXPECT_EQ(fs.removeFile(file), 0);
    EXPECT_EQ(fs.removeFile(file), ENOENT);
}

}  // namespace
}  // namespace lh
