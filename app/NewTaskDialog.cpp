/*
 * Extends the photo-source dialog with a tray combo and a name edit. Changes arrive at
 * updateOkButton(), which suggests a new name unless the user has typed one. Typing is recognised
 * by comparing the edit with the text it held when it took the focus, so names the dialog wrote
 * itself do not count. ready_ keeps all this quiet until onInitDialog() has filled the controls.
 */
#include "app/NewTaskDialog.h"

#include "library/LibraryUi.h"
#include "library/PhotoLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ShellFolderTree.h"

namespace lh {

namespace {

constexpr const char* kImportFolderSetting = "DefaultImportFolder";

}  // namespace

NewTaskDialog::NewTaskDialog(PhotoLibrary& library, const std::string& folder)
    : PhotoSourceDialog(library, kLibraryId, folder, true, false) {
    useDialog(kDialog);
}

bool NewTaskDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kDestroy) {
        library_.ui().setCurrentDialog(0);
        return true;
    }
    if (message.code == DialogMessage::kCommand) {
        if (message.control == kTrayCombo && message.notification == DialogMessage::kSelChange) {
            // Another tray: the name follows it again, whatever was typed.
            edited_ = false;
            hasRemembered_ = false;
            remembered_.clear();
            // With edited_ cleared, this reaches suggestName(), which reads the new tray from the
            // combo before it asks for a name.
            updateOkButton(dialog);
            return true;
        }
        if (message.control == kNameEdit && message.notification == DialogMessage::kSetFocus) {
            readControls(dialog);
            remembered_ = name_;
            hasRemembered_ = true;
            return true;
        }
    }
    return PhotoSourceDialog::dialogProc(dialog, message);
}

void NewTaskDialog::onInitDialog(Dialog& dialog) {
    // Until the trays are filled, a suggestion would read an empty combo, set trayId_ to 0 and
    // lose the choice kept from an earlier run.
    ready_ = false;
    library_.ui().setCurrentDialog(kDialog);
    dialog.setEditLimit(kNameEdit, kNameLimit);
    PhotoSourceDialog::onInitDialog(dialog);
    fillTrays(dialog);
    if (ShellFolderTree* tree = folderTree(); tree && tree->selectedPath().empty()) {
        // Only a tree without a selection gets a preset: the folder from the settings first, then
        // My Pictures if that one is missing or could not be selected.
        const std::string preset = SettingsAccess().readString(kImportFolderSetting);
        if (!preset.empty()) tree->selectPath(preset);
        if (tree->selectedPath().empty()) tree->selectPath(PhotoLibrary::myPicturesFolder());
        PhotoSourceDialog::updateOkButton(dialog);
    }
    // Shown again after a refusal, the dialog keeps a name the user typed.
    if (edited_)
        dialog.setControlText(kNameEdit, name_);
    else
        suggestName(dialog);
    ready_ = true;
}

void NewTaskDialog::fillTrays(Dialog& dialog) {
    dialog.comboClear(kTrayCombo);
    int32_t selected = 0;
    for (int32_t i = 0; i < library_.collectionCount(); ++i) {
        const int32_t id = library_.collectionIdAt(i);
        if (id == kLibraryId || id >= kFirstUserCollection) continue;
        const int32_t index = dialog.comboAdd(kTrayCombo, library_.collectionName(id), id);
        // The index comes from comboAdd() and not from i, because skipped collections make the two
        // differ.
        if (trayId_ != 0 && id == trayId_) selected = index;
    }
    dialog.comboSelect(kTrayCombo, dialog.comboCount(kTrayCombo) > 0 ? selected : -1);
}

void NewTaskDialog::suggestName(Dialog& dialog) {
    readControls(dialog);
    const std::string folder = getFolder();
    const bool fromFolder = choice() == kChoiceFolder && !folder.empty();
    name_ = library_.makeTaskName(trayId_, collectionId(), fromFolder ? &folder : nullptr);
    dialog.setControlText(kNameEdit, name_);
}

void NewTaskDialog::updateOkButton(Dialog& dialog) {
    PhotoSourceDialog::updateOkButton(dialog);
    if (!ready_) return;
    // Before the edit first takes the focus, remembered_ is empty and would differ from the
    // suggestion; hasRemembered_ keeps that from counting as typing.
    if (hasRemembered_ && dialog.controlText(kNameEdit) != remembered_) edited_ = true;
    if (!edited_) suggestName(dialog);
}

void NewTaskDialog::readControls(Dialog& dialog) {
    PhotoSourceDialog::readControls(dialog);
    name_ = dialog.controlText(kNameEdit).substr(0, kNameReadLimit);
    const int32_t index = dialog.comboSelection(kTrayCombo);
    // No selection gives tray 0, which fillTrays() takes as no earlier choice.
    trayId_ = index >= 0 ? static_cast<int32_t>(dialog.comboData(kTrayCombo, index)) : 0;
}

}  // namespace lh
