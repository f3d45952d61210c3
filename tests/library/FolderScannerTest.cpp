#include "library/FolderScanner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/FolderCollector.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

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

void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

std::vector<std::string> scan(const std::string& root, int32_t flags,
                              std::vector<std::string> extensions = {"jpg", "JPEG"}) {
    Collected collected;
    FolderScanner scanner(&collected, root, flags);
    for (const std::string& extension : extensions) scanner.addExtension(extension);
    scanner.run();
    return collected.paths;
}

TEST(FolderScanner, AcceptsTheExtensionsInAnyCaseAndSkipsHiddenEntriesAndShortcuts) {
    TempDir dir;
    for (const char* name : {"a.JPG", "b.jpeg", "c.jpg.lnk", "d.png", ".e.jpg", "sub/f.jpg",
                             ".hidden/g.jpg", "sub/deeper/h.Jpg", "noext"})
        touch(dir.file(name));
    fs::create_directories(dir.file("empty.jpg"));  // a folder is no file
    const std::vector<std::string> expected = {dir.file("a.JPG"), dir.file("b.jpeg"),
                                               dir.file("sub/deeper/h.Jpg"), dir.file("sub/f.jpg")};
    EXPECT_EQ(scan(dir.path(), 0), expected);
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
    EXPECT_EQ(scan(dir.path(), 0), (std::vector<std::string>{dir.file("again/a.jpg")}));
}

TEST(FolderScanner, StopsWhenTheCollectorSaysSoAndToleratesMissingFolders) {
    TempDir dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) touch(dir.file(name));
    Collected collected;
    collected.stopAfter = 2;
    FolderScanner scanner(&collected, dir.path(), 0);
    scanner.run();
    EXPECT_EQ(collected.paths.size(), 2u);
    EXPECT_TRUE(scan(dir.file("missing"), 0).empty());
    EXPECT_TRUE(scan(dir.file("a.jpg"), 0).empty());  // a file is no folder to walk
}

TEST(FolderScanner, TellsTheFilesTimesSizeAndWriteProtection) {
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    std::ofstream(path) << "12345";
    const timespec times[2] = {{0, UTIME_OMIT}, {946728000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Collected collected;
    FolderScanner(&collected, dir.path(), 0).run();
    ASSERT_EQ(collected.files.size(), 1u);
    EXPECT_EQ(collected.files[0].size, 5);
    EXPECT_TRUE(collected.files[0].readOnly);
    EXPECT_EQ(collected.files[0].writeTime, FileTime::fromUnixTime(946728000, 500));
}

}  // namespace
}  // namespace lh
