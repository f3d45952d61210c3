/*
 * Follows an import from choosing its folder to filling the tray. The first tests call the naming
 * functions directly; the others go through the library, where newImportFolder picks a free path,
 * importFiles copies a pretend card into it, and startTaskFromSource turns the result into items.
 * Two file systems that spoil copies in different ways check that a source is deleted only after a
 * good copy. Tests that use them rebuild the library and must release it themselves.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "PhotoLibraryFixtures.h"
#include "library/DatedImportFolder.h"
#include "platform/PosixFileSystem.h"

namespace lh {
namespace {

TEST(DatedImportFolder, NameIsCutAndMadeValid) {
    struct Case {
        std::string name, date, expected;
    };
    // Names are cut to 64 characters after the date is added. Sixty letters plus "(2024-05-01)"
    // make 72, so only "(202" of the date survives, and seventy letters leave no room for it at
    // all. Slashes in a date become underscores, since they would otherwise split the name into
    // folders.
    const Case cases[] = {
        {"Imported Photos", "2024-05-01", "Imported Photos(2024-05-01)"},
        {"Trip", "01/05/2024", "Trip(01_05_2024)"},
        {"..", "x", "..(x)"},
        {std::string(70, 'n'), "2024", std::string(64, 'n')},
        {std::string(60, 'n'), "2024-05-01", std::string(60, 'n') + "(202"},
    };
    for (const Case& c : cases) EXPECT_EQ(datedFolderName(c.name, c.date), c.expected) << c.name;
}

TEST(DatedImportFolder, ATakenNameGetsDashNumbersWhetherFileOrFolder) {
    TempDir dir;
    // The trailing slash must not be doubled in the result, or it would differ from the same path
    // built without one.
    const std::string first = freeImportFolderPath(dir.path() + "/", "Photos(2024)");
    EXPECT_EQ(first, dir.file("Photos(2024)"));
    // The function only proposes a path and creates nothing, so the test takes the name itself
    // before asking again.
    fs::create_directory(first);
    EXPECT_EQ(freeImportFolderPath(dir.path(), "Photos(2024)"), first + "-1");
    // The temporary stream closes at the end of this statement, leaving a plain file that blocks
    // the name just as a folder does.
    std::ofstream(first + "-1") << "a file";
    EXPECT_EQ(freeImportFolderPath(dir.path(), "Photos(2024)"), first + "-2");
}

using PhotoImportTest = ScanFixture;

TEST_F(PhotoImportTest, TheImportFolderComesFromTheSettingsAndTheDate) {
    settings.strings["DefaultImportFolder"] = dir.file("imports");
    settings.strings["DefaultFolderName"] = "";
    const DateTime today(2024, 5, 1, 10, 0, 0, 0);
    const std::string path = library->newImportFolder(today);
    EXPECT_EQ(path, dir.file("imports/" + resourceString(723) + "(2024-05-01)"));
    // The name that was used is also written back to the settings.
    EXPECT_EQ(settings.strings["DefaultFolderName"], resourceString(723));
    settings.strings["DefaultFolderName"] = "Card";
    EXPECT_EQ(library->newImportFolder(today), dir.file("imports/Card(2024-05-01)"));
}

TEST_F(PhotoImportTest, AnImportCopiesFlatKeepsDatesAndFillsTheLastImportTray) {
    settings.strings["DefaultImportFolder"] = dir.file("imports");
    // The same file name in three card folders forces numbering, because the copies all land in
    // one folder.
    const std::string one = photo("card/DCIM/100/DSC1.JPG");
    photo("card/DCIM/101/DSC1.JPG");
    photo("card/DCIM/102/DSC1.JPG");
    photo("card/DCIM/101/DSC2.JPG");
    junk("card/MISC/info.txt");
    // UTIME_OMIT leaves the access time alone; only the modification time is set back.
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, one.c_str(), old, 0), 0);
    ASSERT_EQ(::chmod(one.c_str(), 0444), 0);

    const DateTime today(2024, 5, 1, 10, 0, 0, 0);
    const std::string destination = library->newImportFolder(today);
    library->importFiles(destination, dir.file("card"), true);
    EXPECT_TRUE(library->scanned());
    EXPECT_FALSE(scanWatchList());  // an import counts as this run's scan
    // Listed in sorted order: '-' comes before '.', so the numbered names precede DSC1.JPG. The
    // text file on the card is not among them.
    const std::vector<std::string> expected = {
        destination + "/DSC1-2.JPG", destination + "/DSC1-3.JPG", destination + "/DSC1.JPG",
        destination + "/DSC2.JPG"};
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(destination)) copied.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, expected);
    struct stat info {};
    ASSERT_EQ(::stat((destination + "/DSC1.JPG").c_str(), &info), 0);
    // Only the photo in folder 100 was given this time. Finding it under the plain name also shows
    // that this photo got DSC1.JPG and the other two got the numbers.
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_TRUE(info.st_mode & S_IWUSR);  // a read-only source gives a writable copy
    EXPECT_TRUE(fs::exists(one));         // copying leaves the card alone
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress[0].title.find(dir.file("card")) != std::string::npos, true);

    EXPECT_TRUE(library->startTaskFromSource(797, nullptr, 0, &destination, true, true));
    EXPECT_EQ(store(797)->count(), 4);
    EXPECT_EQ(store(166)->count(), 4);
    ASSERT_NE(library->activeTask(797), nullptr);
    EXPECT_FALSE(library->activeTask(797)->isNew());

    // The second import of the day goes to a folder of its own.
    EXPECT_EQ(library->newImportFolder(today), destination + "-1");
}

TEST_F(PhotoImportTest, AMoveDeletesSourcesOnlyAfterVerifiedCopies) {
    // This setting turns the import from a copy into a move.
    settings.dwords["DeleteAfterCopying"] = 1;
    const std::string a = photo("card/DCIM/100/a.jpg");
    const std::string b = photo("card/DCIM/101/b.jpg");
    // A file that is not imported keeps its folder: 100 is removed once it is empty, while 101 has
    // to stay.
    junk("card/DCIM/101/keep.txt");
    library->importFiles(dir.file("imported"), dir.file("card"), true);
    EXPECT_TRUE(fs::exists(dir.file("imported/a.jpg")));
    EXPECT_TRUE(fs::exists(dir.file("imported/b.jpg")));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(dir.file("card/DCIM/100")));  // emptied by the move
    EXPECT_TRUE(fs::exists(dir.file("card/DCIM/101/keep.txt")));
    EXPECT_TRUE(fs::exists(dir.file("card")));  // the card's root stays
}

// A file system whose copies come out short, as on a card pulled mid-copy.
class ShortCopies : public PosixFileSystem {
public:
    // Reports success although the copy has been cut to 10 bytes, so the import can notice only by
    // checking the copy itself. An error from the real copy is passed on unchanged.
    int copyFile(const std::string& from, const std::string& to, bool replace) override {
        if (int error = PosixFileSystem::copyFile(from, to, replace)) return error;
        ::truncate(to.c_str(), 10);
        return 0;
    }
};

TEST_F(PhotoImportTest, AShortCopyKeepsItsSourceAndStopsTheImport) {
    // Lets go of the fixture's library first, so that a second one can open the same data folder
    // on the faulty file system.
    TearDown();
    ShortCopies shortCopies;
    settings.dwords["DeleteAfterCopying"] = 1;
    tasks = new TaskList(dir.file("data"), &clock);
    library = new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                               {&settings, &trash, &clock, &shortCopies});
    library->open();
    const std::string a = photo("card/a.jpg");
    photo("card/b.jpg");
    library->importFiles(dir.file("imported"), dir.file("card"), true);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(dir.file("card/b.jpg")));
    EXPECT_FALSE(fs::exists(dir.file("imported/b.jpg")));  // the import stopped
    // One message for the whole import.
    EXPECT_EQ(ui.count("text caption 392"), 1);
    // The library points at shortCopies, which ends with this test body, before the fixture's own
    // TearDown runs. It must be released here.
    library.reset();
    tasks.reset();
}

// A file system that refuses to change modes, as some card and disc file
// systems do.
class FixedModes : public PosixFileSystem {
public:
    // Only the mode change is refused; the copying itself still works. A copy that starts out
    // read-only therefore stays so.
    int setMode(const std::string&, mode_t) override { return EPERM; }
};

TEST_F(PhotoImportTest, ACopyThatStaysReadOnlyKeepsItsSourceAndStopsTheImport) {
    TearDown();
    FixedModes fixedModes;
    settings.dwords["DeleteAfterCopying"] = 1;
    tasks = new TaskList(dir.file("data"), &clock);
    library = new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                               {&settings, &trash, &clock, &fixedModes});
    library->open();
    // Read-only both, as photos on a disc are.
    const std::string a = photo("card/a.jpg");
    const std::string b = photo("card/b.jpg");
    // Both photos are read-only, so whichever is copied first meets the refused mode change.
    ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(b.c_str(), 0444), 0);
    library->importFiles(dir.file("imported"), dir.file("card"), true);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_FALSE(fs::exists(dir.file("imported/b.jpg")));  // the import stopped
    EXPECT_EQ(ui.count("text caption 392"), 1);
    // As with the short copies, the library must not outlive the local file system it points at.
    library.reset();
    tasks.reset();
}

}  // namespace
}  // namespace lh
