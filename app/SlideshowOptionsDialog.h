#pragma once

#include <cstdint>

#include "platform/qt/Dialog.h"

namespace lh {

class Window;

// The projects pane's slide-show options: how many seconds each photo is
// shown, on a trackbar from 1 to 60 with a tick every 12. Modal, centred over
// its owner; user-interface thread only.
class SlideshowOptionsDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = 783;
    static constexpr int32_t kTrackbar = 784;
    static constexpr int32_t kLowest = 1;
    static constexpr int32_t kHighest = 60;
    static constexpr int32_t kTickFrequency = 12;

    explicit SlideshowOptionsDialog(int32_t seconds) : seconds_(seconds) {}

    // Dialog::kOk or Dialog::kCancel. After OK, seconds() is the trackbar's
    // position when positive, else -1; Cancel leaves it as it was.
    int32_t run(Window* owner);
    int32_t seconds() const { return seconds_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    int32_t seconds_;
};

}  // namespace lh
