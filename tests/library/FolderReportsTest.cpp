/*
 * Hands watcher reports to a library whose photos are already scanned and checks how it judges
 * them. The scan fixes a count for the watched folder, and later reports show it as grown or
 * shrunk. The message and the purge of lost photos come from checkFolderReports(), not from the
 * report itself.
 */
#include <gtest/gtest.h>

#include "PhotoLibraryFixtures.h"

namespace lh {
namespace {

using FolderReportsTest = ScanFixture;

TEST_F(FolderReportsTest, AShrunkWatchedFolderLeadsToOneMessageAndAPurge) {
    photo("photos/a.jpg");
    photo("photos/sub/b.jpg");
    settings.dwords["WatchIgnoreFolders"] = 1;
    scanWatchList();
    ASSERT_EQ(watcher.folders().size(), 1u);
    EXPECT_EQ(watcher.folders()[0].path, dir.file("photos"));
    EXPECT_EQ(watcher.folders()[0].count, 2);
    EXPECT_TRUE(watcher.isRunning());

    photo("photos/c.jpg");
    watcher.report(FolderWatcher::Report::kChanged, dir.file("photos"));
    EXPECT_FALSE(library->hasShrunkFolders());
    EXPECT_EQ(library->grownFolders().size(), 1u);
    EXPECT_EQ(store(166)->count(), 2);  // a report does not scan for new photos

    // Of three photos one is left, below the 2 counted at the scan. Removing a.jpg alone would
    // leave two, equal to that count.
    fs::remove(dir.file("photos/a.jpg"));
    fs::remove(dir.file("photos/c.jpg"));
    watcher.report(FolderWatcher::Report::kChanged, dir.file("photos"));
    watcher.report(FolderWatcher::Report::kChanged, dir.file("PHOTOS"));  // another folder
    EXPECT_TRUE(library->hasShrunkFolders());
    library->checkFolderReports();
    // The second call finds the shrunk folder already dealt with, so the message count below stays
    // at 1.
    library->checkFolderReports();
    EXPECT_EQ(ui.count("message 6009"), 1);
    EXPECT_EQ(libraryPaths(store(166)), std::vector<std::string>{dir.file("photos/sub/b.jpg")});
    EXPECT_FALSE(library->hasShrunkFolders());
    EXPECT_TRUE(library->grownFolders().empty());

    watcher.report(FolderWatcher::Report::kNotWatched, dir.file("photos/sub"));
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find(dir.file("photos/sub")), std::string::npos);
}

}  // namespace
}  // namespace lh
