/*
 * Exercises moving files to the trash against real folders, with only the device numbers and
 * selected errors made up. The fixture points the home trash into a temporary folder and fixes
 * zone and clock, so the info files can be compared byte for byte. Tests then change the pretend
 * file system before the move, to imitate a removable card or a failing disk. After a failure they
 * check both the returned error number and that the original file is still in place.
 */
#include "platform/FreedesktopTrash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "platform/PosixFileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The real file system, except that everything below `mount` claims to be on
// another device and chosen operations fail: a removable card without the
// need for one.
class PretendFileSystem : public PosixFileSystem {
public:
    // While this is empty, the device numbers stay as the real file system reports them.
    std::string mount;
    // Maps an exact path to the error its creation returns; other folders are really created.
    std::map<std::string, int> makeFolderErrors;
    int moveError = 0;

    int stat(const std::string& path, FileInfo* info, bool followLink) const override {
        int error = PosixFileSystem::stat(path, info, followLink);
        // The slash is part of the comparison, so with the mount "/t/card" the path "/t/card/a"
        // matches but "/t/card2" does not.
        if (error == 0 && !mount.empty() &&
            (path == mount || path.compare(0, mount.size() + 1, mount + "/") == 0))
            info->device += 1000;
        return error;
    }
    int makeFolder(const std::string& path, mode_t mode) override {
        auto found = makeFolderErrors.find(path);
        if (found != makeFolderErrors.end()) return found->second;
        return PosixFileSystem::makeFolder(path, mode);
    }
    int moveFile(const std::string& from, const std::string& to) override {
        // A nonzero error is returned before the disk is touched, so the source file is still
        // there for the test to check.
        return moveError ? moveError : PosixFileSystem::moveFile(from, to);
    }
};

class ZoneScope {
public:
    // The member sets TZ before the body runs, so tzset already sees the new zone.
    explicit ZoneScope(const char* zone) : env_("TZ", zone) { tzset(); }
    ~ZoneScope() { tzset(); }

private:
    ScopedEnv env_;
};

class FreedesktopTrashTest : public ::testing::Test {
protected:
    // The order of these members matters: the data path is built from the root, the environment
    // variable from the data path, and the trash from the file system and clock. Redirecting
    // XDG_DATA_HOME keeps the tests out of the user's own trash.
    TempDir root;
    std::string data = root.file("data");
    ScopedEnv dataHome{"XDG_DATA_HOME", data};
    ZoneScope zone{"UTC0"};
    // 2024-05-06 07:08:09 UTC
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1714979289))};
    PretendFileSystem fs;
    FreedesktopTrash trash{fs, clock};

    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        // The data folder is left uncreated, so a successful move also shows that the trash makes
        // its missing parent folders.
        ASSERT_EQ(::mkdir(root.file("photos").c_str(), 0700), 0);
    }
};

TEST_F(FreedesktopTrashTest, MovesTheFileIntoTheHomeTrashWithItsInfo) {
    std::string photo = root.file("photos/Beach day #1.jpg");
    writeFile(photo, "jpeg");
    ASSERT_EQ(trash.moveToTrash(photo), 0);

    EXPECT_FALSE(exists(photo));
    EXPECT_EQ(FreedesktopTrash::homeTrash(), data + "/Trash");
    EXPECT_EQ(readFile(data + "/Trash/files/Beach day #1.jpg"), "jpeg");
    // The original path is percent-encoded, blank as %20 and # as %23, while its slashes stay as
    // they are.
    EXPECT_EQ(readFile(data + "/Trash/info/Beach day #1.jpg.trashinfo"),
              "[Trash Info]\nPath=" + root.path() +
                  "/photos/Beach%20day%20%231.jpg\nDeletionDate=2024-05-06T07:08:09\n");
    struct stat st {};
    ASSERT_EQ(::stat((data + "/Trash").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FreedesktopTrashTest, KeepsEarlierTrashedFilesOfTheSameName) {
    for (const char* bytes : {"first", "second", "third"}) {
        writeFile(root.file("photos/img.jpg"), bytes);
        ASSERT_EQ(trash.moveToTrash(root.file("photos/img.jpg")), 0) << bytes;
    }
    // The first file keeps its name. Later ones get a counter before the extension, starting at 2,
    // so the file type stays recognisable, and the info file carries the same changed name.
    EXPECT_EQ(readFile(data + "/Trash/files/img.jpg"), "first");
    EXPECT_EQ(readFile(data + "/Trash/files/img.2.jpg"), "second");
    EXPECT_EQ(readFile(data + "/Trash/files/img.3.jpg"), "third");
    EXPECT_TRUE(exists(data + "/Trash/info/img.3.jpg.trashinfo"));
}

TEST_F(FreedesktopTrashTest, TrashesFoldersAndRelativePaths) {
    ASSERT_EQ(::mkdir(root.file("photos/album").c_str(), 0700), 0);
    writeFile(root.file("photos/album/a.jpg"), "a");
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(root.file("photos").c_str()), 0);
    // The trailing slash must not end up in the trashed name, and the relative path must be
    // recorded in full.
    int result = trash.moveToTrash("album/");
    // The old working folder is restored before the result is checked, as a failed ASSERT would
    // leave the test at once with the process still inside the temporary folder.
    ASSERT_EQ(::chdir(cwd), 0);
    std::free(cwd);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(readFile(data + "/Trash/files/album/a.jpg"), "a");
    EXPECT_NE(readFile(data + "/Trash/info/album.trashinfo")
                  .find("Path=" + root.path() + "/photos/album\n"),
              std::string::npos);
}

TEST_F(FreedesktopTrashTest, FailsAndKeepsTheFileWhenTheTrashCannotBeMade) {
    // The name of the trash folder is taken by a plain file.
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    writeFile(data + "/Trash", "not a folder");
    std::string photo = root.file("photos/img.jpg");
    writeFile(photo, "jpeg");
    EXPECT_EQ(trash.moveToTrash(photo), ENOTDIR);
    EXPECT_EQ(readFile(photo), "jpeg");
    // The blocked trash is still there, yet the answer is ENOENT and not ENOTDIR, so a missing
    // source is noticed before the trash folder is attempted.
    EXPECT_EQ(trash.moveToTrash(root.file("photos/missing.jpg")), ENOENT);
}

TEST_F(FreedesktopTrashTest, FailsAndKeepsTheFileWhenTheMoveFails) {
    std::string photo = root.file("photos/img.jpg");
    writeFile(photo, "jpeg");
    // The trash folders can still be made here; only the final move fails, and its error must
    // reach the caller unchanged.
    fs.moveError = EIO;
    EXPECT_EQ(trash.moveToTrash(photo), EIO);
    EXPECT_EQ(readFile(photo), "jpeg");
    EXPECT_FALSE(exists(data + "/Trash/info/img.jpg.trashinfo")) << "no info for a file not there";
}

TEST_F(FreedesktopTrashTest, UsesTheTrashOfAnotherDeviceAtItsTopFolder) {
    std::string card = root.file("card");
    ASSERT_EQ(::mkdir(card.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((card + "/DCIM").c_str(), 0755), 0);
    writeFile(card + "/DCIM/img.jpg", "jpeg");
    // From here on the card and its contents report another device than the folder above it, which
    // makes the card the top folder of its device.
    fs.mount = card;

    ASSERT_EQ(trash.moveToTrash(card + "/DCIM/img.jpg"), 0);
    // Without a shared .Trash folder on the card, the trash is a folder of the user's own, named
    // with the user id.
    std::string own = card + "/.Trash-" + std::to_string(::getuid());
    EXPECT_EQ(readFile(own + "/files/img.jpg"), "jpeg");
    EXPECT_EQ(readFile(own + "/info/img.jpg.trashinfo"),
              "[Trash Info]\nPath=DCIM/img.jpg\nDeletionDate=2024-05-06T07:08:09\n")
        << "paths in a device's trash are relative to its top folder";
    EXPECT_FALSE(exists(data + "/Trash/files/img.jpg")) << "never copied to the home trash";
}

TEST_F(FreedesktopTrashTest, PrefersAnAdministratorsStickyTrash) {
    std::string card = root.file("card");
    ASSERT_EQ(::mkdir(card.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((card + "/.Trash").c_str(), 0777), 0);
    // The mode given to mkdir is reduced by the umask, so chmod sets the exact bits, including the
    // sticky one that the shared trash needs.
    ASSERT_EQ(::chmod((card + "/.Trash").c_str(), 01777), 0);
    writeFile(card + "/img.jpg", "jpeg");
    fs.mount = card;

    ASSERT_EQ(trash.moveToTrash(card + "/img.jpg"), 0);
    // Inside the shared folder each user gets a subfolder named by the bare user id.
    std::string mine = card + "/.Trash/" + std::to_string(::getuid());
    EXPECT_EQ(readFile(mine + "/files/img.jpg"), "jpeg");

    // Without the sticky bit the shared folder is not trusted.
    ASSERT_EQ(::chmod((card + "/.Trash").c_str(), 0777), 0);
    writeFile(card + "/b.jpg", "b");
    ASSERT_EQ(trash.moveToTrash(card + "/b.jpg"), 0);
    // The second file goes to the per-user folder at the card's top, although the subfolder from
    // the first move still exists.
    EXPECT_EQ(readFile(card + "/.Trash-" + std::to_string(::getuid()) + "/files/b.jpg"), "b");
}

TEST_F(FreedesktopTrashTest, FailsOnAnotherDeviceWithoutAWritableTrash) {
    std::string card = root.file("card");
    ASSERT_EQ(::mkdir(card.c_str(), 0755), 0);
    writeFile(card + "/img.jpg", "jpeg");
    fs.mount = card;
    // The card has no .Trash folder, so the per-user one is the remaining choice on this device.
    // Its error is returned and the home trash is not used instead.
    fs.makeFolderErrors[card + "/.Trash-" + std::to_string(::getuid())] = EROFS;

    EXPECT_EQ(trash.moveToTrash(card + "/img.jpg"), EROFS);
    EXPECT_EQ(readFile(card + "/img.jpg"), "jpeg") << "left in place, never deleted";
    EXPECT_FALSE(exists(data + "/Trash/files/img.jpg"));
}

TEST_F(FreedesktopTrashTest, ShortensNamesThatWouldNotFitBesideTheInfoSuffix) {
    // At 254 characters the name is legal by itself, but with the 10 characters of ".trashinfo" it
    // would reach 264, over the usual limit of 255. Nine characters are therefore cut from the
    // stem, 250 - 9 = 241, and the extension is kept.
    std::string name = std::string(250, 'n') + ".jpg";
    writeFile(root.file("photos/" + name), "long");
    ASSERT_EQ(trash.moveToTrash(root.file("photos/" + name)), 0);
    std::string kept = std::string(241, 'n') + ".jpg";  // 241 + 4 + ".trashinfo" = 255
    EXPECT_EQ(readFile(data + "/Trash/files/" + kept), "long");
    // File and info entry must share the shortened name, because the name is what links them.
    EXPECT_TRUE(exists(data + "/Trash/info/" + kept + ".trashinfo"));
}

}  // namespace
}  // namespace lh
