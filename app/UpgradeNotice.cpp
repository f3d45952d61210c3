/*
 * Shows a modal dialog that calls back into this object, which fills in the text, link and
 * position on the init message and answers false to every other message.
 */
#include "app/UpgradeNotice.h"

namespace lh {

UpgradeNotice::UpgradeNotice(std::string text, std::string link, Launcher& launcher)
    : text_(std::move(text)), link_(std::move(link)), launcher_(launcher) {}

int32_t UpgradeNotice::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    return dialog.runModal();
}

bool UpgradeNotice::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code != DialogMessage::kInit) return false;
    dialog.setControlText(kTextControl, text_);
    dialog.setLauncher(&launcher_);
    dialog.setLink(kLinkControl, link_, link_);
    dialog.centerOverOwner();
    return true;
}

}  // namespace lh
