/*
 * Checks the library's table of collections and what hangs on each row: name, pane, badge, sort
 * order, store, task and order index. Seven fixed rows come first and the user collections follow,
 * with ids counted from 10000 by position, so an id can pass to another collection while a key
 * stays with its own. A tray such as 167 reaches its store through the task bound to it, so a task
 * has to be bound, by bindTask() or by collection() with true, before there is a store. The
 * recorder holds pairs of an event code and a number, which the tests compare in order.
 */
#include <gtest/gtest.h>

#include "PhotoLibraryFixtures.h"
#include "library/ThumbnailCache.h"

namespace lh {
namespace {

using CollectionTableTest = LibraryFixture;

TEST_F(CollectionTableTest, TableHoldsTheFixedRowsThenTheUserCollections) {
    // Expected values of one fixed row. nameString is a resource string number, and -1 in pane or
    // badge is what the library also answers for an id it does not know.
    struct Row {
        int32_t id;
        uint32_t nameString;
        int32_t pane;
        int32_t badge;
    };
    const Row rows[] = {{166, 267, -1, -1}, {167, 263, 3, 346}, {103, 266, 5, 348},
                        {105, 265, 4, 349}, {102, 116, 7, 350}, {112, 108, 6, 351},
                        {797, 107, 1, -1}};
    ASSERT_EQ(library->collectionCount(), 7 + library->userCollections().count());
    for (int32_t i = 0; i < 7; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(library->collectionIdAt(i), r.id);
        EXPECT_EQ(library->collectionName(r.id), resourceString(r.nameString)) << r.id;
        EXPECT_EQ(library->collectionPane(r.id), r.pane) << r.id;
        EXPECT_EQ(library->collectionBadgeImage(r.id), r.badge) << r.id;
    }
    for (int32_t i = 0; i < library->userCollections().count(); ++i) {
        // Row and id count differently: the second user collection is row 8 but has the id 10001.
        EXPECT_EQ(library->collectionIdAt(7 + i), 10000 + i);
        EXPECT_EQ(library->collectionName(10000 + i), library->userCollections().at(i)->name());
        EXPECT_EQ(library->collectionBadgeImage(10000 + i), 378);
        EXPECT_EQ(library->findUserCollectionEntry(library->userCollections().at(i)->key()), 7 + i);
    }
    // No row has the id 5, so the lookups fall back to an empty name or -1 and do not fail.
    EXPECT_EQ(library->collectionName(5), "");
    EXPECT_EQ(library->collectionPane(5), -1);
    EXPECT_EQ(library->collectionBadgeImage(5), -1);
    EXPECT_EQ(library->collectionSortOrder(167), -1);
    library->setCollectionSortOrder(167, 3);
    // Setting a value for an unknown id is ignored and adds no row; the read below still gives -1.
    library->setCollectionSortOrder(5, 3);
    EXPECT_EQ(library->collectionSortOrder(167), 3);
    EXPECT_EQ(library->collectionSortOrder(5), -1);
    EXPECT_TRUE(fs::exists(dataFile(resourceString(152))));
    ASSERT_NE(library->thumbnailCache(), nullptr);
    EXPECT_EQ(library->thumbnailCache()->database().blockSize(), 3072);
    EXPECT_EQ(library->thumbnailCache()->width(), 100);
    EXPECT_FALSE(watcher.isRunning());
}

TEST_F(CollectionTableTest, TheLibraryStoreIsNamedByItsStringAndLinkedToNothing) {
    ItemStore* store = library->collection(166);
    ASSERT_NE(store, nullptr);
    // The store is opened once and handed out again, so callers may compare pointers.
    EXPECT_EQ(library->collection(166), store);
    EXPECT_TRUE(fs::exists(dataFile(resourceString(166) + ".vsq")));
    // The library store holds the ratings themselves; in a tray's store the same property is
    // linked.
    EXPECT_FALSE(store->database()->isLinkedProperty("rating"));
    EXPECT_EQ(library->collection(5), nullptr);
    EXPECT_EQ(library->orderIndex(5), nullptr);
}

TEST_F(CollectionTableTest, ATrayWithoutATaskHasNoStoreAndNoOrderFile) {
    EXPECT_EQ(library->collection(167), nullptr);
    EXPECT_EQ(library->orderIndex(167), nullptr);
    // A file with nothing before its extension is what would appear if the names were built from a
    // missing task.
    EXPECT_FALSE(fs::exists(dataFile(".odr")));
    EXPECT_FALSE(fs::exists(dataFile(".vsq")));
    // Asking without true must not create a task as a side effect.
    EXPECT_EQ(tasks->count(), 0);
}

TEST_F(CollectionTableTest, CreatingATrayStoreMakesAndBindsANewTask) {
    // Passing true lets the call make and bind a task when the tray has none, since the store's
    // file takes its name from the task.
    ItemStore* store = library->collection(167, true);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(tasks->count(), 1);
    Task* task = tasks->at(0);
    EXPECT_EQ(task->name(), library->collectionName(167));
    EXPECT_EQ(task->listID(), 167);
    EXPECT_TRUE(task->isActive());
    EXPECT_EQ(library->activeTask(167), task);
    EXPECT_TRUE(library->isActiveTask(task));
    EXPECT_TRUE(fs::exists(dataFile(task->fileName() + ".vsq")));
    EXPECT_EQ(store->count(), 0);
    EXPECT_TRUE(store->database()->isLinkedProperty("rating"));
    EXPECT_TRUE(store->database()->isLinkedProperty("GlobalID"));
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{0, 167}}));
    OrderIndex* index = library->orderIndex(167);
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(fs::exists(dataFile(task->fileName() + ".odr")));
}

TEST_F(CollectionTableTest, BindingAnotherTaskUnbindsTheOldOneAndKeepsTheOrderIndex) {
    library->collection(167, true);
    // Holds a reference of its own, so the task can still be questioned after it has been unbound.
    RefPtr<Task> a(library->activeTask(167));
    OrderIndex* index = library->orderIndex(167);
    RefPtr<Task> b(tasks->createTask(167));
    // Drops the event from binding the first task, leaving just those of the switch.
    recorder.events.clear();
    TaskCodes codes;
    tasks->listeners().add(&codes);
    library->bindTask(b.get(), true);
    // Code 1 reports the old task's unbinding and code 0 the new one's binding, in that order, so
    // a listener never sees two tasks bound to the tray.
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{1, 167}, {0, 167}}));
    EXPECT_EQ(codes.codes, (std::vector<int32_t>{2, 2}));
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(b->isActive());
    EXPECT_EQ(library->activeTask(167), b.get());

    // Binding the bound task again does and saves nothing.
    library->bindTask(b.get(), true);
    // Null is accepted and leaves the present binding in place; it is no way to unbind.
    library->bindTask(nullptr, true);
    tasks->listeners().remove(&codes);
    EXPECT_EQ(codes.codes.size(), 2u);
    EXPECT_EQ(recorder.events.size(), 2u);

    // The store follows the new task, but the row keeps the order index it had.
    ItemStore* store = library->collection(167);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::exists(dataFile(b->fileName() + ".vsq")));
    // The same pointer comes back, so no order file is made under the new task's name.
    EXPECT_EQ(library->orderIndex(167), index);
    EXPECT_FALSE(fs::exists(dataFile(b->fileName() + ".odr")));
}

TEST_F(CollectionTableTest, ABoundTaskWithAForgedNameGetsANewTaskWhenTheTrayIsFilled) {
    // With this as its file name, the store would land one folder above the data folder, which is
    // where the last check looks.
    const std::string name = "../forged";
    RefPtr<Task> forged(new Task(Uuid::create(), "forged", name, 167, DateTime::fromTime(1), false,
                                 false, tasks.get()));
    tasks->update(forged.get());
    library->bindTask(forged.get(), true);
    // The bad name is refused at the time of use, not when binding: the task is bound, yet neither
    // store nor order index opens.
    EXPECT_EQ(library->collection(167), nullptr);
    EXPECT_EQ(library->orderIndex(167), nullptr);
    // Filling the tray may not fail for good, so a fresh task with a valid file name takes the
    // place of the bound one.
    ItemStore* store = library->collection(167, true);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(library->activeTask(167), forged.get());
    EXPECT_TRUE(Task::isValidFileName(library->activeTask(167)->fileName()));
    EXPECT_FALSE(fs::exists(dir.file("forged.vsq")));
}

TEST_F(CollectionTableTest, RemovingTheFirstOfThreeUserCollectionsRenumbersTheRest) {
    UserCollectionList& list = library->userCollections();
    while (list.count() > 0) list.remove(list.at(0));
    list.add("a", UserCollection::kPlain);
    UserCollection* b = list.add("b", UserCollection::kPlain);
    UserCollection* c = list.add("c", UserCollection::kPlain);
    // Keys are copied before the removal, since they are the means to find b and c again once
    // their ids have moved.
    const Uuid bKey = b->key(), cKey = c->key();
    EXPECT_EQ(library->collectionName(10002), "c");
    recorder.events.clear();
    list.remove(list.at(0));
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));
    EXPECT_EQ(library->collectionCount(), 9);
    // b moves from 10001 to 10000 and c from 10002 to 10001. An id kept across a removal may
    // therefore name another collection, or none, as 10002 does now.
    EXPECT_EQ(library->collectionIdAt(library->findUserCollectionEntry(bKey)), 10000);
    EXPECT_EQ(library->collectionIdAt(library->findUserCollectionEntry(cKey)), 10001);
    EXPECT_EQ(library->collectionName(10000), "b");
    EXPECT_EQ(library->collectionName(10002), "");
}

TEST_F(CollectionTableTest, UserCollectionRowsFollowAddsAndRenamesAndKeepTheirStores) {
    UserCollectionList& list = library->userCollections();
    UserCollection* trips = list.add("Trips", UserCollection::kPlain);
    const int32_t id = 10000 + list.indexOf(trips);
    ItemStore* store = library->collection(id);
    ASSERT_NE(store, nullptr);
    // The file is named by the key and not by the visible name, so the rename below leaves the
    // store and its file alone.
    EXPECT_TRUE(fs::exists(dataFile(trips->key().toString() + ".vsq")));
    trips->setName("Journeys");
    EXPECT_EQ(library->collectionName(id), "Journeys");
    EXPECT_EQ(library->collection(id), store);
    EXPECT_EQ(library->userCollection(id), trips);
    EXPECT_FALSE(library->isRatingCollection(id));
}

TEST_F(CollectionTableTest, OpeningTheDefaultCollectionsStoreIsAnnounced) {
    const int32_t id = library->defaultCollectionId();
    EXPECT_EQ(library->userCollection(id), library->userCollections().defaultCollection());
    recorder.events.clear();
    library->collection(id);
    library->collection(id);
    // Two calls give one event: the opening is announced, and handing out the open store again is
    // not.
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{2, id}}));
}

}  // namespace
}  // namespace lh
