/*
 * Runs a modal chooser that turns radio buttons, a collection list and a folder tree into a
 * choice, a collection id and a folder path. run builds the dialog, whose messages come back
 * through dialogProc: the start message fills the controls from the members, clicks keep the
 * radios and OK button in step, and OK copies the controls into the members before the dialog
 * ends. Callers read the results after run returns kOk. The tree lives only while the dialog runs;
 * the choice stays in the object.
 */
#include "app/PhotoSourceDialog.h"

#include <utility>

#include "library/PhotoLibrary.h"
#include "library/UserCollection.h"
#include "platform/qt/Color.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/DialogElementHost.h"
#include "ui/Side.h"

namespace lh {

namespace {

// The UserCollection type that marks a view of a disk folder; onInitDialog leaves such collections
// out of the list.
constexpr int32_t kFolderViewType = 1;
constexpr int32_t kHostBorder = 2;

}  // namespace

// folderChoice wins over the id: with it set, id 166 still starts as the folder choice. The id is
// kept all the same, because onInitDialog uses it to preselect a list row.
PhotoSourceDialog::PhotoSourceDialog(PhotoLibrary& library, int32_t collectionId,
                                     std::string folder, bool folderChoice, bool includeSubfolders,
                                     std::string caption)
    : library_(library),
      collectionId_(collectionId),
      choice_(folderChoice ? kChoiceFolder
                           : (collectionId == kLibraryId ? kChoiceLibrary : kChoiceCollection)),
      folder_(std::move(folder)),
      includeSubfolders_(includeSubfolders),
      caption_(std::move(caption)) {}

PhotoSourceDialog::~PhotoSourceDialog() = default;

int32_t PhotoSourceDialog::run(Window* owner) {
    int32_t result = Dialog::kCancel;
    {
        std::unique_ptr<Dialog> dialog = layout_ ? std::make_unique<Dialog>(this, *layout_, owner)
                                                 : std::make_unique<Dialog>(this, number_, owner);
        // Set before the modal loop so that onTreeCommand, which gets no dialog argument, can
        // reach the controls.
        dialog_ = dialog.get();
        result = dialog->runModal();
        // The host goes before the dialog it lies in.
        host_.reset();
        tree_.reset();
        folderHost_.reset();
        dialog_ = nullptr;
    }
    // Saving needs only the members that readControls filled, so it can wait until the dialog is
    // gone. After Cancel the request stays pending for a later run.
    if (result == Dialog::kOk && saveTo_) saveChoice(*saveTo_);
    return result;
}

bool PhotoSourceDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            onInitDialog(dialog);
            return true;
        case DialogMessage::kCommand:
            switch (message.control) {
                case Dialog::kOk:
                    // Read while the controls still exist and before end, since run's caller sees
                    // only the members.
                    readControls(dialog);
                    dialog.end(Dialog::kOk);
                    return true;
                case Dialog::kCancel:
                    dialog.end(Dialog::kCancel);
                    return true;
                case kLibraryRadio:
                case kCollectionRadio:
                case kFolderRadio:
                    onChoiceClicked(dialog);
                    return true;
                case kCollectionList:
                    // Other list notifications are left unhandled, so only a change of row moves
                    // the choice to the collection.
                    if (message.notification != DialogMessage::kSelChange) return false;
                    // The range given here is the collection radio alone, so the folder and
                    // library radios are cleared one by one below.
                    dialog.checkRadio(kCollectionRadio, kCollectionRadio, kCollectionRadio);
                    dialog.setChecked(kFolderRadio, false);
                    dialog.setChecked(kLibraryRadio, false);
                    choice_ = kChoiceCollection;
                    updateOkButton(dialog);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void PhotoSourceDialog::onInitDialog(Dialog& dialog) {
    // Every collection but the library itself and the views of disk folders,
    // which the folder choice stands for.
    int32_t selected = -1;
    for (int32_t i = 0; i < library_.collectionCount(); ++i) {
        const int32_t id = library_.collectionIdAt(i);
        if (id == kLibraryId) continue;
        if (PhotoLibrary::isUserCollectionId(id)) {
            UserCollection* user = library_.userCollection(id);
            // A user collection id that yields no object is still listed; only a known folder view
            // is skipped.
            if (user && user->type() == kFolderViewType) continue;
        }
        const int32_t row = dialog.listAdd(kCollectionList, library_.collectionName(id), id);
        if (id == collectionId_) selected = row;
    }
    // When the starting collection has no row, as with the library itself, the first row is
    // selected. An empty list gets no selection, and readControls then keeps the old id.
    if (dialog.listCount(kCollectionList) > 0)
        dialog.listSelect(kCollectionList, selected >= 0 ? selected : 0);
    if (!caption_.empty()) dialog.window()->setTitle(caption_);

    folderHost_ = makeRef<ContainerElement>(0, false);
    folderHost_->setBackgroundColor(systemColor(kSysButtonFace));
    folderHost_->setBorder(kHostBorder, systemColor(kSysButtonShadow), kSidesAll);
    // Commands from the tree go to treeHandler_, which passes each one to onTreeCommand.
    tree_ = makeRef<ShellFolderTree>(&treeHandler_);
    tree_->setBackgroundColor(systemColor(kSysButtonFace));
    host_ = std::make_unique<DialogElementHost>(dialog, kTreePlaceholder, folderHost_.get());
    folderHost_->addChild(tree_.get());
    dialog.showControl(kTreePlaceholder, false);
    if (!folder_.empty()) tree_->selectPath(folder_);

    // Comes after selectPath: a tree command raised there would check the folder radio, and this
    // puts the starting choice back. The OK button is updated last because it depends on both the
    // radios and the tree.
    applyToControls(dialog);
    updateOkButton(dialog);
    dialog.centerOverOwner();
    dialog.focusControl(Dialog::kOk);
}

void PhotoSourceDialog::onChoiceClicked(Dialog& dialog) {
    updateOkButton(dialog);
}

// The library and collection choices always allow OK; the folder choice needs a selected path.
// Without a tree the folder choice counts as having none.
void PhotoSourceDialog::updateOkButton(Dialog& dialog) {
    const bool folderChosen = dialog.isChecked(kFolderRadio);
    dialog.enableControl(Dialog::kOk, !folderChosen || (tree_ && !tree_->selectedPath().empty()));
}

void PhotoSourceDialog::applyToControls(Dialog& dialog) {
    dialog.setChecked(kSubfoldersBox, includeSubfolders_);
    // A layout without the library choice shows the collection choice instead.
    int32_t radio = kFolderRadio;
    if (choice_ == kChoiceLibrary)
        radio = dialog.hasControl(kLibraryRadio) ? kLibraryRadio : kCollectionRadio;
    else if (choice_ == kChoiceCollection)
        radio = kCollectionRadio;
    dialog.setChecked(kLibraryRadio, radio == kLibraryRadio);
    dialog.setChecked(kCollectionRadio, radio == kCollectionRadio);
    dialog.setChecked(kFolderRadio, radio == kFolderRadio);
}

// The folder choice is what remains when neither other radio is checked. In a layout without the
// library radio, a library start shows as the collection radio, so OK gives kChoiceCollection and
// the id of the selected row, not 166.
void PhotoSourceDialog::readControls(Dialog& dialog) {
    includeSubfolders_ = dialog.isChecked(kSubfoldersBox);
    if (dialog.hasControl(kLibraryRadio) && dialog.isChecked(kLibraryRadio))
        choice_ = kChoiceLibrary;
    else if (dialog.isChecked(kCollectionRadio))
        choice_ = kChoiceCollection;
    else
        choice_ = kChoiceFolder;
    if (choice_ == kChoiceLibrary) {
        collectionId_ = kLibraryId;
    } else {
        // Also read for the folder choice, so the id follows the list even when a folder was
        // chosen.
        const int32_t row = dialog.listSelection(kCollectionList);
        if (row >= 0) collectionId_ = static_cast<int32_t>(dialog.listData(kCollectionList, row));
    }
    setFolder(tree_ ? tree_->selectedPath() : std::string());
}

// Using the tree counts as choosing the folder, so the radios follow it and OK is checked against
// the new selection.
void PhotoSourceDialog::onTreeCommand() {
    if (!dialog_) return;
    dialog_->setChecked(kFolderRadio, true);
    dialog_->setChecked(kCollectionRadio, false);
    dialog_->setChecked(kLibraryRadio, false);
    updateOkButton(*dialog_);
}

void PhotoSourceDialog::saveChoice(SettingsAccess& settings) {
    const std::string folder = getFolder();
    if (!folder.empty()) {
        // A list value of -1 accompanies a stored folder, where a collection would store its id.
        settings.writeDword("ViewList", -1);
        settings.writeString("ViewFolder", folder);
        settings.writeBool("ViewSubfolders", includeSubfolders_);
    } else {
        settings.writeDword("ViewList", collectionId_);
    }
    // A save request serves one OK; a later run stores nothing unless requestSave is called again.
    saveTo_ = nullptr;
}

LibraryUi::SourceChoice chooseLibrarySource(PhotoLibrary& library, const std::string& title,
                                            const std::string& startFolder, Window* owner) {
    // The default collection only preselects the list, since the folder choice is set. No save is
    // requested, so the options stay as they are.
    PhotoSourceDialog dialog(library, library.defaultCollectionId(), startFolder, true, false,
                             title);
    LibraryUi::SourceChoice answer;
    if (dialog.run(owner) != Dialog::kOk) return answer;
    if (dialog.choice() == PhotoSourceDialog::kChoiceFolder) {
        answer.kind = LibraryUi::SourceChoice::kFolder;
        answer.folder = dialog.getFolder();
        answer.includeSubfolders = dialog.includeSubfolders();
    } else {
        // The library needs no kind of its own: readControls has set the id to 166 for it.
        answer.kind = LibraryUi::SourceChoice::kCollection;
        answer.collectionId = dialog.collectionId();
    }
    return answer;
}

}  // namespace lh
