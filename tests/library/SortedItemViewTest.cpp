/*
 * Checks sorted and filtered views over an item store: their order, how they follow the store, how
 * they find an item by its sort values and how writes through them reach the store. The tests add
 * small files as items, build a view, change the store and compare the names read by position with
 * the events the view passes on. In those events 1 is an insert, 2 a removal, 3 a change, 4 many
 * added and 5 many removed. A view does not sort again when a value changes, and it tells its
 * listeners nothing when the store is cleared.
 */
#include "library/SortedItemView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/ItemStore.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

struct ViewRecorder : Listener<StoreEvent> {
    void onEvent(Counted*, const StoreEvent* event) override { events.push_back(*event); }
    std::vector<StoreEvent> events;
};

// Asks only whether the property is there, so an item rated 0 passes too.
struct RatedOnly : ItemFilter {
    bool accept(PhotoItem* item) override { return item->properties()->contains("rating"); }
};

struct SortedItemViewTest : ::testing::Test {
    void SetUp() override {
        ItemStore::create(dir.file("s.db"));
        store = new ItemStore(dir.file("s.db"));
    }
    // A stored item with the given rating (none when negative) and day of timestamp.
    RefPtr<PhotoItem> add(const std::string& name, int rating, int day = 1) {
        const std::string path = dir.file(name);
        std::ofstream(path) << name;
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        // The properties are set before the item is in the store and without notice, so a view
        // hears just the one insert that put sends.
        if (rating >= 0) item->properties()->set("rating", PropertyValue::fromInt(rating), false);
        item->properties()->set(
            "timestamp", PropertyValue::fromDateTime(DateTime(2020, 5, int16_t(day), 0, 0, 0, 0)),
            false);
        store->put(item.get(), true);
        return item;
    }
    // Reads the view by position, so the result shows the order as well as the members.
    std::vector<std::string> names(ItemCollection& view) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < view.count(); ++i)
            out.push_back(view.getAt(i)->properties()->get("filename").toString());
        return out;
    }

    TempDir dir;
    RefPtr<ItemStore> store;
};

TEST_F(SortedItemViewTest, NewestFirstWithTiesInTheSourcesOrder) {
    RefPtr<PhotoItem> a = add("a.jpg", -1, 3), b = add("b.jpg", -1, 5), c = add("c.jpg", -1, 3);
    // Descending puts day 5 first, but it does not turn ties round: the two items of day 3 keep
    // the order in which the source lists them.
    RefPtr<SortedItemView> view = store->createSortedView("timestamp", false, nullptr);
    // The store lists by key, so the two items of day 3 stand in key order.
    std::vector<std::string> expected = {"b.jpg", a->id() < c->id() ? "a.jpg" : "c.jpg",
                                         a->id() < c->id() ? "c.jpg" : "a.jpg"};
    EXPECT_EQ(names(*view), expected);
}

TEST_F(SortedItemViewTest, UnratedItemsComeBeforeRatedOnes) {
    add("two.jpg", 2);
    add("none.jpg", -1);
    add("one.jpg", 1);
    // A missing rating sorts below the numbers, so that item is first going up and last going
    // down.
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, nullptr);
    EXPECT_EQ(names(*view), (std::vector<std::string>{"none.jpg", "one.jpg", "two.jpg"}));
    RefPtr<SortedItemView> down = store->createSortedView("rating", false, nullptr);
    EXPECT_EQ(names(*down), (std::vector<std::string>{"two.jpg", "one.jpg", "none.jpg"}));
}

TEST_F(SortedItemViewTest, MixedKindsSortConsistently) {
    // Compared across kinds, integer 9 < text "10" (as numbers) while "10" <
    // 9 (as text), and null ties with 0 yet precedes "a": no order at all.
    struct Value {
        const char* name;
        PropertyValue value;
    };
    const Value values[] = {{"int9.jpg", PropertyValue::fromInt(9)},
                            {"text10.jpg", PropertyValue::fromString("10")},
                            {"null.jpg", PropertyValue()},
                            {"int0.jpg", PropertyValue::fromInt(0)},
                            {"texta.jpg", PropertyValue::fromString("a")},
                            {"int3.jpg", PropertyValue::fromInt(3)}};
    for (const auto& v : values) {
        RefPtr<PhotoItem> item = add(v.name, -1);
        // The null case is an item without the property; nothing is set for it.
        if (!v.value.isNull()) item->properties()->set("mixed", v.value, false);
        store->put(item.get(), false);
    }
    RefPtr<SortedItemView> up = store->createSortedView("mixed", true, nullptr);
    // The kind decides first: null, then text, then integers. Within text "10" comes before "a",
    // and within integers the value counts, giving 0, 3, 9.
    EXPECT_EQ(names(*up), (std::vector<std::string>{"null.jpg", "text10.jpg", "texta.jpg",
                                                    "int0.jpg", "int3.jpg", "int9.jpg"}));
    // No two of these values tie, so descending is the exact mirror of ascending.
    RefPtr<SortedItemView> down = store->createSortedView("mixed", false, nullptr);
    EXPECT_EQ(names(*down), (std::vector<std::string>{"int9.jpg", "int3.jpg", "int0.jpg",
                                                      "texta.jpg", "text10.jpg", "null.jpg"}));
    // The lookup has to tell the kinds apart just as the sort does: integer 9 and text "10" each
    // lead to their own item, and an empty probe finds the one without the property.
    for (const auto& v : values) {
        PropertyRecord probe;
        if (!v.value.isNull()) probe.set("mixed", v.value, false);
        RefPtr<PhotoItem> found = up->findByValues(probe);
        ASSERT_TRUE(found) << v.name;
        EXPECT_EQ(found->properties()->get("filename").toString(), v.name);
    }
}

TEST_F(SortedItemViewTest, FollowsInsertsAndRemovalsOfItsSource) {
    RefPtr<PhotoItem> b = add("b.jpg", 2);
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, nullptr);
    ViewRecorder heard;
    view->listeners().add(&heard);

    RefPtr<PhotoItem> a = add("a.jpg", 1);
    EXPECT_EQ(names(*view), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // The new item, rated 1, goes in front of b, rated 2, and so moves b from index 0 to 1.
    EXPECT_EQ(view->indexOf(b->id()), 1);
    store->remove(a->id(), true);
    EXPECT_EQ(names(*view), (std::vector<std::string>{"b.jpg"}));

    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[0].code, 1);
    EXPECT_EQ(heard.events[0].firstKey(), a->id());
    EXPECT_EQ(heard.events[1].code, 2);
    // The recorder is a local declared after the view and dies before it, so it must be taken off
    // first.
    view->listeners().remove(&heard);
}

TEST_F(SortedItemViewTest, ChangedSortValueReportsAChangeButKeepsItsPlace) {
    RefPtr<PhotoItem> a = add("a.jpg", 1), b = add("b.jpg", 2);
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, nullptr);
    ViewRecorder heard;
    view->listeners().add(&heard);

    // The rating goes from 1 to 5, past the 2 of b, so a new sort would give b, a. The view passes
    // the change on and keeps a in front; after such a change its order need not match the values.
    a->properties()->set("rating", PropertyValue::fromInt(5), true);

    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].code, 3);
    EXPECT_EQ(heard.events[0].firstKey(), a->id());
    EXPECT_EQ(names(*view), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    view->listeners().remove(&heard);
}

TEST_F(SortedItemViewTest, FilterKeepsRejectedItemsOutSilently) {
    add("rated.jpg", 1);
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, new RatedOnly);
    ViewRecorder heard;
    view->listeners().add(&heard);

    // The store takes this item and announces it, but the view turns it away: no event, and the
    // count stays at 1.
    add("plain.jpg", -1);
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(view->count(), 1);

    const std::string path = dir.file("other.jpg");
    std::ofstream(path) << "x";
    RefPtr<PhotoItem> rejected(new PhotoItem(Uuid::create(), path));
    // A put through the view meets the filter before it reaches the source, so a rejected item
    // ends up in neither of them.
    EXPECT_FALSE(view->put(rejected.get(), true));
    EXPECT_FALSE(store->contains(rejected->id()));
    view->listeners().remove(&heard);
}

TEST_F(SortedItemViewTest, ClearingTheSourceEmptiesTheViewSilently) {
    RefPtr<PhotoItem> a = add("a.jpg", 1), b = add("b.jpg", 2);
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, nullptr);
    ViewRecorder heard;
    view->listeners().add(&heard);
    // Unlike a removal, this gives the view's listeners no event, so silence does not mean that
    // the view is unchanged.
    store->clear();
    EXPECT_EQ(view->count(), 0);
    EXPECT_FALSE(view->contains(a->id()));
    EXPECT_FALSE(view->contains(b->id()));
    EXPECT_TRUE(heard.events.empty());
    view->listeners().remove(&heard);
}

TEST_F(SortedItemViewTest, ManyAddedAndRemovedBecomeOneEventEach) {
    RefPtr<PhotoItem> a = add("a.jpg", 1), b = add("b.jpg", 2);
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, new RatedOnly);
    ViewRecorder heard;
    view->listeners().add(&heard);

    std::set<Uuid> keys = {a->id(), b->id()};
    // The events are sent by hand while the store keeps both items. The view goes by the keys in
    // the event and empties itself, then takes both items in again on the second event, as both
    // have a rating and pass the filter.
    store->notify(StoreEvent(StoreEvent::kManyRemoved, keys));
    EXPECT_EQ(view->count(), 0);
    store->notify(StoreEvent(StoreEvent::kManyAdded, keys));
    EXPECT_EQ(view->count(), 2);

    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[0].code, 5);
    EXPECT_EQ(heard.events[0].keys, keys);
    EXPECT_EQ(heard.events[1].code, 4);
    EXPECT_EQ(heard.events[1].keys, keys);
    view->listeners().remove(&heard);
}

TEST_F(SortedItemViewTest, FindsAFileByFolderAndName) {
    add("a.jpg", 1);
    RefPtr<PhotoItem> b = add("b.jpg", 2);
    // The folder is compared first, then the file name. The files here share one folder, so the
    // second key decides.
    RefPtr<SortedItemView> view =
        store->createView({{"folder", true}, {"filename", true}}, nullptr);
    PropertyRecord probe;
    probe.set("folder", PropertyValue::fromString(dir.path()), false);
    probe.set("filename", PropertyValue::fromString("b.jpg"), false);
    RefPtr<PhotoItem> found = view->findByValues(probe);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), b->id());
    // Replaces the name in the probe. The folder still matches, which shows that a match on the
    // first key alone is not enough.
    probe.set("filename", PropertyValue::fromString("c.jpg"), false);
    EXPECT_FALSE(view->findByValues(probe));
}

TEST_F(SortedItemViewTest, LeadingKeysAreTheFirstItemsOfAView) {
    // Ties (days 3 and 5 twice), a photo without a rating and mixed kinds.
    const int days[] = {3, 5, 1, 5, 3, 2};
    // The ratings come out as 0, 1, 2, 0, none, 2, so there are ties in the rating as well as in
    // the days.
    for (int i = 0; i < 6; ++i) add("p" + std::to_string(i) + ".jpg", i == 4 ? -1 : i % 3, days[i]);
    RefPtr<PhotoItem> text = add("text.jpg", -1, 4);
    // Text "2" now stands beside the integer 2 of p2 and p5, so leadingKeys must keep the kinds
    // apart as the view does.
    text->properties()->set("rating", PropertyValue::fromString("2"), true);
    // No item has a property named "absent": there all seven tie, and only the source's order is
    // left.
    for (const SortKey& key :
         {SortKey{"timestamp", false}, SortKey{"timestamp", true}, SortKey{"rating", false},
          SortKey{"rating", true}, SortKey{"absent", true}}) {
        RefPtr<SortedItemView> view = store->createSortedView(key.name, key.ascending, nullptr);
        // 0 must give an empty list, and 20, more than the seven items, must give them all without
        // padding.
        for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(20)}) {
            std::vector<Uuid> expected;
            for (int32_t i = 0; i < view->count() && expected.size() < count; ++i)
                expected.push_back(view->getAt(i)->id());
            // leadingKeys works from the store without a view; the fully sorted view is the
            // yardstick.
            EXPECT_EQ(SortedItemView::leadingKeys(*store, key, count), expected)
                << key.name << (key.ascending ? " up " : " down ") << count;
        }
    }
}

// leadingKeys reads the records in the order they lie in the file: ties still
// come in the view's order when the records were put in another.
TEST_F(SortedItemViewTest, LeadingKeysOfTiesFollowTheViewWhateverOrderTheRecordsLieIn) {
    for (uint32_t i = 0; i < 30; ++i) {
        const std::string path = dir.file("t" + std::to_string(i) + ".jpg");
        std::ofstream(path) << i;
        // Steps of 7 modulo 31 give 0, 7, 14, 21, 28, 4 and so on. They do not repeat for i below
        // 31, so the keys are distinct while the order of the puts differs from the order of the
        // keys.
        const Uuid key(i * 7 % 31, 0, 0, {9, 9, 9, 9, 9, 9, 9, uint8_t(i)});
        RefPtr<PhotoItem> item(new PhotoItem(key, path));
        item->properties()->set(
            "timestamp",
            PropertyValue::fromDateTime(DateTime(2020, 5, int16_t(1 + i % 3), 0, 0, 0, 0)), false);
        store->put(item.get(), true);
    }
    for (const SortKey& key : {SortKey{"timestamp", false}, SortKey{"timestamp", true}}) {
        RefPtr<SortedItemView> view = store->createSortedView(key.name, key.ascending, nullptr);
        // Each of the three days has ten items. So 1, 2 and 5 cut through the first group of ties,
        // 11 takes one item of the second, and 40 asks for more than the 30 there are.
        for (size_t count : {size_t(1), size_t(2), size_t(5), size_t(11), size_t(40)}) {
            std::vector<Uuid> expected;
            for (int32_t i = 0; i < view->count() && expected.size() < count; ++i)
                expected.push_back(view->getAt(i)->id());
            EXPECT_EQ(SortedItemView::leadingKeys(*store, key, count), expected)
                << (key.ascending ? "up " : "down ") << count;
        }
    }
}

TEST_F(SortedItemViewTest, WritesGoThroughToTheSource) {
    RefPtr<PhotoItem> a = add("a.jpg", 1);
    RefPtr<SortedItemView> view = store->createSortedView("rating", true, nullptr);
    // The view hands out the very object that was put in the store, not a copy.
    EXPECT_EQ(view->get(a->id()).get(), a.get());
    // The removal goes to the store, and the view then loses the item as well.
    view->remove(a->id(), true);
    EXPECT_FALSE(store->contains(a->id()));
    EXPECT_EQ(view->count(), 0);
}

}  // namespace
}  // namespace lh
