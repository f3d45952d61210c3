/*
 * Runs a modal question for a name: run() blocks while dialogProc() fills the controls at the
 * start and copies them into answer_ on each command or close, and run() then adds whether OK
 * ended it.
 */
#include "app/PendingTaskNameDialog.h"

#include <utility>

namespace lh {

PendingTaskNameDialog::PendingTaskNameDialog(std::string initialName, int32_t maxLength)
    : initialName_(std::move(initialName)), maxLength_(maxLength) {}

LibraryUi::TaskNameAnswer PendingTaskNameDialog::run(Window* owner) {
    // Cleared first, so a second run does not start from the first one's answer.
    answer_ = LibraryUi::TaskNameAnswer();
    Dialog dialog(this, kDialog, owner);
    answer_.ok = dialog.runModal() == Dialog::kOk;
    return answer_;
}

bool PendingTaskNameDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            // The limit first, so the proposed name is cut to it as well.
            dialog.setEditLimit(kNameEdit, maxLength_ > 0 ? maxLength_ : 0);
            dialog.setControlText(kNameEdit, initialName_);
            dialog.focusControl(kNameEdit);
            dialog.selectAllText(kNameEdit);
            dialog.centerOverOwner();
            return true;
        case DialogMessage::kCommand:
        case DialogMessage::kClose:
            // Read while the controls still exist, since run() regains control only after the
            // dialog has ended. A cancelled dialog fills in the name too, so callers must look at
            // ok.
            answer_.name = dialog.controlText(kNameEdit);
            answer_.dontAskAgain = dialog.isChecked(kDontAskBox);
            return false;
        default:
            return false;
    }
}

}  // namespace lh
