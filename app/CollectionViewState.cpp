/*
 * Turns the chosen source, a library collection or a folder, into the view that the grid and the
 * photo view show, and keeps labels and buttons in step with it. setCollection(), setFolder() and
 * chooseSource() set the source fields and call reload(), which has makeView() build the view and
 * gives it to the observer. Store events arrive in onStoreEvent(), where kRetargeted attaches the
 * shown view and the other handled codes refresh parts of the display. viewMode_ is 1 for the grid
 * and 2 for the single photo; set it before calling the update methods that branch on it.
 */
#include "app/CollectionView.h"

#include <set>

#include "app/CollectionViewParts.h"
#include "app/PhotoImageView.h"
#include "app/PhotoSourceDialog.h"
#include "core/Exception.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/SelectionModel.h"
#include "library/SortKey.h"
#include "library/SortedItemView.h"
#include "library/Task.h"
#include "library/UserCollection.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WaitCursor.h"
#include "ui/EditableLabel.h"
#include "ui/GroupBox.h"
#include "ui/ImageButton.h"
#include "ui/Slider.h"
#include "ui/TextLabel.h"
#include "ui/ToggleImageButton.h"
#include "views/QuantityThumbnailGrid.h"

// The view's state: what it shows (the source, the sort and view modes, the store's events) and
// the labels and buttons that follow it.

namespace lh {

using namespace collection_view;

namespace {

constexpr int32_t kRangeString = 127;
constexpr int32_t kPositionString = 148;
constexpr int32_t kRemoveTooltip = 211;
constexpr int32_t kDeleteTooltip = 209;
constexpr int32_t kDeleteBitmap = 467;
constexpr int32_t kSingleBitmap = 474;
// Serves as the image of whichever tool is active and also as the caption string of the active
// crop button; the active red-eye button takes its caption from the next constant.
constexpr int32_t kApplyBitmap = 505;
constexpr int32_t kRedEyeApplyCaption = 506;
constexpr int32_t kCancelToolCaption = 738;
constexpr int32_t kPlainUserType = 0;
// Sort label strings by mode.
constexpr int32_t kSortLabels[] = {123, 124, 126, 125, 129};

// The flag is true for ascending order, so newest first and best rated pass false. Hand order does
// not get here, because makeView() handles it before asking for a key.
SortKey sortKeyOf(int32_t mode) {
    switch (mode) {
        case CollectionView::kNewestFirst:
            return {"timestamp", false};
        case CollectionView::kBestRated:
            return {"rating", false};
        case CollectionView::kByFileName:
            return {"filename", true};
        default:
            return {"timestamp", true};
    }
}

// A null item, an item without a record and a record without the property all read as 0, the same
// as a stored rating of 0.
int32_t ratingOf(PhotoItem* item) {
    PropertyRecord* record = item ? item->properties() : nullptr;
    if (!record || !record->contains("rating")) return 0;
    return record->get("rating").toInt();
}

// Cuts at the last dot, so "beach.2.jpg" becomes "beach.2". A dot in first place is kept, since
// cutting there would leave nothing of the name.
std::string withoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

// ---- Source

void CollectionView::setCollection(int32_t id) {
    // This looks at the source being left, so it has to run before collectionId_ takes the new id.
    // The library, folders and user collections are passed over.
    if (collectionId_ != -1 && collectionId_ != kLibraryId && !folderMode_ &&
        !PhotoLibrary::isUserCollectionId(collectionId_)) {
        // A tray left empty gives up its task, so no empty task stays behind.
        ItemStore* store = library_.collection(collectionId_);
        if (store && store->count() == 0) {
            if (Task* task = library_.activeTask(collectionId_)) library_.discardTask(task);
        }
    }
    folderMode_ = false;
    collectionId_ = id;
    reload(true);
    updateScrollRange();
}

void CollectionView::setFolder(const std::string& folder, bool includeSubfolders) {
    // Folder mode still sets collectionId_ to the library's id, which reload() uses for the sort
    // order when the folder view has no id of its own.
    folderMode_ = true;
    folder_ = folder;
    includeSubfolders_ = includeSubfolders;
    collectionId_ = kLibraryId;
    reload(true);
}

// Outside folder mode both output arguments stay untouched, so look at the result before using
// them.
bool CollectionView::getFolderSource(std::string& folder, bool& includeSubfolders) const {
    if (!folderMode_) return false;
    folder = folder_;
    includeSubfolders = includeSubfolders_;
    return true;
}

// With refresh, rating collections are rebuilt and missing files purged before the store is
// fetched; a folder view gets the flag passed on. chooseSource() passes false when it puts the old
// source back.
void CollectionView::reload(bool refresh) {
    if (collectionId_ == 0 || collectionId_ == -1) {
        view_.reset();
        observer_.setStore(nullptr);
        grid_->setCollection(nullptr);
        return;
    }
    WaitCursor wait;
    ItemCollection* store = nullptr;
    // The id under which the sort order is stored. A folder view with id 57 uses 57; one with id
    // -1 falls back to collectionId_.
    int32_t sortId = collectionId_;
    try {
        if (folderMode_) {
            const PhotoLibrary::FolderView folder =
                library_.folderViewCollection(folder_, includeSubfolders_, refresh);
            store = folder.store;
            if (folder.id != -1) sortId = folder.id;
        } else {
            if (refresh) {
                if (library_.isRatingCollection(collectionId_))
                    library_.rebuildRatingCollection(collectionId_);
                library_.purgeMissingFiles(collectionId_);
            }
            store = library_.collection(collectionId_, true);
        }
        // A source without a store is replaced by the whole library. This stays inside the try, so
        // a failure while fetching the library is reported in the same way.
        if (!store) {
            collectionId_ = kLibraryId;
            sortId = kLibraryId;
            store = library_.collection(kLibraryId, true);
        }
    } catch (const Exception& error) {
        services_.ui->messageBox(error.what());
        store = nullptr;
    }
    // The mode must be settled before makeView(), which sorts by it. A stored value outside the
    // known modes is ignored and the mode in use carries on. sortId_ remembers the id so that
    // setSortMode() writes to the place this was read from.
    const int32_t stored = library_.collectionSortOrder(sortId);
    if (stored >= kOldestFirst && stored <= kHandOrder) sortMode_ = stored;
    sortId_ = sortId;
    observer_.setStore(store ? makeView(store) : nullptr);

    // The title follows a plain user collection's renames.
    UserCollection* user = nullptr;
    if (!folderMode_ && PhotoLibrary::isUserCollectionId(collectionId_)) {
        user = library_.userCollection(collectionId_);
        if (user && user->type() != kPlainUserType) user = nullptr;
    }
    // Attaches null for folders, library collections and user collections of another type, so the
    // listener has no collection whose name it could show.
    nameListener_.holder.attach(user);
    showName(collectionName());
}

void CollectionView::showName(const std::string& name) {
    title_->setText(name);
    grid_->setAccessName(name);  // the list of photos reads as the collection
    AccessEvents::nameChanged(grid_->getWindow(), -1);
}

ItemCollection* CollectionView::makeView(ItemCollection* store) {
    // Hand order shows the store itself, with the order index attached if it is an ItemStore; the
    // other modes show a sorted view made from the store. Either way view_ holds the reference and
    // the caller gets a plain pointer.
    if (sortMode_ == kHandOrder) {
        auto* items = dynamic_cast<ItemStore*>(store);
        // A tray without a task has no order file: its own order then.
        if (items) items->attachOrderIndex(library_.orderIndex(sortId_));
        view_ = RefPtr<ItemCollection>(store);
    } else {
        view_ = store->createView({sortKeyOf(sortMode_)}, nullptr);
    }
    return view_.get();
}

// A folder is named by its path, and an id of 0 or below gives an empty name. If the user
// collection cannot be found, the library's table is asked instead.
std::string CollectionView::collectionName() const {
    if (folderMode_) return folder_;
    if (collectionId_ <= 0) return {};
    // The collection's own name: the table's copy may lag behind a rename.
    if (PhotoLibrary::isUserCollectionId(collectionId_))
        if (UserCollection* user = library_.userCollection(collectionId_)) return user->name();
    return library_.collectionName(collectionId_);
}

// Tries the choice out for real: the fields are overwritten, the view reloaded, and if it has no
// photo the four saved fields are put back and reloaded. True therefore means that a new source
// with at least one photo is showing; cancelling returns false with the source unchanged.
bool CollectionView::chooseSource(bool useDefault) {
    endEditing();
    const std::string oldFolder = folder_;
    const int32_t oldId = collectionId_;
    const bool oldFolderMode = folderMode_;
    const bool oldSubfolders = includeSubfolders_;
    const int32_t startId = useDefault ? library_.defaultCollectionId() : collectionId_;
    PhotoSourceDialog dialog(library_, startId, folder_, !useDefault, includeSubfolders_);
    if (dialog.run(services_.ui->mainWindow()) != Dialog::kOk) return false;
    const bool chosenFolder = dialog.choice() == PhotoSourceDialog::kChoiceFolder;
    folderMode_ = chosenFolder;
    collectionId_ = chosenFolder ? kLibraryId : dialog.collectionId();
    // An empty folder from the dialog keeps the present path, so a later return to folder mode
    // still has one to start from.
    folder_ = dialog.getFolder().empty() ? folder_ : dialog.getFolder();
    includeSubfolders_ = dialog.includeSubfolders();
    reload(true);
    if (shownView() && shownView()->count() > 0) return true;
    folder_ = oldFolder;
    collectionId_ = oldId;
    folderMode_ = oldFolderMode;
    includeSubfolders_ = oldSubfolders;
    reload(false);
    // Shown after the old source is back, so the user sees the former photos behind the message.
    services_.ui->messageBoxId(chosenFolder ? kEmptyFolderString : kEmptyCollectionString);
    return false;
}

// ---- Modes

void CollectionView::setViewMode(int32_t mode) {
    if (mode == viewMode_ || (mode != 1 && mode != 2)) return;
    if (mode == 1) {
        // Must be read while viewMode_ is still 2, as shownPhoto() returns null in grid mode. The
        // reference keeps the photo alive when attachPhotoView() clears the photo view.
        RefPtr<PhotoItem> shown(shownPhoto());
        photoView_->show(false);
        grid_->show(true);
        removeChild(previous_.get());
        removeChild(next_.get());
        editGroup_->show(false);
        // One number is the bitmap, the caption string and the tooltip string at once.
        viewModeButton_->setImage(kGridBitmap, 3, kMask);
        setCaption(viewModeButton_.get(), kGridBitmap);
        viewModeButton_->setTooltipFromResource(kGridBitmap);
        // Set ahead of attachPhotoView() and arrange(); with the old value the photo view would be
        // attached again instead of emptied.
        viewMode_ = 1;
        attachPhotoView();
        arrange();
        // Brings the photo just viewed into sight and makes it the whole selection. If it has left
        // the view its cell is none, and scroll position and selection stay as they were.
        if (shown && shownView()) {
            const GridCell cell = grid_->cellOfItem(shown->id());
            if (!cell.isNone()) {
                grid_->scrollToCell(cell);
                if (SelectionModel* selection = grid_->selection()) {
                    selection->clear();
                    grid_->selectCell(cell);
                }
            }
        }
    } else {
        RefPtr<PhotoItem> photo;
        if (shownView()) {
            photo = grid_->itemAt(grid_->focusCell());
            SelectionModel* selection = grid_->selection();
            // The focused photo unless the selection leaves it out.
            if (selection && selection->count() > 0 &&
                (!photo || !selection->contains(photo->id()))) {
                std::vector<RefPtr<PhotoItem>> selected = selectedPhotos();
                if (!selected.empty()) photo = selected.front();
            }
        }
        // A photo whose file has gone is not opened. After the purge the first photo of the view
        // takes its place, or none if the view is empty.
        if (photo && !fileExists(photo.get())) {
            library_.purgeMissingFiles(collectionId_);
            photo = shownView() ? shownView()->first() : RefPtr<PhotoItem>();
        }
        grid_->show(false);
        addChild(previous_.get());
        addChild(next_.get());
        editGroup_->show(true);
        viewModeButton_->setImage(kSingleBitmap, 3, kMask);
        setCaption(viewModeButton_.get(), kSingleBitmap);
        viewModeButton_->setTooltipFromResource(kSingleBitmap);
        // attachPhotoView() gives the photo view its collection in mode 2 alone, so the mode comes
        // first, and the photo is set last, once the collection is in place.
        viewMode_ = 2;
        photoView_->show(true);
        arrange();
        attachPhotoView();
        showPhoto(photo.get());
    }
    updateRatingStars();
    updatePositionLabel();
    updateRangeLabel();
}

PhotoItem* CollectionView::shownPhoto() const {
    return viewMode_ == 2 ? photoView_->currentItem() : nullptr;
}

// The same photo is not set a second time, but the label, stars and tool buttons are refreshed in
// either case.
void CollectionView::showPhoto(PhotoItem* photo) {
    if (photo != photoView_->currentItem()) photoView_->setCurrentItem(photo);
    onPhotoChanged();
}

void CollectionView::attachPhotoView() {
    // In grid mode the photo view holds nothing, so no photo is decoded for
    // a view nobody sees.
    ItemCollection* view = shownView();
    // An empty view counts as nothing to attach, so the current photo is cleared then too.
    const bool attach = viewMode_ == 2 && view && view->count() > 0;
    photoView_->setCollection(attach ? view : nullptr);
    if (!attach) photoView_->setCurrentItem(nullptr);
}

void CollectionView::onPhotoChanged() {
    updatePositionLabel();
    updateRatingStars();
    updateToolButtons();
}

void CollectionView::PhotoListener::onEvent(Counted*, const int32_t*) {
    PhotoImageView* photo = view->photoView_.get();
    if (!photo) return;
    // Tool numbers used throughout: 0 for none, 1 for crop, 2 for red eye. Both fields are stored
    // before onPhotoChanged(), whose updateToolButtons() reads them.
    const int32_t tool = photo->isCropToolActive() ? 1 : photo->isRedEyeToolActive() ? 2 : 0;
    view->editTool_ = tool;
    view->canUndo_ = photo->canUndo();
    view->onPhotoChanged();
}

// Stores the mode without sorting again; the shown order changes when reload() next builds the
// view. A mode out of range is ignored, which keeps sortMode_ a valid index into the sort labels.
void CollectionView::setSortMode(int32_t mode) {
    if (mode < kOldestFirst || mode > kHandOrder) return;
    sortMode_ = mode;
    library_.setCollectionSortOrder(sortId_ > 0 ? sortId_ : collectionId_, mode);
}

void CollectionView::enableControls(bool on) {
    // Set before the updates below, since both test it. Ids with no matching child at the moment
    // are skipped by the cast.
    controlsEnabled_ = on;
    for (int32_t id : {kRowUp,  kRowDown,   kSlider,       kRemove,      kPrevious,   kNext,
                       kSource, kSort,      kViewMode,     kProperties,  kRotateLeft, kRotateRight,
                       kStar1,  kStar2,     kStar3,        kFix,         kRedEye,     kCrop,
                       kUndo,   kEditGroup, kArrangeGroup, kRatingGroup, kTitle})
        if (auto* e = dynamic_cast<WindowElement*>(childById(id))) e->enable(on);
    // The loop has switched everything on alike, so the rotate, crop and undo buttons need their
    // real state worked out again.
    if (on) {
        updateRatingStars();
        updateToolButtons();
    }
}

void CollectionView::setContentVisible(bool on) {
    grid_->show(on && viewMode_ == 1);
    photoView_->show(on && viewMode_ == 2);
}

void CollectionView::endEditing() {
    photoView_->commitEdits();
    updateToolButtons();
    if (title_->isEditing()) title_->endEdit();
}

void CollectionView::enableSourceAndSort() {
    // Does nothing if either ability is already on.
    if (canChooseSource_ || sortable_) return;
    canChooseSource_ = true;
    sortable_ = true;
    source_->show(true);
    sort_->show(true);
    sortLabel_->show(true);
    arrange();
}

// May be null, so callers test it before use.
SelectionModel* CollectionView::getSelection() const {
    return grid_->selection();
}

// ---- Store events

CollectionView::Batch::~Batch() {
    // Batches nest: the count drops with each one that ends, and the outermost does the refresh if
    // a kChanged event came in meanwhile. Five changed photos in one batch thus cost one refresh
    // instead of five.
    if (--view_->batch_ > 0 || !view_->changedInBatch_) return;
    view_->changedInBatch_ = false;
    view_->updateRatingStars();
    view_->updateRangeLabel();
}

void CollectionView::ViewObserver::onEvent(Counted*, const StoreEvent* event) {
    view->onStoreEvent(*event);
}

void CollectionView::NameListener::onEvent(Counted*, const int32_t*) {
    if (UserCollection* user = holder.get()) view->showName(user->name());
}

void CollectionView::onStoreEvent(const StoreEvent& event) {
    switch (event.code) {
        case StoreEvent::kRemoved:
        case StoreEvent::kManyRemoved:
            // The photo view moves on from a removed photo by itself.
            updatePositionLabel();
            updateRangeLabel();
            // Tells the owner that the collection is empty. Keep this last in the case: the owner
            // may drop the view in response, and raiseToOwner() holds it just until it returns.
            if (shownView() && shownView()->count() == 0) raiseToOwner(2);
            break;
        case StoreEvent::kChanged:
            // The view's own loops over the selection refresh once at their end.
            if (batch_ > 0) {
                changedInBatch_ = true;
                break;
            }
            updateRatingStars();
            updateRangeLabel();
            break;
        case StoreEvent::kRetargeted:
            // The grid comes first because the range label, scroll range and rating stars are
            // worked out from its rows, visible items and selection.
            grid_->setCollection(shownView());
            attachPhotoView();
            if (viewMode_ == 2) onPhotoChanged();
            setContentVisible(true);
            updateSortLabel();
            updateRangeLabel();
            updateRemoveButton();
            updateScrollRange();
            updateRatingStars();
            break;
        default:
            break;
    }
}

void CollectionView::raiseToOwner(int32_t code) {
    // Keeps the view alive while the owner handles the command. A view with a count of zero is not
    // held, as that would take the count to one and back to zero.
    RefPtr<CollectionView> hold(refCount() > 0 ? this : nullptr);
    raiseCommand(code, this);
}

// ---- Labels and buttons

std::string CollectionView::sortLabelText() const {
    return sortLabel_->getText();
}

std::string CollectionView::rangeText() const {
    return range_->getText();
}

bool CollectionView::isRangeShown() const {
    return !range_->isHidden();
}

std::string CollectionView::positionText() const {
    return position_->isHidden() ? std::string() : position_->getText();
}

std::string CollectionView::titleText() const {
    return title_->getText();
}

// The mode indexes the label table directly, so a new mode needs an entry there. An unchanged text
// returns early and saves the new layout.
void CollectionView::updateSortLabel() {
    const std::string text = captionOf(kSortLabels[sortMode_]);
    if (text == sortLabel_->getText()) return;
    sortLabel_->setText(text);
    arrange();
}

// Gives the property the view is sorted by, as text for one end of the range label. Ratings are
// clamped to the string table, so 5 reads like 3 and loads string 748. A missing file name
// property falls back to the name of the item's source.
std::string CollectionView::describe(PhotoItem* item) const {
    if (!item) return {};
    PropertyRecord* record = item->properties();
    switch (sortMode_) {
        case kBestRated: {
            const int32_t rating = std::clamp(ratingOf(item), 0, 3);
            return loadString(kRatingStrings[rating]);
        }
        case kByFileName: {
            const std::string name =
                record && record->contains("filename") ? record->get("filename").toString() : "";
            return withoutExtension(name.empty() && item->source() ? item->source()->fileName()
                                                                   : name);
        }
        default:
            return record && record->contains("timestamp") ? record->get("timestamp").toString()
                                                           : std::string();
    }
}

void CollectionView::updateRangeLabel() {
    // Hand order has no sorted property to give a range of, and the single photo has the position
    // label instead.
    const bool shown =
        sortMode_ != kHandOrder && viewMode_ == 1 && shownView() && shownView()->count() > 0;
    range_->show(shown);
    rangeCaption_->show(shown);
    if (!shown) {
        range_->setText({});
        return;
    }
    RefPtr<PhotoItem> first = grid_->firstVisibleItem();
    RefPtr<PhotoItem> last = grid_->lastVisibleItem();
    // If the grid reports no visible item, the ends of the whole view stand in.
    if (!first) first = shownView()->first();
    if (!last) last = shownView()->last();
    const std::string text =
        formatText(loadString(kRangeString), {describe(first.get()), describe(last.get())});
    // Cut to the column, a character at a time, with "..." at the end.
    std::string cut = text;
    const int32_t room = rangeRoom_;
    if (room > 0) {
        // The label measures the text it holds, so it is set before the first measurement and
        // again after each cut. The dots are added to the label and not to the string, so the
        // width tested includes them.
        range_->setText(cut);
        while (cut.size() > 3 && range_->measureText().width > room) {
            cut.pop_back();
            while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
                cut.pop_back();
            range_->setText(cut + "...");
        }
        return;
    }
    range_->setText(text);
}

void CollectionView::updatePositionLabel() {
    PhotoItem* photo = shownPhoto();
    const bool shown = photo && shownView();
    position_->show(shown);
    if (!shown) return;
    // The index counts from 0 and the label from 1: the first of 12 photos gives 1 and 12.
    const int32_t index = shownView()->indexOf(photo->id());
    position_->setText(
        formatText(loadString(kPositionString),
                   {std::to_string(index + 1), std::to_string(shownView()->count())}));
}

bool CollectionView::removesOnlyReference() const {
    return !folderMode_ && collectionId_ > 0 && library_.removesReferenceOnly(collectionId_);
}

// The image and tooltip tell whether the photo just leaves this collection or is deleted. Folder
// mode always shows the delete form.
void CollectionView::updateRemoveButton() {
    const bool reference = removesOnlyReference();
    remove_->setImage(reference ? kRemoveBitmap : kDeleteBitmap, 3, kMask);
    remove_->setTooltip(
        formatText(loadString(reference ? kRemoveTooltip : kDeleteTooltip), {collectionName()}));
}

void CollectionView::updateScrollRange() {
    if (!grid_ || viewMode_ != 1) return;
    // The number of rows that do not fit, which is also the highest first row: 10 rows with 4
    // visible give a range of 0 to 6. With 3 rows and 4 visible it is 0, and the slider and row
    // buttons disappear.
    const int32_t hidden = std::max(0, grid_->rowCount() - grid_->visibleRowCount());
    slider_->setRange(0, hidden);
    rowUp_->show(hidden > 0);
    rowDown_->show(hidden > 0);
    slider_->show(hidden > 0);
    // A collection that shrank until it fits may still be scrolled down, which would leave its top
    // rows out of sight. The slider value is read afterwards to pick up this reset.
    if (hidden == 0 && grid_->firstVisibleRow() != 0) grid_->setFirstVisibleRow(0, true);
    slider_->setValue(grid_->firstVisibleRow());
}

void CollectionView::updateRatingStars() {
    int32_t rating = 0;
    if (viewMode_ == 2) {
        rating = ratingOf(shownPhoto());
    } else {
        // Photos that share a rating show it; a mix of 2 and 3, or an empty selection, shows no
        // stars.
        std::set<int32_t> ratings;
        for (const RefPtr<PhotoItem>& photo : selectedPhotos())
            ratings.insert(ratingOf(photo.get()));
        rating = ratings.size() == 1 ? *ratings.begin() : 0;
    }
    // A rating of 2 checks the stars at 0 and 1.
    for (int i = 0; i < 3; ++i) stars_[i]->setChecked(rating > i);
    const bool rotate = viewMode_ == 2 || (getSelection() && getSelection()->count() > 0);
    // Without this test a change of selection would switch the rotate buttons back on while
    // enableControls(false) is in force.
    if (controlsEnabled_) {
        rotateLeft_->enable(rotate);
        rotateRight_->enable(rotate);
    }
}

void CollectionView::setEditToolState(int32_t tool, bool canUndo) {
    editTool_ = tool;
    canUndo_ = canUndo;
    updateToolButtons();
}

void CollectionView::updateToolButtons() {
    if (!controlsEnabled_) return;
    // facesTool_ is the tool the button images were last set for, so they are loaded again just
    // when the tool changes.
    if (editTool_ != facesTool_) {
        // Both tool buttons start from their own faces, so leaving one tool
        // for the other leaves nothing of the first behind.
        crop_->setImage(kCrop, 4, kMask);
        setCaption(crop_.get(), kCrop);
        redEye_->setImage(kRedEye, 4, kMask);
        setCaption(redEye_.get(), kRedEye);
        facesTool_ = editTool_;
        if (editTool_ == 1 || editTool_ == 2) {
            ImageButton* active = editTool_ == 1 ? crop_.get() : redEye_.get();
            active->setImage(kApplyBitmap, 3, kMask);
            setCaption(active, editTool_ == 1 ? kApplyBitmap : kRedEyeApplyCaption);
        }
    }
    // While a tool is active its button applies the edit, the other tool and the fix button are
    // hidden, and the undo button turns into cancel. Cancel is enabled whatever canUndo_ says,
    // since a tool can be left before anything was changed.
    if (editTool_ == 1 || editTool_ == 2) {
        ImageButton* active = editTool_ == 1 ? crop_.get() : redEye_.get();
        active->enable(true);
        (editTool_ == 1 ? redEye_ : crop_)->show(false);
        fix_->show(false);
        active->show(true);
        setCaption(undo_.get(), kCancelToolCaption);
        undo_->enable(true);
        return;
    }
    // The photo's own size counts: the picture shown may be reduced.
    crop_->enable(photoView_->isEditablePictureSize());
    crop_->show(true);
    redEye_->show(true);
    fix_->show(true);
    setCaption(undo_.get(), kUndo);
    undo_->enable(canUndo_);
}

}  // namespace lh
