#pragma once

#include <cstdint>

namespace lh {

// An object that receives timers of the TimerService. Destroying a client stops
// every timer it still has running, so a late expiry never reaches a dead object.
class TimerClient {
public:
    virtual ~TimerClient();
    virtual void onTimer(uint32_t id) = 0;
};

}  // namespace lh
