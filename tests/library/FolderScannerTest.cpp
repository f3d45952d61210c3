/*
 * Builds small folder trees on disk, walks them with FolderScanner and compares what the collector
 * heard with exact lists. Most checks go through scan(), which walks the tree twice, on one thread
 * and on four, and hands back the paths of the first walk. The expected lists fix the order too:
 * files and subfolders are taken together by name, and a subfolder's content comes at the place of
 * its name. Links, loops, unreadable folders and early stops are tried on the same footing.
 */
#include "library/FolderScanner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/FolderCollector.h"
#include "testsupport/TempDir.h"
#include "testsupport/WriteFaults.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Keeps the files in the order they are told. The return value asks the walk to go on: with
// stopAfter at 2 the first file gives 1 < 2 and continues, the second gives 2 < 2 and ends it. A
// negative stopAfter never ends the walk.
struct Collected : FolderCollector {
    bool onFileFound(const FoundFile& file) override {
        paths.push_back(file.path);
        files.push_back(file);
        return stopAfter < 0 || static_cast<int>(paths.size()) < stopAfter;
    }
    std::vector<std::string> paths;
    std::vector<FoundFile> files;
    int stopAfter = -1;
};

// Missing parent folders are made first, since opening a stream does not create them.
void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// The extensions and the thread count must be set before run(), which has told the collector
// everything by the time it returns. An empty extension list leaves the walk unfiltered by
// extension.
Collected walk(const std::string& root, int32_t flags, const std::vector<std::string>& extensions,
               int threads, int stopAfter = -1) {
    Collected collected;
    collected.stopAfter = stopAfter;
    FolderScanner scanner(&collected, root, flags);
    for (const std::string& extension : extensions) scanner.addExtension(extension);
    scanner.setThreads(threads);
    scanner.run();
    return collected;
}

// Every walk is taken on one thread and with folders read ahead on several:
// the collector must hear the same files, details and order either way.
std::vector<std::string> scan(const std::string& root, int32_t flags,
                              std::vector<std::string> extensions = {"jpg", "JPEG"}) {
    const Collected serial = walk(root, flags, extensions, 1);
    // Whole FoundFile records are compared, so a size or time that differs between the two walks
    // fails here even if the paths agree.
    EXPECT_EQ(walk(root, flags, extensions, 4).files, serial.files) << "read ahead";
    return serial.paths;
}

TEST(FolderScanner, AcceptsTheExtensionsInAnyCaseAndSkipsHiddenEntriesAndShortcuts) {
    TempDir dir;
    for (const char* name : {"a.JPG", "b.jpeg", "c.jpg.lnk", "d.png", ".e.jpg", "sub/f.jpg",
                             ".hidden/g.jpg", "sub/deeper/h.Jpg", "noext"})
        touch(dir.file(name));
    fs::create_directories(dir.file("empty.jpg"));  // a folder is no file
    // The order is by name at each level: "deeper" comes before "f.jpg", so the file in the deeper
    // folder precedes the one beside it.
    const std::vector<std::string> expected = {dir.file("a.JPG"), dir.file("b.jpeg"),
                                               dir.file("sub/deeper/h.Jpg"), dir.file("sub/f.jpg")};
    EXPECT_EQ(scan(dir.path(), 0), expected);
    // The slash at the end of the root must not show up doubled in the paths told.
    EXPECT_EQ(scan(dir.path() + "/", FolderScanner::kNoSubfolders),
              (std::vector<std::string>{dir.file("a.JPG"), dir.file("b.jpeg")}));
}

TEST(FolderScanner, WithoutExtensionsTakesEveryFileButShortcuts) {
    TempDir dir;
    for (const char* name : {"a.JPG", "b.LNK", "c.txt", "noext"}) touch(dir.file(name));
    EXPECT_EQ(scan(dir.path(), 0, {}),
              (std::vector<std::string>{dir.file("a.JPG"), dir.file("c.txt"), dir.file("noext")}));
}

TEST(FolderScanner, WalksAFolderOnceThroughLinksAndLinkLoops) {
    TempDir dir;
    touch(dir.file("photos/a.jpg"));
    fs::create_directory_symlink(dir.file("photos"), dir.file("photos/loop"));
    fs::create_directory_symlink(dir.file("photos"), dir.file("again"));
    // "again" sorts before "photos", so the folder is entered through the link and its file is
    // told under that name. The real folder and the loop inside it then lead to a folder already
    // walked and add nothing.
    EXPECT_EQ(scan(dir.path(), 0), (std::vector<std::string>{dir.file("again/a.jpg")}));
}

TEST(FolderScanner, StopsWhenTheCollectorSaysSoAndToleratesMissingFolders) {
    TempDir dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) touch(dir.file(name));
    Collected collected;
    collected.stopAfter = 2;
    FolderScanner scanner(&collected, dir.path(), 0);
    scanner.run();
    // The third file must not be told after the collector has answered false.
    EXPECT_EQ(collected.paths.size(), 2u);
    EXPECT_TRUE(scan(dir.file("missing"), 0).empty());
    EXPECT_TRUE(scan(dir.file("a.jpg"), 0).empty());  // a file is no folder to walk
}

TEST(FolderScanner, TellsTheFilesTimesSizeAndWriteProtection) {
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    std::ofstream(path) << "12345";
    // UTIME_OMIT leaves the access time alone; the second entry sets the write time, with 500
    // nanoseconds to show that fractions of a second survive.
    const timespec times[2] = {{0, UTIME_OMIT}, {946728000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // Mode 0444 has no write bit for anyone, which is what readOnly has to reflect.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Collected collected;
    FolderScanner(&collected, dir.path(), 0).run();
    ASSERT_EQ(collected.files.size(), 1u);
    EXPECT_EQ(collected.files[0].size, 5);
    EXPECT_TRUE(collected.files[0].readOnly);
    EXPECT_EQ(collected.files[0].writeTime, FileTime::fromUnixTime(946728000, 500));
}

// kPathsOnly may skip reading details, yet links, broken links and pipes still have to be told
// apart from plain files. The same tree is therefore walked with and without the flag against one
// expected list, and the details are compared afterwards.
TEST(FolderScanner, FindsTheSameFilesWithPathsOnlyWithoutReadingTheirDetails) {
    TempDir dir;
    for (const char* name : {"b.jpg", "a/x.JPG", "a/deeper/y.jpeg", "c.jpg.lnk", ".hidden/z.jpg",
                             "outside/o.jpg", "notes.txt"})
        touch(dir.file(name));
    std::ofstream(dir.file("sized.jpg")) << "123456789";
    ::chmod(dir.file("sized.jpg").c_str(), 0444);
    fs::create_symlink(dir.file("sized.jpg"), dir.file("a/link.jpg"));
    fs::create_symlink(dir.file("missing.jpg"), dir.file("a/broken.jpg"));
    fs::create_directory_symlink(dir.file("outside"), dir.file("a/outside-link"));
    fs::create_directory_symlink(dir.file("a"), dir.file("a/deeper/loop"));
    // A pipe with a matching extension is no regular file. It has to be left out by its type, as
    // its name would pass.
    ASSERT_EQ(::mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);
    fs::create_directories(dir.file("folder.jpg"));

    struct Case {
        std::string root;
        int32_t flags;
        std::vector<std::string> expected;
    };
    // outside/o.jpg is absent because its folder was already walked through a/outside-link, which
    // comes earlier in name order. Files are not merged this way: sized.jpg is told both under its
    // own name and through a/link.jpg.
    const std::vector<std::string> all = {
        dir.file("a/deeper/y.jpeg"), dir.file("a/link.jpg"), dir.file("a/outside-link/o.jpg"),
        dir.file("a/x.JPG"),         dir.file("b.jpg"),      dir.file("sized.jpg")};
    // The root may itself be a link to a folder, as a/outside-link is. A broken link or a pipe as
    // root yields an empty list rather than an error.
    const std::vector<Case> cases = {
        {dir.path(), 0, all},
        {dir.path() + "//", 0, all},
        {dir.file("a"),
         FolderScanner::kNoSubfolders,
         {dir.file("a/link.jpg"), dir.file("a/x.JPG")}},
        {dir.file("a/outside-link"), 0, {dir.file("a/outside-link/o.jpg")}},
        {dir.file("a/broken.jpg"), 0, {}},
        {dir.file("pipe.jpg"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(scan(c.root, c.flags), c.expected);
        EXPECT_EQ(scan(c.root, c.flags | FolderScanner::kPathsOnly), c.expected);
    }

    Collected details, paths;
    FolderScanner(&details, dir.file("a"), FolderScanner::kNoSubfolders).run();
    FolderScanner(&paths, dir.file("a"), FolderScanner::kNoSubfolders | FolderScanner::kPathsOnly)
        .run();
    // In "a" only link.jpg and x.JPG qualify: the broken link is dropped and the rest are folders.
    // By name link.jpg comes first, so index 0 is the link to the nine bytes of sized.jpg.
    ASSERT_EQ(details.files.size(), 2u);
    ASSERT_EQ(paths.files.size(), 2u);
    // A link tells its target's details.
    EXPECT_EQ(details.files[0].size, 9);
    EXPECT_TRUE(details.files[0].readOnly);
    EXPECT_FALSE(details.files[0].writeTime.isZero());
    EXPECT_FALSE(details.files[0].creationTime.isZero());
    // With kPathsOnly the detail fields stay at their zero values, so a caller must not take size
    // 0 for an empty file.
    for (const FoundFile& file : paths.files) {
        EXPECT_EQ(file.size, 0);
        EXPECT_FALSE(file.readOnly);
        EXPECT_TRUE(file.writeTime.isZero());
        EXPECT_TRUE(file.creationTime.isZero());
    }
}

// A tree of many folders at several depths, links among them, read ahead by
// several threads: the same files in the same order as one thread finds them,
// and a walk stopped part way hears the same first files.
TEST(FolderScanner, ReadingFoldersAheadKeepsTheOrderOfTheWalk) {
    TempDir dir;
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < (a % 4) + 1; ++b)
            for (int f = 0; f < 3; ++f)
                touch(dir.file("t/" + std::to_string(a) + "/" + std::to_string(b) + "/p" +
                               std::to_string(f) + ".jpg"));
    touch(dir.file("t/0/top.jpg"));
    // Folder 3 is walked before folder 7, so the photos of 7 are told under to-seven and not again
    // in their own place. The loop leads back to the root, which is already being walked.
    fs::create_directory_symlink(dir.file("t/7"), dir.file("t/3/0/to-seven"));
    fs::create_directory_symlink(dir.file("t"), dir.file("t/9/0/loop"));
    const std::vector<std::string> jpg = {"jpg"};
    const Collected serial = walk(dir.file("t"), 0, jpg, 1);
    // The number of subfolders runs 1, 2, 3, 4 and repeats three times, giving 30 folders of three
    // photos, 90 in all, and top.jpg makes 91. The links do not change the sum.
    ASSERT_EQ(serial.files.size(), 3u * (12 + 12 + 6) + 1);
    // Folder t/0 holds one subfolder, "0", whose three photos fill indexes 0 to 2 before top.jpg.
    EXPECT_EQ(serial.paths[3], dir.file("t/0/top.jpg"));
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(walk(dir.file("t"), 0, jpg, threads).files, serial.files);
        // Each stop lies below the 91 files, so the range taken from the serial walk stays within
        // bounds.
        for (int stopAfter : {1, 17, 50}) {
            const Collected part = walk(dir.file("t"), 0, jpg, threads, stopAfter);
            EXPECT_EQ(part.paths, std::vector<std::string>(serial.paths.begin(),
                                                           serial.paths.begin() + stopAfter));
        }
    }
}

TEST(FolderScanner, SkipsAFolderItCannotReadAndWalksOn) {
    TempDir dir;
    for (const char* name : {"a/1.jpg", "b/2.jpg", "c/3.jpg"}) touch(dir.file(name));
    ASSERT_EQ(::chmod(dir.file("b").c_str(), 0), 0);
    {
        // Root can read a folder whatever its mode, which would make the test pass through "b". It
        // goes on only if the override took effect or the user is not root.
        test::NoPermissionOverride asUser;
        ASSERT_TRUE(asUser.active() || ::geteuid() != 0);
        for (int32_t flags : {0, FolderScanner::kPathsOnly})
            EXPECT_EQ(scan(dir.path(), flags),
                      (std::vector<std::string>{dir.file("a/1.jpg"), dir.file("c/3.jpg")}));
    }
    ::chmod(dir.file("b").c_str(), 0700);
}

}  // namespace
}  // namespace lh
