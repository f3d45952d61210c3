#pragma once

#include <cstdint>

#include "platform/qt/Dialog.h"

namespace lh {

// The dialog after a finished install (layout 229): the success message and
// the box that starts the main program, checked at first. A system install
// hides the box: setup run as root starts nothing.
class SetupFinishDialog : public DialogHandler {
public:
    static constexpr int32_t kOkButton = 1013;
    static constexpr int32_t kLaunch = 1012;
    static constexpr int32_t kMessage = 1011;

    explicit SetupFinishDialog(bool offerLaunch) : offerLaunch_(offerLaunch) {}

    // Shows the dialog until OK; answers whether the box was checked.
    bool run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    bool offerLaunch_;
    bool launch_ = false;
};

}  // namespace lh
