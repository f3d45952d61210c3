#pragma once

#include <cstdint>

#include "platform/qt/Dialog.h"

namespace lh {

class Window;

// Asks for a blank disc (kDialogId): OK to check the drive again, or OK with
// box kUseAsIs checked to copy the order onto the disc in the drive as it is;
// Cancel gives up. Modal, on top.
class InsertDiscDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 867;
    static constexpr int32_t kUseAsIs = 920;

    // Dialog::kOk or Dialog::kCancel.
    int32_t run(Window* owner);
    // Whether box kUseAsIs was checked when OK ended the dialog.
    bool useAsIs() const { return useAsIs_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    bool useAsIs_ = false;
};

}  // namespace lh
