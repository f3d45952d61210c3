#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace lh {

class CallerWait;
class CdWriteProgress;

// Carries progress reports from worker threads to the thread that waits for
// them. A worker's send returns only after the report was delivered, so the
// receiver sees the work as it stands (and may cancel it) before the worker
// goes on; run returns once the work has finished and everything was delivered.
class ProgressRelay {
public:
    // `sink` may be null: reports are then dropped without waiting.
    ProgressRelay(CdWriteProgress* sink, CallerWait& wait);

    // Any worker thread.
    void send(int code, int64_t value);

    // Any worker thread, once, after its last send.
    void finish();

    // The waiting thread: delivers the reports until finish() was called.
    void run();

    // Runs `work` on a new thread, waits for it through run() and joins it;
    // an exception thrown by `work` is thrown again here.
    void runOnWorker(const std::function<void()>& work);

private:
    bool deliverPending();

    CdWriteProgress* sink_;
    CallerWait& wait_;
    std::mutex mutex_;
    std::condition_variable delivered_;
    std::deque<std::pair<int, int64_t>> queue_;
    uint64_t sent_ = 0;
    uint64_t deliveredCount_ = 0;
    bool finished_ = false;
};

}  // namespace lh
