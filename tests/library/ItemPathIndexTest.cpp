#include "library/ItemPathIndex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/ItemStore.h"
#include "library/SortedItemView.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// The index must answer what the sorted view the scanner used to look files
// up in answers; every case asks both.
struct ItemPathIndexTest : ::testing::Test {
    void SetUp() override {
        ItemStore::create(dir.file("s.db"));
        store = new ItemStore(dir.file("s.db"));
    }
    RefPtr<PhotoItem> add(const std::string& folder, const std::string& name) {
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), folder + "/" + name));
        store->put(item.get(), true);
        return item;
    }
    RefPtr<SortedItemView> view() {
        return store->createView({{"folder", true}, {"filename", true}}, nullptr);
    }
    static Uuid viewFind(SortedItemView& view, const std::string& folder, const std::string& name) {
        PropertyRecord probe;
        probe.set("folder", PropertyValue::fromString(folder), false);
        probe.set("filename", PropertyValue::fromString(name), false);
        RefPtr<PhotoItem> found = view.findByValues(probe);
        return found ? found->id() : Uuid();
    }
    // Both lookups of every (folder, name) pair agree; answers the index's.
    std::vector<Uuid> both(ItemPathIndex& index, SortedItemView& sorted,
                           const std::vector<std::pair<std::string, std::string>>& asked) {
        std::vector<Uuid> found;
        for (const auto& [folder, name] : asked) {
            found.push_back(index.find(folder, name));
            EXPECT_EQ(found.back(), viewFind(sorted, folder, name)) << folder << "/" << name;
        }
        return found;
    }

    TempDir dir;
    RefPtr<ItemStore> store;
};

TEST_F(ItemPathIndexTest, NamesDifferingOnlyInCaseAreTwoPhotos) {
    const std::string folder = dir.file("photos");
    RefPtr<PhotoItem> lower = add(folder, "img_1.jpg");
    RefPtr<PhotoItem> upper = add(folder, "IMG_1.JPG");
    RefPtr<PhotoItem> dashed = add(folder, "img-1.jpg");
    RefPtr<PhotoItem> other = add(dir.file("Photos"), "img_1.jpg");
    RefPtr<ItemPathIndex> index(new ItemPathIndex(store.get()));
    RefPtr<SortedItemView> sorted = view();
    EXPECT_EQ(index->count(), 4);
    const std::vector<Uuid> found = both(*index, *sorted,
                                         {{folder, "img_1.jpg"},
                                          {folder, "IMG_1.JPG"},
                                          {folder, "Img_1.jpg"},
                                          {folder, "img-1.jpg"},
                                          {folder, "img1.jpg"},
                                          {dir.file("Photos"), "img_1.jpg"},
                                          {dir.file("PHOTOS"), "img_1.jpg"},
                                          {folder + "/", "img_1.jpg"}});
    EXPECT_EQ(found, (std::vector<Uuid>{lower->id(), upper->id(), Uuid(), dashed->id(), Uuid(),
                                        other->id(), Uuid(), Uuid()}));
}

TEST_F(ItemPathIndexTest, FollowsTheStoreAsTheViewDoes) {
    const std::string folder = dir.file("p");
    RefPtr<PhotoItem> a = add(folder, "a.jpg");
    RefPtr<ItemPathIndex> index(new ItemPathIndex(store.get()));
    RefPtr<SortedItemView> sorted = view();

    // Added after the index was made: found at once.
    RefPtr<PhotoItem> b = add(folder, "b.jpg");
    EXPECT_EQ(both(*index, *sorted, {{folder, "b.jpg"}}), std::vector<Uuid>{b->id()});

    // Two items of one file: the first added is found until it goes.
    RefPtr<PhotoItem> again(new PhotoItem(Uuid::create(), folder + "/a.jpg"));
    store->put(again.get(), true);
    EXPECT_EQ(both(*index, *sorted, {{folder, "a.jpg"}}), std::vector<Uuid>{a->id()});
    store->remove(a->id(), true);
    EXPECT_EQ(both(*index, *sorted, {{folder, "a.jpg"}}), std::vector<Uuid>{again->id()});

    // A changed name keeps the values the item came with.
    b->properties()->set("filename", PropertyValue::fromString("renamed.jpg"), true);
    EXPECT_EQ(both(*index, *sorted, {{folder, "b.jpg"}, {folder, "renamed.jpg"}}),
              (std::vector<Uuid>{b->id(), Uuid()}));

    // A rebuild (the store's order changed) reads the stored values again.
    store->notify(StoreEvent(StoreEvent::kOrderChanged, Uuid()));
    EXPECT_EQ(both(*index, *sorted, {{folder, "b.jpg"}, {folder, "renamed.jpg"}}),
              (std::vector<Uuid>{Uuid(), b->id()}));

    store->clear();
    EXPECT_EQ(both(*index, *sorted, {{folder, "a.jpg"}}), std::vector<Uuid>{Uuid()});
    EXPECT_EQ(index->count(), 0);
}

// The index reads the records in the order they lie in the file, which is not
// the store's order: of the items of one file it must still find the one the
// view has first, and the next one when that goes.
TEST_F(ItemPathIndexTest, ItemsOfOneFileKeepTheStoresOrderWhateverTheirPlaceInTheFile) {
    const std::string folders[] = {dir.file("p"), dir.file("q")};
    std::vector<std::pair<std::string, std::string>> asked;
    for (const std::string& folder : folders)
        for (int n = 0; n < 4; ++n) asked.push_back({folder, "img" + std::to_string(n) + ".jpg"});
    std::vector<Uuid> keys;
    for (uint32_t i = 0; i < 48; ++i) {
        // Keys in an order of their own, unlike the order the records are put in.
        const Uuid key(i * 37 % 61, 0, 0, {1, 2, 3, 4, 5, 6, 7, uint8_t(i)});
        const auto& [folder, name] = asked[i * 5 % asked.size()];
        RefPtr<PhotoItem> item(new PhotoItem(key, folder + "/" + name));
        store->put(item.get(), true);
        keys.push_back(key);
    }
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        RefPtr<ItemPathIndex> index(new ItemPathIndex(store.get()));
        RefPtr<SortedItemView> sorted = view();
        const std::vector<Uuid> found = both(*index, *sorted, asked);
        // The items found go; the next of each file is found, by the index
        // that followed and by one built afresh in the next round.
        for (const Uuid& key : found)
            if (!key.isNil()) store->remove(key, true);
        both(*index, *sorted, asked);
    }
}

TEST_F(ItemPathIndexTest, ValuesThatAreNotTextsAreNotFound) {
    const std::string folder = dir.file("p");
    // Records as a damaged or foreign file may hold them.
    auto raw = [&](PropertyValue folderValue, const std::string& name) {
        PropertyRecord record;
        const Uuid key = Uuid::create();
        record.set("id", PropertyValue::fromUuid(key), false);
        if (!folderValue.isNull()) record.set("folder", folderValue, false);
        record.set("filename", PropertyValue::fromString(name), false);
        EXPECT_TRUE(store->database()->put(record));
        return key;
    };
    raw(PropertyValue::fromInt(7), "a.jpg");
    raw(PropertyValue(), "b.jpg");
    const Uuid c = raw(PropertyValue::fromString(folder), "c.jpg");
    RefPtr<ItemPathIndex> index(new ItemPathIndex(store.get()));
    RefPtr<SortedItemView> sorted = view();
    EXPECT_EQ(both(*index, *sorted,
                   {{folder, "a.jpg"}, {"7", "a.jpg"}, {"", "b.jpg"}, {folder, "c.jpg"}}),
              (std::vector<Uuid>{Uuid(), Uuid(), Uuid(), c}));
    EXPECT_EQ(index->count(), 1);
}

TEST_F(ItemPathIndexTest, ALinkedStoreIsIndexedByTheLibrarysValues) {
    ItemStore::create(dir.file("tray.db"));
    RefPtr<ItemStore> tray(new ItemStore(dir.file("tray.db")));
    tray->linkToLibrary(store.get());
    const std::string folder = dir.file("p");
    RefPtr<PhotoItem> a = add(folder, "a.jpg");
    RefPtr<PhotoItem> inTray(a->clone());
    tray->put(inTray.get(), false);
    RefPtr<ItemPathIndex> index(new ItemPathIndex(tray.get()));
    EXPECT_EQ(index->find(folder, "a.jpg"), a->id());
    EXPECT_TRUE(index->find(folder, "b.jpg").isNil());
    tray.reset();
}

}  // namespace
}  // namespace lh
