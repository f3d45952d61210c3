/*
 * Asks for a confirmation modally: run() waits in runModal() while dialogProc sets up texts and
 * position at kInit.
 */
#include "app/RemoveConfirmDialog.h"

#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"

namespace lh {

bool RemoveConfirmDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    const int32_t result = dialog.runModal();
    // Must be read before the local Dialog goes out of scope.
    dontAskAgain_ = dialog.isChecked(kDontAskControl);
    return result == Dialog::kOk;
}

bool RemoveConfirmDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code != DialogMessage::kInit) return false;
    // A variant other than 101 keeps the layout's texts.
    if (variant_ == kRemoveVariant) {
        const ResourceLibrary& strings = resources_;
        dialog.setControlText(kTextControl, strings.string(kRemoveText));
        dialog.setControlText(Dialog::kOk, strings.string(kRemoveButton));
        if (Window* window = dialog.window()) window->setTitle(strings.string(kRemoveTitle));
    }
    dialog.centerOverOwner();
    return true;
}

}  // namespace lh
