#pragma once

#include <functional>

namespace lh {

// How the thread that started background work waits for it. A program with
// an event loop keeps that loop running inside waitUntil and calls the step
// each time wake was called; BlockingCallerWait simply blocks.
class CallerWait {
public:
    virtual ~CallerWait() = default;

    // Any thread: there is something new for the waiting thread.
    virtual void wake() = 0;

    // The waiting thread: calls step() at once and again after every wake()
    // until it answers true. A wake() that comes while step() runs must not
    // be lost.
    virtual void waitUntil(const std::function<bool()>& step) = 0;
};

}  // namespace lh
