/*
 * Runs the modal list in which the user adds, renames and deletes plain collections. A list row
 * holds only an index into keys_, and the key there leads to the collection, so a handler goes
 * from row to index to key to descriptor. fill() rebuilds rows and keys together, and the two must
 * not get out of step in between. A deletion also ends by pointing the collection view at the
 * right entry again through shownKey_.
 */
#include "app/ManageCollectionsDialog.h"

#include <algorithm>

#include "app/AppServices.h"
#include "app/CollectionNameDialog.h"
#include "app/CollectionView.h"
#include "library/PhotoLibrary.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"

namespace lh {

ManageCollectionsDialog::ManageCollectionsDialog(PhotoLibrary& library, CollectionView* view,
                                                 AppUi& ui)
    : library_(library), view_(view), ui_(ui) {
    // The key is taken now, while the view's number still fits the list; after a deletion the same
    // number may stand for another collection. It stays nil in folder mode or when the view shows
    // no user collection.
    if (view_ && !view_->isFolderMode() && PhotoLibrary::isUserCollectionId(view_->collectionId()))
        if (UserCollection* shown = library_.userCollection(view_->collectionId()))
            shownKey_ = shown->key();
}

void ManageCollectionsDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    dialog.runModal();
    // The keys mean something only together with the rows of the dialog that has just ended.
    keys_.clear();
}

void ManageCollectionsDialog::fill(Dialog& dialog) {
    dialog.listClear(kList);
    keys_.clear();
    UserCollectionList& list = library_.userCollections();
    for (int32_t i = 0; i < list.count(); ++i) {
        UserCollection* user = list.at(i);
        // Skipped entries leave no gap in the row data: for a plain, a non-plain and a plain
        // collection the two rows get 0 and 1. The size is read before the key is appended, so it
        // is that key's index.
        if (!user || user->type() != UserCollection::kPlain) continue;
        dialog.listAdd(kList, user->name(), static_cast<int64_t>(keys_.size()));
        keys_.push_back(user->key());
    }
}

// Compares through each row's data rather than taking the row number as the index, so it does not
// depend on the order in which the list shows its rows.
int32_t ManageCollectionsDialog::rowOf(Dialog& dialog, const Uuid& key) const {
    for (int32_t row = 0; row < dialog.listCount(kList); ++row) {
        const int64_t at = dialog.listData(kList, row);
        if (at >= 0 && at < static_cast<int64_t>(keys_.size()) && keys_[at] == key) return row;
    }
    return -1;
}

// A row of -1, which rowOf() returns for a missing key, matches nothing: the selection is cleared
// and Rename and Delete are disabled.
void ManageCollectionsDialog::selectOnly(Dialog& dialog, int32_t row) {
    for (int32_t r = 0; r < dialog.listCount(kList); ++r)
        dialog.listSetSelected(kList, r, r == row);
    updateButtons(dialog);
}

void ManageCollectionsDialog::updateButtons(Dialog& dialog) {
    const size_t selected = dialog.listSelectedRows(kList).size();
    dialog.enableControl(kRename, selected == 1);
    if (dialog.hasControl(kSingleOnly)) dialog.enableControl(kSingleOnly, selected == 1);
    dialog.enableControl(kDelete, selected >= 1);
}

void ManageCollectionsDialog::addCollection(Dialog& dialog) {
    UserCollectionList& list = library_.userCollections();
    CollectionNameDialog name(list, {}, ui_);
    if (name.run(dialog.window()) != Dialog::kOk) return;
    // The new entry is appended without a refill. With three keys held, the row gets data 3 and
    // its key must then become keys_[3], so the two calls belong together.
    UserCollection* made = list.add(name.name(), UserCollection::kPlain);
    const int32_t row = dialog.listAdd(kList, made->name(), static_cast<int64_t>(keys_.size()));
    keys_.push_back(made->key());
    selectOnly(dialog, row);
}

void ManageCollectionsDialog::renameCollection(Dialog& dialog) {
    const std::vector<int32_t> rows = dialog.listSelectedRows(kList);
    if (rows.size() != 1) return;
    const int64_t at = dialog.listData(kList, rows.front());
    if (at < 0 || at >= static_cast<int64_t>(keys_.size())) return;
    UserCollectionList& list = library_.userCollections();
    // The reference keeps the descriptor alive while the name dialog runs its own message loop,
    // before setName() uses it.
    RefPtr<UserCollection> user(list.findById(keys_[at]));
    if (!user) return;
    CollectionNameDialog name(list, user->name(), ui_);
    if (name.run(dialog.window()) != Dialog::kOk) return;
    user->setName(name.name());
    // The entry is replaced in its place, keeping its key.
    const Uuid key = keys_[at];
    // fill() empties keys_, which is why the key was copied out first; the row is then searched
    // for among the new ones.
    fill(dialog);
    selectOnly(dialog, rowOf(dialog, key));
}

void ManageCollectionsDialog::deleteCollections(Dialog& dialog) {
    const std::vector<int32_t> rows = dialog.listSelectedRows(kList);
    if (rows.empty()) return;
    // Selecting all rows is refused before the question is asked, so a sole remaining collection
    // cannot be deleted here either.
    if (static_cast<int32_t>(rows.size()) == dialog.listCount(kList)) {
        ui_.messageBoxId(kDeleteAllString);
        return;
    }
    if (!ui_.messageBoxId(kConfirmDeleteString, true)) return;
    std::vector<Uuid> doomed;
    for (int32_t row : rows) {
        const int64_t at = dialog.listData(kList, row);
        if (at >= 0 && at < static_cast<int64_t>(keys_.size())) doomed.push_back(keys_[at]);
    }
    UserCollectionList& list = library_.userCollections();
    // Each removal reloads the list and makes its descriptors anew, so every
    // collection is looked up by its key when its turn comes.
    for (const Uuid& key : doomed)
        if (UserCollection* user = list.findById(key)) list.remove(user);
    fill(dialog);
    updateButtons(dialog);
    repointView();
}

// Looks the remembered key up in the changed list. When it is gone, the view goes to the library
// and the key is forgotten, so later deletions leave the view alone.
void ManageCollectionsDialog::repointView() {
    if (!view_ || shownKey_.isNil()) return;
    const int32_t row = library_.findUserCollectionEntry(shownKey_);
    const int32_t id = row < 0 ? PhotoLibrary::kLibraryId : library_.collectionIdAt(row);
    if (row < 0) shownKey_ = Uuid();
    // Shown again even under the same number: the descriptor is a new one.
    view_->setCollection(id);
}

bool ManageCollectionsDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            fill(dialog);
            updateButtons(dialog);
            dialog.centerOverOwner();
            return true;
        case DialogMessage::kCommand:
            switch (message.control) {
                case Dialog::kOk:
                    // The value has no meaning: run() ignores what runModal() returns.
                    dialog.end(-1);
                    return true;
                case kList:
                    updateButtons(dialog);
                    return true;
                case kNew:
                    addCollection(dialog);
                    return true;
                case kRename:
                    renameCollection(dialog);
                    return true;
                case kDelete:
                    deleteCollections(dialog);
                    return true;
                default:
                    // Cancel and Escape do not close it.
                    return true;
            }
        case DialogMessage::kClose:
            return true;
        default:
            return false;
    }
}

}  // namespace lh
