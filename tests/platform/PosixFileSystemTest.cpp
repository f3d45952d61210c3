/*
 * Runs the POSIX file system class on real files: stat, copy, move, replacing whole files, append,
 * links and access. The tests check the returned 0 or errno and also what is left on disk, often
 * the full set of names in the folder, so a forgotten temporary file is noticed. A subclass makes
 * the rename and hard-link steps fail on demand, which sends moves and no-replace writes through
 * their fallbacks on one ordinary disk. Further helpers limit the file size, block temporary names
 * or make the folder read-only to bring about failures part way.
 */
#include "platform/PosixFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/WriteFaults.h"

namespace lh {
namespace {

// The access time is set 100 seconds before the modification time, so mixing up the two would
// show. The ASSERT ends only this helper on failure; the calling test goes on, marked as failed.
void setModified(const std::string& path, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds - 100, 0}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Hidden names are included, so a leftover temporary file shows, while "." and ".." are left out.
// A link appears under its own name, whether or not its target exists.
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
    // 0 lets the real step run. Another value is returned at once, before that step touches the
    // disk.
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
    // GoogleTest builds a new fixture for each test, so files made by one test are not seen by
    // another.
    TempDir dir;
    PosixFileSystem fs;
    // A fatal failure here keeps the test body from running with an empty folder path.
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
};

TEST_F(PosixFileSystemTest, StatReportsKindSizeTimesAndMode) {
    std::string file = dir.file("a.jpg");
    writeFile(file, "12345");
    // Set after the write, which would have moved the modification time to the present.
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
    // 0444 has no write bit for owner, group or others.
    EXPECT_TRUE(info.readOnly());
    EXPECT_EQ(info.owner, ::getuid());
    // A test cannot choose the creation time, so this only checks that one was filled in.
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
    // 300003 bytes with an ending unlike the rest, so a copy that stops early or spoils its last
    // piece differs from the source.
    writeFile(from, std::string(300000, 'x') + "end");
    ASSERT_EQ(::chmod(from.c_str(), 0640), 0);
    setModified(from, 1500000000, 987654321);

    ASSERT_EQ(fs.copyFile(from, dir.file("to.jpg"), false), 0);
    EXPECT_EQ(readFile(dir.file("to.jpg")), readFile(from));
    FileInfo info;
    ASSERT_EQ(fs.stat(dir.file("to.jpg"), &info), 0);
    EXPECT_EQ(info.modified.tv_sec, 1500000000);
    EXPECT_EQ(info.modified.tv_nsec, 987654321);
    // The mask 07777 takes in the set-user-ID, set-group-ID and sticky bits, so one of those
    // appearing on the copy would show too.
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
    // A folder is refused as a source, and the check below shows that no target called copy is
    // left behind.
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
        TempDir scratch;
        LimitedFileSystem limited;
        limited.renameError = c.renameError;
        limited.linkError = c.linkError;
        std::string from = scratch.file("a.jpg"), taken = scratch.file("b.jpg");
        writeFile(from, "photo");
        writeFile(taken, "other");
        setModified(from, 1400000000, 5);

        // The taken target is tried on each route. Both files must be whole afterwards: a route
        // that removed the source before it found the target taken would lose the photo.
        EXPECT_EQ(limited.moveFile(from, taken), EEXIST);
        EXPECT_EQ(readFile(from), "photo");
        EXPECT_EQ(readFile(taken), "other");

        std::string to = scratch.file("c.jpg");
        ASSERT_EQ(limited.moveFile(from, to), 0);
        EXPECT_FALSE(exists(from));
        EXPECT_EQ(readFile(to), "photo");
        FileInfo info;
        ASSERT_EQ(limited.stat(to, &info), 0);
        // A rename or a hard link keeps the time by itself, because the file stays the same one.
        // After a copy the time has to be set again.
        EXPECT_EQ(info.modified.tv_sec, 1400000000);

        // With a forced EINVAL or EXDEV the rename step does not notice that the source is
        // missing. A later step has to, and the answer must still be ENOENT.
        EXPECT_EQ(limited.moveFile(scratch.file("missing"), scratch.file("d")), ENOENT);
    }
}

TEST_F(PosixFileSystemTest, MovesFoldersButNotAcrossDevices) {
    ASSERT_EQ(fs.makeFolder(dir.file("a")), 0);
    writeFile(dir.file("a/x"), "1");
    ASSERT_EQ(fs.makeFolder(dir.file("b")), 0);
    // b is an empty folder, which a plain POSIX rename would replace without an error. EEXIST
    // shows that it is not used that way.
    EXPECT_EQ(fs.moveFile(dir.file("a"), dir.file("b")), EEXIST);
    ASSERT_EQ(fs.moveFile(dir.file("a"), dir.file("c")), 0);
    EXPECT_EQ(readFile(dir.file("c/x")), "1");

    LimitedFileSystem noReplaceFlag;
    // Folders cannot be hard-linked, so the fallback for files does not serve here. The empty
    // folder b must be refused all the same.
    noReplaceFlag.renameError = EINVAL;
    EXPECT_EQ(noReplaceFlag.moveFile(dir.file("c"), dir.file("b")), EEXIST);
    ASSERT_EQ(noReplaceFlag.moveFile(dir.file("c"), dir.file("d")), 0);
    EXPECT_EQ(readFile(dir.file("d/x")), "1");

    LimitedFileSystem otherDevice;
    otherDevice.renameError = EXDEV;
    // A folder is not copied to another device: EXDEV goes back to the caller and the folder stays
    // where it was with its content.
    EXPECT_EQ(otherDevice.moveFile(dir.file("d"), dir.file("e")), EXDEV);
    EXPECT_EQ(readFile(dir.file("d/x")), "1");
}

TEST_F(PosixFileSystemTest, MoveToAnotherRealDeviceCopiesAndDeletes) {
    FileInfo here, shm;
    // The conditions are tried from left to right, so the device numbers are compared only after
    // both stat calls have filled them in. The skip leaves the test at once.
    if (fs.stat(dir.path(), &here) != 0 || fs.stat("/dev/shm", &shm) != 0 ||
        here.device == shm.device || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable device here";
    std::string from = dir.file("a.jpg");
    writeFile(from, "photo");
    setModified(from, 1300000000, 0);
    // The process id keeps test runs at the same time apart in this shared folder. The file lies
    // outside the temporary folder, so the test removes it itself at the end.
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
    // A taken name is refused before anything is written: the file still reads abc, neither
    // replaced nor emptied.
    EXPECT_EQ(fs.writeNewFile(file, "xyz"), EEXIST);
    EXPECT_EQ(readFile(file), "abc");

    EXPECT_EQ(fs.makeFolder(dir.file("f")), 0);
    EXPECT_EQ(fs.makeFolder(dir.file("f")), EEXIST);
    // Only one level is made per call, and g does not exist.
    EXPECT_EQ(fs.makeFolder(dir.file("g/h")), ENOENT);
    // A folder is not removed by the call for files, even when it is empty; removeFolder does that
    // below.
    EXPECT_EQ(fs.removeFile(dir.file("f")), EISDIR);
    EXPECT_EQ(fs.removeFolder(dir.file("f")), 0);
    EXPECT_EQ(fs.removeFile(file), 0);
    EXPECT_EQ(fs.removeFile(file), ENOENT);
}

TEST_F(PosixFileSystemTest, ReadFileReadsEveryByteWithinTheBound) {
    // The length is given because a NUL byte would end the text early: 6 letters, the NUL, 0xFF, a
    // carriage return and a line feed make 10.
    std::string content("binary\0\xFF\r\n", 10);
    content += std::string(200000, 'x');
    writeFile(dir.file("data.bin"), content);
    writeFile(dir.file("empty"), "");
    // No one opens this pipe for writing, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(fs.makeFolder(dir.file("folder")), 0);
    struct Case {
        std::string path;
        size_t maxBytes;
        int error;
        std::string read;
    };
    // The bound is inclusive: the 200010 bytes are read with a bound of 200010, but 200009 gives
    // EFBIG. A file over the bound yields no text at all instead of its first part, and an empty
    // file passes even with a bound of 0.
    const Case cases[] = {
        {dir.file("data.bin"), content.size(), 0, content},
        {dir.file("data.bin"), SIZE_MAX, 0, content},
        {dir.file("data.bin"), content.size() - 1, EFBIG, ""},
        {dir.file("empty"), 0, 0, ""},
        {dir.file("missing"), 100, ENOENT, ""},
        {dir.file("folder"), 100, EISDIR, ""},
        {dir.file("pipe"), 100, EINVAL, ""},  // refused at once, never waited on
        {"", 100, ENOENT, ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a failed read clears the text instead of leaving the old
        // one.
        std::string text = "stale";
        EXPECT_EQ(fs.readFile(c.path, &text, c.maxBytes), c.error) << c.path << " " << c.maxBytes;
        EXPECT_EQ(text, c.read) << c.path << " " << c.maxBytes;
    }
    // A file whose size says 0 is read to its end, up to the bound.
    std::string cpuinfo;
    // Files under /proc report size 0, so the bound has to be kept while reading and not taken
    // from stat. The status text is longer than 10 bytes, and the second call must fail and clear
    // what the first one read.
    ASSERT_EQ(fs.readFile("/proc/self/status", &cpuinfo, 1 << 20), 0);
    EXPECT_NE(cpuinfo.find("Pid:"), std::string::npos);
    EXPECT_EQ(fs.readFile("/proc/self/status", &cpuinfo, 10), EFBIG);
    EXPECT_TRUE(cpuinfo.empty());
}

TEST_F(PosixFileSystemTest, ReplaceFileKeepsTheModeOrGivesTheOneAsked) {
    // Sets the umask to 022 when created and puts the old one back when the test is left, also
    // when an ASSERT returns early. Without it the 0644 expected below would depend on the
    // caller's umask.
    struct Umask {
        mode_t old = ::umask(022);
        ~Umask() { ::umask(old); }
    } umask;
    const std::string kept = dir.file("kept.jpg");
    writeFile(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    // Without options the file keeps the mode it had, here 0640, although its content is swapped.
    ASSERT_EQ(fs.replaceFile(kept, "new photo"), 0);
    EXPECT_EQ(readFile(kept), "new photo");
    FileInfo info;
    ASSERT_EQ(fs.stat(kept, &info), 0);
    EXPECT_EQ(info.mode & 07777, 0640u);

    FileSystem::ReplaceOptions shared;
    // 0666 less the umask of 022 gives 0644.
    shared.mode = 0666;
    ASSERT_EQ(fs.replaceFile(dir.file("new.jpg"), "fresh", shared), 0);
    ASSERT_EQ(fs.stat(dir.file("new.jpg"), &info), 0);
    EXPECT_EQ(info.mode & 07777, 0644u);  // the umask applies to a new file

    FileSystem::ReplaceOptions secret;
    secret.mode = 0600;
    // The file already has mode 0640, which would be kept without this flag. With it the mode
    // asked for, 0600, is set on the existing file.
    secret.forceMode = true;
    ASSERT_EQ(fs.replaceFile(kept, "secret", secret), 0);
    ASSERT_EQ(fs.stat(kept, &info), 0);
    EXPECT_EQ(info.mode & 07777, 0600u);

    FileInfo before;
    setModified(kept, 1200000000, 42);
    ASSERT_EQ(fs.stat(kept, &before), 0);
    FileSystem::ReplaceOptions times;
    // The options hold only a pointer, so before has to stay alive until the call is done. Both
    // times are taken from it, which is why the file does not show the time of this write.
    times.times = &before;
    ASSERT_EQ(fs.replaceFile(kept, "same times", times), 0);
    ASSERT_EQ(fs.stat(kept, &info), 0);
    EXPECT_EQ(info.modified.tv_sec, 1200000000);
    EXPECT_EQ(info.modified.tv_nsec, 42);
    EXPECT_EQ(info.accessed.tv_sec, 1200000000 - 100);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"kept.jpg", "new.jpg"}));
}

TEST_F(PosixFileSystemTest, ReplaceFileSwapsTheWholeFileAndLeavesReadersTheOld) {
    const std::string path = dir.file("photo.jpg");
    writeFile(path, "old content");
    // Opened before the swap and read after it. An open descriptor stays with the old file, which
    // lives on without a name until it is closed.
    std::ifstream stillOpen(path);
    std::string seenDuring;
    std::string tempName;
    // This form hands a callback the descriptor of the temporary file. The callback returns 0 to
    // let the new file take the name, or an errno to give up.
    ASSERT_EQ(fs.replaceFile(path,
                             [&](int fd) {
                                 // While the new file is written the old one is whole,
                                 // and the temporary file is the only other name.
                                 seenDuring = readFile(path);
                                 for (const std::string& name : namesIn(dir.path()))
                                     if (name != "photo.jpg") tempName = name;
                                 return FileSystem::writeAll(fd, "new", 3);
                             }),
              0);
    EXPECT_EQ(seenDuring, "old content");
    EXPECT_EQ(readFile(path), "new");
    std::string old;
    // Nothing has been read from the stream until now, so this line comes from the file that lost
    // its name.
    std::getline(stillOpen, old);
    EXPECT_EQ(old, "old content");
    // ".photo.jpg.tmp-" and six random characters: hidden, and not a photo's name.
    ASSERT_EQ(tempName.size(), std::string(".photo.jpg.tmp-").size() + 6) << tempName;
    EXPECT_EQ(tempName.rfind(".photo.jpg.tmp-", 0), 0u) << tempName;
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"photo.jpg"});

    // A name at the limit still leaves room for the temporary suffix.
    const std::string longName = dir.file(std::string(255, 'n'));
    EXPECT_EQ(fs.replaceFile(longName, "long"), 0);
    EXPECT_EQ(readFile(longName), "long");
}

TEST_F(PosixFileSystemTest, FailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = dir.file("photo.jpg");
    const std::string original(5000, 'o');
    struct Case {
        const char* name;
        std::function<int(int)> write;
        int error;
    };
    // The writer's own code must come back unchanged. The second writer has already put four bytes
    // into the temporary file, so there is something to clean up.
    const Case cases[] = {
        {"writer fails at once", [](int) { return EIO; }, EIO},
        {"writer fails after writing",
         [](int fd) {
             FileSystem::writeAll(fd, "half", 4);
             return ENOSPC;
         },
         ENOSPC},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so damage from one case cannot hide or cause a failure in
        // the next.
        writeFile(path, original);
        EXPECT_EQ(fs.replaceFile(path, c.write), c.error) << c.name;
        EXPECT_EQ(readFile(path), original) << c.name;
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"photo.jpg"}) << c.name;
    }

    // A writer that throws takes its temporary file with it.
    EXPECT_THROW(fs.replaceFile(path,
                                [](int fd) -> int {
                                    // Some bytes are written before the throw. The temporary file
                                    // must be removed while the exception passes through, as
                                    // replaceFile has no result to return.
                                    FileSystem::writeAll(fd, "x", 1);
                                    throw std::runtime_error("encoder");
                                }),
                 std::runtime_error);
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"photo.jpg"});

    // The file grows past a size limit part way.
    {
        // The limit holds only inside this block and is gone before later writes. Of the 20000
        // bytes only 1000 may be written, so the new file fails part way. The old file has 5000
        // bytes but was written before the limit.
        test::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(fs.replaceFile(path, std::string(20000, 'n')), EFBIG);
    }
    EXPECT_EQ(readFile(path), original);

    // A folder where the temporary file would go.
    ASSERT_TRUE(test::TemporaryNameTaken::block(path));
    test::TemporaryNameTaken blocked;
    EXPECT_EQ(blocked.replaceFile(path, "new"), EEXIST);
    EXPECT_GT(blocked.asked, 1);  // a taken name is tried again under a fresh one
    EXPECT_EQ(readFile(path), original);
    // The blocking folder is removed here, as it would otherwise appear in the set of names at the
    // end.
    ASSERT_EQ(::rmdir(test::TemporaryNameTaken::blockedPath(path).c_str()), 0);

    // A read-only folder takes no temporary file.
    {
        test::ReadOnlyFolder readOnly(dir.path());
        // Permissions do not hold back root, so the refusal is expected only where the read-only
        // folder takes effect.
        if (readOnly.binds()) {
            EXPECT_EQ(fs.replaceFile(path, "new"), EACCES);
        }
    }
    EXPECT_EQ(readFile(path), original);

    // A folder at the path is never replaced; neither is anything under a
    // name that does not exist as a folder.
    ASSERT_EQ(fs.makeFolder(dir.file("folder.jpg")), 0);
    EXPECT_EQ(fs.replaceFile(dir.file("folder.jpg"), "x"), EISDIR);
    EXPECT_EQ(fs.replaceFile(dir.file("none/x.jpg"), "x"), ENOENT);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"folder.jpg", "photo.jpg"}));
}

TEST_F(PosixFileSystemTest, ReplaceFileNeverWritesThroughALink) {
    const std::string victim = dir.file("victim");
    writeFile(victim, "elsewhere");
    // An unusual mode, so finding 0604 on the new file later shows that it was taken from the
    // link's target.
    ASSERT_EQ(::chmod(victim.c_str(), 0604), 0);
    const std::string path = dir.file("photo.jpg");
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    ASSERT_EQ(fs.replaceFile(path, "new"), 0);
    EXPECT_EQ(readFile(victim), "elsewhere");
    FileInfo info;
    // The link is not followed here. A followed look would report a plain file even if the link
    // were still in place.
    ASSERT_EQ(fs.stat(path, &info, false), 0);
    EXPECT_TRUE(info.isFile());           // the link itself was replaced
    EXPECT_EQ(info.mode & 07777, 0604u);  // with the mode of what it showed
    EXPECT_EQ(readFile(path), "new");
}

TEST_F(PosixFileSystemTest, ReplaceFileCanRefuseToReplace) {
    FileSystem::ReplaceOptions publish;
    publish.replaceExisting = false;
    writeFile(dir.file("taken"), "first");
    ASSERT_EQ(fs.makeFolder(dir.file("folder")), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling").c_str()), 0);
    // A link without a target takes up its name too. Writing through it would create nowhere,
    // which the check further down rules out.
    for (const char* name : {"taken", "folder", "dangling"})
        EXPECT_EQ(fs.replaceFile(dir.file(name), "second", publish), EEXIST) << name;
    EXPECT_EQ(readFile(dir.file("taken")), "first");
    EXPECT_FALSE(exists(dir.file("nowhere")));

    // Without the no-replace flag a link still never replaces.
    for (int renameError : {0, EINVAL}) {
        LimitedFileSystem limited;
        limited.renameError = renameError;
        const std::string fresh = dir.file("fresh" + std::to_string(renameError));
        ASSERT_EQ(limited.replaceFile(fresh, "new", publish), 0);
        EXPECT_EQ(readFile(fresh), "new");
    }
    // After a hard link the file has both its temporary and its final name for a moment. This set
    // shows that the temporary one was removed.
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"dangling", "folder", "fresh0",
                                     "fresh" + std::to_string(EINVAL), "taken"}));
}

TEST_F(PosixFileSystemTest, AppendListTimesAndSpace) {
    const std::string log = dir.file("log");
    ASSERT_EQ(fs.appendFile(log, "one\n", 0600), 0);
    // Opens the mode up on purpose. The next append must bring it back to 0600, so the mode given
    // applies to an existing file as well.
    ASSERT_EQ(::chmod(log.c_str(), 0644), 0);
    ASSERT_EQ(fs.appendFile(log, "two\n", 0600), 0);
    EXPECT_EQ(readFile(log), "one\ntwo\n");
    FileInfo info;
    ASSERT_EQ(fs.stat(log, &info), 0);
    EXPECT_EQ(info.mode & 07777, 0600u);
    ASSERT_EQ(::symlink(log.c_str(), dir.file("link").c_str()), 0);
    // A link is refused and not followed, so the log behind it keeps its two lines.
    EXPECT_EQ(fs.appendFile(dir.file("link"), "three\n", 0600), ELOOP);
    EXPECT_EQ(readFile(log), "one\ntwo\n");

    // UTIME_OMIT in the nanoseconds leaves that time as it is, so only the modification time
    // changes.
    const timespec omit{0, UTIME_OMIT};
    ASSERT_EQ(fs.setTimes(log, omit, {1234567890, 5}), 0);
    ASSERT_EQ(fs.stat(log, &info), 0);
    EXPECT_EQ(info.modified.tv_sec, 1234567890);
    EXPECT_EQ(fs.setTimes(dir.file("missing"), omit, {1234567890, 0}), ENOENT);

    ASSERT_EQ(fs.makeFolder(dir.file("sub")), 0);
    std::vector<FileSystem::FolderEntry> entries;
    ASSERT_EQ(fs.listFolder(dir.path(), &entries), 0);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // The three are the link, the log and the folder; "." and ".." are not listed.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "link");
    EXPECT_EQ(entries[1].name, "log");
    EXPECT_EQ(entries[2].name, "sub");
    // Kinds come from the folder where it tells them (it may not).
    EXPECT_TRUE(entries[2].kind == FileInfo::Kind::Folder ||
                entries[2].kind == FileInfo::Kind::Other);
    // The vector still holds three entries from the listing before, and a failed call has to empty
    // it.
    EXPECT_EQ(fs.listFolder(dir.file("missing"), &entries), ENOENT);
    EXPECT_TRUE(entries.empty());

    int64_t available = -1, total = -1;
    ASSERT_EQ(fs.freeSpace(dir.path(), &available, &total), 0);
    EXPECT_GE(available, 0);
    EXPECT_GE(total, available);
    EXPECT_EQ(fs.freeSpace(dir.file("missing"), &available), ENOENT);

    int fd = -1;
    ASSERT_EQ(fs.openFile(log, O_RDONLY, 0, &fd), 0);
    // With close-on-exec set, a program started later does not inherit the descriptor.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    EXPECT_EQ(fs.openFile(dir.file("missing"), O_RDONLY, 0, &fd), ENOENT);
}

TEST_F(PosixFileSystemTest, LinksRealPathsAccessModeAndFileSystemType) {
    // The folder itself may lie behind a link (/tmp often does).
    std::string base;
    ASSERT_EQ(fs.realPath(dir.path(), &base), 0);
    writeFile(dir.file("sub/photo.jpg"), "x");
    ASSERT_EQ(fs.makeLink("sub/photo.jpg", dir.file("link")), 0);
    // Two steps lead to the photo. readLink goes one step and gives link, while realPath follows
    // both.
    ASSERT_EQ(fs.makeLink("link", dir.file("chain")), 0);
    ASSERT_EQ(fs.makeLink("nowhere", dir.file("dangling")), 0);
    EXPECT_EQ(fs.makeLink("elsewhere", dir.file("link")), EEXIST);
    EXPECT_EQ(fs.makeLink("x", dir.file("missing/link")), ENOENT);

    struct LinkCase {
        std::string path;
        int error;
        std::string target;
    };
    // readLink returns the text stored in the link, whether or not it leads anywhere. EINVAL is
    // the answer for an entry that exists but is no link.
    for (const LinkCase& c : std::vector<LinkCase>{
             {dir.file("link"), 0, "sub/photo.jpg"},
             {dir.file("chain"), 0, "link"},
             {dir.file("dangling"), 0, "nowhere"},
             {dir.file("sub/photo.jpg"), EINVAL, ""},
             {dir.file("sub"), EINVAL, ""},
             {dir.file("missing"), ENOENT, ""},
         }) {
        std::string target = "stale";
        EXPECT_EQ(fs.readLink(c.path, &target), c.error) << c.path;
        EXPECT_EQ(target, c.target) << c.path;
    }

    struct RealCase {
        std::string path;
        int error;
        std::string resolved;
    };
    // Links, ".", ".." and a slash at the end are all resolved away, so sub/../sub/./photo.jpg
    // becomes sub/photo.jpg under the base. The path has to lead to something that exists: the
    // dangling link gives ENOENT and an empty text.
    for (const RealCase& c : std::vector<RealCase>{
             {dir.file("chain"), 0, base + "/sub/photo.jpg"},
             {dir.file("sub/../sub/./photo.jpg"), 0, base + "/sub/photo.jpg"},
             {dir.path() + "/sub/", 0, base + "/sub"},
             {"/", 0, "/"},
             {dir.file("dangling"), ENOENT, ""},
             {dir.file("sub/photo.jpg/x"), ENOTDIR, ""},
         }) {
        std::string resolved = "stale";
        EXPECT_EQ(fs.realPath(c.path, &resolved), c.error) << c.path;
        EXPECT_EQ(resolved, c.resolved) << c.path;
    }

    std::string current;
    ASSERT_EQ(fs.currentFolder(&current), 0);
    EXPECT_EQ(current, std::filesystem::current_path().string());

    const std::string photo = dir.file("sub/photo.jpg");
    // 0640 leaves the photo without an execute bit, which the X_OK case below depends on.
    ASSERT_EQ(fs.setMode(photo, 0640), 0);
    FileInfo info;
    ASSERT_EQ(fs.stat(photo, &info), 0);
    EXPECT_EQ(info.mode & 07777, 0640u);
    EXPECT_EQ(fs.setMode(dir.file("missing"), 0600), ENOENT);

    // The tests run as root, who may read and write anything: only the
    // execute right, which root too needs one bit for, can be refused here.
    struct AccessCase {
        std::string path;
        int mode;
        int error;
    };
    // Rights can be combined in one request, which passes only if all of them are granted. Links
    // are followed, so chain is judged by the photo and dangling gives ENOENT.
    for (const AccessCase& c : std::vector<AccessCase>{
             {photo, F_OK, 0},
             {photo, R_OK | W_OK, 0},
             {photo, X_OK, EACCES},
             {dir.file("sub"), R_OK | X_OK, 0},
             {dir.file("chain"), R_OK, 0},
             {dir.file("dangling"), F_OK, ENOENT},
             {photo + "/x", F_OK, ENOTDIR},
         }) {
        EXPECT_EQ(fs.checkAccess(c.path, c.mode), c.error) << c.path << " " << c.mode;
    }

    int64_t type = 0;
    ASSERT_EQ(fs.fileSystemType("/proc", &type), 0);
    EXPECT_EQ(type, 0x9fa0);  // the proc file system's number
    EXPECT_EQ(fs.fileSystemType(dir.file("missing"), &type), ENOENT);
}

}  // namespace
}  // namespace lh
