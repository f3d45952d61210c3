/*
 * Starts the real inotify watcher on a temporary tree, changes files and waits for the reports. A
 * change anywhere below a watched folder is reported with the path of that watched folder, not of
 * the file. Receiver and folders are set before start(), and events then travel from the watcher's
 * thread through the dispatcher to Reports, where the test picks them up under a mutex. Pausing, a
 * full watch table, a vanished folder and a watcher destroyed with reports still queued are
 * covered as well.
 */
#include "library/InotifyFolderWatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/DirectDispatcher.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using Report = FolderWatcher::Report;

// Reports arrive on the watcher's thread through the direct dispatcher;
// the test waits for them on a condition, never longer than a bound.
struct Reports {
    void add(Report kind, const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        (kind == Report::kChanged ? changed : notWatched).push_back(path);
        arrived.notify_all();
    }
    // The list is looked at before any waiting, so a report that came in before the call counts
    // too. Tests that need a new report have to clear the list before making the change. After ten
    // seconds without a match the result is false.
    bool waitFor(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const std::string& p : changed)
                if (p == path) return true;
            return false;
        });
    }
    // Returns a copy, since the watcher's thread may add to the list once the lock is released.
    std::vector<std::string> changedNow() {
        std::lock_guard<std::mutex> lock(mutex);
        return changed;
    }
    std::vector<std::string> notWatchedNow() {
        std::lock_guard<std::mutex> lock(mutex);
        return notWatched;
    }
    // Leaves notWatched as it is; those entries add up over the whole test.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        changed.clear();
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> changed;
    std::vector<std::string> notWatched;
};

// Meets a full watch table for the folders it is told to.
class LimitedWatcher : public InotifyFolderWatcher {
public:
    using InotifyFolderWatcher::InotifyFolderWatcher;
    std::set<std::string> full;

protected:
    // Failure is a negative errno value. ENOSPC is what inotify gives when the user's limit of
    // watches is reached, so the tests need not use up the real table.
    int addWatch(int fd, const std::string& folder, uint32_t mask) override {
        if (full.count(folder)) return -ENOSPC;
        return InotifyFolderWatcher::addWatch(fd, folder, mask);
    }
};

struct InotifyFolderWatcherTest : ::testing::Test {
    void SetUp() override {
        for (const char* folder : {"one/sub", "two", "three/a", "three/b"})
            fs::create_directories(dir.file(folder));
        watcher.setReceiver(
            [this](Report kind, const std::string& path) { reports.add(kind, path); });
    }
    void write(const std::string& name) { std::ofstream(dir.file(name)) << name; }

    // Members are destroyed in reverse order, so the watcher goes first, while the reports, the
    // dispatcher and the folders its thread may still use exist. Keep it last.
    TempDir dir;
    DirectDispatcher dispatcher;
    Reports reports;
    LimitedWatcher watcher{dispatcher};
};

TEST_F(InotifyFolderWatcherTest, WithNoFoldersNothingRuns) {
    watcher.start();
    EXPECT_FALSE(watcher.isRunning());
    EXPECT_EQ(InotifyFolderWatcher::runningCount(), 0);
    // Stopping a watcher that never ran has to be harmless.
    watcher.stop();
}

TEST_F(InotifyFolderWatcherTest, ReportsTheWatchedTreeOfEachKindOfChange) {
    write("one/sub/kept.jpg");
    write("one/sub/old.jpg");
    watcher.setFolders({{dir.file("one"), 0}, {dir.file("two"), 0}});
    watcher.start();
    ASSERT_TRUE(watcher.isRunning());
    EXPECT_EQ(InotifyFolderWatcher::runningCount(), 1);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::string root;
    };
    // The cases build on one another: the file moved in the fourth is the one created in the
    // first, so their order matters.
    const Case cases[] = {
        {"created in a subfolder", [&] { write("one/sub/new.jpg"); }, dir.file("one")},
        {"written", [&] { write("one/sub/kept.jpg"); }, dir.file("one")},
        {"deleted", [&] { fs::remove(dir.file("one/sub/old.jpg")); }, dir.file("one")},
        {"moved", [&] { fs::rename(dir.file("one/sub/new.jpg"), dir.file("two/new.jpg")); },
         dir.file("two")},
        {"a new folder, then a file in it",
         [&] {
             fs::create_directory(dir.file("two/fresh"));
             // Waits until the new folder itself is reported, then clears, so that the wait in the
             // loop needs a report made after this point. A failed ASSERT leaves only this lambda,
             // not the test.
             ASSERT_TRUE(reports.waitFor(dir.file("two")));
             reports.clear();
             write("two/fresh/x.jpg");
         },
         dir.file("two")},
    };
    for (const Case& c : cases) {
        // Without this, the report of the case before, often for the same root, would satisfy the
        // wait at once.
        reports.clear();
        c.change();
        EXPECT_TRUE(reports.waitFor(c.root)) << c.what;
    }
    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
    EXPECT_EQ(InotifyFolderWatcher::runningCount(), 0);
}

TEST_F(InotifyFolderWatcherTest, ChangesWhilePausedAreNeverReported) {
    write("one/a.jpg");
    watcher.setFolders({{dir.file("one"), 0}, {dir.file("two"), 0}});
    watcher.start();
    watcher.pause();
    // Pauses are counted: after two of them the first resume() leaves the watcher paused and the
    // second sets it going.
    watcher.pause();
    fs::remove(dir.file("one/a.jpg"));
    watcher.resume();
    EXPECT_TRUE(watcher.isPaused());
    watcher.resume();
    EXPECT_FALSE(watcher.isPaused());
    // A later change in the other tree comes through, and only it.
    write("two/b.jpg");
    ASSERT_TRUE(reports.waitFor(dir.file("two")));
    // Once stopped, the watcher adds nothing more, so the list read next is final.
    watcher.stop();
    // Writing a file may come as more than one batch of events, each reported.
    const std::vector<std::string> changed = reports.changedNow();
    EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()),
              std::set<std::string>{dir.file("two")});
}

TEST_F(InotifyFolderWatcherTest, AFolderThatCannotBeWatchedIsToldOnceAndTheRestGoesOn) {
    watcher.full = {dir.file("three/a"), dir.file("three/b")};
    watcher.setFolders({{dir.file("three"), 0}, {dir.file("two"), 0}});
    watcher.start();
    // Checked without waiting, so start() must have delivered this report before it returns. Both
    // subfolders fail, but only the first is told.
    EXPECT_EQ(reports.notWatchedNow(), std::vector<std::string>{dir.file("three/a")});
    write("two/c.jpg");
    EXPECT_TRUE(reports.waitFor(dir.file("two")));
    // The watch on "three" itself did succeed, so changes directly in it still come through.
    write("three/c.jpg");
    EXPECT_TRUE(reports.waitFor(dir.file("three")));
    watcher.stop();
    EXPECT_EQ(reports.notWatchedNow().size(), 1u);
}

TEST_F(InotifyFolderWatcherTest, TheWatchedFolderItselfGoingAwayIsAChange) {
    watcher.setFolders({{dir.file("two"), 3}});
    watcher.start();
    // Here the root of the watch is renamed, not something inside it, and the report still bears
    // the old path.
    fs::rename(dir.file("two"), dir.file("moved"));
    EXPECT_TRUE(reports.waitFor(dir.file("two")));
    watcher.stop();
    EXPECT_EQ(watcher.folders()[0].count, 3);  // counts belong to the library
}

TEST_F(InotifyFolderWatcherTest, ReportsQueuedAfterTheWatcherIsGoneAreDropped) {
    // Holds the tasks back instead of running them, which lets the test decide that they run after
    // the watcher is gone.
    struct Queue : Dispatcher {
        void post(std::function<void()> task) override {
            std::lock_guard<std::mutex> lock(mutex);
            tasks.push_back(std::move(task));
            arrived.notify_all();
        }
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<std::function<void()>> tasks;
    } queue;
    int delivered = 0;
    {
        InotifyFolderWatcher queued(queue);
        queued.setReceiver([&](Report, const std::string&) { ++delivered; });
        queued.setFolders({{dir.file("two"), 0}});
        queued.start();
        write("two/x.jpg");
        // Declared after the watcher, the lock is released before the watcher is destroyed, so a
        // thread waiting in post() can finish.
        std::unique_lock<std::mutex> lock(queue.mutex);
        ASSERT_TRUE(queue.arrived.wait_for(lock, std::chrono::seconds(10),
                                           [&] { return !queue.tasks.empty(); }));
    }
    // No lock is needed, as the watcher that could post is gone. The tasks must notice this
    // themselves and not call the receiver.
    for (auto& task : queue.tasks) task();
    EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace lh
