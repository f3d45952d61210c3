/*
 * Runs the modal request for a blank disc and keeps the checkbox's answer for the caller to read
 * after run returns.
 */
#include "wizard/program/InsertDiscDialog.h"

#include "platform/qt/Window.h"
#include "wizard/program/WizardArt.h"

namespace lh {

int32_t InsertDiscDialog::run(Window* owner) {
    // Only OK reads the box, so this reset keeps a cancelled run from repeating the previous run's
    // answer.
    useAsIs_ = false;
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

bool InsertDiscDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.window()->setIcon(wizardIcon());
            dialog.centerOverOwner();
            dialog.window()->setTopmost(true);
            return true;
        case DialogMessage::kCommand:
            if (message.control != Dialog::kOk) return false;
            useAsIs_ = dialog.isChecked(kUseAsIs);
            dialog.end(Dialog::kOk);
            return true;
        default:
            return false;
    }
}

}  // namespace lh
