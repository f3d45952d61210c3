/*
 * Runs the closing dialog modally and reports whether the main program should be started.
 * dialogProc() sets the box up at kInit and reads it when the dialog ends, and run() returns the
 * stored answer.
 */
#include "setup/SetupFinishDialog.h"

#include "platform/qt/Window.h"
#include "setup/SetupStrings.h"

namespace lh {

bool SetupFinishDialog::run(Window* owner) {
    launch_ = false;
    Dialog dialog(this, kDlgFinish, owner);
    dialog.runModal();
    return launch_;
}

bool SetupFinishDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.setBackgroundColor(kSetupBackground);
            dialog.showControl(Dialog::kCancel, false);
            // The box starts checked only when it is also shown, so a hidden one begins clear.
            dialog.setChecked(kLaunch, offerLaunch_);
            dialog.showControl(kLaunch, offerLaunch_);
            dialog.centerOverOwner();
            if (Window* window = dialog.window()) window->raiseAndActivate();
            return true;
        case DialogMessage::kCommand:
            // Escape reaches the hidden Cancel: it ends the dialog as OK does.
            if (message.control != kOkButton && message.control != Dialog::kCancel) return false;
            // The box is read before the dialog is ended, and a box that was not offered counts as
            // no.
            launch_ = offerLaunch_ && dialog.isChecked(kLaunch);
            dialog.end(Dialog::kOk);
            return true;
        case DialogMessage::kClose:
            // The install is done whatever closes the dialog; the box decides.
            launch_ = offerLaunch_ && dialog.isChecked(kLaunch);
            dialog.end(Dialog::kOk);
            return true;
        default:
            return false;
    }
}

}  // namespace lh
