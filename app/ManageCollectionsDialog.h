#pragma once

#include <cstdint>
#include <vector>

#include "core/Uuid.h"
#include "platform/qt/Dialog.h"

namespace lh {

class AppUi;
class CollectionView;
class PhotoLibrary;
class Window;

// The user's plain collections, to add, rename and delete. Entries are kept
// by key: deleting a collection reloads the list, which makes its descriptors
// anew and renumbers every later collection. A collection view showing a user
// collection follows it to its new number, or to the library when it was
// deleted. OK is the only way out. Modal; user-interface thread only.
class ManageCollectionsDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = 335;
    static constexpr int32_t kList = 667;
    static constexpr int32_t kNew = 420;
    static constexpr int32_t kRename = 421;
    static constexpr int32_t kDelete = 422;
    static constexpr int32_t kSingleOnly = 424;
    static constexpr uint32_t kDeleteAllString = 173;
    static constexpr uint32_t kConfirmDeleteString = 171;

    // `library` and `ui`, which asks and tells, must outlive the dialog;
    // `view` (may be null) is the view of the current pane.
    ManageCollectionsDialog(PhotoLibrary& library, CollectionView* view, AppUi& ui);

    void run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    void fill(Dialog& dialog);
    void updateButtons(Dialog& dialog);
    void addCollection(Dialog& dialog);
    void renameCollection(Dialog& dialog);
    void deleteCollections(Dialog& dialog);
    // The row that shows `key`; -1 when none does.
    int32_t rowOf(Dialog& dialog, const Uuid& key) const;
    void selectOnly(Dialog& dialog, int32_t row);
    // The view takes its collection's new number after the list changed.
    void repointView();

    PhotoLibrary& library_;
    CollectionView* view_;
    AppUi& ui_;
    // The rows' collections; a row's data is its place here.
    std::vector<Uuid> keys_;
    // The user collection the view shows; nil when it shows none.
    Uuid shownKey_;
};

}  // namespace lh
