/*
 * Tests of how a folder scan changes a photo library: which files become photos, which are skipped
 * or reported, and what is left after a cancel or a failure. They put files on disk, scan, and
 * look at the stores, the thumbnail cache and what a recording user interface took down.
 * Collection 166 takes in the photos found, also when the scan fills another collection such as
 * 167. FileSizeLimit and fillThumbnailCache together make the cache run out of room.
 * ScanningLibrary sets up libraries with and without worker threads, and ScanOutcome sums up a
 * scan so that two can be compared.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "PhotoLibraryFixtures.h"
#include "imaging/DibSection.h"
#include "library/ThumbnailCache.h"

namespace lh {
namespace {

// While it lives, no file of this process may grow past `bytes`; a write
// that would fails with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. An unprivileged process could not raise a lowered hard limit
    // again, and the destructor would fail to restore the old value. SIGXFSZ is ignored before the
    // limit takes effect, because its default action ends the process.
    explicit FileSizeLimit(uintmax_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old_;
        limited.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // The old limit comes back before the old signal handling, so that no write meets the limit
    // while the signal could end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // False when the limit could not be set; a test that relies on failing writes has to check it
    // first.
    bool ok() const { return ok_; }

private:
    struct rlimit old_ {};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

// Takes every free block of the cache, so the next thumbnail needs the file
// to grow. Call with a FileSizeLimit in place; answers the records added.
int fillThumbnailCache(ThumbnailCache& cache) {
    RecordDatabase& database = cache.database();
    // The loop ends at the first put that fails, which under the limit is the one needing a larger
    // file. The bound of 10000 ends it when no put fails, as could happen without a limit. A
    // result of 0 means there was no free block to take.
    int added = 0;
    while (added < 10000 && database.put(Uuid::create(), database.capacity(1))) ++added;
    return added;
}

using LibraryScannerTest = ScanFixture;

// Of the six files only a.JPG and b.jpeg qualify. The case of the extension does not matter and
// subfolders are walked, while hidden folders, dot files and other extensions are passed over,
// .lnk even with a real photo inside.
TEST_F(LibraryScannerTest, TheStartUpScanAddsNewPhotosWithThumbnailsOnce) {
    const std::string a = photo("photos/a.JPG", 200, 150);
    const std::string b = photo("photos/trip/b.jpeg", 200, 150);
    junk("photos/.hidden/c.jpg");
    photo("photos/.d.jpg");
    photo("photos/e.lnk");
    junk("photos/notes.txt");

    EXPECT_TRUE(scanWatchList());
    EXPECT_EQ(libraryPaths(store(166)), (std::vector<std::string>{a, b}));
    for (int32_t i = 0; i < 2; ++i) {
        RefPtr<PhotoItem> item = store(166)->getAt(i);
        EXPECT_TRUE(library->thumbnailCache()->hasThumbnail(item.get()));
        // The longer side is brought down to 100 and the other in proportion: 200 x 150 becomes
        // 100 x 75.
        EXPECT_EQ(library->thumbnailCache()->thumbnailSize(item.get(), false), (DibSize{100, 75}));
    }
    ASSERT_NE(library->lastFoundPhoto(), nullptr);
    ASSERT_EQ(ui.progress.size(), 1u);
    EXPECT_EQ(ui.progress[0].title, resourceString(272));
    EXPECT_EQ(ui.progress[0].range, 2);
    EXPECT_EQ(ui.progress[0].positions, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ui.progress[0].pictures, 2);
    EXPECT_TRUE(ui.progress[0].closed);
    EXPECT_EQ(ui.count("wait on"), ui.count("wait off"));

    // The watch list is scanned once per run; a named folder always is.
    photo("photos/f.jpg");
    // f.jpg lies in the watched folder but is not taken, as this run has had its watch list scan.
    // The scan by folder name below brings the count to 3.
    EXPECT_FALSE(scanWatchList());
    EXPECT_EQ(store(166)->count(), 2);
    const std::string folder = dir.file("photos");
    EXPECT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
    EXPECT_EQ(store(166)->count(), 3);
    EXPECT_FALSE(library->scanFolders(&folder, false, 166, nullptr, true));  // nothing new
    // A scan that finds nothing new also clears the last found photo of the scan before.
    EXPECT_EQ(library->lastFoundPhoto(), nullptr);
}

TEST_F(LibraryScannerTest, IgnoredFoldersAreSkippedOnlyWhenTheSettingSaysSo) {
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
        // The library is built anew for each case, so that it starts with that case's settings and
        // without the photos of the case before. The calls by hand stay balanced, since the
        // framework's own SetUp and TearDown enclose the loop. The photos lie outside the data
        // folder and survive its removal.
        TearDown();
        fs::remove_all(dir.file("data"));
        // The folder to skip stands second in the list, so the entries after the first semicolon
        // have to be looked at too.
        settings.strings["IgnoreFolders"] = "/elsewhere;" + dir.file("photos/skip");
        settings.dwords["WatchIgnoreFolders"] = c.watchIgnore;
        SetUp();
        scanWatchList();
        std::vector<std::string> expected;
        for (const std::string& name : c.expected) expected.push_back(dir.file(name));
        EXPECT_EQ(libraryPaths(store(166)), expected) << c.watchIgnore;
    }
}

// Two kinds of unreadable file meet in one scan: new ones, which do not enter the library, and a
// known photo, which keeps its item, its rating and its place in collection 167. All go into a
// single message.
TEST_F(LibraryScannerTest, UnreadableFilesAreToldOnceAndOnlyNewOnesLeave) {
    const std::string kept = photo("photos/kept.jpg");
    ASSERT_TRUE(scanWatchList());
    RefPtr<PhotoItem> known = store(166)->getAt(0);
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
    RefPtr<PhotoItem> again = store(166)->get(known->id());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->properties()->get("rating").toInt(), 3);
    EXPECT_EQ(store(167)->count(), 1);
    ASSERT_EQ(ui.texts.size(), 1u);
    // The line break before the path shows that each path starts a line of its own.
    for (const std::string& path : {bad1, bad2, kept})
        EXPECT_NE(ui.texts[0].find("\n" + path), std::string::npos) << path;
    EXPECT_EQ(ui.texts[0].find(good), std::string::npos);
}

// What has been told is remembered per file, and the memory has to outlive closing and reopening
// the library. A change to the file cancels it, so bad.jpg is told a second time after the append.
TEST_F(LibraryScannerTest, AnUnreadableFileIsToldOnceUntilItChanges) {
    const std::string bad = junk("photos/bad.jpg");
    const std::string folder = dir.file("photos");
    library->scanFolders(&folder, true, 166, nullptr, true);
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find("\n" + bad), std::string::npos);

    // Scanned again in this run, and in the next one: nothing more to tell.
    library->scanFolders(&folder, true, 166, nullptr, true);
    reopen();
    library->scanFolders(&folder, true, 166, nullptr, true);
    EXPECT_EQ(ui.texts.size(), 1u);

    // A file that changed is told again, in one message with a new one.
    std::ofstream(bad, std::ios::app) << " and more";
    const std::string other = junk("photos/other.jpg");
    library->scanFolders(&folder, true, 166, nullptr, true);
    ASSERT_EQ(ui.texts.size(), 2u);
    for (const std::string& path : {bad, other})
        EXPECT_NE(ui.texts[1].find("\n" + path), std::string::npos) << path;
}

// While reports are held, a scan only collects them. The release tells what was collected and
// leaves nothing for a second release to say.
TEST_F(LibraryScannerTest, HeldReportsAreToldOnceReleased) {
    const std::string bad = junk("photos/bad.jpg");
    library->holdScanReports(true);
    const std::string folder = dir.file("photos");
    library->scanFolders(&folder, true, 166, nullptr, true);
    EXPECT_TRUE(ui.texts.empty()) << "held";
    library->holdScanReports(false);
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find("\n" + bad), std::string::npos);
    library->holdScanReports(false);
    EXPECT_EQ(ui.texts.size(), 1u) << "told once";
}

// The second round finds the same two files and opens a progress window of its own, but adds
// nothing, neither to the collection nor to store 166, which the photos enter as well.
TEST_F(LibraryScannerTest, FillingACollectionTwiceAddsEachPhotoOnce) {
    photo("photos/a.jpg");
    photo("photos/b.jpg");
    const int32_t id = library->defaultCollectionId();
    for (int round = 0; round < 2; ++round)
        library->fillFromFolder(id, dir.file("photos"), false, true, false);
    EXPECT_EQ(store(id)->count(), 2);
    EXPECT_EQ(store(166)->count(), 2);
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_EQ(ui.progress[0].title.find(library->collectionName(id)) != std::string::npos, true);
    EXPECT_FALSE(ui.progress[0].withPicture);
}

// Names that mix symbols, digits, letters and characters outside ASCII, so
// that the file names compare across every kind of character.
TEST_F(LibraryScannerTest, ARescanOfNonAsciiNamesAddsNoDuplicate) {
    // This file is the source of the hard links below and also one of the expected names, since
    // "_a" is among the parts.
    const std::string first = photo("photos/_a.jpg");
    std::set<std::string> names;
    const char* const parts[] = {"",   "_",  "1",        "~",         "a",          "Z",
                                 "-x", "_a", "\xC3\xA9", "1\xC3\xA9", "Zo\xC3\xAB", "\xE6\x97\xA5",
                                 "(2)"};
    // The pair of two empty parts is left out, as it would give a bare ".jpg". Different pairs can
    // spell the same name, as "_" + "a" and "_a" + "" do, and the set keeps it once. The expected
    // count is therefore the size of the set and not 13 * 13 - 1.
    for (const char* start : parts)
        for (const char* rest : parts)
            if (*start || *rest) names.insert(std::string(start) + rest + ".jpg");
    // Hard links give one photo many names without writing it again. The check passes over _a.jpg,
    // which is there already: making a link in place of an existing file throws.
    for (const std::string& name : names)
        if (!fs::exists(dir.file("photos/" + name)))
            fs::create_hard_link(first, dir.file("photos/" + name));
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, false));
    const int32_t count = store(166)->count();
    EXPECT_EQ(count, int32_t(names.size()));
    // A known photo that was not recognised by its name would be added again, which makes the scan
    // answer true and raises the count.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(library->scanFolders(&folder, false, 166, nullptr, false)) << round;
        EXPECT_EQ(store(166)->count(), count) << "round " << round;
    }
    EXPECT_EQ(libraryPaths(store(166)).size(), size_t(count));
}

// A card written in another encoding gives names that are not UTF-8: such
// a photo keeps its item through purges and rescans.
TEST_F(LibraryScannerTest, ANameInAnotherEncodingStaysTheSamePhoto) {
    // The byte E9 is a letter in Latin-1, but in UTF-8 it opens a sequence of three bytes, which
    // the dot after it cannot continue.
    const std::string path = photo("photos/caf\xE9.jpg");
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, false));
    ASSERT_EQ(libraryPaths(store(166)), (std::vector<std::string>{path}));
    // The count alone would not show a photo that was purged and then added again as a new item;
    // the id does.
    const Uuid id = itemOf(166, path)->id();
    for (int round = 0; round < 2; ++round) {
        library->purgeMissingFiles(166);
        EXPECT_FALSE(library->scanFolders(&folder, false, 166, nullptr, false)) << round;
        ASSERT_EQ(store(166)->count(), 1) << round;
        ASSERT_TRUE(itemOf(166, path)) << round;
        EXPECT_EQ(itemOf(166, path)->id(), id) << "round " << round;
    }
}

// The two photos have opposite shapes, so the thumbnail sizes show whether each item got the
// picture of its own file. The test needs a file system that tells upper from lower case.
TEST_F(LibraryScannerTest, NamesDifferingOnlyInCaseAreTwoPhotos) {
    const std::string lower = photo("photos/img_1.jpg", 200, 150);
    const std::string upper = photo("photos/IMG_1.JPG", 150, 200);
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, false));
    std::vector<std::string> paths = libraryPaths(store(166));
    std::sort(paths.begin(), paths.end());
    // Capitals sort before small letters in byte order, so upper comes first.
    EXPECT_EQ(paths, (std::vector<std::string>{upper, lower}));
    EXPECT_FALSE(library->scanFolders(&folder, false, 166, nullptr, false));
    EXPECT_EQ(store(166)->count(), 2);
    EXPECT_EQ(library->thumbnailCache()->thumbnailSize(itemOf(166, lower).get(), false),
              (DibSize{100, 75}));
    EXPECT_EQ(library->thumbnailCache()->thumbnailSize(itemOf(166, upper).get(), false),
              (DibSize{75, 100}));
}

// A window between two paints wants no picture: known photos are then only
// checked, while new and changed ones still get their thumbnails.
TEST_F(LibraryScannerTest, AWindowThatWantsNoPictureIsShownNone) {
    const std::string a = photo("photos/a.jpg", 200, 150);
    const std::string b = photo("photos/b.jpg", 200, 150);
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
    EXPECT_EQ(ui.progress.back().pictures, 2);

    ui.wantPictures = false;
    photo("photos/b.jpg", 150, 200);  // rewritten later than its thumbnail
    // An hour forward puts the file's time clearly after that of the first version; two writes in
    // quick succession could otherwise carry the same time.
    fs::last_write_time(b, fs::last_write_time(b) + std::chrono::hours(1));
    const std::string c = photo("photos/c.jpg", 200, 100);
    EXPECT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
    const ProgressLog& log = ui.progress.back();
    EXPECT_EQ(log.pictures, 0);
    // The window still counts each of the three files, even though it shows no picture.
    EXPECT_EQ(log.positions, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(store(166)->count(), 3);
    ThumbnailCache& cache = *library->thumbnailCache();
    EXPECT_EQ(cache.thumbnailSize(itemOf(166, a).get(), false), (DibSize{100, 75}));
    // b.jpg went from 200 x 150 to 150 x 200, so 75 x 100 can only come from a thumbnail made
    // again.
    EXPECT_EQ(cache.thumbnailSize(itemOf(166, b).get(), false), (DibSize{75, 100}));
    EXPECT_EQ(cache.thumbnailSize(itemOf(166, c).get(), false), (DibSize{100, 50}));
    // c.jpg is the only new photo; b.jpg, whose thumbnail was made again, does not count as found.
    EXPECT_EQ(library->lastFoundPhoto()->source()->path(), c);
}

// A cancel at position 1 still lets the first photo finish, so it is stored and the other two are
// not.
TEST_F(LibraryScannerTest, CancellingTheProgressWindowStopsTheScan) {
    for (const char* name : {"photos/a.jpg", "photos/b.jpg", "photos/c.jpg"}) photo(name);
    ui.cancelAt = 1;
    scanWatchList();
    EXPECT_EQ(store(166)->count(), 1);
}

// The scan into 167 meets four cases: a.jpg, known but no longer in the collection; gone.jpg,
// whose file is deleted; b.jpg, whose thumbnail cannot be stored; and c.jpg behind it. The failure
// ends the scan in an orderly way: the purge still runs, the window closes and the message follows
// by timer.
TEST_F(LibraryScannerTest, AThumbnailThatCannotBeStoredStopsTheScanAndIsToldLater) {
    const std::string a = photo("photos/a.jpg");
    const std::string gone = photo("photos/gone.jpg");
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 167, nullptr, true));
    ASSERT_EQ(store(167)->count(), 2);
    store(167)->remove(itemOf(167, a)->id(), true);  // a.jpg is to be added again
    fs::remove(gone);
    const std::string b = photo("photos/b.jpg");
    const std::string c = photo("photos/c.jpg");
    ui.calls.clear();

    const std::string cachePath = dir.file("data/" + resourceString(152));
    // The limit is the size the cache has now, so writes inside the file still work and only
    // growth fails.
    const uintmax_t cacheSize = fs::file_size(cachePath);
    // Starts as true, so that the false expected below has to come from the scan. It is declared
    // outside the block because the limit must end with the block, before the last scan needs
    // room.
    bool added = true;
    {
        FileSizeLimit limit(cacheSize);
        ASSERT_TRUE(limit.ok());
        // Free blocks inside the file could take in a thumbnail without growth. They are used up
        // first, so that storing the one for b.jpg has to fail.
        ASSERT_GT(fillThumbnailCache(*library->thumbnailCache()), 0);
        added = library->scanFolders(&folder, false, 167, nullptr, true);
    }
    EXPECT_EQ(fs::file_size(cachePath), cacheSize);
    // a.jpg came from the cache and went into the tray; b.jpg stopped the
    // scan before reaching it, and c.jpg was never looked at.
    EXPECT_FALSE(added);
    // b.jpg has entered the library store, but has neither a thumbnail nor a place in 167.
    // gone.jpg leaves only 167, the collection scanned into; the library store keeps it.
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
    // After 49 ms there is still no message, and the 50th brings it. It names b.jpg, the file at
    // which the scan stopped.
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

// Unlike a thumbnail that cannot be stored, damage met while reading one is told at once, without
// the timer and without a file name, and the purge is left out.
TEST_F(LibraryScannerTest, AFailureWhileHandlingFoundFilesIsToldAtOnceWithoutAPurge) {
    const std::string a = photo("photos/a.jpg");
    const std::string b = photo("photos/b.jpg");
    const std::string gone = photo("photos/gone.jpg");
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
    library->addToCollection(itemOf(166, a).get(), 167);
    // gone.jpg is put into 167 and its file then deleted, so that a purge would show by its
    // absence from that collection.
    library->addToCollection(itemOf(166, gone).get(), 167);
    fs::remove(gone);
    // b.jpg's stored thumbnail is damaged: reading it throws.
    RecordHead* head = library->thumbnailCache()->database().get(itemOf(166, b)->id());
    ASSERT_NE(head, nullptr);
    // Only the bytes behind the cache's own header are overwritten. The record is still found by
    // its id, and the failure comes when the picture is read.
    std::memset(head->data() + ThumbnailCache::kHeaderSize, 0x5a,
                size_t(head->dataSize - ThumbnailCache::kHeaderSize));
    const std::string c = photo("photos/c.jpg");
    ui.calls.clear();

    EXPECT_FALSE(library->scanFolders(&folder, false, 167, nullptr, true));
    EXPECT_EQ(ui.texts, (std::vector<std::string>{resourceString(725)}));
    EXPECT_EQ(ui.count("timer 50"), 0);
    EXPECT_EQ(libraryPaths(store(167)), (std::vector<std::string>{a, gone})) << "no purge";
    EXPECT_EQ(libraryPaths(store(166)), (std::vector<std::string>{a, b, gone})) << "c not handled";
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_TRUE(ui.progress[1].closed);
    // The failure must not leave the wait state switched on.
    EXPECT_EQ(ui.count("wait on"), ui.count("wait off"));
    timers.advance(1000);
    EXPECT_EQ(ui.texts.size(), 1u);
}

TEST_F(LibraryScannerTest, AFolderCollectionIsMadeOnceAndRescannedOnRequest) {
    photo("photos/a.jpg");
    ItemStore* made = library->findOrCreateFolderCollection(dir.file("photos"), true, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->count(), 1);
    EXPECT_NE(library->userCollections().findByName(dir.file("photos") + "#"), nullptr);
    photo("photos/b.jpg");
    // With the last argument false the collection comes back as it stands, without b.jpg.
    EXPECT_EQ(library->findOrCreateFolderCollection(dir.file("photos"), true, false)->count(), 1);
    fs::remove(dir.file("photos/a.jpg"));
    // Now a rescan is asked for: b.jpg comes in and a.jpg, whose file is gone, drops out, so the
    // count is 1 + 1 - 1 = 1.
    EXPECT_EQ(library->findOrCreateFolderCollection(dir.file("photos"), true, true)->count(), 1);
}


// Everything a scan leaves behind that a user could meet: the library's
// changes in their order, what the user was told, the progress window, and
// each photo's stored thumbnail (its time, size and JPEG bytes).
struct ScanOutcome {
    std::vector<std::string> changes;
    std::vector<std::string> texts;
    std::vector<int32_t> positions;
    int pictures = 0;
    bool added = false;
    std::string lastFound;
    // Keyed by path, because a path means the same in two libraries while an id belongs to one.
    std::map<std::string, std::vector<uint8_t>> thumbnails;
    // Counted from the cache itself, so a record that belongs to no photo in the store shows as a
    // difference from the size of thumbnails.
    int32_t records = 0;

    // Compares member by member, so a field added to the struct takes part without further code.
    bool operator==(const ScanOutcome&) const = default;
};

// A library on its own data folder whose thumbnails `threads` worker threads
// make (0: the scan makes each itself).
struct ScanningLibrary : Listener<StoreEvent> {
    // The listener is added after open(), so changes holds what happens from then on and nothing
    // of the opening.
    ScanningLibrary(const std::string& data, int threads) {
        tasks = new TaskList(data, &clock);
        LibraryServices services{&settings, &trash, &clock, nullptr};
        services.scanThreads = threads;
        library = new PhotoLibrary(data, *tasks, ui, watcher, services);
        library->open();
        library->collection(166)->listeners().add(this);
    }
    // The listener has to go before the members do: changes and paths are declared after library
    // and are destroyed before it, and a late event would write to them.
    ~ScanningLibrary() override { library->collection(166)->listeners().remove(this); }

    void onEvent(Counted*, const StoreEvent* event) override {
        // The path is noted when a photo is added, so that a later event can still name a photo
        // the store no longer holds. Logging paths in place of keys lets two libraries be
        // compared.
        for (const Uuid& key : event->keys) {
            if (event->code == StoreEvent::kAdded)
                paths[key] = library->collection(166)->get(key)->source()->path();
            changes.push_back(std::to_string(event->code) + " " + paths[key]);
        }
    }

    ScanOutcome scan(const std::string& folder) {
        // Texts and changes are cleared so that the outcome covers this scan alone. The progress
        // windows pile up instead, which is why the last one is read below.
        ui.texts.clear();
        changes.clear();
        ScanOutcome outcome;
        outcome.added = library->scanFolders(&folder, true, 166, nullptr, true);
        outcome.changes = changes;
        outcome.texts = ui.texts;
        outcome.positions = ui.progress.back().positions;
        outcome.pictures = ui.progress.back().pictures;
        if (PhotoItem* last = library->lastFoundPhoto()) outcome.lastFound = last->source()->path();
        ThumbnailCache& cache = *library->thumbnailCache();
        outcome.records = cache.database().count();
        ItemStore* all = library->collection(166);
        for (int32_t i = 0; i < all->count(); ++i) {
            RefPtr<PhotoItem> item = all->getAt(i);
            const RecordHead* head = cache.database().get(item->id());
            // A photo without a stored thumbnail is left out, so the size of the map counts stored
            // thumbnails only.
            if (!head) continue;
            // The JPEG up to its end marker; the unused bytes after it are no one's.
            const uint8_t* data = head->data();
            size_t end = ThumbnailCache::kHeaderSize;
            // Stops at the marker FF D9, or at the last byte if there is none. In a record of 500
            // bytes without a marker, end stops at 499, and end + 2 = 501 is cut to 500 by the min
            // below.
            while (end + 1 < size_t(head->dataSize) && !(data[end] == 0xFF && data[end + 1] == 0xD9))
                ++end;
            outcome.thumbnails[item->source()->path()] =
                std::vector<uint8_t>(data, data + std::min(end + 2, size_t(head->dataSize)));
        }
        return outcome;
    }

    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    // A fixed start, the same for each library, keeps the real time out of outcomes that are
    // compared.
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    TempDir trashDir;
    FolderTrash trash{trashDir.path(), &watcher};
    RefPtr<TaskList> tasks;
    // Declared after the objects it is given by pointer or reference, so that its reference is
    // dropped before they are destroyed.
    RefPtr<PhotoLibrary> library;
    std::map<Uuid, std::string> paths;
    std::vector<std::string> changes;
};

// Thumbnails made on worker threads give the library the serial scan gives:
// the same photos in the same order, the same thumbnails, the same messages,
// over a folder of damaged and odd files, and again after some change.
TEST_F(LibraryScannerTest, WorkerThreadsMakeTheLibraryTheSerialScanMakes) {
    photo("photos/landscape.jpg", 640, 480);
    photo("photos/portrait.JPG", 300, 400);
    photo("photos/tiny.jpg", 1, 1);
    photo("photos/wide.jpeg", 2000, 50);
    const std::vector<uint8_t> progressive = test::progressiveJpeg(900, 600, test::smoothColour);
    std::ofstream(dir.file("photos/progressive.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(progressive.data()), long(progressive.size()));
    const std::string rewritten = photo("photos/sub/later.jpg", 500, 500);
    RefPtr<Dib> four(new DibSection(120, 90, 4));
    test::writePhoto(dir.file("photos/sub/four-channels.jpg"), *four);
    junk("photos/sub/notes.jpg");
    std::ofstream(dir.file("photos/empty.jpg"));
    const std::string whole = photo("photos/whole.jpg", 800, 600);
    fs::copy_file(whole, dir.file("photos/cut.jpg"));
    fs::resize_file(dir.file("photos/cut.jpg"), fs::file_size(whole) / 2);
    // A folder whose name ends in .jpg must be walked into and not read as a photo; inside.jpg is
    // one of the 23 records.
    fs::create_directories(dir.file("photos/folder.jpg"));
    photo("photos/folder.jpg/inside.jpg", 64, 64);
    fs::create_symlink(dir.file("photos/landscape.jpg"), dir.file("photos/link.jpg"));
    photo("photos/caf\xE9.jpg", 200, 100);
    for (int i = 0; i < 12; ++i) photo("photos/many/img" + std::to_string(i) + ".jpg", 160, 120);

    // Both scan the same photos but keep their data apart, so neither can find thumbnails the
    // other has made.
    ScanningLibrary serial(dir.file("serial"), 0);
    ScanningLibrary parallel(dir.file("parallel"), 3);
    const std::string folder = dir.file("photos");
    const ScanOutcome first = serial.scan(folder);
    EXPECT_EQ(parallel.scan(folder), first);
    EXPECT_TRUE(first.added);
    EXPECT_EQ(first.texts.size(), 1u) << "the unreadable files in one message";
    for (const char* bad : {"notes.jpg", "empty.jpg", "cut.jpg"})
        EXPECT_NE(first.texts[0].find(bad), std::string::npos) << bad;
    // Eleven single photos, the symbolic link among them, and the twelve in "many" make 23. The
    // three unreadable files leave no record.
    EXPECT_EQ(first.records, 23);

    // A rewritten photo and a photo whose thumbnail is to be made again.
    photo("photos/sub/later.jpg", 250, 500);
    fs::last_write_time(rewritten, fs::last_write_time(rewritten) + std::chrono::hours(1));
    // Both libraries need the same change, or the comparison would find a difference the threads
    // did not cause. The loop variable hides the fixture's own library.
    for (ScanningLibrary* library : {&serial, &parallel}) {
        ItemStore* all = library->library->collection(166);
        for (int32_t i = 0; i < all->count(); ++i) {
            if (all->getAt(i)->source()->fileName() == "wide.jpeg") {
                ASSERT_TRUE(library->library->thumbnailCache()->invalidate(all->getAt(i).get()));
            }
        }
    }
    const ScanOutcome second = serial.scan(folder);
    EXPECT_EQ(parallel.scan(folder), second);
    // Making thumbnails again adds no photo, so the scan answers false; the check below shows that
    // the new picture did replace the old one.
    EXPECT_FALSE(second.added);
    EXPECT_NE(second.thumbnails.at(rewritten), first.thumbnails.at(rewritten));
}

// Cancel stops the scan after the photo at hand, workers and all: nothing
// past it enters the library or the cache, and the next scan takes the rest.
TEST_F(LibraryScannerTest, CancellingStopsTheWorkersWithTheScan) {
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i)
        paths.push_back(photo("photos/img" + std::to_string(i) + ".jpg", 400, 300));
    ScanningLibrary scanning(dir.file("data-cancel"), 4);
    scanning.ui.cancelAt = 3;
    const std::string folder = dir.file("photos");
    // With four workers, thumbnails past the third photo may already be made when the cancel
    // comes. Three records in the cache show that such work is dropped and not stored.
    const ScanOutcome cancelled = scanning.scan(folder);
    EXPECT_EQ(cancelled.positions, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(cancelled.thumbnails.size(), 3u);
    EXPECT_EQ(cancelled.records, 3);
    EXPECT_TRUE(scanning.ui.progress.back().closed);

    // Positions start at 1, so -1 matches none and the second scan runs to its end.
    scanning.ui.cancelAt = -1;
    const ScanOutcome rest = scanning.scan(folder);
    EXPECT_TRUE(rest.added);
    // The map covers the whole store, including the three photos of the cancelled scan, so 20 is
    // expected and not 17.
    EXPECT_EQ(rest.thumbnails.size(), paths.size());
    EXPECT_EQ(rest.records, 20);
    for (const std::string& path : paths)
        EXPECT_EQ(rest.thumbnails.count(path), 1u) << path;
}

}  // namespace
}  // namespace lh
