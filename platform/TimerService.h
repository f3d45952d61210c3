#pragma once

#include <cstddef>
#include <cstdint>

namespace lh {

class TimerBackend;
class TimerClient;

// Repeating timers without a window, delivered to TimerClient objects on the
// user-interface thread. Timer ids are the service's own: never 0 (callers keep
// 0 as "no timer") and never two alike while both run. The backend decides how
// time passes: the program installs the event loop's, tests a ManualTimerBackend.
// User-interface thread only.
class TimerService {
public:
    // Starts a timer that calls client->onTimer(id) every `intervalMs` until
    // stopped. Without a backend the timer is kept but never fires.
    static uint32_t start(TimerClient* client, uint32_t intervalMs);
    // Stops timer `id` when it belongs to `client`; another client's timer is
    // left running.
    static void stop(TimerClient* client, uint32_t id);
    // Stops every timer of `client`.
    static void stopAll(TimerClient* client);

    // The backend's clock in milliseconds (the steady clock without a backend):
    // what elements read to measure how long something lasted.
    static uint64_t tickCount();

    static bool isRunning(uint32_t id);
    static size_t runningCount();

    // Called by the backend when timer `id` expires. An id that is not running
    // (stopped meanwhile) is ignored.
    static void fire(uint32_t id);

    // Installs the backend for timers started from now on; null removes it.
    // Running timers are moved to the new backend.
    static void setBackend(TimerBackend* backend);
    static TimerBackend* backend();
};

}  // namespace lh
