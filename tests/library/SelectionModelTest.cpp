/*
 * Checks that a selection of item keys keeps its focus, its events and its enumeration in step
 * with the store it is bound to. The fixture puts three items in a store, binds a model to it and
 * records what the model sends, so a test acts on the model or the store and then compares the
 * codes heard. Code 1 follows a new selection, 2 a deselection or a removal from the store, 3 a
 * clear. The flag given to select and deselect decides whether an event is sent.
 */
#include "library/SelectionModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "library/ItemStore.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

struct SelectionRecorder : Listener<SelectionEvent> {
    void onEvent(Counted*, const SelectionEvent* event) override { events.push_back(*event); }
    std::vector<int32_t> codes() const {
        std::vector<int32_t> out;
        for (const auto& e : events) out.push_back(e.code);
        return out;
    }
    std::vector<SelectionEvent> events;
};

struct SelectionModelTest : ::testing::Test {
    void SetUp() override {
        ItemStore::create(dir.file("s.db"));
        store = new ItemStore(dir.file("s.db"));
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            std::ofstream(dir.file(name)) << name;
            RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), dir.file(name)));
            store->put(item.get(), false);
            items.push_back(item);
        }
        model = new SelectionModel(store.get());
        model->listeners().add(&heard);
    }
    // Members are destroyed in reverse order, heard before model, so the recorder is taken off
    // while both still exist.
    void TearDown() override { model->listeners().remove(&heard); }
    Uuid key(int i) const { return items[static_cast<size_t>(i)]->id(); }

    TempDir dir;
    RefPtr<ItemStore> store;
    std::vector<RefPtr<PhotoItem>> items;
    RefPtr<SelectionModel> model;
    SelectionRecorder heard;
};

TEST_F(SelectionModelTest, FocusFollowsTheLastNewSelection) {
    EXPECT_TRUE(model->select(key(0), true));
    EXPECT_TRUE(model->select(key(1), true));
    EXPECT_EQ(model->focusKey(), key(1));
    // Selecting a key that is already selected succeeds, but it sends nothing and does not move
    // the focus: three calls, two events.
    EXPECT_TRUE(model->select(key(0), true));
    EXPECT_EQ(model->focusKey(), key(1));
    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(model->count(), 2);
}

TEST_F(SelectionModelTest, DeselectingTheFocusClearsIt) {
    model->select(key(0), false);
    model->select(key(1), false);
    model->deselect(key(0), true);
    // Key 0 had lost the focus to key 1, so dropping it leaves the focus alone.
    EXPECT_EQ(model->focusKey(), key(1));
    model->deselect(key(1), true);
    EXPECT_TRUE(model->focusKey().isNil());
    model->deselect(key(2), true);  // not selected: nothing
    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{2, 2}));
}

TEST_F(SelectionModelTest, ClearOfAnEmptySelectionStillReports) {
    model->clear();
    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(heard.events[0].key.isNil());
}

TEST_F(SelectionModelTest, FollowsRemovalsButNotClearingOfItsCollection) {
    model->select(key(0), false);
    model->select(key(1), false);
    store->remove(key(0), true);
    EXPECT_FALSE(model->contains(key(0)));
    ASSERT_EQ(heard.codes(), (std::vector<int32_t>{2}));
    EXPECT_EQ(heard.events[0].key, key(0));

    // Clearing the store does not reach the selection: key 1 stays selected although its item is
    // gone.
    store->clear();
    EXPECT_TRUE(model->contains(key(1)));
    EXPECT_EQ(heard.codes(), (std::vector<int32_t>{2}));
}

TEST_F(SelectionModelTest, EnumeratorWalksInKeyOrder) {
    for (int i : {2, 0, 1}) model->select(key(i), false);
    std::vector<Uuid> walked;
    RefPtr<ItemEnumerator> walk = model->enumerate();
    while (PhotoItem* item = walk->next()) walked.push_back(item->id());
    // The ids are made anew on each run, so the expected order has to be computed.
    std::vector<Uuid> sorted = {key(0), key(1), key(2)};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walked, sorted);
    EXPECT_EQ(model->firstItem()->id(), sorted[0]);
}

TEST_F(SelectionModelTest, EnumeratorTakesANewSnapshotOnAChange) {
    model->select(key(0), false);
    RefPtr<ItemEnumerator> walk = model->enumerate();
    model->select(key(1), true);  // the enumerator sees the change
    std::vector<Uuid> walked;
    while (PhotoItem* item = walk->next()) walked.push_back(item->id());
    EXPECT_EQ(walked.size(), 2u);
}

TEST_F(SelectionModelTest, EnumeratorAnswersNullForAKeyTheCollectionLost) {
    model->select(key(0), false);
    RefPtr<ItemEnumerator> walk = model->enumerate();
    ASSERT_TRUE(walk->moveFirst());
    store->remove(key(0), false);  // silent: the selection keeps the key
    // The walk already stood on the item, so current must look the key up afresh instead of
    // returning what moveFirst found.
    EXPECT_EQ(walk->current(), nullptr);
}

TEST(SelectionModel, UnboundModelEnumeratesNothing) {
    // Without a store there is nothing to turn a key into an item, so even a selected key gives
    // null.
    RefPtr<SelectionModel> model(new SelectionModel(nullptr));
    model->select(Uuid::create(), false);
    EXPECT_FALSE(model->enumerate());
    EXPECT_FALSE(model->firstItem());
}

}  // namespace
}  // namespace lh
