#include "library/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LibraryTestKit.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecordDatabase.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/ManualClock.h"
#include "support/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

struct EventRecorder : Listener<LibraryEvent> {
    void onEvent(Counted*, const LibraryEvent* event) override {
        events.push_back({event->kind, event->collectionId});
    }
    std::vector<std::pair<int32_t, int32_t>> events;
};

struct TaskCodes : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

// A library on its own data folder; reopen() closes it and opens it again.
struct PhotoLibraryTest : ::testing::Test {
    void SetUp() override {
        loadResourcesForTests();
        reopen();
    }
    void TearDown() override { close(); }
    void close() {
        if (library) library->listeners().remove(&recorder);
        library.reset();
        tasks.reset();
    }
    void reopen() {
        close();
        tasks = new TaskList(data(), &clock);
        library =
            new PhotoLibrary(data(), *tasks, ui, watcher, {&settings, &trash, &clock, nullptr});
        library->open();
        library->listeners().add(&recorder);
    }
    std::string data() const { return dir.file("data"); }
    std::string dataFile(const std::string& name) const { return data() + "/" + name; }
    RefPtr<PhotoItem> photo(const std::string& name) {
        fs::create_directories(dir.file("photos"));
        const std::string path = dir.file("photos/" + name);
        std::ofstream(path) << name;
        return RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path));
    }
    RefPtr<PhotoItem> libraryPhoto(const std::string& name) {
        RefPtr<PhotoItem> item = photo(name);
        library->collection(166)->put(item.get(), true);
        return item;
    }

    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    EventRecorder recorder;
};

TEST_F(PhotoLibraryTest, TableHoldsTheFixedRowsThenTheUserCollections) {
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
        EXPECT_EQ(library->collectionIdAt(7 + i), 10000 + i);
        EXPECT_EQ(library->collectionName(10000 + i), library->userCollections().at(i)->name());
        EXPECT_EQ(library->collectionBadgeImage(10000 + i), 378);
        EXPECT_EQ(library->findUserCollectionEntry(library->userCollections().at(i)->key()), 7 + i);
    }
    EXPECT_EQ(library->collectionName(5), "");
    EXPECT_EQ(library->collectionPane(5), -1);
    EXPECT_EQ(library->collectionBadgeImage(5), -1);
    EXPECT_EQ(library->collectionSortOrder(167), -1);
    library->setCollectionSortOrder(167, 3);
    library->setCollectionSortOrder(5, 3);
    EXPECT_EQ(library->collectionSortOrder(167), 3);
    EXPECT_EQ(library->collectionSortOrder(5), -1);
    EXPECT_TRUE(fs::exists(dataFile(resourceString(152))));
    ASSERT_NE(library->thumbnailCache(), nullptr);
    EXPECT_EQ(library->thumbnailCache()->database().blockSize(), 3072);
    EXPECT_EQ(library->thumbnailCache()->width(), 100);
    EXPECT_FALSE(watcher.isRunning());
}

TEST_F(PhotoLibraryTest, TheWatcherRunsOnlyWhenTheSettingSaysSo) {
    watcher.setFolders({{dir.path(), 0}});
    settings.dwords["WatchIgnoreFolders"] = 1;
    reopen();
    EXPECT_TRUE(watcher.isRunning());
    settings.dwords["WatchIgnoreFolders"] = 0;
    reopen();
    EXPECT_FALSE(watcher.isRunning());
}

TEST_F(PhotoLibraryTest, TheLibraryStoreIsNamedByItsStringAndLinkedToNothing) {
    ItemStore* store = library->collection(166);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(library->collection(166), store);
    EXPECT_TRUE(fs::exists(dataFile(resourceString(166) + ".vsq")));
    EXPECT_FALSE(store->database()->isLinkedProperty("rating"));
    EXPECT_EQ(library->collection(5), nullptr);
    EXPECT_EQ(library->orderIndex(5), nullptr);
}

TEST_F(PhotoLibraryTest, ATrayWithoutATaskHasNoStoreAndNoOrderFile) {
    EXPECT_EQ(library->collection(167), nullptr);
    EXPECT_EQ(library->orderIndex(167), nullptr);
    EXPECT_FALSE(fs::exists(dataFile(".odr")));
    EXPECT_FALSE(fs::exists(dataFile(".vsq")));
    EXPECT_EQ(tasks->count(), 0);
}

TEST_F(PhotoLibraryTest, CreatingATrayStoreMakesAndBindsANewTask) {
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

TEST_F(PhotoLibraryTest, BindingAnotherTaskUnbindsTheOldOneAndKeepsTheOrderIndex) {
    library->collection(167, true);
    RefPtr<Task> a(library->activeTask(167));
    OrderIndex* index = library->orderIndex(167);
    RefPtr<Task> b(tasks->createTask(167));
    recorder.events.clear();
    TaskCodes codes;
    tasks->listeners().add(&codes);
    library->bindTask(b.get(), true);
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{1, 167}, {0, 167}}));
    EXPECT_EQ(codes.codes, (std::vector<int32_t>{2, 2}));
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(b->isActive());
    EXPECT_EQ(library->activeTask(167), b.get());

    // Binding the bound task again does and saves nothing.
    library->bindTask(b.get(), true);
    library->bindTask(nullptr, true);
    tasks->listeners().remove(&codes);
    EXPECT_EQ(codes.codes.size(), 2u);
    EXPECT_EQ(recorder.events.size(), 2u);

    // The store follows the new task, but the row keeps the order index it had.
    ItemStore* store = library->collection(167);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::exists(dataFile(b->fileName() + ".vsq")));
    EXPECT_EQ(library->orderIndex(167), index);
    EXPECT_FALSE(fs::exists(dataFile(b->fileName() + ".odr")));
}

TEST_F(PhotoLibraryTest, DiscardedTaskLeavesTheListAtOnceAndItsFileAtShutDown) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    library->addToCollection(item.get(), 105);
    RefPtr<Task> task(library->activeTask(105));
    ASSERT_TRUE(task);
    library->orderIndex(105);
    const std::string file = dataFile(task->fileName() + ".vsq");
    recorder.events.clear();
    library->discardTask(task.get());
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{1, 105}}));
    EXPECT_EQ(library->activeTask(105), nullptr);
    EXPECT_EQ(library->collection(105), nullptr);
    EXPECT_EQ(tasks->count(), 0);
    EXPECT_EQ(ui.count("refresh tasks"), 1);
    RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(dataFile("tasks.vsq"), 16));
    EXPECT_FALSE(db->contains(task->id()));
    EXPECT_TRUE(fs::exists(file));
    library->deleteDiscardedTaskFiles();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(dataFile(task->fileName() + ".odr")));
}

TEST_F(PhotoLibraryTest,
       StartUpDiscardsTasksOfTraysWithoutAFilledActiveTaskEvenWhenTheirOwnFilesHoldPhotos) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    // Tray 167: an active task with a photo, and a pending one with a photo.
    library->addToCollection(item.get(), 167);
    RefPtr<Task> kept(library->activeTask(167));
    RefPtr<Task> pending(tasks->createTask(167));
    library->bindTask(pending.get(), true);
    library->addToCollection(item.get(), 167);
    library->bindTask(kept.get(), true);
    // Tray 112: an active task whose collection is empty.
    library->collection(112, true);
    RefPtr<Task> empty(library->activeTask(112));
    // Tray 103: only a pending task with a photo, nothing active.
    library->addToCollection(item.get(), 103);
    RefPtr<Task> orphan(library->activeTask(103));
    orphan->setActive(false);
    const Uuid keptId = kept->id();

    reopen();
    // A pending task of a tray whose active task holds photos waits on.
    ASSERT_EQ(tasks->count(), 2);
    EXPECT_TRUE(tasks->at(0)->id() == pending->id() || tasks->at(1)->id() == pending->id());
    EXPECT_EQ(library->activeTask(167)->id(), keptId);
    EXPECT_EQ(library->activeTask(112), nullptr);
    EXPECT_EQ(library->activeTask(103), nullptr);
    EXPECT_EQ(library->collection(167)->count(), 1);
    // Their files go at shut-down.
    library->deleteDiscardedTaskFiles();
    for (const RefPtr<Task>& t : {empty, orphan})
        EXPECT_FALSE(fs::exists(dataFile(t->fileName() + ".vsq"))) << t->name();
    EXPECT_TRUE(fs::exists(dataFile(keptId.toString() + ".vsq")));
    EXPECT_TRUE(fs::exists(dataFile(pending->fileName() + ".vsq")));
}

TEST_F(PhotoLibraryTest, TaskFileNamesThatAreNoIdentifierTextAreNeverUsed) {
    const std::string victim = dir.file("victim.vsq");
    std::ofstream(victim) << "keep me";
    const std::string names[] = {"../victim", std::string(dir.path()) + "/victim",
                                 Uuid::create().toString() + "/../../victim"};
    for (const std::string& name : names) {
        {
            // A task as a hand-edited tasks.vsq would hold it: active for tray 167.
            RefPtr<PropertyRecordDatabase> db(
                new PropertyRecordDatabase(dataFile("tasks.vsq"), 16));
            RefPtr<PropertyRecord> record(new PropertyRecord);
            const Uuid id = Uuid::create();
            record->set("id", PropertyValue::fromUuid(id), false);
            record->set("name", PropertyValue::fromString("forged"), false);
            record->set("fileName", PropertyValue::fromString(name), false);
            record->set("listID", PropertyValue::fromInt(167), false);
            record->set("isActive", PropertyValue::fromInt(1), false);
            record->set("isNew", PropertyValue::fromInt(0), false);
            ASSERT_TRUE(db->put(*record));
        }
        reopen();
        // Start-up found no store for the tray and discarded the task.
        EXPECT_EQ(tasks->count(), 0) << name;
        EXPECT_EQ(library->collection(167), nullptr) << name;
        library->deleteDiscardedTaskFiles();
        EXPECT_TRUE(fs::exists(victim)) << name;
        EXPECT_FALSE(fs::exists(dir.file("victim.odr"))) << name;
    }
}

TEST_F(PhotoLibraryTest, ABoundTaskWithAForgedNameGetsANewTaskWhenTheTrayIsFilled) {
    const std::string name = "../forged";
    RefPtr<Task> forged(new Task(Uuid::create(), "forged", name, 167, DateTime::fromTime(1), false,
                                 false, tasks.get()));
    tasks->update(forged.get());
    library->bindTask(forged.get(), true);
    EXPECT_EQ(library->collection(167), nullptr);
    EXPECT_EQ(library->orderIndex(167), nullptr);
    ItemStore* store = library->collection(167, true);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(library->activeTask(167), forged.get());
    EXPECT_TRUE(Task::isValidFileName(library->activeTask(167)->fileName()));
    EXPECT_FALSE(fs::exists(dir.file("forged.vsq")));
}

TEST_F(PhotoLibraryTest, RemovingTheFirstOfThreeUserCollectionsRenumbersTheRest) {
    UserCollectionList& list = library->userCollections();
    while (list.count() > 0) list.remove(list.at(0));
    list.add("a", UserCollection::kPlain);
    UserCollection* b = list.add("b", UserCollection::kPlain);
    UserCollection* c = list.add("c", UserCollection::kPlain);
    const Uuid bKey = b->key(), cKey = c->key();
    EXPECT_EQ(library->collectionName(10002), "c");
    recorder.events.clear();
    list.remove(list.at(0));
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}}));
    EXPECT_EQ(library->collectionCount(), 9);
    EXPECT_EQ(library->collectionIdAt(library->findUserCollectionEntry(bKey)), 10000);
    EXPECT_EQ(library->collectionIdAt(library->findUserCollectionEntry(cKey)), 10001);
    EXPECT_EQ(library->collectionName(10000), "b");
    EXPECT_EQ(library->collectionName(10002), "");
}

TEST_F(PhotoLibraryTest, UserCollectionRowsFollowAddsAndRenamesAndKeepTheirStores) {
    UserCollectionList& list = library->userCollections();
    UserCollection* trips = list.add("Trips", UserCollection::kPlain);
    const int32_t id = 10000 + list.indexOf(trips);
    ItemStore* store = library->collection(id);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::exists(dataFile(trips->key().toString() + ".vsq")));
    trips->setName("Journeys");
    EXPECT_EQ(library->collectionName(id), "Journeys");
    EXPECT_EQ(library->collection(id), store);
    EXPECT_EQ(library->userCollection(id), trips);
    EXPECT_FALSE(library->isRatingCollection(id));
}

TEST_F(PhotoLibraryTest, OpeningTheDefaultCollectionsStoreIsAnnounced) {
    const int32_t id = library->defaultCollectionId();
    EXPECT_EQ(library->userCollection(id), library->userCollections().defaultCollection());
    recorder.events.clear();
    library->collection(id);
    library->collection(id);
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{2, id}}));
}

TEST_F(PhotoLibraryTest, ReopeningFindsEverythingAsItWasLeft) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    library->addToCollection(item.get(), 167);
    UserCollection* trips = library->userCollections().add("Trips", UserCollection::kPlain);
    const Uuid tripsKey = trips->key();
    library->userCollections().setDefault(trips);
    library->addToCollection(item.get(), 10000 + library->userCollections().indexOf(trips));
    library->setRating(item->id(), 2);
    const Uuid taskId = library->activeTask(167)->id();
    reopen();
    EXPECT_EQ(library->collection(166)->count(), 1);
    ASSERT_NE(library->activeTask(167), nullptr);
    EXPECT_EQ(library->activeTask(167)->id(), taskId);
    EXPECT_EQ(library->collection(167)->count(), 1);
    const int32_t tripsId = library->defaultCollectionId();
    EXPECT_EQ(library->userCollection(tripsId)->key(), tripsKey);
    ItemStore* tripsStore = library->collection(tripsId);
    ASSERT_EQ(tripsStore->count(), 1);
    EXPECT_EQ(tripsStore->get(item->id())->properties()->get("rating").toInt(), 2);
}

TEST(PhotoLibraryFolder, TheDataFolderIsTheProductsFolderInTheUsersDataHome) {
    loadResourcesForTests();
    const char* dataHome = getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    EXPECT_EQ(PhotoLibrary::defaultDataFolder(), std::string(dataHome) + "/" + resourceString(154));
}

}  // namespace
}  // namespace lh
