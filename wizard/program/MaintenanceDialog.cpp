/*
 * Shows a modal notice whose texts the caller supplies: run() keeps the dialog on its own stack
 * until it ends, and dialogProc() fills the controls once, on the init message, answering false to
 * the other messages.
 */
#include "wizard/program/MaintenanceDialog.h"

#include "platform/qt/Window.h"
#include "wizard/program/WizardText.h"

namespace lh {

MaintenanceDialog::MaintenanceDialog(std::string title, std::string heading, std::string message)
    : title_(std::move(title)), heading_(std::move(heading)), message_(std::move(message)) {}

int32_t MaintenanceDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

bool MaintenanceDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code != DialogMessage::kInit) return false;
    dialog.setControlText(kSpareControl, "");
    dialog.setControlText(kHeadingControl, heading_);
    dialog.setControlText(kMessageControl, message_);
    if (!title_.empty()) dialog.window()->setTitle(title_);
    dialog.window()->setTopmost(true);
    dialog.centerOverOwner();
    return true;
}

}  // namespace lh
