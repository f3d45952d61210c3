#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "shared/cdwrite/CallerWait.h"

namespace lh {

// Waits on a condition variable; for callers without an event loop.
class BlockingCallerWait : public CallerWait {
public:
    void wake() override;
    void waitUntil(const std::function<bool()>& step) override;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t wakes_ = 0;
};

}  // namespace lh
