/*
 * Asks for a collection name and ends with OK only when the trimmed name is not empty, not already
 * in the list and within the length limit. run shows the dialog, whose messages come back to
 * dialogProc; OK passes through accept, which reports the first rule broken and leaves the dialog
 * open. name_ holds the preset text and is replaced only by an accepted name, so cancelling leaves
 * it as it was.
 */
#include "app/CollectionNameDialog.h"

#include "app/AppServices.h"
#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "library/UserCollectionList.h"

namespace lh {

CollectionNameDialog::CollectionNameDialog(UserCollectionList& list, std::string name, AppUi& ui)
    : list_(list), name_(std::move(name)), ui_(ui) {}

int32_t CollectionNameDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    // Any result other than kOk is reported as kCancel, so callers have just two cases.
    return dialog.runModal() == Dialog::kOk ? Dialog::kOk : Dialog::kCancel;
}

bool CollectionNameDialog::accept(Dialog& dialog) {
    const std::string name(trimWhiteSpace(dialog.controlText(kNameEdit)));
    if (name.empty()) {
        // Clears an entry made only of white space.
        dialog.setControlText(kNameEdit, name);
        ui_.messageBoxId(kEmptyString);
        return false;
    }
    if (list_.findByName(name)) {
        ui_.messageBoxId(kTakenString);
        return false;
    }
    // The edit keeps typing to the limit; a pasted or preset text may not.
    if (cutToCharacters(name, kNameLimit) != name) {
        ui_.messageBoxId(kTooLongString);
        return false;
    }
    name_ = name;
    return true;
}

bool CollectionNameDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.setEditLimit(kNameEdit, kNameLimit);
            dialog.setControlText(kNameEdit, name_);
            dialog.selectAllText(kNameEdit);
            dialog.focusControl(kNameEdit);
            dialog.centerOverOwner();
            return true;
        case DialogMessage::kCommand:
            if (message.control == Dialog::kOk) {
                if (accept(dialog)) dialog.end(Dialog::kOk);
                return true;
            }
            if (message.control == Dialog::kCancel) {
                dialog.end(Dialog::kCancel);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace lh
