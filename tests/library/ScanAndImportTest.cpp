#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LibraryTestKit.h"
#include "imaging/JpegTestSupport.h"
#include "library/DatedImportFolder.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/ManualClock.h"
#include "platform/ManualTimerBackend.h"
#include "support/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Sorting lets the tests compare against a fixed list without relying on the order in which the
// store holds its items. A null store gives an empty list, because the loop condition checks the
// pointer before it asks for the count.
std::vector<std::string> libraryPaths(ItemStore* store) {
    std::vector<std::string> paths;
    for (int32_t i = 0; store && i < store->count(); ++i)
        paths.push_back(store->getAt(i)->source()->path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// While it lives, no file of this process may grow past `bytes`; a write
// that would fails with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    // The old limits are read first because the new ones start as a copy of them. SIGXFSZ is
    // ignored before the limit drops, since its default action ends the process. Only the soft
    // limit is lowered; the hard limit stays, which is what lets the destructor raise the soft one
    // again without special rights.
    explicit FileSizeLimit(uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old_;
        limited.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Undoes the constructor in a set order: the limit goes back up while the signal is still
    // ignored, so no write can meet the low limit with the default handler in place.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // False when the lower limit was not accepted. A test must check this before it relies on
    // writes failing.
    bool ok() const { return ok_; }

private:
    struct rlimit old_ {};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

// Takes every free block of the cache, so the next thumbnail needs the file
// to grow. Call with a FileSizeLimit in place; answers the records added.
int fillThumbnailCache(ThumbnailCache& cache) {
    // Each put uses a fresh id, so it adds a record instead of replacing one. The loop ends at the
    // first put that fails, which is not counted; the bound of 10000 ends it when nothing makes
    // put fail.
    RecordDatabase& database = cache.database();
    int added = 0;
    while (added < 10000 && database.put(Uuid::create(), database.capacity(1))) ++added;
    return added;
}

// Some tests call SetUp and TearDown themselves to rebuild the library with other settings, so
// both must work more than once on the same object.
struct ScanAndImportTest : ::testing::Test {
    // The watch folder is set before the library is built and opened. The data directory is not
    // cleared here, so a second call opens whatever an earlier library left in it.
    void SetUp() override {
        loadResourcesForTests();
        settings.strings["WatchFolders"] = dir.file("photos");
        tasks = new TaskList(dir.file("data"), &clock);
        library = new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                   {&settings, &trash, &clock, nullptr});
        library->open();
    }
    // The library goes first because it was constructed with a reference to the task list. A test
    // may already have reset both pointers by the time the framework calls this, and resetting
    // them again does nothing.
    void TearDown() override {
        library.reset();
        tasks.reset();
    }
    // Writes a real JPEG at a path relative to the temporary directory, making parent folders as
    // needed, and returns the full path. Using an existing name overwrites that file.
    std::string photo(const std::string& name, int32_t width = 64, int32_t height = 48) {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        test::writeJpeg(path, width, height);
        return path;
    }
    // The content is plain text whatever the name says, so a name ending in .jpg gives a file that
    // passes a check by extension but cannot be decoded.
    std::string junk(const std::string& name) {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "not a picture";
        return path;
    }
    // With a null folder the scan takes its folders from the WatchFolders setting; what it finds
    // goes to collection 166.
    bool scanWatchList() { return library->scanFolders(nullptr, true, 166, nullptr, true); }
    ItemStore* store(int32_t id) { return library->collection(id); }
    // Linear search by exact path. The result is null when no item has that path, so callers that
    // dereference it directly must know the photo is there.
    RefPtr<PhotoItem> itemOf(int32_t id, const std::string& path) {
        for (int32_t i = 0; i < store(id)->count(); ++i)
            if (store(id)->getAt(i)->source()->path() == path) return store(id)->getAt(i);
        return nullptr;
    }

    // Members are destroyed in reverse order, so the directory outlives everything below it. The
    // trash is initialised from the directory and the watcher and must stay declared after both.
    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    // Time moves here only when a test calls advance, so timer delays are checked without real
    // waiting.
    ManualTimerBackend timers;
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
};

TEST_F(ScanAndImportTest, TheStartUpScanAddsNewPhotosWithThumbnailsOnce) {
    // Upper-case .JPG and the longer .jpeg both count as photos. The sources are 200 by 150, so
    // the expected 100 by 75 thumbnails are halved on both sides and keep the 4:3 shape.
    const std::string a = photo("photos/a.JPG", 200, 150);
    const std::string b = photo("photos/trip/b.jpeg", 200, 150);
    // These four must be left out: one sits in a dot folder, one is a dot file, and two have
    // extensions that are not accepted. The .lnk file holds a valid JPEG, so it is the name that
    // decides, not the content.
    junk("photos/.hidden/c.jpg");
    photo("photos/.d.jpg");
    photo("photos/e.lnk");
    junk("photos/notes.txt");

    EXPECT_TRUE(scanWatchList());
    EXPECT_EQ(libraryPaths(store(166)), (std::vector<std::string>{a, b}));
    for (int32_t i = 0; i < 2; ++i) {
        RefPtr<PhotoItem> item = store(166)->getAt(i);
        EXPECT_TRUE(library->thumbnailCache()->hasThumbnail(item.get()));
        EXPECT_EQ(library->thumbnailCache()->thumbnailSize(item.get(), false), (DibSize{100, 75}));
    }
    ASSERT_NE(library->lastFoundPhoto(), nullptr);
    ASSERT_EQ(ui.progress.size(), 1u);
    EXPECT_EQ(ui.progress[0].title, resourceString(272));
    // The range is the number of accepted files, 2, not the six files created above.
    EXPECT_EQ(ui.progress[0].range, 2);
    EXPECT_EQ(ui.progress[0].positions, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ui.progress[0].pictures, 2);
    EXPECT_TRUE(ui.progress[0].closed);
    EXPECT_EQ(ui.count("wait on"), ui.count("wait off"));

    // The watch list is scanned once per run; a named folder always is.
    photo("photos/f.jpg");
    EXPECT_FALSE(scanWatchList());
    EXPECT_EQ(store(166)->count(), 2);
    const std::string folder = dir.file("photos");
    EXPECT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
    EXPECT_EQ(store(166)->count(), 3);
    EXPECT_FALSE(library->scanFolders(&folder, false, 166, nullptr, true));  // nothing new
    // A scan that finds nothing new also clears the photo remembered from the scan before.
    EXPECT_EQ(library->lastFoundPhoto(), nullptr);
}

TEST_F(ScanAndImportTest, IgnoredFoldersAreSkippedOnlyWhenTheSettingSaysSo) {
    struct Case {
        bool watchIgnore;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"photos/a.jpg", "photos/skip/b.jpg", "photos/skip/sub/c.jpg"}},
        // A subfolder of an ignored folder is not ignored.
        {true, {"photos/a.jpg", "photos/skip/sub/c.jpg"}},
    };
    photo("photos/a.jpg");
    photo("photos/skip/b.jpg");
    photo("photos/skip/sub/c.jpg");
    for (const Case& c : cases) {
        // Each case needs an empty library, so the old one is closed before its data directory is
        // deleted, and the settings are changed before the new one opens. The photos stay on disk
        // between the cases.
        TearDown();
        fs::remove_all(dir.file("data"));
        // The list is separated by semicolons. The folder that matters comes second, so a match on
        // the first entry alone would not be enough.
        settings.strings["IgnoreFolders"] = "/elsewhere;" + dir.file("photos/skip");
        settings.dwords["WatchIgnoreFolders"] = c.watchIgnore;
        SetUp();
        scanWatchList();
        std::vector<std::string> expected;
        for (const std::string& name : c.expected) expected.push_back(dir.file(name));
        EXPECT_EQ(libraryPaths(store(166)), expected) << c.watchIgnore;
    }
}

TEST_F(ScanAndImportTest, UnreadableFilesAreToldOnceAndOnlyNewOnesLeave) {
    const std::string kept = photo("photos/kept.jpg");
    ASSERT_TRUE(scanWatchList());
    RefPtr<PhotoItem> known = store(166)->getAt(0);
    // The rating and the tray membership are marks that would be lost if the scan dropped the
    // photo and added it afresh.
    library->setRating(known->id(), 3);
    library->addToCollection(known.get(), 167);
    // The known photo's file is now damaged (as while a camera still writes
    // it), and its thumbnail is to be made again.
    std::ofstream(kept) << "damaged";
    ASSERT_TRUE(library->thumbnailCache()->invalidate(known.get()));
    const std::string bad1 = junk("photos/bad1.jpg");
    const std::string bad2 = junk("photos/sub/bad2.jpg");
    const std::string good = photo("photos/good.jpg");

    const std::string folder = dir.file("photos");
    EXPECT_TRUE(library->scanFolders(&folder, true, 166, nullptr, true));
    EXPECT_EQ(libraryPaths(store(166)), (std::vector<std::string>{good, kept}));
    // Looked up by the old id: a known photo that can no longer be read keeps its record, rating
    // and tray, while bad1 and bad2, which were new, are gone from the library.
    RefPtr<PhotoItem> again = store(166)->get(known->id());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->properties()->get("rating").toInt(), 3);
    EXPECT_EQ(store(167)->count(), 1);
    ASSERT_EQ(ui.texts.size(), 1u);
    // One message covers all three failures, with each path starting on a line of its own.
    for (const std::string& path : {bad1, bad2, kept})
        EXPECT_NE(ui.texts[0].find("\n" + path), std::string::npos) << path;
    EXPECT_EQ(ui.texts[0].find(good), std::string::npos);
}

TEST_F(ScanAndImportTest, FillingACollectionTwiceAddsEachPhotoOnce) {
    photo("photos/a.jpg");
    photo("photos/b.jpg");
    const int32_t id = library->defaultCollectionId();
    for (int round = 0; round < 2; ++round)
        library->fillFromFolder(id, dir.file("photos"), false, true, false);
    EXPECT_EQ(store(id)->count(), 2);
    EXPECT_EQ(store(166)->count(), 2);
    // One progress window per round: the second round still runs over the folder although it adds
    // nothing.
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_EQ(ui.progress[0].title.find(library->collectionName(id)) != std::string::npos, true);
    EXPECT_FALSE(ui.progress[0].withPicture);
}

TEST_F(ScanAndImportTest, CancellingTheProgressWindowStopsTheScan) {
    for (const char* name : {"photos/a.jpg", "photos/b.jpg", "photos/c.jpg"}) photo(name);
    // The cancel comes at position 1, when the first photo has been handled. That photo stays, and
    // the other two are not added.
    ui.cancelAt = 1;
    scanWatchList();
    EXPECT_EQ(store(166)->count(), 1);
}

TEST_F(ScanAndImportTest, AThumbnailThatCannotBeStoredStopsTheScanAndIsToldLater) {
    const std::string a = photo("photos/a.jpg");
    const std::string gone = photo("photos/gone.jpg");
    const std::string folder = dir.file("photos");
    // The first scan stores thumbnails for a.jpg and gone.jpg while there is still room. Later
    // a.jpg can be added from its stored thumbnail even though the cache cannot grow.
    ASSERT_TRUE(library->scanFolders(&folder, false, 167, nullptr, true));
    ASSERT_EQ(store(167)->count(), 2);
    store(167)->remove(itemOf(167, a)->id(), true);  // a.jpg is to be added again
    fs::remove(gone);
    const std::string b = photo("photos/b.jpg");
    const std::string c = photo("photos/c.jpg");
    // Clears only the recorded calls. The progress list keeps the first scan's window, which is
    // why the second scan is checked at index 1 below.
    ui.calls.clear();

    const std::string cachePath = dir.file("data/" + resourceString(152));
    // The limit is the exact present size: writes inside the file still succeed, and the first one
    // that must extend it fails.
    const uintmax_t cacheSize = fs::file_size(cachePath);
    // Starts as true so that the check for false below can only pass on the value the scan
    // returned.
    bool added = true;
    {
        // The inner scope lifts the limit before the timer runs and before the last scan, which
        // needs the file to grow.
        FileSizeLimit limit(cacheSize);
        ASSERT_TRUE(limit.ok());
        ASSERT_GT(fillThumbnailCache(*library->thumbnailCache()), 0);
        added = library->scanFolders(&folder, false, 167, nullptr, true);
    }
    EXPECT_EQ(fs::file_size(cachePath), cacheSize);
    // a.jpg came from the cache and went into the tray; b.jpg stopped the
    // scan before reaching it, and c.jpg was never looked at.
    EXPECT_FALSE(added);
    // The photo whose thumbnail could not be stored is still in 166, but not in the tray. The
    // deleted gone.jpg is purged from the tray only and keeps its place in 166.
    EXPECT_EQ(libraryPaths(store(166)), (std::vector<std::string>{a, b, gone}));
    EXPECT_EQ(libraryPaths(store(167)), (std::vector<std::string>{a})) << "purged, b not added";
    EXPECT_FALSE(library->thumbnailCache()->hasThumbnail(itemOf(166, b).get()));
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_EQ(ui.progress[1].positions, (std::vector<int32_t>{1}));
    EXPECT_TRUE(ui.progress[1].closed);
    EXPECT_EQ(library->lastFoundPhoto(), nullptr);

    // The message waits for the library's 50 ms timer.
    EXPECT_EQ(ui.count("timer 50"), 1);
    EXPECT_TRUE(ui.texts.empty());
    // 49 ms is one short of the delay and must show nothing; the next millisecond makes 50 and
    // brings the message.
    timers.advance(49);
    EXPECT_TRUE(ui.texts.empty());
    timers.advance(1);
    EXPECT_EQ(ui.texts, (std::vector<std::string>{resourceString(725) + "b.jpg"}));
    timers.advance(1000);
    EXPECT_EQ(ui.texts.size(), 1u) << "told once";
    EXPECT_EQ(timers.untilNext(), -1) << "the timer was stopped";

    // With room again the next scan stores the thumbnails it left behind.
    EXPECT_TRUE(library->scanFolders(&folder, false, 167, nullptr, true));
    EXPECT_EQ(libraryPaths(store(167)), (std::vector<std::string>{a, b, c}));
}

// Counterpart of the test before it: here the failure comes from reading a stored thumbnail, not
// from storing one, so there is no delayed message and deleted photos stay in the tray.
TEST_F(ScanAndImportTest, AFailureWhileHandlingFoundFilesIsToldAtOnceWithoutAPurge) {
    const std::string a = photo("photos/a.jpg");
    const std::string b = photo("photos/b.jpg");
    const std::string gone = photo("photos/gone.jpg");
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
    library->addToCollection(itemOf(166, a).get(), 167);
    // Puts gone.jpg in the tray before its file is deleted, so that a purge, if one ran, would
    // show as a missing entry.
    library->addToCollection(itemOf(166, gone).get(), 167);
    fs::remove(gone);
    // b.jpg's stored thumbnail is damaged: reading it throws.
    RecordHead* head = library->thumbnailCache()->database().get(itemOf(166, b)->id());
    ASSERT_NE(head, nullptr);
    // Overwrites the record in place, but only past the header. The length is the record size less
    // the header size, so the write ends exactly at the end of the record.
    std::memset(head->data() + ThumbnailCache::kHeaderSize, 0x5a,
                size_t(head->dataSize - ThumbnailCache::kHeaderSize));
    const std::string c = photo("photos/c.jpg");
    ui.calls.clear();

    EXPECT_FALSE(library->scanFolders(&folder, false, 167, nullptr, true));
    // The text is the bare string with no file name after it, unlike the message for a thumbnail
    // that could not be stored.
    EXPECT_EQ(ui.texts, (std::vector<std::string>{resourceString(725)}));
    EXPECT_EQ(ui.count("timer 50"), 0);
    EXPECT_EQ(libraryPaths(store(167)), (std::vector<std::string>{a, gone})) << "no purge";
    // Files are handled in order: the scan breaks off at b.jpg, so the new c.jpg never enters the
    // library.
    EXPECT_EQ(libraryPaths(store(166)), (std::vector<std::string>{a, b, gone})) << "c not handled";
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_TRUE(ui.progress[1].closed);
    EXPECT_EQ(ui.count("wait on"), ui.count("wait off"));
    timers.advance(1000);
    EXPECT_EQ(ui.texts.size(), 1u);
}

TEST_F(ScanAndImportTest, AFolderCollectionIsMadeOnceAndRescannedOnRequest) {
    photo("photos/a.jpg");
    ItemStore* made = library->findOrCreateFolderCollection(dir.file("photos"), true, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->count(), 1);
    // The collection is stored under the folder's full path with a # added, and that name is how a
    // later call can find it again.
    EXPECT_NE(library->userCollections().findByName(dir.file("photos") + "#"), nullptr);
    photo("photos/b.jpg");
    // With the last argument false the existing collection comes back as it is, so the b.jpg
    // written just before is not picked up.
    EXPECT_EQ(library->findOrCreateFolderCollection(dir.file("photos"), true, false)->count(), 1);
    fs::remove(dir.file("photos/a.jpg"));
    EXPECT_EQ(library->findOrCreateFolderCollection(dir.file("photos"), true, true)->count(), 1);
}

TEST_F(ScanAndImportTest, AShrunkWatchedFolderLeadsToOneMessageAndAPurge) {
    photo("photos/a.jpg");
    photo("photos/sub/b.jpg");
    settings.dwords["WatchIgnoreFolders"] = 1;
    scanWatchList();
    ASSERT_EQ(watcher.folders().size(), 1u);
    EXPECT_EQ(watcher.folders()[0].path, dir.file("photos"));
    // Both photos count towards the single watched folder, including the one in its subfolder.
    // Later reports are judged against such a count.
    EXPECT_EQ(watcher.folders()[0].count, 2);
    EXPECT_TRUE(watcher.isRunning());

    photo("photos/c.jpg");
    // There are now three files where two were known, so the folder is listed as grown and not as
    // shrunk.
    watcher.report(FolderWatcher::Report::kChanged, dir.file("photos"));
    EXPECT_FALSE(library->hasShrunkFolders());
    EXPECT_EQ(library->grownFolders().size(), 1u);
    EXPECT_EQ(store(166)->count(), 2);  // a report does not scan for new photos

    fs::remove(dir.file("photos/a.jpg"));
    fs::remove(dir.file("photos/c.jpg"));
    // Only sub/b.jpg is left, one file against the two known at first, so the folder now counts as
    // shrunk.
    watcher.report(FolderWatcher::Report::kChanged, dir.file("photos"));
    // Paths are compared with regard to case, so this report must not affect the folder named
    // photos.
    watcher.report(FolderWatcher::Report::kChanged, dir.file("PHOTOS"));  // another folder
    EXPECT_TRUE(library->hasShrunkFolders());
    library->checkFolderReports();
    // The first check shows the message, purges a.jpg and empties both the shrunk and the grown
    // list, so this second one finds nothing to report.
    library->checkFolderReports();
    EXPECT_EQ(ui.count("message 6009"), 1);
    EXPECT_EQ(libraryPaths(store(166)), std::vector<std::string>{dir.file("photos/sub/b.jpg")});
    EXPECT_FALSE(library->hasShrunkFolders());
    EXPECT_TRUE(library->grownFolders().empty());

    watcher.report(FolderWatcher::Report::kNotWatched, dir.file("photos/sub"));
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find(dir.file("photos/sub")), std::string::npos);
}

TEST(DatedImportFolder, NameIsCutAndMadeValid) {
    struct Case {
        std::string name, date, expected;
    };
    // The date is added in brackets first and the whole is then cut to 64 characters. Sixty
    // letters leave room for four more, "(202", while seventy letters leave no room for the date
    // at all. A slash in the date becomes an underscore, as it would otherwise split the path.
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
    // The base folder is given with a trailing slash here and without one below; both must lead to
    // the same path.
    const std::string first = freeImportFolderPath(dir.path() + "/", "Photos(2024)");
    EXPECT_EQ(first, dir.file("Photos(2024)"));
    fs::create_directory(first);
    EXPECT_EQ(freeImportFolderPath(dir.path(), "Photos(2024)"), first + "-1");
    // A plain file blocks a name just as a folder does, so the number moves on from 1 to 2.
    std::ofstream(first + "-1") << "a file";
    EXPECT_EQ(freeImportFolderPath(dir.path(), "Photos(2024)"), first + "-2");
}

TEST_F(ScanAndImportTest, TheImportFolderComesFromTheSettingsAndTheDate) {
    settings.strings["DefaultImportFolder"] = dir.file("imports");
    settings.strings["DefaultFolderName"] = "";
    const DateTime today(2024, 5, 1, 10, 0, 0, 0);
    const std::string path = library->newImportFolder(today);
    EXPECT_EQ(path, dir.file("imports/" + resourceString(723) + "(2024-05-01)"));
    // The default name is also written back to the settings, so asking for a folder can change
    // them.
    EXPECT_EQ(settings.strings["DefaultFolderName"], resourceString(723));
    settings.strings["DefaultFolderName"] = "Card";
    EXPECT_EQ(library->newImportFolder(today), dir.file("imports/Card(2024-05-01)"));
}

TEST_F(ScanAndImportTest, AnImportCopiesFlatKeepsDatesAndFillsTheLastImportTray) {
    settings.strings["DefaultImportFolder"] = dir.file("imports");
    const std::string one = photo("card/DCIM/100/DSC1.JPG");
    photo("card/DCIM/101/DSC1.JPG");
    photo("card/DCIM/102/DSC1.JPG");
    photo("card/DCIM/101/DSC2.JPG");
    junk("card/MISC/info.txt");
    // The first entry leaves the access time alone; the second sets the modification time, which
    // the copy is expected to carry over.
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, one.c_str(), old, 0), 0);
    ASSERT_EQ(::chmod(one.c_str(), 0444), 0);

    const DateTime today(2024, 5, 1, 10, 0, 0, 0);
    const std::string destination = library->newImportFolder(today);
    library->importFiles(destination, dir.file("card"), true);
    EXPECT_TRUE(library->scanned());
    EXPECT_FALSE(scanWatchList());  // an import counts as this run's scan
    // Three files named DSC1.JPG from different folders land in one, so the later two get -2 and
    // -3. The list is in sorted order: a hyphen sorts before a dot, which puts DSC1.JPG after its
    // numbered siblings.
    const std::vector<std::string> expected = {
        destination + "/DSC1-2.JPG", destination + "/DSC1-3.JPG", destination + "/DSC1.JPG",
        destination + "/DSC2.JPG"};
    std::vector<std::string> copied;
    for (const auto& entry : fs::directory_iterator(destination)) copied.push_back(entry.path());
    // A directory iterator gives no fixed order, so the names are sorted before the comparison.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, expected);
    struct stat info {};
    ASSERT_EQ(::stat((destination + "/DSC1.JPG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_TRUE(info.st_mode & S_IWUSR);  // a read-only source gives a writable copy
    EXPECT_TRUE(fs::exists(one));         // copying leaves the card alone
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress[0].title.find(dir.file("card")) != std::string::npos, true);

    // importFiles only copied the files. This second step scans the destination and puts the
    // photos into tray 797 and collection 166.
    EXPECT_TRUE(library->startTaskFromSource(797, nullptr, 0, &destination, true, true));
    EXPECT_EQ(store(797)->count(), 4);
    EXPECT_EQ(store(166)->count(), 4);
    ASSERT_NE(library->activeTask(797), nullptr);
    EXPECT_FALSE(library->activeTask(797)->isNew());

    // The second import of the day goes to a folder of its own.
    EXPECT_EQ(library->newImportFolder(today), destination + "-1");
}

TEST_F(ScanAndImportTest, AMoveDeletesSourcesOnlyAfterVerifiedCopies) {
    settings.dwords["DeleteAfterCopying"] = 1;
    const std::string a = photo("card/DCIM/100/a.jpg");
    const std::string b = photo("card/DCIM/101/b.jpg");
    // A file that is not a photo stays behind and keeps folder 101 alive, while folder 100 becomes
    // empty and is removed.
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
    // A real copy error is passed on. Otherwise the copy is cut to 10 bytes and success is still
    // reported, so only a check of the copy against its source can notice the damage.
    int copyFile(const std::string& from, const std::string& to, bool replace) override {
        if (int error = PosixFileSystem::copyFile(from, to, replace)) return error;
        ::truncate(to.c_str(), 10);
        return 0;
    }
};

TEST_F(ScanAndImportTest, AShortCopyKeepsItsSourceAndStopsTheImport) {
    // Closes the library made by the fixture, because another one is about to open the same data
    // directory with the failing file system.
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
    EXPECT_EQ(ui.count("text caption 392"), 1);
    // The file system is a local object that ends with this test body, before the framework calls
    // TearDown. The library holding its address must therefore be released here.
    library.reset();
    tasks.reset();
}

TEST_F(ScanAndImportTest, AnImportWithoutPhotosLeavesNoTaskBehind) {
    const std::string empty = dir.file("empty");
    fs::create_directories(empty);
    photo("photos/a.jpg");
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->startTaskFromSource(797, nullptr, 0, &folder, true, true));
    Task* first = library->activeTask(797);
    ASSERT_NE(first, nullptr);
    // Counted after the first task exists, so an equal count later means that the failed start
    // left no extra task behind.
    const int32_t taskCount = tasks->count();
    EXPECT_FALSE(library->startTaskFromSource(797, nullptr, 0, &empty, true, true));
    EXPECT_EQ(library->activeTask(797), first);  // the earlier task is bound again
    EXPECT_EQ(tasks->count(), taskCount);
}

TEST_F(ScanAndImportTest, ATrayIsFilledFromACollection) {
    photo("photos/a.jpg");
    photo("photos/b.jpg");
    scanWatchList();
    const int32_t id = library->defaultCollectionId();
    library->addToCollection(store(166)->getAt(0).get(), id);
    library->addToCollection(store(166)->getAt(1).get(), id);
    // The source is a collection id with a null folder; the import test passes 0 and a folder path
    // instead.
    EXPECT_TRUE(library->startTaskFromSource(167, nullptr, id, nullptr, false, false));
    EXPECT_EQ(store(167)->count(), 2);
    EXPECT_EQ(library->activeTask(167)->name(), library->makeTaskName(167, id, nullptr));
    // The name is built from the path text alone; no such folder is created here.
    const std::string folder = "/x/Holiday";
    EXPECT_NE(library->makeTaskName(167, 0, &folder).find("Holiday"), std::string::npos);
}

TEST_F(ScanAndImportTest, ChoosingASourceFillsTheTrayOrSaysItIsEmpty) {
    photo("photos/a.jpg");
    ui.sourceChoice.kind = LibraryUi::SourceChoice::kCancelled;
    EXPECT_FALSE(library->chooseSourceForTray(103));

    ui.sourceChoice.kind = LibraryUi::SourceChoice::kFolder;
    ui.sourceChoice.folder = dir.file("nothing-here");
    EXPECT_FALSE(library->chooseSourceForTray(103));
    // The count covers the whole test, so 1 also shows that cancelling before gave no message. It
    // must still be 1 after the successful choice below.
    EXPECT_EQ(ui.count("message 735"), 1);

    ui.sourceChoice.folder = dir.file("photos");
    EXPECT_TRUE(library->chooseSourceForTray(103));
    EXPECT_EQ(store(103)->count(), 1);
    EXPECT_EQ(ui.count("message 735"), 1);
}

}  // namespace
}  // namespace lh
