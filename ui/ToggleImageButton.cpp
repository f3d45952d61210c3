/*
 * Swaps the button's image between two bitmaps whenever the check state changes.
 */
#include "ui/ToggleImageButton.h"

#include <string>

#include "ui/ResourceStrings.h"

namespace lh {

ToggleImageButton::ToggleImageButton(int32_t id, int32_t uncheckedBitmapId, int32_t checkedBitmapId,
                                     CommandHandler* handler, int32_t style, int32_t frameCount,
                                     int32_t maskColour)
    : ImageButton(id, uncheckedBitmapId, handler, style, frameCount, maskColour),
      unchecked_(uncheckedBitmapId),
      checked_(checkedBitmapId),
      frameCount_(frameCount),
      mask_(maskColour) {}

// Makes a toggle without a handler, its bitmaps holding 3 frames; a textId of 0 or a string that
// does not load leaves the text unset.
ToggleImageButton::ToggleImageButton(int32_t id, int32_t uncheckedBitmapId, int32_t checkedBitmapId,
                                     int32_t textId)
    : ToggleImageButton(id, uncheckedBitmapId, checkedBitmapId, nullptr, kToggle, 3,
                        static_cast<int32_t>(kMaskKey)) {
    std::string text;
    if (textId != 0 && ResourceStrings::load(textId, text)) setText(text, 0);
}

void ToggleImageButton::onCheckChanged() {
    // Any state other than 1 shows the unchecked bitmap. Both are loaded with the same frame count
    // and mask.
    setImage(checkState() == 1 ? checked_ : unchecked_, frameCount_, mask_);
}

}  // namespace lh
