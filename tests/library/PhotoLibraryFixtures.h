/*
 * Builds a task list, then a library that refers to it, and on the way out lets the library go
 * before the list. The settings, trash, clock and watcher belong to the fixture and are declared
 * ahead of both, so they outlast them and keep their state when a fixture reopens its library.
 * LibraryFixture also records the library's events, ItemsFixture passes in a file system of its
 * own, and ScanFixture sets the watch list before opening. Some helpers write plain text under a
 * photo's name, others a real picture for code that has to decode it.
 */
#pragma once

// The photo-library fixtures the tests of the library's parts share: each
// opens a real PhotoLibrary on a data folder of its own, with the doubles of
// LibraryTestKit.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "platform/ManualClock.h"
#include "platform/ManualTimerBackend.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {

namespace fs = std::filesystem;

// Copies the two fields out instead of keeping the pointer, so the list holds good whatever
// becomes of the event. The pairs are kind first, collection id second.
struct EventRecorder : Listener<LibraryEvent> {
    void onEvent(Counted*, const LibraryEvent* event) override {
        events.push_back({event->kind, event->collectionId});
    }
    std::vector<std::pair<int32_t, int32_t>> events;
};

// The code is read through the pointer without a check, so this listener belongs on lists that
// send a code with each event.
struct TaskCodes : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

struct ItemCodes : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

// Keeps the codes in the order heard and drops whatever else the event carries.
struct StoreCodes : Listener<StoreEvent> {
    void onEvent(Counted*, const StoreEvent* event) override { codes.push_back(event->code); }
    std::vector<int32_t> codes;
};

// A library on its own data folder; reopen() closes it and opens it again.
struct LibraryFixture : ::testing::Test {
    // Resources are loaded before the library is made. reopen() also does the first opening, as
    // close() does nothing harmful while both pointers are null.
    void SetUp() override {
        loadResourcesForTests();
        reopen();
    }
    void TearDown() override { close(); }
    // The recorder is taken off while the library still exists, and the library goes before the
    // task list it was built on. A second call finds null pointers and changes nothing, so a test
    // may close early and leave TearDown as it is.
    void close() {
        if (library) library->listeners().remove(&recorder);
        library.reset();
        tasks.reset();
    }
    void reopen() {
        close();
        // Uses the same data folder as before, so the new objects start from what the closed ones
        // left on disk.
        tasks = new TaskList(data(), &clock);
        library =
            new PhotoLibrary(data(), *tasks, ui, watcher, {&settings, &trash, &clock, nullptr});
        library->open();
        // Added after open(), so what the library announces while opening is not recorded. Events
        // from before a reopen stay in the list.
        library->listeners().add(&recorder);
    }
    std::string data() const { return dir.file("data"); }
    std::string dataFile(const std::string& name) const { return data() + "/" + name; }
    // The content is just the name as text, so use it where nothing has to decode the picture. The
    // item gets a fresh id on each call and is not put into the library.
    RefPtr<PhotoItem> photo(const std::string& name) {
        fs::create_directories(dir.file("photos"));
        const std::string path = dir.file("photos/" + name);
        std::ofstream(path) << name;
        return RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path));
    }
    // Puts the photo straight into collection 166 without a scan. It returns the item made here,
    // not the one read back from the store.
    RefPtr<PhotoItem> libraryPhoto(const std::string& name) {
        RefPtr<PhotoItem> item = photo(name);
        library->collection(166)->put(item.get(), true);
        return item;
    }

    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    // Members are initialised in the order of declaration, so dir and watcher have to stay above
    // this line.
    FolderTrash trash{dir.path(), &watcher};
    // Starts at a fixed instant, so times taken from this clock do not depend on the day of the
    // run.
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    EventRecorder recorder;
};

// A library whose file system can be told to fail `stat` for given paths.
struct ItemsFixture : ::testing::Test {
    void SetUp() override {
        loadResourcesForTests();
        tasks = new TaskList(dir.file("data"), &clock);
        library = new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                   {&settings, &trash, &clock, &files});
        library->open();
    }
    void TearDown() override {
        library.reset();
        tasks.reset();
    }
    // Unlike the helper of the same name in LibraryFixture, this returns the item the store gives
    // back for the new id.
    RefPtr<PhotoItem> libraryPhoto(const std::string& name, const std::string& folder = "photos") {
        fs::create_directories(dir.file(folder));
        const std::string path = dir.file(folder + "/" + name);
        std::ofstream(path) << name;
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        library->collection(166)->put(item.get(), true);
        return library->collection(166)->get(item->id());
    }
    // Finds a user collection by the number of its name's resource string. The id is 10000 plus
    // its place in the list, so place 2 gives 10002; the name must be in the list.
    int32_t userId(uint32_t nameString) {
        UserCollectionList& list = library->userCollections();
        return 10000 + list.indexOf(list.findByName(resourceString(nameString)));
    }
    ItemStore* store(int32_t id) { return library->collection(id); }

    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    ErrnoFileSystem files;
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
};

// Sorted, so a comparison does not depend on the order of the store. A null store gives an empty
// list.
inline std::vector<std::string> libraryPaths(ItemStore* store) {
    std::vector<std::string> paths;
    for (int32_t i = 0; store && i < store->count(); ++i)
        paths.push_back(store->getAt(i)->source()->path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A library whose watch list is the photos folder, with timers run by hand.
struct ScanFixture : ::testing::Test {
    void SetUp() override {
        loadResourcesForTests();
        // Set before the library is first made, so the setting is there whenever the library reads
        // it.
        settings.strings["WatchFolders"] = dir.file("photos");
        reopen();
    }
    // Closes the library (when open) and opens it again, as a new run would.
    void reopen() {
        library.reset();
        tasks.reset();
        tasks = new TaskList(dir.file("data"), &clock);
        library = new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                   {&settings, &trash, &clock, nullptr});
        library->open();
    }
    void TearDown() override {
        library.reset();
        tasks.reset();
    }
    // The name is a path from the root of the temporary folder, so only names starting with
    // "photos/" land in the watched folder. Folders in between are made as needed.
    std::string photo(const std::string& name, int32_t width = 64, int32_t height = 48) {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        test::writePhoto(path, width, height);
        return path;
    }
    // Gives a file that exists under a photo's name but cannot be decoded, for the cases where a
    // scan meets one.
    std::string junk(const std::string& name) {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "not a picture";
        return path;
    }
    bool scanWatchList() { return library->scanFolders(nullptr, true, 166, nullptr, true); }
    ItemStore* store(int32_t id) { return library->collection(id); }
    // Compares whole paths and returns null when none matches. The collection itself must exist,
    // as the store is used unchecked.
    RefPtr<PhotoItem> itemOf(int32_t id, const std::string& path) {
        for (int32_t i = 0; i < store(id)->count(); ++i)
            if (store(id)->getAt(i)->source()->path() == path) return store(id)->getAt(i);
        return nullptr;
    }

    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    ManualTimerBackend timers;
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
};

}  // namespace lh
