/*
 * Checks that a photo library whose data folder is read-only can still be listed and show its
 * thumbnails, while removing and adding photos is refused. The test fills a library with two
 * photos while the folder is writable and closes it. A child process then remounts the data folder
 * read-only for itself, opens the library through the same fixture and passes its result back as
 * the exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/Exception.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/ManualClock.h"
#include "platform/ManualTimerBackend.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/PrivateMounts.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

struct ReadOnlyLibraryTest : ::testing::Test {
    void SetUp() override { loadResourcesForTests(); }

    RefPtr<PhotoLibrary> openLibrary() {
        // Each call replaces the task list on the same data folder, so a library from an earlier
        // call has to be released first.
        tasks = new TaskList(dir.file("data"), &clock);
        RefPtr<PhotoLibrary> library(new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                                      {&settings, &trash, &clock, nullptr}));
        library->open();
        return library;
    }
    std::string photo(const std::string& name) {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        test::writePhoto(path, 64, 48);
        return path;
    }

    // Declared first and so destroyed last: the trash below is built from this path and from the
    // watcher, which therefore also stands before it.
    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    ManualTimerBackend timers;
    RefPtr<TaskList> tasks;
};

// In a death test's child: the library's data folder read-only, the library
// opened and browsed there, then changed.
void browseReadOnly(ReadOnlyLibraryTest& t) {
    test::ChildChecks c;
    c.require(test::enterPrivateMounts());
    c.require(test::remountReadOnly(t.dir.file("data")));
    try {
        RefPtr<PhotoLibrary> library = t.openLibrary();
        ItemStore* store = library->collection(166);
        c.check(store && store->count() == 2, "both photos are listed");
        for (int32_t i = 0; store && i < store->count(); ++i) {
            RefPtr<PhotoItem> item = store->getAt(i);
            c.check(item && library->thumbnailCache()->get(item.get(), false),
                    "a thumbnail comes from the cache");
        }
        try {
            store->remove(store->getAt(0)->id(), true);
            c.check(false, "removing a photo is refused");
        } catch (const Exception& e) {
            c.check(std::string(e.message()) == "Cannot write to database", e.message());
        }
        c.check(store->count() == 2, "nothing was removed");

        // A new photo cannot be taken in: the scan stops and says so.
        t.photo("photos/new.jpg");
        // The photos folder lies beside the data folder and stays writable, so the new picture
        // exists and the refusal comes from the library's own files.
        const std::string folder = t.dir.file("photos");
        c.check(!library->scanFolders(&folder, false, 166, nullptr, true), "nothing is added");
        c.check(store->count() == 2, "the library is unchanged");
        // The message is told from a timer, so the manual timers are moved on before the texts are
        // read.
        t.timers.advance(50);
        c.check(t.ui.texts.size() == 1 && t.ui.texts[0] == resourceString(725) + "new.jpg",
                "the failure is told");
    } catch (const Exception& e) {
        c.check(false, e.message());
    }
    c.finish();
}

TEST_F(ReadOnlyLibraryTest, ALibraryOnAReadOnlyFileSystemCanBeBrowsed) {
    const std::string why = test::privateMountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no private mounts for a read-only file system: " << why;
    photo("photos/a.jpg");
    photo("photos/b.jpg");
    {
        RefPtr<PhotoLibrary> library = openLibrary();
        const std::string folder = dir.file("photos");
        ASSERT_TRUE(library->scanFolders(&folder, false, 166, nullptr, true));
        ASSERT_EQ(library->collection(166)->count(), 2);
    }
    tasks.reset();
    // The child starts with this fixture's state and expects exactly one message, so those of the
    // first scan are cleared.
    ui.texts.clear();
    EXPECT_EXIT(browseReadOnly(*this), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lh
