#pragma once

#include "wizard/LHException.h"

namespace lh {

// The user cancelled the run; its step is the checkpoint that noticed it.
class LHOrderCancelException : public LHException {
public:
    static constexpr const char* kText = "Order process canceled";
    explicit LHOrderCancelException(OrderStep step) : LHException(step, 0, kText) {}
};

}  // namespace lh
