#pragma once

#include <cstdint>

namespace lh {

// How the order job talks to the user; the program shows the application's
// message box and the please-wait window, tests record the calls.
class OrderUi {
public:
    virtual ~OrderUi() = default;
    // The message box with resource string `stringId`.
    virtual void showMessage(uint32_t stringId) = 0;
    // The wait cursor and the please-wait window with resource string
    // `stringId`, until endWait.
    virtual void beginWait(uint32_t stringId) = 0;
    virtual void endWait() = 0;
};

}  // namespace lh
