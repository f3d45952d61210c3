#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/FolderWatcher.h"

namespace lh {

class Dispatcher;

// The folder watcher over inotify. Every folder of each watched tree gets a
// watch (new folders as they appear; links are never followed, so a link
// loop cannot trap it). A worker thread reads the events: names created,
// deleted, moved or written, and a watched folder itself deleted or moved.
// Each batch of events gives at most one report per watched tree; a queue
// overflow names no folder, so then every tree counts as changed. A folder
// that cannot be watched (for example when the user's watch limit is
// reached) is reported once per start, and the other watches go on.
// Reports travel through `dispatcher` to the user-interface thread.
// start/stop/pause/resume: user-interface thread only.
class InotifyFolderWatcher : public FolderWatcher {
public:
    explicit InotifyFolderWatcher(Dispatcher& dispatcher);
    ~InotifyFolderWatcher() override;
    InotifyFolderWatcher(const InotifyFolderWatcher&) = delete;
    InotifyFolderWatcher& operator=(const InotifyFolderWatcher&) = delete;

    void start() override;
    void stop() override;
    bool isRunning() const override { return worker_.joinable(); }
    void pause() override;
    // The last resume first has the worker drop what changed while paused.
    void resume() override;
    bool isPaused() const override { return pauses_.load() > 0; }

    // Watcher threads running in this process.
    static int runningCount() { return running_.load(); }

protected:
    // inotify_add_watch; answers the watch descriptor or -errno. Tests
    // override it to meet a full watch table.
    virtual int addWatch(int fd, const std::string& folder, uint32_t mask);

private:
    struct Watch {
        std::string path;
        std::vector<size_t> roots;
    };
    // Liveness of the watcher for reports still queued in the dispatcher.
    struct Token {
        InotifyFolderWatcher* watcher;
    };

    void run();
    void addTree(size_t root, const std::string& folder);
    // Reads every queued event; reports the changed trees when `report`.
    void readEvents(bool report);
    void post(Report report, const std::string& path);
    void closeHandles();

    Dispatcher& dispatcher_;
    std::shared_ptr<Token> token_;
    std::thread worker_;
    std::atomic<int> pauses_{0};
    static std::atomic<int> running_;

    // Worker side (also used by start before the thread exists).
    int inotify_ = -1;
    int cancel_ = -1;
    int drain_ = -1;
    std::vector<std::string> roots_;
    std::map<int, Watch> watches_;
    bool notWatchedTold_ = false;

    std::mutex mutex_;
    std::condition_variable drained_;
    uint64_t drainsDone_ = 0;
    bool workerEnded_ = false;
};

}  // namespace lh
