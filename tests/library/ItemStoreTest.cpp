/*
 * Runs item stores on real files in a temporary folder and checks three things together: what the
 * store answers, what its database holds and which events its listeners hear. The event codes seen
 * here are 1 added, 2 removed, 3 changed, 4 and 5 for a selection added or removed, 6 cleared and
 * 7 reordered. The last argument of a put, remove or property set decides whether listeners are
 * told, so set-up steps pass false and the step under test usually passes true. Later tests link a
 * tray store to a library store and follow removals and changed values from one to the other.
 */
#include "library/ItemStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "library/CollectionEnumerator.h"
#include "library/ItemObserver.h"
#include "library/OrderIndex.h"
#include "library/SelectionModel.h"
#include "library/SortedItemView.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Events are copied as they arrive, so a test can look at their keys after the call that sent them
// has returned. A recorder is a local registered by its address, so each test takes it off the
// list before it goes out of scope.
struct StoreRecorder : Listener<StoreEvent> {
    void onEvent(Counted*, const StoreEvent* event) override { events.push_back(*event); }
    // Keeps the order of arrival, so a comparison checks the sequence of events as well as their
    // number.
    std::vector<int32_t> codes() const {
        std::vector<int32_t> out;
        for (const auto& e : events) out.push_back(e.code);
        return out;
    }
    std::vector<StoreEvent> events;
};

struct ItemStoreTest : ::testing::Test {
    // A member of the fixture, so the folder outlives the stores and photos a test holds as
    // locals.
    TempDir dir;

    // Runs create before opening, so it is meant for new files. A test that wants the records of
    // an earlier store constructs an ItemStore on the same path instead.
    RefPtr<ItemStore> open(const std::string& name) {
        const std::string path = dir.file(name);
        ItemStore::create(path);
        return RefPtr<ItemStore>(new ItemStore(path));
    }
    // Writes a short text as the file's content, so the path exists although it is no image. Each
    // call makes a new key: two calls with one name would give two items of the same file.
    RefPtr<PhotoItem> photo(const std::string& name) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << "photo " << name;
        return RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path));
    }
};

TEST_F(ItemStoreTest, PutSendsAddedThenChangedAndKeepsTheOrderOnAChange) {
    RefPtr<ItemStore> store = open("s.db");
    StoreRecorder heard;
    store->listeners().add(&heard);
    RefPtr<PhotoItem> a = photo("a.jpg");

    // The key is new to the store here, which makes this an addition (1). The same call further
    // down finds the key present and becomes a change (3).
    ASSERT_TRUE(store->put(a.get(), true));
    EXPECT_EQ(store->indexOf(a->id()), 0);
    // Read after the addition, so the comparison below covers the second put alone.
    const uint64_t generation = store->orderGeneration();
    ASSERT_TRUE(store->put(a.get(), true));

    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(heard.events[0].firstKey(), a->id());
    EXPECT_EQ(store->orderGeneration(), generation);
    EXPECT_EQ(store->count(), 1);
    store->listeners().remove(&heard);
}

// The store is empty throughout: a remove that finds nothing sends no event even when asked to,
// while a clear reports itself although there was nothing to take out.
TEST_F(ItemStoreTest, RemoveOfAnUnknownKeyIsSilentAndClearAlwaysSendsSix) {
    RefPtr<ItemStore> store = open("s.db");
    StoreRecorder heard;
    store->listeners().add(&heard);
    store->remove(Uuid::create(), true);
    EXPECT_TRUE(heard.events.empty());
    store->clear();
    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{6}));
    // A clear has no first key, so a listener must not look for a single item in it.
    EXPECT_TRUE(heard.events[0].firstKey().isNil());
    store->listeners().remove(&heard);
}

TEST_F(ItemStoreTest, SecondObjectWithACachedKeyIsStoredButTheCachedObjectStays) {
    RefPtr<ItemStore> store = open("s.db");
    RefPtr<PhotoItem> a = photo("a.jpg");
    store->put(a.get(), false);
    // The clone carries the same key as a but is a separate object, so the second put meets a
    // cache entry that is already taken.
    RefPtr<PhotoItem> twin(a->clone());
    twin->properties()->set("rating", PropertyValue::fromInt(5), false);
    ASSERT_TRUE(store->put(twin.get(), false));

    // Callers may hold a already, so get goes on answering with that object. The record in the
    // file is the twin's, with rating 5: cache and database differ after such a put.
    EXPECT_EQ(store->get(a->id()).get(), a.get());
    EXPECT_EQ(store->database()->get(a->id())->get("rating").toInt(), 5);
}

TEST_F(ItemStoreTest, GetOfAnUncachedItemHandsOutALiveItem) {
    const std::string path = dir.file("s.db");
    Uuid id;
    {
        // The store and the photo are both released at the end of this block, so the get below has
        // to build the item from its record in the file.
        RefPtr<ItemStore> store = open("s.db");
        RefPtr<PhotoItem> a = photo("a.jpg");
        id = a->id();
        store->put(a.get(), false);
    }
    RefPtr<ItemStore> store(new ItemStore(path));
    RefPtr<PhotoItem> item = store->get(id);  // caching prunes every entry held once
    ASSERT_TRUE(item);
    // One reference is the cache's and one is held here. If the new item were held by the cache
    // alone while its own insertion prunes, it would be dropped before the caller got it.
    EXPECT_EQ(item->refCount(), 2);
    EXPECT_EQ(item->id(), id);
    EXPECT_EQ(item->properties()->get("filename").toString(), "a.jpg");
    EXPECT_TRUE(store->isCached(id));
}

TEST_F(ItemStoreTest, ReleasedItemStaysCachedUntilTheNextPruning) {
    // A pruning runs when an insertion brings the cache to twice the entries
    // the last one left (at least one), and drops exactly the entries held by
    // the cache alone.
    const std::string path = dir.file("s.db");
    std::vector<Uuid> keys;
    {
        // Closing this store leaves six records on file and no cached objects, so the second store
        // starts with an empty cache and a visit counter of its own.
        RefPtr<ItemStore> store = open("s.db");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}) {
            RefPtr<PhotoItem> item = photo(name);
            keys.push_back(item->id());
            store->put(item.get(), false);
        }
    }
    const Uuid a = keys[0], b = keys[1], c = keys[2], d = keys[3], e = keys[4], f = keys[5];
    RefPtr<ItemStore> store(new ItemStore(path));
    RefPtr<PhotoItem> pa = store->get(a);  // prunes at one entry: leaves one
    RefPtr<PhotoItem> pb = store->get(b);  // prunes at two: leaves two
    // A pruning looks at each entry in the cache, so the counter grows by the cache's size at that
    // moment: 1 for the first, 2 for the second.
    EXPECT_EQ(store->pruneVisits(), 1 + 2);
    // Leaves a held by the cache alone. Releasing an item does not remove it from the cache; that
    // waits for an insertion that prunes.
    pa = nullptr;
    RefPtr<PhotoItem> pc = store->get(c);  // three entries: no pruning
    EXPECT_TRUE(store->isCached(a));
    EXPECT_EQ(store->pruneVisits(), 1 + 2);
    // The last pruning left two entries, so the fourth entry is twice that and triggers the next.
    // It visits a, b, c and d, drops a and leaves three, which puts the following pruning at six.
    RefPtr<PhotoItem> pd = store->get(d);  // four: drops the released one, leaves three
    EXPECT_FALSE(store->isCached(a));
    EXPECT_EQ(store->pruneVisits(), 1 + 2 + 4);
    for (const Uuid& held : {b, c, d}) EXPECT_TRUE(store->isCached(held));

    pb = nullptr;
    RefPtr<PhotoItem> pe = store->get(e), pf = store->get(f);  // four and five entries
    EXPECT_TRUE(store->isCached(b));
    // The reference taken by this get ends with the statement, so b is again held by the cache
    // alone when the sixth entry arrives.
    EXPECT_EQ(store->get(b)->refCount(), 2);  // found in the cache: the same item, held again
    EXPECT_EQ(store->pruneVisits(), 1 + 2 + 4);
    // a was dropped earlier, so this get reads it from the file and inserts it. That makes b, c,
    // d, e, f and a: six entries visited, 13 visits in all.
    RefPtr<PhotoItem> again = store->get(a);  // six: drops b, leaves c, d, e, f and a again
    EXPECT_FALSE(store->isCached(b));
    EXPECT_EQ(store->pruneVisits(), 1 + 2 + 4 + 6);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id(), a);
    EXPECT_EQ(again->refCount(), 2);
    for (const Uuid& held : {a, c, d, e, f}) EXPECT_TRUE(store->isCached(held));
}

TEST_F(ItemStoreTest, CachingCostsAFixedShareOfAPruningWhateverTheCacheHolds) {
    // A scan holds every photo it found, so pruning at every insertion would
    // visit count^2 / 2 entries; prunings at 1, 2, 4, ... entries visit fewer
    // than two a photo at any size.
    const std::string path = dir.file("p.jpg");
    std::ofstream(path, std::ios::binary) << "photo";
    for (const int count : {1000, 4000}) {
        RefPtr<ItemStore> store = open("s" + std::to_string(count) + ".db");
        std::vector<RefPtr<PhotoItem>> held;
        for (int i = 0; i < count; ++i) {
            // The items share one path but have different keys. The cache goes by key, so this
            // still fills it with count entries, and the vector keeps each of them from being
            // pruned.
            held.emplace_back(new PhotoItem(Uuid::create(), path));
            ASSERT_TRUE(store->put(held.back().get(), false));
        }
        // With nothing dropped, prunings fall at powers of two. For 1000 items they run at 1, 2, 4
        // up to 512 and visit 1023 entries; for 4000 they run up to 2048 and visit 4095. In
        // general, if p is the last power reached, the sum is 2p - 1, which is at least count and
        // below twice count.
        EXPECT_GE(store->pruneVisits(), count);
        EXPECT_LT(store->pruneVisits(), 2 * count);
        for (const RefPtr<PhotoItem>& item : held) EXPECT_TRUE(store->isCached(item->id()));
    }
}

TEST_F(ItemStoreTest, ChangedItemIsSavedAndReportedAsChanged) {
    RefPtr<ItemStore> store = open("s.db");
    RefPtr<PhotoItem> a = photo("a.jpg");
    store->put(a.get(), false);
    StoreRecorder heard;
    store->listeners().add(&heard);

    // No put follows. The store hears the change of an item it holds, writes the record, clears
    // the dirty mark and sends the 3 by itself.
    a->properties()->set("rating", PropertyValue::fromInt(3), true);

    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{3}));
    EXPECT_FALSE(a->properties()->isDirty());
    EXPECT_EQ(store->database()->get(a->id())->get("rating").toInt(), 3);
    store->listeners().remove(&heard);
}

TEST_F(ItemStoreTest, ABatchWritesItsChangesAtItsEndWithOneEventForAll) {
    RefPtr<ItemStore> store = open("s.db");
    std::vector<RefPtr<PhotoItem>> photos;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        photos.push_back(photo(name));
        store->put(photos.back().get(), false);
    }
    // Made after the puts and before the batch, so it already lists the three photos and has only
    // the changes to pass on.
    RefPtr<SortedItemView> view = store->createSortedView("filename", true, nullptr);
    StoreRecorder heard, viewHeard;
    store->listeners().add(&heard);
    view->listeners().add(&viewHeard);
    {
        ItemStore::Batch outer(store.get());
        {
            // Batches nest. The end of this inner one writes nothing, because the outer one is
            // still open.
            ItemStore::Batch inner(store.get());
            for (const RefPtr<PhotoItem>& p : photos)
                p->properties()->set("4x6Quantity", PropertyValue::fromInt(2), true);
        }
        // Set after the inner batch has ended and still held back. The first photo now has two
        // pending changes, 2 and then 7, of which the later must win.
        photos[0]->properties()->set("4x6Quantity", PropertyValue::fromInt(7), true);
        EXPECT_TRUE(heard.events.empty()) << "nothing before the outermost batch ends";
        EXPECT_TRUE(store->database()->get(photos[1]->id())->get("4x6Quantity").isNull());
    }
    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{3}));
    const std::set<Uuid> all = {photos[0]->id(), photos[1]->id(), photos[2]->id()};
    // Four values were set but the event names three photos: keys are a set, so the photo changed
    // twice appears once.
    EXPECT_EQ(heard.events[0].keys, all);
    ASSERT_EQ(viewHeard.codes(), (std::vector<int32_t>{3})) << "the view passes it on as one";
    EXPECT_EQ(viewHeard.events[0].keys, all);
    for (const RefPtr<PhotoItem>& p : photos) EXPECT_FALSE(p->properties()->isDirty());
    // The last value of each photo was written, and a second store on the
    // file reads it.
    RefPtr<ItemStore> again(new ItemStore(dir.file("s.db")));
    // The first store is still open here, so the values must have reached the file when the batch
    // ended and not when the store closes.
    EXPECT_EQ(again->get(photos[0]->id())->properties()->get("4x6Quantity").toInt(), 7);
    EXPECT_EQ(again->get(photos[2]->id())->properties()->get("4x6Quantity").toInt(), 2);
    store->listeners().remove(&heard);
    view->listeners().remove(&viewHeard);

    // Without a change, an ending batch is silent; a null store is no batch.
    { ItemStore::Batch idle(store.get()); }
    { ItemStore::Batch none(nullptr); }
    EXPECT_EQ(heard.events.size(), 1u);
}

TEST_F(ItemStoreTest, APhotoRemovedOrClearedDuringABatchIsNotWrittenBack) {
    RefPtr<ItemStore> store = open("s.db");
    RefPtr<PhotoItem> a = photo("a.jpg"), b = photo("b.jpg");
    store->put(a.get(), false);
    store->put(b.get(), false);
    StoreRecorder heard;
    store->listeners().add(&heard);
    {
        ItemStore::Batch batch(store.get());
        a->properties()->set("rating", PropertyValue::fromInt(1), true);
        b->properties()->set("rating", PropertyValue::fromInt(2), true);
        // a has a pending change at this point. The removal has to drop it from the batch as well,
        // or the batch's end would write the record back and bring the photo to life again.
        store->remove(a->id(), true);
    }
    EXPECT_FALSE(store->contains(a->id()));
    EXPECT_EQ(store->count(), 1);
    // The removal sends its own 2, and the 3 from the end of the batch names b alone.
    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(heard.events[1].keys, std::set<Uuid>{b->id()});
    {
        ItemStore::Batch batch(store.get());
        b->properties()->set("rating", PropertyValue::fromInt(3), true);
        // Clearing drops all pending changes too. The 6 is therefore the last event, with no 3
        // after it when the batch ends.
        store->clear();
    }
    EXPECT_EQ(store->count(), 0);
    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{2, 3, 6}));
    store->listeners().remove(&heard);
}

TEST_F(ItemStoreTest, ReopenedStoreFollowsItsOrderIndexAndReportsMoves) {
    const std::string path = dir.file("tray.db");
    const std::string order = dir.file("tray.odr");
    ASSERT_TRUE(OrderIndex::create(order));
    std::vector<Uuid> ids;
    {
        RefPtr<ItemStore> store = open("tray.db");
        store->attachOrderIndex(new OrderIndex(order));
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            RefPtr<PhotoItem> item = photo(name);
            ids.push_back(item->id());
            store->put(item.get(), false);
        }
    }
    RefPtr<ItemStore> store(new ItemStore(path));
    // Held here as well as attached to the store, so the test can ask the index for its keys and
    // move entries in it directly.
    RefPtr<OrderIndex> index(new OrderIndex(order));
    store->attachOrderIndex(index.get());
    std::vector<Uuid> listed;
    // Expected positions come from the index itself, not from the order of the puts, since the
    // index is what the store has to follow.
    for (int32_t i = 0; i < store->count(); ++i) listed.push_back(index->keyAt(i));
    for (int32_t i = 0; i < store->count(); ++i) EXPECT_EQ(store->getAt(i)->id(), listed[i]);

    StoreRecorder heard;
    store->listeners().add(&heard);
    // Moves the third entry to the front, so [0, 1, 2] becomes [2, 0, 1]. The call goes to the
    // index, yet the store's listeners get the 7, and the store's own positions have changed as
    // well.
    index->move(listed[2], 0, true);
    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{7}));
    EXPECT_EQ(store->getAt(0)->id(), listed[2]);
    EXPECT_EQ(store->getAt(1)->id(), listed[0]);
    store->listeners().remove(&heard);
}

TEST_F(ItemStoreTest, EnumeratorStopsCleanlyWhenTheOrderIsDroppedUnderIt) {
    RefPtr<ItemStore> store = open("s.db");
    for (const char* name : {"a.jpg", "b.jpg"}) store->put(photo(name).get(), false);
    RefPtr<CollectionEnumerator> walk = store->enumerate();
    ASSERT_NE(walk->next(), nullptr);
    store->put(photo("c.jpg").get(), false);  // silent: the order cache is dropped

    // With the order gone, a position in it means nothing. The walk ends in both directions and
    // has no current item, instead of going on with old positions.
    EXPECT_EQ(walk->next(), nullptr);
    EXPECT_EQ(walk->current(), nullptr);
    EXPECT_FALSE(walk->movePrev());
    int walked = 0;
    // Starting from the front takes up the new order, so the same enumerator now reaches all three
    // photos, including the one added during the walk.
    for (bool more = walk->moveFirst(); more; more = walk->moveNext()) ++walked;
    EXPECT_EQ(walked, 3);
}

TEST_F(ItemStoreTest, EnumeratorStartsAgainAfterAnAdditionButNotAfterAChange) {
    RefPtr<ItemStore> store = open("s.db");
    RefPtr<PhotoItem> a = photo("a.jpg");
    store->put(a.get(), false);
    store->put(photo("b.jpg").get(), false);
    RefPtr<CollectionEnumerator> walk = store->enumerate();
    walk->next();
    store->put(a.get(), true);  // 3: the walk goes on
    EXPECT_EQ(walk->position(), 0);
    // An addition can shift positions, so the walk goes back to -1 and the next step would be the
    // first item again. Replacing a record, as above, moves nothing, and the position stays at 0.
    store->put(photo("c.jpg").get(), true);  // 1: back before the start
    EXPECT_EQ(walk->position(), -1);
}

struct ItemCodes : ItemObserver {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

TEST_F(ItemStoreTest, ItemObserverReportsOnlyARealRetargeting) {
    RefPtr<PhotoItem> a = photo("a.jpg"), b = photo("b.jpg");
    ItemCodes observer;
    observer.setItem(a.get());
    // The same item again is no new target: the list of codes does not grow and no second
    // reference is taken.
    observer.setItem(a.get());
    EXPECT_EQ(observer.codes, (std::vector<int32_t>{0x200}));
    EXPECT_EQ(a->refCount(), 2);
    observer.setItem(b.get());
    EXPECT_EQ(observer.codes, (std::vector<int32_t>{0x200, 0x200}));
    // The observer held one reference to a beside the local one and gave it back on moving to b.
    EXPECT_EQ(a->refCount(), 1);
    observer.setItem(nullptr);
}

// Both stores can hold an item with the same key, each as an object of its own. The names passed
// to keepInLibrary are values the tray hands on to the library. A quantity such as 4x6Quantity is
// not among them and stays in the tray, while a new filename reaches the library without being
// listed here.
struct LinkedStoresTest : ItemStoreTest {
    void SetUp() override {
        library = open("library.db");
        tray = open("tray.db");
        tray->linkToLibrary(library.get());
        for (const char* name : {"rating", "rotationAngle", "instantFixed", "GlobalID"})
            tray->keepInLibrary(name);
    }
    void TearDown() override {
        // The tray is linked to the library, so it is released first. Both are gone before the
        // fixture's folder is.
        tray.reset();
        library.reset();
    }
    RefPtr<ItemStore> library, tray;
};

TEST_F(LinkedStoresTest, RemovalFromTheLibraryLeavesTheTray) {
    RefPtr<PhotoItem> a = photo("a.jpg");
    library->put(a.get(), false);
    RefPtr<PhotoItem> inTray(a->clone());
    tray->put(inTray.get(), false);
    StoreRecorder heard;
    tray->listeners().add(&heard);

    // The tray is never called. It follows the library's removal by key, drops its own clone and
    // tells its own listeners.
    library->remove(a->id(), true);

    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{2}));
    EXPECT_FALSE(tray->contains(a->id()));
    tray->listeners().remove(&heard);
}

TEST_F(LinkedStoresTest, WriteThroughTheTrayReachesTheLibraryItemAndItsViews) {
    RefPtr<PhotoItem> a = photo("a.jpg");
    library->put(a.get(), false);
    RefPtr<PhotoItem> inTray(a->clone());
    tray->put(inTray.get(), false);
    RefPtr<SortedItemView> view = library->createSortedView("filename", true, nullptr);
    StoreRecorder libraryHeard, viewHeard, trayHeard;
    library->listeners().add(&libraryHeard);
    view->listeners().add(&viewHeard);
    tray->listeners().add(&trayHeard);

    // The change starts at the tray's clone and travels to the tray's record, the library's record
    // and the library's item a, which this test holds, and from there to the view.
    inTray->properties()->set("filename", PropertyValue::fromString("renamed.jpg"), true);

    EXPECT_EQ(a->properties()->get("filename").toString(), "renamed.jpg");
    EXPECT_EQ(library->database()->get(a->id())->get("filename").toString(), "renamed.jpg");
    // A new file name re-points the items, which save twice (2, 1, 2): every
    // event is a change, and each store and the view hears at least one.
    for (const StoreRecorder* heard : {&libraryHeard, &viewHeard, &trayHeard}) {
        EXPECT_FALSE(heard->events.empty());
        for (int32_t code : heard->codes()) EXPECT_EQ(code, 3);
    }
    // The source path is rebuilt from the new name in the same folder, so the item does not go on
    // pointing at a.jpg.
    EXPECT_EQ(a->source()->path(), dir.file("renamed.jpg"));
    EXPECT_EQ(view->count(), 1);
    library->listeners().remove(&libraryHeard);
    view->listeners().remove(&viewHeard);
    tray->listeners().remove(&trayHeard);
}

TEST_F(LinkedStoresTest, WriteThroughWithoutACachedLibraryItemStillTellsTheLibrary) {
    Uuid id;
    {
        RefPtr<PhotoItem> a = photo("a.jpg");
        id = a->id();
        library->put(a.get(), false);
    }
    // The library has this key, but get on a linked tray does not fall back on it.
    RefPtr<PhotoItem> inTray = tray->get(id);
    EXPECT_FALSE(inTray);  // not in the tray yet
    RefPtr<PhotoItem> fromLibrary = library->get(id);
    RefPtr<PhotoItem> copy(fromLibrary->clone());
    // Unlike in the test before, nobody outside the library holds its item while the tray's copy
    // is changed. The event and the new value must arrive all the same.
    fromLibrary.reset();
    tray->put(copy.get(), false);
    StoreRecorder libraryHeard;
    library->listeners().add(&libraryHeard);

    copy->properties()->set("rating", PropertyValue::fromInt(4), true);

    EXPECT_EQ(libraryHeard.codes(), (std::vector<int32_t>{3}));
    EXPECT_EQ(library->get(id)->properties()->get("rating").toInt(), 4);
    library->listeners().remove(&libraryHeard);
}

TEST_F(LinkedStoresTest, ABatchTellsTheLibraryOnlyOfWhatItKeeps) {
    // Same index, same key: inTray[i] is the clone of inLibrary[i].
    std::vector<RefPtr<PhotoItem>> inLibrary, inTray;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        inLibrary.push_back(photo(name));
        library->put(inLibrary.back().get(), false);
        inTray.emplace_back(inLibrary.back()->clone());
        tray->put(inTray.back().get(), false);
    }
    StoreRecorder libraryHeard, trayHeard;
    library->listeners().add(&libraryHeard);
    tray->listeners().add(&trayHeard);
    {
        ItemStore::Batch batch(tray.get());
        for (const RefPtr<PhotoItem>& p : inTray)
            p->properties()->set("4x6Quantity", PropertyValue::fromInt(1), true);
    }
    EXPECT_TRUE(libraryHeard.events.empty()) << "the tray's own values change nothing there";
    EXPECT_TRUE(library->database()->get(inLibrary[0]->id())->get("4x6Quantity").isNull());
    EXPECT_EQ(trayHeard.codes(), (std::vector<int32_t>{3}));

    {
        // Mixes both kinds of value in one batch: a rating that the library keeps for the second
        // photo, and a quantity that concerns the tray alone for the first.
        ItemStore::Batch batch(tray.get());
        inTray[1]->properties()->set("rating", PropertyValue::fromInt(4), true);
        inTray[0]->properties()->set("4x6Quantity", PropertyValue::fromInt(2), true);
    }
    // The rating is kept in the library: its item and record follow, as
    // after a single write.
    EXPECT_EQ(inLibrary[1]->properties()->get("rating").toInt(), 4);
    EXPECT_EQ(library->database()->get(inLibrary[1]->id())->get("rating").toInt(), 4);
    EXPECT_FALSE(libraryHeard.events.empty());
    // The number of events is left open, but each may name the second photo only. The first was in
    // the same batch and still must not show up in the library.
    for (const StoreEvent& event : libraryHeard.events)
        EXPECT_EQ(event.keys, std::set<Uuid>{inLibrary[1]->id()});
    EXPECT_TRUE(library->get(inLibrary[0]->id())->properties()->get("rating").isNull());
    library->listeners().remove(&libraryHeard);
    tray->listeners().remove(&trayHeard);
}

TEST_F(LinkedStoresTest, AddSelectionKeepsWhatTheLibraryHoldsForEachPhoto) {
    RefPtr<PhotoItem> a = photo("a.jpg"), b = photo("b.jpg"), c = photo("c.jpg");
    a->properties()->set("rating", PropertyValue::fromInt(3), false);
    a->properties()->set("rotationAngle", PropertyValue::fromInt(90), false);
    a->properties()->set("instantFixed", PropertyValue::fromInt(1), false);
    a->properties()->set("GlobalID", PropertyValue::fromString("g-17"), false);
    a->properties()->set("whenAdded", PropertyValue::fromInt(12), false);
    for (auto* item : {a.get(), b.get(), c.get()}) library->put(item, false);
    // b is in the tray before the selection is added, so the selection mixes a photo already held
    // with two new ones.
    RefPtr<PhotoItem> bInTray(b->clone());
    tray->put(bInTray.get(), false);

    RefPtr<SelectionModel> selection(new SelectionModel(library.get()));
    for (auto* item : {a.get(), b.get(), c.get()}) selection->select(item->id(), false);
    StoreRecorder heard;
    tray->listeners().add(&heard);

    EXPECT_TRUE(tray->addSelection(*selection, true));

    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{4}));
    // One event covers the whole selection, and b is named in it although it was there already.
    EXPECT_EQ(heard.events[0].keys, (std::set<Uuid>{a->id(), b->id(), c->id()}));
    // Adding a to the tray must not write empty values over those the library keeps, so its record
    // is read again from the database.
    RefPtr<PropertyRecord> stored = library->database()->get(a->id());
    EXPECT_EQ(stored->get("rating").toInt(), 3);
    EXPECT_EQ(stored->get("rotationAngle").toInt(), 90);
    EXPECT_EQ(stored->get("instantFixed").toInt(), 1);
    EXPECT_EQ(stored->get("GlobalID").toString(), "g-17");
    // Not everything is carried over: whenAdded belongs to the library's item, and the tray's new
    // item comes without it.
    EXPECT_FALSE(tray->get(a->id())->properties()->contains("whenAdded"));
    tray->listeners().remove(&heard);
}

TEST_F(LinkedStoresTest, RemoveSelectionTakesOnlyWhatTheTrayHolds) {
    RefPtr<PhotoItem> a = photo("a.jpg"), b = photo("b.jpg");
    library->put(a.get(), false);
    library->put(b.get(), false);
    RefPtr<PhotoItem> aInTray(a->clone());
    tray->put(aInTray.get(), false);
    RefPtr<SelectionModel> selection(new SelectionModel(library.get()));
    selection->select(a->id(), false);
    selection->select(b->id(), false);
    StoreRecorder heard;
    tray->listeners().add(&heard);

    // b is selected but not in the tray, so it is passed over and left out of the event's keys.
    tray->removeSelection(*selection, true);

    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{5}));
    EXPECT_EQ(heard.events[0].keys, (std::set<Uuid>{a->id()}));
    EXPECT_EQ(tray->count(), 0);
    // Removal works one way. Taking a photo out of the library empties it from the tray, but
    // taking it out of the tray leaves the library as it was.
    EXPECT_EQ(library->count(), 2);
    tray->listeners().remove(&heard);
}

TEST_F(ItemStoreTest, OpeningAMissingFileThrows) {
    // The constructor does not make a missing file; that takes a call to create first, as the
    // fixture's open does.
    EXPECT_THROW(ItemStore(dir.file("none.db")), Exception);
}

}  // namespace
}  // namespace lh
