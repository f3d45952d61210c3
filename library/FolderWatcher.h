#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lh {

// Watches folder trees for changes and reports each changed tree to the
// library on the user-interface thread. The library pauses it while it
// deletes files itself, so its own deletions are not reported back.
class FolderWatcher {
public:
    // A watched folder (with everything under it) and the number of
    // supported files the library last counted there.
    struct Folder {
        std::string path;
        int32_t count = 0;
    };
    enum class Report {
        kChanged,     // something under the folder changed
        kNotWatched,  // the folder cannot be watched; told once per start
    };
    using Receiver = std::function<void(Report, const std::string& path)>;

    virtual ~FolderWatcher() = default;
    // Watches the folder list; with an empty list nothing starts.
    virtual void start() = 0;
    // Returns once no more reports can come.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Pauses nest: reports resume when every pause has ended, and what
    // changed while paused is never reported.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() const = 0;

    // The folder list is changed only while the watcher is stopped; the
    // counts belong to the user-interface thread at any time.
    std::vector<Folder>& folders() { return folders_; }
    void setFolders(std::vector<Folder> folders) { folders_ = std::move(folders); }
    // Where reports go (user-interface thread); empty drops them.
    void setReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

protected:
    void deliver(Report report, const std::string& path) {
        if (receiver_) receiver_(report, path);
    }

private:
    std::vector<Folder> folders_;
    Receiver receiver_;
};

}  // namespace lh
