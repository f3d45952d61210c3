// The commands and queries the panes leave to the library: turning a photo's stored rotation,
// moving photos in a collection's hand order, the collection a folder's view follows and the
// collections whose badges a photo carries. Real record, order and thumbnail files.

#include <gtest/gtest.h>

#include <set>

#include "PhotoLibraryFixtures.h"
#include "library/ItemStore.h"
#include "library/OrderIndex.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/SortKey.h"
#include "library/SortedItemView.h"
#include "library/ThumbnailCache.h"
#include "library/UserCollection.h"
#include "testsupport/Files.h"

namespace lh {
namespace {

// Counts the calls and ignores the code, since the test that uses it asks how often listeners
// hear, not what they are told.
struct CodeCount : CodeListener {
    void onEvent(Counted*, const int32_t*) override { ++count; }
    int count = 0;
};

// Photos a.jpg, b.jpg, ... in "photos", dated by their file times, scanned into the library.
struct CommandsFixture : LibraryFixture {
    // Writes a real picture, not just a named file, because thumbnails are made from it. The
    // library does not learn of it here; scan() or a folder view has to pick it up afterwards.
    std::string addPhoto(const std::string& name, int day, const std::string& folder = "photos") {
        fs::create_directories(dir.file(folder));
        const std::string path = dir.file(folder + "/" + name);
        test::writePhoto(path, 160, 120);
        // The age is 100 - day days: day 1 is 99 days old and day 4 is 96, so a larger day is a
        // later date.
        fs::last_write_time(
            path, fs::file_time_type::clock::now() - std::chrono::hours(24 * (100 - day)));
        return path;
    }
    // Hands over the "photos" folder alone, so photos written under another name, such as "other",
    // are not part of the request. Call it after the files are written.
    void scan() {
        const std::string folder = dir.file("photos");
        library->scanFolders(&folder, false, PhotoLibrary::kLibraryId, nullptr, false);
    }
    // Walks the library's store and returns the first photo with that file name, so names must
    // differ between folders of one test. The result is null when the store or the photo is not
    // there.
    RefPtr<PhotoItem> item(const std::string& name) {
        ItemStore* store = library->collection(PhotoLibrary::kLibraryId);
        for (int32_t i = 0; store && i < store->count(); ++i) {
            RefPtr<PhotoItem> found = store->getAt(i);
            if (found->source() && found->source()->fileName() == name) return found;
        }
        return {};
    }
    // Gives -1 both for a photo not found and for one with no stored angle. That keeps "not turned
    // yet" apart from a stored 0, which a full circle of turns leaves behind.
    int32_t angle(const std::string& name) {
        RefPtr<PhotoItem> found = item(name);
        if (!found || !found->properties()->contains("rotationAngle")) return -1;
        return found->properties()->get("rotationAngle").toInt();
    }
    // Turns the keys of the order index into file names. The keys are looked up in the library's
    // store whatever id is asked for, and the result is used unchecked, so each key must belong to
    // a photo of the library. Without an index the list is empty.
    std::vector<std::string> order(int32_t id) {
        std::vector<std::string> names;
        OrderIndex* index = library->orderIndex(id);
        ItemStore* store = library->collection(PhotoLibrary::kLibraryId);
        for (int32_t i = 0; index && i < index->count(); ++i)
            names.push_back(store->get(index->keyAt(i))->source()->fileName());
        return names;
    }
    // Keeps the order of the names, which matters because moved photos land in the order given.
    // Each name must already be in the library: item() returns null otherwise and is dereferenced
    // here.
    std::vector<Uuid> keys(std::initializer_list<const char*> names) {
        std::vector<Uuid> found;
        for (const char* name : names) found.push_back(item(name)->id());
        return found;
    }
    // The id is worked out from the place in the list of user collections, and the library's
    // collection table is rebuilt first so that it covers the new entry.
    int32_t plainCollection(const std::string& name) {
        UserCollection* made = library->userCollections().add(name, UserCollection::kPlain);
        library->buildCollectionTable();
        return PhotoLibrary::userCollectionId(library->userCollections().indexOf(made));
    }
};

// The turns add up on one photo, so each row of the table starts from the angle the row above
// left; reordering rows changes the expected angles.
TEST_F(CommandsFixture, RotateByTurnsTheStoredAngleAndDropsTheThumbnail) {
    addPhoto("a.jpg", 1);
    addPhoto("b.jpg", 2);
    scan();
    ThumbnailCache* cache = library->thumbnailCache();
    ASSERT_NE(cache, nullptr);
    struct Turn {
        int32_t by;
        bool turns;
        int32_t angle;
    };
    // The angle is kept within 0 to 270: 270 + 90 = 360 becomes 0, 0 - 90 becomes 270, and 270 +
    // 270 = 540 becomes 180. Whole circles (0, 360, -720) report no turn, while 450 counts as 90.
    const Turn turns[] = {
        {90, true, 90},    {180, true, 270},   {90, true, 0},  {-90, true, 270},  {0, false, 270},
        {360, false, 270}, {-720, false, 270}, {450, true, 0}, {-450, true, 270}, {270, true, 180}};
    for (const Turn& turn : turns) {
        RefPtr<PhotoItem> a = item("a.jpg");
        // Fills the cache before each turn. Otherwise the check after the turn could pass merely
        // because there was no thumbnail to drop.
        ASSERT_TRUE(cache->get(a.get(), true));
        ASSERT_TRUE(cache->hasThumbnail(a.get()));
        EXPECT_EQ(library->rotateBy(*a, turn.by), turn.turns) << turn.by;
        EXPECT_EQ(angle("a.jpg"), turn.angle) << turn.by;
        EXPECT_EQ(cache->hasThumbnail(a.get()), !turn.turns) << turn.by;
    }
    EXPECT_EQ(angle("b.jpg"), -1) << "only the photo turned";
    const std::vector<uint8_t> bytes = readBytes(dir.file("photos/a.jpg"));
    // The cache pointer came from the library that is closed here, so it must not be used below
    // this line.
    reopen();
    EXPECT_EQ(angle("a.jpg"), 180) << "kept in the library's record file";
    EXPECT_EQ(readBytes(dir.file("photos/a.jpg")), bytes) << "the file itself is never turned";
}

TEST_F(CommandsFixture, RotateByStartsFromARecordTheLibraryDoesNotHold) {
    // A photo the library holds no record of keeps its own angle and the library writes none.
    RefPtr<PhotoItem> loose = photo("loose.jpg");
    // Starts at 90 so that a turn applied to this record would show as 180, which the check for 90
    // tells apart.
    loose->properties()->set("rotationAngle", PropertyValue::fromInt(90), false);
    EXPECT_TRUE(library->rotateBy(*loose, 90));
    EXPECT_EQ(loose->properties()->get("rotationAngle").toInt(), 90);
    EXPECT_FALSE(library->collection(PhotoLibrary::kLibraryId)->contains(loose->id()));
}

TEST_F(CommandsFixture, MoveToHandOrderFreezesTheShownOrderThenMovesWithin) {
    addPhoto("a.jpg", 3);
    addPhoto("b.jpg", 1);
    addPhoto("c.jpg", 2);
    addPhoto("d.jpg", 4);
    scan();
    const int32_t id = PhotoLibrary::kLibraryId;
    ItemStore* store = library->collection(id);
    // Oldest first, the view shows b, c, a, d (days 1, 2, 3, 4), which differs from the order of
    // the names.
    RefPtr<SortedItemView> byDate = store->createView({SortKey{"timestamp", true}}, nullptr);
    OrderIndex* index = library->orderIndex(id);
    ASSERT_NE(index, nullptr);
    CodeCount heard;
    // Registered before the first move, so the count of 0 after it really covers that move.
    index->listeners().add(&heard);

    // From a sorted view: the order file first takes the shown order, and no one is told.
    ASSERT_TRUE(library->moveToHandOrder(id, *byDate, keys({"d.jpg", "c.jpg"}), 0, false));
    // Taking d and c out of b, c, a, d leaves b, a; put back at place 0 in the order given, they
    // make d, c, b, a.
    EXPECT_EQ(order(id), (std::vector<std::string>{"d.jpg", "c.jpg", "b.jpg", "a.jpg"}))
        << "the moved photos in the order given, the others in the shown order";
    EXPECT_EQ(heard.count, 0);

    // Within the hand order: the store in its order is what is shown; a place past the end or
    // before the start is the end, and the listeners hear once per move.
    struct Move {
        std::vector<Uuid> keys;
        // Counted in the order shown before the moved photos are taken out. With b, c, a, d shown,
        // place 1 is the gap before c, so moving d and b there gives d, b, c, a and not c, d, b,
        // a.
        int32_t insertion;
        std::vector<std::string> order;
    };
    // Each row works on the order the row above left, the first on d, c, b, a. The last row moves
    // nothing: the call still succeeds and the listeners still hear once.
    const Move moves[] = {
        {keys({"c.jpg"}), 100, {"d.jpg", "b.jpg", "a.jpg", "c.jpg"}},
        {keys({"a.jpg", "d.jpg"}), -1, {"b.jpg", "c.jpg", "a.jpg", "d.jpg"}},
        {keys({"d.jpg", "b.jpg"}), 1, {"d.jpg", "b.jpg", "c.jpg", "a.jpg"}},
        {{}, 0, {"d.jpg", "b.jpg", "c.jpg", "a.jpg"}},
    };
    store->attachOrderIndex(index);
    int expectedHeard = 0;
    for (const Move& move : moves) {
        ASSERT_TRUE(library->moveToHandOrder(id, *store, move.keys, move.insertion, true));
        EXPECT_EQ(order(id), move.order) << move.insertion;
        EXPECT_EQ(heard.count, ++expectedHeard);
    }
    // The listener lives on this test's stack and the index comes from the library that reopen()
    // closes, so it is taken off while both still exist.
    index->listeners().remove(&heard);
    reopen();
    EXPECT_EQ(order(id), (std::vector<std::string>{"d.jpg", "b.jpg", "c.jpg", "a.jpg"}))
        << "kept in the order file";
}

TEST_F(CommandsFixture, MoveToHandOrderNeedsAnOrderFile) {
    addPhoto("a.jpg", 1);
    scan();
    // The prints tray has no task, so no order file.
    ASSERT_EQ(library->orderIndex(PhotoLibrary::kPrintsTray), nullptr);
    ItemStore* store = library->collection(PhotoLibrary::kLibraryId);
    // The store and the key are both valid, so the lack of an order file is the reason left for
    // the refusal. The check after it shows that none is made on the way.
    EXPECT_FALSE(
        library->moveToHandOrder(PhotoLibrary::kPrintsTray, *store, keys({"a.jpg"}), 0, false));
    EXPECT_EQ(library->orderIndex(PhotoLibrary::kPrintsTray), nullptr);
}

TEST_F(CommandsFixture, CollectionsHoldingAreTheTraysAndPlainCollectionsWithThePhoto) {
    addPhoto("a.jpg", 1);
    addPhoto("b.jpg", 2);
    addPhoto("c.jpg", 3);
    addPhoto("x.jpg", 4, "other");
    scan();
    const int32_t trips = plainCollection("Trips");
    const int32_t pets = plainCollection("Pets");
    // A folder's view collection is a user collection too, but carries no badge.
    const PhotoLibrary::FolderView folder =
        library->folderViewCollection(dir.file("photos"), false, false);
    ASSERT_NE(folder.id, -1);
    for (const char* name : {"a.jpg", "b.jpg"}) library->addToCollection(item(name).get(), pets);
    library->addToCollection(item("a.jpg").get(), trips);
    library->addToCollection(item("a.jpg").get(), PhotoLibrary::kPrintsTray);
    library->addToCollection(item("b.jpg").get(), PhotoLibrary::kEmailTray);

    auto holding = [&](const char* name) { return library->collectionsHolding(item(name)->id()); };
    // The last collection of the table first.
    std::vector<int32_t> expectA;
    // The expected order is read from the collection table, walked backwards, so the test does not
    // depend on where the table puts trays and user collections.
    for (int32_t i = library->collectionCount() - 1; i >= 0; --i) {
        const int32_t id = library->collectionIdAt(i);
        if (id == pets || id == trips || id == PhotoLibrary::kPrintsTray) expectA.push_back(id);
    }
    // Makes sure the table lists all three; otherwise a collection absent from the table would
    // also drop out of the expectation.
    ASSERT_EQ(expectA.size(), 3u);
    EXPECT_EQ(holding("a.jpg"), expectA);
    const std::vector<int32_t> b = holding("b.jpg");
    // Compared as a set, because the order was already checked with a.jpg.
    EXPECT_EQ(std::set<int32_t>(b.begin(), b.end()),
              (std::set<int32_t>{pets, PhotoLibrary::kEmailTray}));
    EXPECT_EQ(holding("c.jpg"), std::vector<int32_t>{}) << "only in the library and the folder";
    // A key that belongs to no photo gives an empty list, not a failure.
    EXPECT_EQ(library->collectionsHolding(Uuid::create()), std::vector<int32_t>{});
}

// Nothing is scanned beforehand: the photos counted come in through folderViewCollection itself.
// Without subfolders it holds x and y; with them z from "more/deeper" makes three.
TEST_F(CommandsFixture, AFolderViewFollowsItsOwnUserCollection) {
    addPhoto("x.jpg", 1, "more");
    addPhoto("y.jpg", 2, "more");
    addPhoto("z.jpg", 3, "more/deeper");
    struct Case {
        bool subfolders;
        int32_t count;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 3}}) {
        const PhotoLibrary::FolderView view =
            library->folderViewCollection(dir.file("more"), c.subfolders, true);
        ASSERT_NE(view.store, nullptr);
        EXPECT_EQ(view.store->count(), c.count);
        ASSERT_TRUE(PhotoLibrary::isUserCollectionId(view.id)) << view.id;
        EXPECT_EQ(library->collection(view.id), view.store);
        UserCollection* user = library->userCollection(view.id);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->type(), UserCollection::kFolder);
        // Its sort mode is its own, found again with it.
        library->setCollectionSortOrder(view.id, 3);
        // Asks again with the last argument false and must get the same store and id, not a second
        // collection for the same folder.
        const PhotoLibrary::FolderView again =
            library->folderViewCollection(dir.file("more"), c.subfolders, false);
        EXPECT_EQ(again.store, view.store);
        EXPECT_EQ(again.id, view.id);
        EXPECT_EQ(library->collectionSortOrder(again.id), 3);
        EXPECT_NE(library->collectionSortOrder(PhotoLibrary::kLibraryId), 3);
    }
}

}  // namespace
}  // namespace lh
