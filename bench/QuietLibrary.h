// A library user interface and folder watcher that do nothing, for the
// benchmarks that open a photo library without a person to answer it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "library/FolderWatcher.h"
#include "library/LibraryUi.h"

namespace bench {

// Each override returns at once and keeps no state, so library code that reports, asks or watches
// through these types is never held up here: questions get value-initialised answers, and
// messages, including those about damaged files, are dropped without a trace.
struct QuietUi : lh::LibraryUi {
    struct NoProgress : lh::LibraryProgress {
        void setRange(int32_t) override {}
        void setPosition(int32_t) override {}
        // Work that polls this is never told to stop early.
        bool isCancelled() const override { return false; }
        void showPicture(lh::Picture*) override {}
        void close() override {}
    };
    void messageBox(uint32_t) override {}
    void messageText(const std::string&, uint32_t) override {}
    std::unique_ptr<lh::LibraryProgress> openProgress(const std::string&, bool) override {
        return std::make_unique<NoProgress>();
    }
    // Every request gets the same nonzero result, yet no timer is set up, so the client is never
    // called back from here.
    uint32_t startTimer(lh::TimerClient*, uint32_t) override { return 1; }
    void stopTimer(lh::TimerClient*, uint32_t) override {}
    SourceChoice chooseSource(const std::string&, const std::string&) override { return {}; }
    void waitCursor(bool) override {}
    void setCurrentDialog(int32_t) override {}
    TaskQueryAnswer askTaskQuery(int32_t, const std::string&) override { return {}; }
    TaskNameAnswer askPendingTaskName(const std::string&, int32_t) override { return {}; }
    void refreshHomePaneTasks() override {}
    void switchToPane(int32_t, bool) override {}
    void fileDamaged(const lh::DamagedFile&) override {}
};

// Calls leave no mark: isRunning() stays false even after start(), and isPaused() even after
// pause(), so a loop waiting for either to turn true would not end.
struct NoWatcher : lh::FolderWatcher {
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return false; }
    void pause() override {}
    void resume() override {}
    bool isPaused() const override { return false; }
};

}  // namespace bench
