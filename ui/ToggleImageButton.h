#pragma once

#include "ui/ImageButton.h"

namespace lh {

// An image button that shows one strip while unchecked and another while checked.
class ToggleImageButton : public ImageButton {
public:
    ToggleImageButton(int32_t id, int32_t uncheckedBitmapId, int32_t checkedBitmapId,
                      CommandHandler* handler, int32_t style, int32_t frameCount,
                      int32_t maskColour);
    // A toggle with three-frame chroma-keyed strips and the caption of string `textId`.
    ToggleImageButton(int32_t id, int32_t uncheckedBitmapId, int32_t checkedBitmapId,
                      int32_t textId);

    void onCheckChanged() override;

    // Its two faces are a check's: a check box to screen readers, toggled
    // by the click the program answers.
    AccessRole accessRole() const override { return AccessRole::kCheckBox; }
    uint32_t accessStates() const override { return ImageButton::accessStates() | kAccessCheckable; }
    uint32_t accessActions() const override {
        return kAccessToggle | (ImageButton::accessActions() & kAccessOpen);
    }

private:
    int32_t unchecked_;
    int32_t checked_;
    int32_t frameCount_;
    int32_t mask_;
};

}  // namespace lh
