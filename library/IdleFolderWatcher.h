#pragma once

#include "library/FolderWatcher.h"

namespace lh {

// A watcher that keeps its running and paused state but watches nothing: it
// stands in until the program watches folders.
class IdleFolderWatcher : public FolderWatcher {
public:
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    void pause() override { ++pauses_; }
    void resume() override {
        if (pauses_ > 0) --pauses_;
    }
    bool isPaused() const override { return pauses_ > 0; }

private:
    bool running_ = false;
    int pauses_ = 0;
};

}  // namespace lh
