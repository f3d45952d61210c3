/*
 * Watches folder trees through inotify on a worker thread and posts what it finds to the
 * dispatcher, which then calls deliver. start sets the watches and launches the worker; stop wakes
 * it through one eventfd and joins it before the handles close. A second eventfd serves resume,
 * which has the worker empty the kernel's queue silently before the last pause ends. Each watch
 * descriptor leads to a folder path and the indices of the roots it lies under, so an event tells
 * which trees to report.
 */
#include "library/InotifyFolderWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/Dispatcher.h"
#include "platform/FileSystem.h"

namespace lh {

namespace {

// A file being written counts when it is closed, not at every write to it.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                             IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kWatchMask = kEvents | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// Adds 1 to the eventfd's counter, which makes it readable and so wakes the worker's poll; a write
// cut short by a signal is tried again.
void signal(int fd) {
    const uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// Reading sets the counter back to zero, else poll would return at once for ever. The read blocks
// on a zero counter, so call it only after poll has reported the descriptor.
void consume(int fd) {
    uint64_t value;
    while (::read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::atomic<int> InotifyFolderWatcher::running_{0};

InotifyFolderWatcher::InotifyFolderWatcher(Dispatcher& dispatcher)
    : dispatcher_(dispatcher), token_(std::make_shared<Token>(Token{this})) {}

InotifyFolderWatcher::~InotifyFolderWatcher() {
    stop();
    // Reports still queued in the dispatcher find no watcher any more.
    token_->watcher = nullptr;
}

// One int carries both results: a descriptor, or the negated errno such as -ENOENT.
int InotifyFolderWatcher::addWatch(int fd, const std::string& folder, uint32_t mask) {
    const int wd = ::inotify_add_watch(fd, folder.c_str(), mask);
    return wd < 0 ? -errno : wd;
}

void InotifyFolderWatcher::start() {
    if (isRunning() || folders().empty()) return;
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    cancel_ = ::eventfd(0, EFD_CLOEXEC);
    drain_ = ::eventfd(0, EFD_CLOEXEC);
    if (inotify_ < 0 || cancel_ < 0 || drain_ < 0) {
        closeHandles();
        return;
    }
    roots_.clear();
    watches_.clear();
    notWatchedTold_ = false;
    for (const Folder& folder : folders()) roots_.push_back(folder.path);
    // The trees are watched before start returns, so nothing that happens
    // afterwards can be missed.
    for (size_t i = 0; i < roots_.size(); ++i) addTree(i, roots_[i]);
    workerEnded_ = false;
    ++running_;
    // The worker takes over roots_ and watches_ here. They were filled before the thread existed,
    // and closeHandles clears watches_ after the join, so neither is guarded by a lock.
    worker_ = std::thread([this] { run(); });
}

void InotifyFolderWatcher::stop() {
    // A worker that ended by itself after a failed poll is still joinable, so it is cleaned up
    // here too; a second stop does nothing.
    if (!worker_.joinable()) return;
    signal(cancel_);
    worker_.join();
    --running_;
    closeHandles();
}

void InotifyFolderWatcher::closeHandles() {
    for (int* fd : {&inotify_, &cancel_, &drain_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    watches_.clear();
}

void InotifyFolderWatcher::pause() {
    ++pauses_;
}

void InotifyFolderWatcher::resume() {
    if (pauses_.load() == 0) return;
    if (pauses_.load() == 1 && isRunning()) {
        // The library's own changes are queued in the kernel by now; the
        // worker drops them before reports are let through again.
        std::unique_lock<std::mutex> lock(mutex_);
        // Taken under the lock and before the signal, so the worker cannot count this drain before
        // the wait knows which number to expect. workerEnded_ keeps the wait from lasting for ever
        // when no worker is left to answer.
        const uint64_t wanted = drainsDone_ + 1;
        signal(drain_);
        drained_.wait(lock, [&] { return drainsDone_ >= wanted || workerEnded_; });
    }
    // Lowered only after the drain: until then the worker still sees a pause and reports nothing.
    --pauses_;
}

void InotifyFolderWatcher::addTree(size_t root, const std::string& folder) {
    FileInfo info;
    if (FileSystem::standard().stat(folder, &info, false) != 0 || !info.isFolder()) return;
    const int wd = addWatch(inotify_, folder, kWatchMask);
    if (wd < 0) {
        // A folder that vanished after the stat above is no failure worth telling.
        if (wd != -ENOENT && !notWatchedTold_) {
            notWatchedTold_ = true;
            post(Report::kNotWatched, folder);
        }
        return;
    }
    // inotify gives the same descriptor for a folder already watched. With roots /a and /a/b, the
    // watch on /a/b therefore collects both indices, and a change in it reports both trees.
    Watch& watch = watches_[wd];
    watch.path = folder;
    if (std::find(watch.roots.begin(), watch.roots.end(), root) == watch.roots.end())
        watch.roots.push_back(root);

    // Listed only after the watch is set: a subfolder made in between is then in the list, in an
    // event, or in both, but not lost.
    std::vector<FileSystem::FolderEntry> entries;
    FileSystem::standard().listFolder(folder, &entries);
    std::vector<std::string> children;
    for (const FileSystem::FolderEntry& entry : entries) {
        if (entry.name[0] == '.') continue;
        // Entries of unknown kind are looked at by the next level.
        if (entry.kind == FileInfo::Kind::Folder || entry.kind == FileInfo::Kind::Other)
            children.push_back(folder + "/" + entry.name);
    }
    std::sort(children.begin(), children.end());
    for (const std::string& child : children) addTree(root, child);
}

void InotifyFolderWatcher::run() {
    pollfd fds[3] = {{cancel_, POLLIN, 0}, {drain_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) break;
        // Looked at before the inotify descriptor, so that events waiting when resume asked are
        // read by the silent pass.
        if (fds[1].revents) {
            consume(drain_);
            readEvents(false);
            std::lock_guard<std::mutex> lock(mutex_);
            ++drainsDone_;
            drained_.notify_all();
            continue;
        }
        if (fds[2].revents) readEvents(pauses_.load() == 0);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    workerEnded_ = true;
    drained_.notify_all();
}

// Reads until the queue is empty even when nothing is to be reported, because new folders need
// their watches during a pause too. The set holds each root once, however many events of the batch
// touch it.
void InotifyFolderWatcher::readEvents(bool report) {
    std::set<size_t> changed;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The kernel has dropped events and this one names no folder, so every root counts as
            // changed.
            if (event->mask & IN_Q_OVERFLOW) {
                for (size_t i = 0; i < roots_.size(); ++i) changed.insert(i);
                continue;
            }
            auto it = watches_.find(event->wd);
            if (it == watches_.end()) continue;
            // The kernel has removed this watch, for instance because its folder was deleted, so
            // the descriptor no longer stands for the path.
            if (event->mask & IN_IGNORED) {
                watches_.erase(it);
                continue;
            }
            // A copy, since addTree changes watches_ while the loop below still uses the path and
            // roots.
            const Watch watch = it->second;
            changed.insert(watch.roots.begin(), watch.roots.end());
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) &&
                event->len > 0 && event->name[0] != '.')
                for (size_t root : watch.roots) addTree(root, watch.path + "/" + event->name);
        }
    }
    // A pause that began while the batch was read covers the library's own
    // changes in it: the batch is not reported.
    if (!report || pauses_.load() != 0) return;
    for (size_t root : changed) post(Report::kChanged, roots_[root]);
}

// The task holds the token weakly and finds the watcher through it when it runs, so a report that
// outlives the watcher is dropped.
void InotifyFolderWatcher::post(Report report, const std::string& path) {
    std::weak_ptr<Token> token = token_;
    dispatcher_.post([token, report, path] {
        if (auto alive = token.lock())
            if (alive->watcher) alive->watcher->deliver(report, path);
    });
}

}  // namespace lh
