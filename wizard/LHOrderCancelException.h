#pragma once

#include "wizard/LHException.h"

namespace lh {

// The user cancelled the run; `step` is the checkpoint that noticed it.
class LHOrderCancelException : public LHException {
public:
    static constexpr const char* kText = "Order process canceled";
    explicit LHOrderCancelException(int32_t step) : LHException(9, 0, kText), step_(step) {}
    int32_t step() const { return step_; }

private:
    int32_t step_;
};

}  // namespace lh
