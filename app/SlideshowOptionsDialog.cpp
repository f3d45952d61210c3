/*
 * Lets the user choose a number of seconds on a trackbar: seconds_ sets the position at kInit and
 * is replaced only by a click on OK.
 */
#include "app/SlideshowOptionsDialog.h"

namespace lh {

int32_t SlideshowOptionsDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    return dialog.runModal();
}

bool SlideshowOptionsDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.centerOverOwner();
            dialog.setTrackbarTickFrequency(kTrackbar, kTickFrequency);
            // The range is set before the position, so that the position falls on the scale from 1
            // to 60.
            dialog.setTrackbarRange(kTrackbar, kLowest, kHighest);
            dialog.setTrackbarPos(kTrackbar, seconds_);
            return true;
        case DialogMessage::kCommand:
            if (message.control == Dialog::kOk && message.notification == DialogMessage::kClicked) {
                const int32_t position = dialog.trackbarPos(kTrackbar);
                seconds_ = position > 0 ? position : -1;
                dialog.end(Dialog::kOk);
                return true;
            }
            // Other commands, Cancel among them, are left to Dialog.
            return false;
        default:
            return false;
    }
}

}  // namespace lh
