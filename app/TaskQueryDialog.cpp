/*
 * Puts a yes-or-no question about a tray's photos and collects the answer. dialogProc keeps
 * dontAsk_ up to date while runModal() runs, and run() copies it into the answer afterwards.
 */
#include "app/TaskQueryDialog.h"

#include <utility>

#include "core/TextHelpers.h"

namespace lh {

TaskQueryDialog::TaskQueryDialog(int32_t photoCount, std::string trayName)
    : photoCount_(photoCount), trayName_(std::move(trayName)) {}

LibraryUi::TaskQueryAnswer TaskQueryDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    LibraryUi::TaskQueryAnswer answer;
    answer.ok = dialog.runModal() == Dialog::kOk;
    answer.dontAskAgain = dontAsk_;
    return answer;
}

bool TaskQueryDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            // The control's own text is the pattern, so it is read before it is replaced: the
            // count goes in first, then the tray's name.
            dialog.setControlText(kTextControl,
                                  formatText(dialog.controlText(kTextControl),
                                             {std::to_string(photoCount_), trayName_}));
            dialog.centerOverOwner();
            return true;
        case DialogMessage::kCommand:
        case DialogMessage::kClose:
            // The box counts whichever way the dialog ends.
            dontAsk_ = dialog.isChecked(kDontAskBox);
            // Returning false leaves the ending of the dialog to Dialog.
            return false;
        default:
            return false;
    }
}

}  // namespace lh
