/*
 * Turns what the user does into changes of the library and of the shown view. handleCommand()
 * picks the action by the sender's id and passes the grid's commands to onGridCommand(). Actions
 * on several photos take their list from selectedPhotos(), a copy in shown order that stays valid
 * while the library changes underneath. Rating, rotation, reordering and the properties box check
 * that a photo's file is there, though a single photo in view mode 2 is rated without that check.
 * Rating and rotating a selection run inside a Batch, so the labels are refreshed once at the end.
 */
#include "app/CollectionView.h"

#include <algorithm>

#include "app/CollectionViewParts.h"
#include "app/PhotoImageView.h"
#include "app/RemoveConfirmDialog.h"
#include "core/Exception.h"
#include "library/ImageFile.h"
#include "library/ImageSource.h"
#include "library/ItemCollection.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/SelectionModel.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/WaitCursor.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/Slider.h"
#include "ui/ToggleImageButton.h"
#include "views/QuantityThumbnailGrid.h"

// The view's commands: the buttons, the grid's commands and keys, rating, rotation, removal,
// reordering by a drop and the dialogs. What they change, the library does.

namespace lh {

using namespace collection_view;

namespace {

// Sort combo strings by mode.
constexpr int32_t kSortChoices[] = {255, 256, 258, 260, 130};

// "%.1f" with a full stop whatever the locale the toolkit set.
std::string kilobytes(uint64_t bytes) {
    const double k = static_cast<double>(bytes) / 1024.0;
    // Counts tenths, rounded to the nearest: 2000 bytes are 1.953 K, which makes 20 tenths and so
    // "2.0K". Building the text from whole numbers keeps a locale's decimal comma out of it.
    const auto whole = static_cast<uint64_t>(k * 10.0 + 0.5);
    return std::to_string(whole / 10) + "." + std::to_string(whole % 10) + "K";
}

}  // namespace

// ---- Commands

bool CollectionView::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    // The photo view is told apart by pointer, before the ids are looked at. Its code 2 goes to
    // the owner as code 1; its other codes count as not handled.
    if (sender == photoView_.get()) {
        if (code != 2) return false;
        raiseToOwner(1);
        return true;
    }
    switch (sender->getId()) {
        case kViewMode:
            if (viewMode_ == 2) {
                // An edit in progress has to end while the photo view is still the one in use.
                endEditing();
                setViewMode(1);
            } else {
                setViewMode(2);
            }
            return true;
        case kSource:
            if (!canChooseSource_) return false;
            chooseSource();
            return true;
        case kSort:
            if (sortable_) {
                showSortDialog();
                return true;
            }
            [[fallthrough]];
        case kGrid:
            // Any grid command ends editing first, even a mere scroll.
            endEditing();
            onGridCommand(code);
            return true;
        case kStar1:
        case kStar2:
        case kStar3:
            rate(sender->getId());
            return true;
        case kRemove:
            // Works on the grid's selection, which is not what the user sees in view mode 2, so
            // the command is reported as not handled there. The rotation buttons follow the same
            // rule.
            if (viewMode_ != 1) return false;
            removeSelection();
            return true;
        case kRowDown:
            scrollRows(1);
            return true;
        case kRowUp:
            scrollRows(-1);
            return true;
        case kProperties:
            showProperties();
            return true;
        case kRotateRight:
            if (viewMode_ != 1) return false;
            rotateSelection(90);
            return true;
        case kRotateLeft:
            if (viewMode_ != 1) return false;
            // A quarter turn to the left, written as three quarters to the right, so
            // rotateSelection() gets positive angles only.
            rotateSelection(270);
            return true;
        default:
            return false;
    }
}

// A change of selection does all that a scroll does as well, hence the fall through. Codes without
// a case are ignored, though handleCommand() still reports them as handled.
void CollectionView::onGridCommand(int32_t code) {
    switch (code) {
        case ThumbnailGrid::kGridSelectionChanged:
            updateRatingStars();
            updateToolButtons();
            [[fallthrough]];
        case ThumbnailGrid::kGridScrolled:
            // The grid is the authority on the scroll position; the slider is only brought in line
            // with it.
            slider_->setValue(grid_->firstVisibleRow());
            updateRangeLabel();
            break;
        case ThumbnailGrid::kGridItemDoubleClicked:
            setViewMode(2);
            break;
        case ThumbnailGrid::kGridRowCountChanged:
            updateScrollRange();
            break;
        case ThumbnailGrid::kGridPhotosDropped:
            reorderByDrop();
            break;
        default:
            break;
    }
}

void CollectionView::scrollRows(int32_t rows) {
    // The slider and the range label are not touched here; they follow when the grid reports
    // kGridScrolled.
    grid_->scrollBy(rows, 0);
}

// False means the key was not used and the caller may do something else with it. For an arrow key
// in view mode 1 the answer is true even if the focus could not move, as the grid's result is not
// looked at.
bool CollectionView::onArrowKey(uint32_t virtualKey, bool extend) {
    if (viewMode_ != 1) return false;
    int32_t direction = -1;
    switch (virtualKey) {
        case kVkLeft:
            direction = ThumbnailGrid::kLeft;
            break;
        case kVkRight:
            direction = ThumbnailGrid::kRight;
            break;
        case kVkDown:
            direction = ThumbnailGrid::kDown;
            break;
        case kVkUp:
            direction = ThumbnailGrid::kUp;
            break;
        default:
            return false;
    }
    grid_->moveFocus(direction, extend);
    return true;
}

bool CollectionView::gridHasFocus() const {
    return grid_ && grid_->hasFocus();
}

void CollectionView::selectAll() {
    grid_->selectAll();
}

void CollectionView::showQuantities(bool on) {
    grid_->showQuantities(on);
}

void CollectionView::setQuantityLookupFlag(bool uploadLimits) {
    grid_->setQuantityLookupFlag(uploadLimits);
}

void CollectionView::redrawBadges() {
    if (viewMode_ == 1) grid_->redrawBadges();
}

void CollectionView::setBadgeHighlight(bool on) {
    grid_->setHighlight(on);
}

void CollectionView::setPhotoTooltipString(int32_t stringId) {
    grid_->setPhotoTooltipString(stringId);
}

void CollectionView::setOrderConfig(const OrderConfig* config) {
    grid_->setOrderConfig(config);
}

// The selection gives its keys in its own order, so each photo is paired with its shown index and
// sorted by it. With A B C D shown and the keys D, A selected, the pairs (3, D) and (0, A) come
// out as A, D. The references keep the photos alive while the caller changes the library.
std::vector<RefPtr<PhotoItem>> CollectionView::selectedPhotos() {
    std::vector<RefPtr<PhotoItem>> photos;
    SelectionModel* selection = getSelection();
    ItemCollection* view = shownView();
    if (!selection || !view || selection->count() == 0) return photos;
    std::vector<std::pair<int32_t, RefPtr<PhotoItem>>> ordered;
    for (const Uuid& key : selection->keys()) {
        RefPtr<PhotoItem> item = view->get(key);
        // A selected key the shown view does not hold is dropped, so the result can be shorter
        // than the selection's count.
        if (item) ordered.emplace_back(view->indexOf(key), item);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : ordered) photos.push_back(entry.second);
    return photos;
}

bool CollectionView::fileExists(PhotoItem* item) const {
    // A null photo and one without a source count as missing too, so callers may use source()
    // freely after a true result.
    return item && item->source() && item->source()->exists();
}

// The purge covers the whole collection and not just the photo that was found missing. The shown
// view may be different afterwards, so callers stop their loop or return once they have called
// this.
void CollectionView::reportMissing() {
    services_.ui->messageBoxId(kMissingFileString);
    library_.purgeMissingFiles(collectionId_);
}

// ---- Sort dialog

namespace {

// The combo's entries are added in the order of SortMode, so the selected index is the mode
// itself. The handler carries the mode in and, after OK, out again.
class SortDialog : public DialogHandler {
public:
    explicit SortDialog(int32_t mode) : mode_(mode) {}
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override {
        if (message.code == DialogMessage::kInit) {
            for (int32_t id : kSortChoices)
                dialog.comboAdd(CollectionView::kSortCombo, captionOf(id));
            // Has to follow the adding of the entries; there is nothing to select before.
            dialog.comboSelect(CollectionView::kSortCombo, mode_);
            dialog.centerOverOwner();
            return true;
        }
        if (message.code == DialogMessage::kCommand && message.control == Dialog::kOk)
            mode_ = dialog.comboSelection(CollectionView::kSortCombo);
        // OK is only listened to: the choice is read while the combo still exists, and the message
        // is then reported as not handled.
        return false;
    }
    int32_t mode() const { return mode_; }

private:
    int32_t mode_;
};

}  // namespace

void CollectionView::showSortDialog() {
    // With nothing shown, or an empty collection, there is nothing to sort and no dialog opens.
    if (!shownView() || shownView()->count() == 0) return;
    endEditing();
    SortDialog handler(sortMode_);
    Dialog dialog(&handler, kSortDialog, services_.ui->mainWindow());
    // A negative mode means no entry was selected; it is treated like a cancel, so setSortMode()
    // gets a real mode.
    if (dialog.runModal() != Dialog::kOk || handler.mode() < 0) return;
    setSortMode(handler.mode());
    // The view already shown keeps its old order until it is built again.
    reload(false);
}

// ---- Rating and rotation

void CollectionView::rate(int32_t sender) {
    int32_t rating = 1;
    if (sender == kStar2) rating = 2;
    if (sender == kStar3) rating = 3;
    // A second click on the first star takes the rating away.
    if (sender == kStar1 && stars_[0]->checkState() && !stars_[1]->checkState() &&
        !stars_[2]->checkState())
        rating = 0;
    // In view mode 2 the rating goes to the one shown photo, whatever is selected in the grid.
    if (viewMode_ == 2) {
        if (PhotoItem* photo = shownPhoto()) library_.setRating(photo->id(), rating);
        updateRatingStars();
        return;
    }
    {
        // The inner block ends the batch before the stars are refreshed below.
        Batch batch(this);
        for (const RefPtr<PhotoItem>& photo : selectedPhotos()) {
            if (!fileExists(photo.get())) {
                reportMissing();
                // Photos handled before the missing one keep their new rating. If the third of
                // five is missing, the first two are rated and the last two are not.
                break;
            }
            library_.setRating(photo->id(), rating);
        }
    }
    // Runs even when nothing was rated, so the stars show what the photos hold and not just what
    // was clicked.
    updateRatingStars();
}

void CollectionView::rotateSelection(int32_t angle) {
    std::vector<RefPtr<PhotoItem>> photos = selectedPhotos();
    if (photos.empty()) return;
    WaitCursor wait;
    // Taken after the early return, so an empty selection starts no batch. It lasts to the end of
    // the method and thus ends after the grid's repaint.
    Batch batch(this);
    for (const RefPtr<PhotoItem>& photo : photos) {
        if (!fileExists(photo.get())) {
            reportMissing();
            break;
        }
        // The photo view is told only when the library reports a turn and the turned photo is the
        // one it holds.
        if (library_.rotateBy(*photo, angle) && shownPhoto() && shownPhoto()->id() == photo->id())
            photoView_->notify(0);
    }
    // Also reached after a missing file stopped the loop, since the photos before it have been
    // turned and their thumbnails need drawing again.
    grid_->invalidate(nullptr);
}

// ---- Remove or delete

void CollectionView::removeSelection() {
    WaitCursor wait;
    SelectionModel* selection = getSelection();
    if (!selection || selection->count() == 0) {
        services_.ui->messageBoxId(kNoSelectionString);
        return;
    }
    // Decides the rest of the method: photos either leave just this collection or are deleted from
    // the library. Each kind has its own warning text and its own setting for skipping it.
    const bool references = removesOnlyReference();
    const std::string option =
        references ? "ShowRemoveSelectionWarning" : "ShowDeleteSelectionWarning";
    // Read-only files stand in the way of deletion only. They are gathered first so the message
    // appears once, then taken out of the selection: of three photos with one read-only, two go
    // on. If none is left, the method ends.
    if (!references) {
        std::vector<Uuid> readOnly;
        for (const RefPtr<PhotoItem>& photo : selectedPhotos())
            if (photo->source() && photo->source()->isReadOnly()) readOnly.push_back(photo->id());
        if (!readOnly.empty()) {
            services_.ui->messageBoxId(kReadOnlyString);
            for (const Uuid& key : readOnly) grid_->deselectCell(grid_->cellOfItem(key));
            if (selection->count() == 0) return;
        }
    }
    SettingsAccess local;
    SettingsAccess& options = settings_ ? *settings_ : local;
    // The user is asked unless the setting exists and is false, so a fresh installation asks.
    if (!options.exists(option) || options.readBool(option)) {
        RemoveConfirmDialog confirm(
            references ? RemoveConfirmDialog::kRemoveVariant : RemoveConfirmDialog::kDeleteVariant,
            *services_.resources);
        const bool ok = confirm.run(services_.ui->mainWindow());
        if (confirm.dontAskAgain()) options.writeBool(option, false);
        if (!ok) return;
    }
    // Gets the selection itself and not a list, which is why read-only photos had to be deselected
    // above.
    library_.removeSelection(references ? collectionId_ : kLibraryId, *selection);
    // Not reached on a cancel or an empty selection, so the owner hears only of removals that went
    // to the library.
    if (owner_) owner_->onPhotosRemoved();
}

// ---- Reorder by drop

void CollectionView::reorderByDrop() {
    dropSelectionAt(grid_->insertionIndex());
}

void CollectionView::dropSelectionAt(int32_t insertion) {
    ItemCollection* view = shownView();
    // The sort id goes first because in folder mode the order belongs to the folder's own view
    // collection. Before one is set it is -1, and the collection's id is used.
    const int32_t orderId = sortId_ > 0 ? sortId_ : collectionId_;
    // A tray without a task has no order file to move in.
    if (!view || !library_.orderIndex(orderId)) return;
    // Remembered now because setSortMode() below changes sortMode_, while both the move and the
    // later switch need to know the order the drop was made in.
    const bool wasHandOrder = sortMode_ == kHandOrder;
    std::vector<RefPtr<PhotoItem>> photos = selectedPhotos();
    std::vector<Uuid> keys;
    for (const RefPtr<PhotoItem>& photo : photos) {
        if (!fileExists(photo.get())) {
            services_.ui->messageBoxId(kMissingFileString);
            // A missing file is left out and the others still move. Nothing is purged here, unlike
            // in reportMissing(), because dropping photos from the view could shift the places
            // that `insertion` counts.
            continue;
        }
        keys.push_back(photo->id());
    }
    try {
        library_.moveToHandOrder(orderId, *view, keys, insertion, wasHandOrder);
    } catch (const Exception& error) {
        services_.ui->messageBox(error.what());
    }
    // A drop made in another order switches the view to hand order; otherwise the old sorting
    // would hide the new place.
    if (!wasHandOrder) {
        setSortMode(kHandOrder);
        reload(false);
    }
    // The photos were collected before the reload and are held by reference, so the first one can
    // still be looked up in the new view.
    if (!photos.empty()) grid_->scrollToItem(photos.front().get());
}

// ---- Properties

namespace {

// Shows ready-made texts, each paired with the id of its control, and reads nothing back. All
// values are worked out before the dialog opens.
class PropertiesDialog : public DialogHandler {
public:
    explicit PropertiesDialog(std::vector<std::pair<int32_t, std::string>> texts)
        : texts_(std::move(texts)) {}
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override {
        if (message.code != DialogMessage::kInit) return false;
        for (const auto& [id, text] : texts_) dialog.setControlText(id, text);
        dialog.centerOverOwner();
        return true;
    }

private:
    std::vector<std::pair<int32_t, std::string>> texts_;
};

}  // namespace

void CollectionView::showProperties() {
    RefPtr<PhotoItem> photo;
    int32_t width = 0;
    int32_t height = 0;
    if (viewMode_ == 2) {
        photo = RefPtr<PhotoItem>(shownPhoto());
    } else {
        std::vector<RefPtr<PhotoItem>> photos = selectedPhotos();
        // The box describes one photo, so several are refused. An empty selection leaves `photo`
        // null and gets its message below, together with view mode 2 showing none.
        if (photos.size() > 1) {
            services_.ui->messageBoxId(kSeveralSelectedString);
            return;
        }
        if (!photos.empty()) photo = photos.front();
    }
    if (!photo) {
        services_.ui->messageBoxId(kNoSelectionString);
        return;
    }
    if (!fileExists(photo.get())) {
        reportMissing();
        return;
    }
    ImageSource* source = photo->source();
    {
        // The file's own size, not that of the picture decoded for the screen.
        try {
            // Reading the size may throw, and a source may be no image file at all. Either way
            // width and height stay 0 and the box opens with "0 x 0".
            if (auto* file = dynamic_cast<ImageFile*>(source)) {
                const DibSize size = file->pixelSize();
                width = size.width;
                height = size.height;
            }
        } catch (const Exception&) {
        }
    }
    std::string date;
    PropertyRecord* record = photo->properties();
    // Without a property record or a timestamp the date field stays empty.
    if (record && record->contains("timestamp")) date = record->get("timestamp").toString();
    PropertiesDialog handler({{666, source->fileName()},
                              {591, source->folder()},
                              {791, date},
                              {792, kilobytes(source->fileSize())},
                              {793, std::to_string(width) + " x " + std::to_string(height)}});
    // Takes a pointer to the handler, which therefore has to be declared first and outlive the
    // dialog.
    Dialog dialog(&handler, kPropertiesDialog, services_.ui->mainWindow());
    dialog.runModal();
}

}  // namespace lh
