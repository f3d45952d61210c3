#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace lh {

// How the user-interface thread waits for work elsewhere without freezing its
// windows: waitUntil runs the event loop and calls a step at once and after
// every wake() until the step answers true. A wake() that comes while the step
// runs is not lost: the step runs again.
//
// With `excludeUserInput` the windows keep painting and timers keep firing, but
// mouse and key input, socket notifications and message-bus deliveries
// (BusDeliveryPause) are held back until the outermost such wait ends, then
// delivered in their order. The step itself runs outside the event loop, so what it sends
// directly reaches its target at once.
//
// wake() may be called from any thread; waitUntil only on the user-interface
// thread. Waits may nest (a step or a handler may wait again). The object must
// outlive every wake() aimed at it.
class EventLoopWait {
public:
    EventLoopWait() = default;
    EventLoopWait(const EventLoopWait&) = delete;
    EventLoopWait& operator=(const EventLoopWait&) = delete;

    void wake();
    void waitUntil(const std::function<bool()>& step, bool excludeUserInput);
    // The shape of the CD writer's caller wait: user input excluded.
    void waitUntil(const std::function<bool()>& step) { waitUntil(step, true); }

    // Handles the events waiting now, without blocking. With `excludeUserInput`
    // input and socket notifications are held back as in waitUntil.
    static void pump(bool excludeUserInput);
    // Whether input and socket notifications are being held back now.
    static bool holdingInput();

private:
    std::atomic<uint64_t> wakes_{0};
};

// Runs `call` on a worker thread while the user-interface thread waits in
// `wait` with user input excluded; answers its result, or throws what it threw.
template <class Call>
auto runBlocking(EventLoopWait& wait, Call&& call) -> std::invoke_result_t<Call&> {
    using Result = std::invoke_result_t<Call&>;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> result{};
    std::thread worker([&] {
        try {
            if constexpr (std::is_void_v<Result>)
                call();
            else
                result.emplace(call());
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
        wait.wake();
    });
    try {
        wait.waitUntil([&] { return done.load(); }, true);
    } catch (...) {
        // A step never throws here, but a handler run by the loop may: the
        // worker still refers to this frame.
        worker.join();
        throw;
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<Result>) return std::move(*result);
}

}  // namespace lh
