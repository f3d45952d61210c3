#pragma once

namespace lh {

// Watches the user's picture folders for changes and reports changed folders
// to the library. The library pauses it while it deletes files itself, so its
// own deletions are not reported back.
class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Pauses nest: reports resume when every pause has ended.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() const = 0;
};

}  // namespace lh
