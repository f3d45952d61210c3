#pragma once

#include <memory>
#include <utility>

#include "library/FolderWatcher.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"

// Scope guards of the photo library's jobs. Each sets a state when it is made
// and undoes it when it goes, also when the job ends by an exception. The
// objects they are given must outlive them. User-interface thread only, as the
// library is.
namespace lh {

// Marks a library job as running. The progress window lets user-interface
// events through, and a command among them must not start a second job: a job
// returns at once when the flag is already set, before it makes its guard.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// The wait cursor, for as long as the guard lives.
class WaitCursor {
public:
    explicit WaitCursor(LibraryUi& ui) : ui_(ui) { ui_.waitCursor(true); }
    ~WaitCursor() { ui_.waitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    LibraryUi& ui_;
};

// Owns an open progress window and closes it once: at close(), or when the
// guard goes. A job closes it before it tells the user anything, so that no
// message shows behind it. Nothing may use the window after close().
class ProgressCloser {
public:
    explicit ProgressCloser(std::unique_ptr<LibraryProgress> progress)
        : progress_(std::move(progress)) {}
    ~ProgressCloser() { close(); }
    ProgressCloser(const ProgressCloser&) = delete;
    ProgressCloser& operator=(const ProgressCloser&) = delete;

    void close() {
        if (!progress_) return;
        progress_->close();
        progress_.reset();
    }
    LibraryProgress* get() const { return progress_.get(); }
    LibraryProgress& operator*() const { return *progress_; }
    LibraryProgress* operator->() const { return progress_.get(); }

private:
    std::unique_ptr<LibraryProgress> progress_;
};

// Pauses the folder watcher while the library changes files itself, so that
// its own changes (a photo moved to the trash) are not reported back to it.
class WatcherPause {
public:
    explicit WatcherPause(FolderWatcher& watcher) : watcher_(watcher) { watcher_.pause(); }
    ~WatcherPause() { watcher_.resume(); }
    WatcherPause(const WatcherPause&) = delete;
    WatcherPause& operator=(const WatcherPause&) = delete;

private:
    FolderWatcher& watcher_;
};

// Registers a dialog as the main frame's current dialog while it is open.
class DialogRegistration {
public:
    DialogRegistration(LibraryUi& ui, int32_t id) : ui_(ui) { ui_.setCurrentDialog(id); }
    ~DialogRegistration() { ui_.setCurrentDialog(0); }
    DialogRegistration(const DialogRegistration&) = delete;
    DialogRegistration& operator=(const DialogRegistration&) = delete;

private:
    LibraryUi& ui_;
};

}  // namespace lh
