#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace lh {

// Lets one thread sleep until a condition that other threads change holds:
// waitUntil asks the condition at once and again after every wake(), so a
// wake that comes between the question and the sleep is not lost. The
// condition must take its own locks; wake() may be called from any thread.
class WakeSignal {
public:
    void wake();
    void waitUntil(const std::function<bool()>& ready);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t wakes_ = 0;
};

}  // namespace lh
