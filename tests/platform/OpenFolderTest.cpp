/*
 * Checks a folder held open against real folders in a temporary directory: opening, looking at
 * entries by name, listing, and what remains after a failed open. The expected answers come partly
 * from the standard file system asked by path for the same place, so both routes have to agree on
 * device, inode or names. Calls return 0 or an errno value, and the tests read a result only after
 * a 0.
 */
#include "platform/OpenFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// A folder lists its entries in no fixed order, so the names are sorted before they meet a fixed
// list. Duplicates stay in and would show up as a difference.
std::vector<std::string> sortedNames(const std::vector<FileSystem::FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FileSystem::FolderEntry& entry : entries) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OpenFolder, LooksAtEntriesByNameFollowingLinksUnlessTold) {
    TempDir dir;
    fs::create_directories(dir.file("photos/sub"));
    writeFile(dir.file("photos/a.jpg"), "12345");
    // The link targets are relative and count from inside photos, so they work wherever the
    // temporary folder lies.
    fs::create_symlink("a.jpg", dir.file("photos/link"));
    fs::create_symlink("nowhere", dir.file("photos/broken"));
    fs::create_directory_symlink("sub", dir.file("photos/folder-link"));

    OpenFolder folder;
    ASSERT_EQ(folder.open(dir.file("photos")), 0);
    FileInfo own, byPath;
    ASSERT_EQ(folder.status(&own), 0);
    ASSERT_EQ(FileSystem::standard().stat(dir.file("photos"), &byPath), 0);
    EXPECT_TRUE(own.isFolder());
    // An inode number is unique only within one file system, so the device is compared as well.
    EXPECT_EQ(own.device, byPath.device);
    EXPECT_EQ(own.inode, byPath.inode);

    // A size of -1 means the size is not compared, as a folder's size depends on the file system.
    // With a nonzero error, kind and size are not looked at.
    struct Case {
        const char* name;
        bool followLink;
        int error;
        FileInfo::Kind kind;
        int64_t size;
    };
    // Unfollowed, broken has size 7, the letters of "nowhere"; followed, it fails because no such
    // entry exists. a.jpg/x gives ENOTDIR because a file stands where a folder is needed.
    const Case cases[] = {
        {"a.jpg", true, 0, FileInfo::Kind::File, 5},
        {"link", true, 0, FileInfo::Kind::File, 5},
        {"link", false, 0, FileInfo::Kind::Link, 5},  // a link's size: its target's name
        {"folder-link", true, 0, FileInfo::Kind::Folder, -1},
        {"sub", false, 0, FileInfo::Kind::Folder, -1},
        {"broken", true, ENOENT, FileInfo::Kind::Other, -1},
        {"broken", false, 0, FileInfo::Kind::Link, 7},
        {"missing", true, ENOENT, FileInfo::Kind::Other, -1},
        {"a.jpg/x", true, ENOTDIR, FileInfo::Kind::Other, -1},
        {"", true, ENOENT, FileInfo::Kind::Other, -1},  // never the folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.followLink ? " followed" : " not followed"));
        FileInfo info;
        ASSERT_EQ(folder.stat(c.name, &info, c.followLink), c.error);
        if (c.error) continue;
        EXPECT_EQ(info.kind, c.kind);
        if (c.size >= 0) {
            EXPECT_EQ(info.size, c.size);
        }
    }
    // An absolute name is taken as it stands.
    FileInfo absolute;
    ASSERT_EQ(folder.stat(dir.file("photos/sub"), &absolute), 0);
    EXPECT_TRUE(absolute.isFolder());
}

TEST(OpenFolder, ListsFromTheStartEachTimeWithTheKindsTheFolderTells) {
    TempDir dir;
    fs::create_directories(dir.file("sub"));
    writeFile(dir.file("a.jpg"), "x");
    fs::create_symlink("a.jpg", dir.file("link"));

    OpenFolder folder;
    ASSERT_EQ(folder.open(dir.path()), 0);
    std::vector<FileSystem::FolderEntry> first, second;
    ASSERT_EQ(folder.list(&first), 0);
    // If the first listing left the read position at the end, this second one on the same open
    // folder would come back empty.
    ASSERT_EQ(folder.list(&second), 0);
    const std::vector<std::string> expected = {"a.jpg", "link", "sub"};
    EXPECT_EQ(sortedNames(first), expected);
    EXPECT_EQ(sortedNames(second), expected);
    for (const FileSystem::FolderEntry& entry : first) {
        // Where the folder tells no kind, Other stands for it.
        const FileInfo::Kind told = entry.name == "a.jpg"  ? FileInfo::Kind::File
                                    : entry.name == "link" ? FileInfo::Kind::Link
                                                           : FileInfo::Kind::Folder;
        EXPECT_TRUE(entry.kind == told || entry.kind == FileInfo::Kind::Other) << entry.name;
    }
    std::vector<FileSystem::FolderEntry> byPath;
    ASSERT_EQ(FileSystem::standard().listFolder(dir.path(), &byPath), 0);
    EXPECT_EQ(sortedNames(byPath), expected);
}

TEST(OpenFolder, OpensOnlyFoldersAndHoldsTheCurrentFolderAfterAFailure) {
    TempDir dir;
    writeFile(dir.file("file"), "x");
    fs::create_directories(dir.file("real"));
    fs::create_directory_symlink(dir.file("real"), dir.file("to-real"));

    OpenFolder folder;
    // Neither failure may spoil the object: it still answers stat below and is opened with success
    // at the end.
    EXPECT_EQ(folder.open(dir.file("missing")), ENOENT);
    EXPECT_EQ(folder.open(dir.file("file")), ENOTDIR);
    // Nothing held but the current folder: names are paths.
    FileInfo info;
    ASSERT_EQ(folder.stat(dir.file("file"), &info), 0);
    EXPECT_TRUE(info.isFile());
    const std::string here = fs::current_path().string();
    OpenFolder current;
    FileInfo currentInfo, hereInfo;
    // This object was never opened, so its status has to be that of the process's current folder.
    ASSERT_EQ(current.status(&currentInfo), 0);
    ASSERT_EQ(FileSystem::standard().stat(here, &hereInfo), 0);
    EXPECT_EQ(currentInfo.inode, hereInfo.inode);

    // A link to a folder opens the folder.
    ASSERT_EQ(folder.open(dir.file("to-real")), 0);
    FileInfo linked, real;
    ASSERT_EQ(folder.status(&linked), 0);
    ASSERT_EQ(FileSystem::standard().stat(dir.file("real"), &real), 0);
    // The link has an inode of its own, so equal numbers show that the target was opened.
    EXPECT_EQ(linked.inode, real.inode);
}

}  // namespace
}  // namespace lh
