/*
 * Turns a current item and a collection into a picture on screen, and carries edits back to the
 * photo's file. Setting an item comes back as an item event, whose handler loads a reduced
 * picture, finds the item's index and has the neighbour decoded ahead; collection events choose
 * another item or renew the index. An edit first swaps the reduced picture for the full one.
 * Stepping commits the edits, drops the old file's picture and judges the new photo by whether a
 * picture is there afterwards. While busy_ is set, during a commit or revert, item events are
 * ignored and cannot reload the picture halfway.
 */
#include "app/PhotoImageView.h"

#include <algorithm>
#include <exception>

#include "app/PhotoFileQueries.h"
#include "core/TextHelpers.h"
#include "imaging/CropOp.h"
#include "imaging/DibMask.h"
#include "imaging/RotateOp.h"
#include "imaging/correction/InstantFixOp.h"
#include "library/ImageFile.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoFile.h"
#include "library/PhotoLibrary.h"
#include "library/SortedItemView.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/WorkerThread.h"
#include "platform/qt/Color.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ResourceCursors.h"
#include "views/ThumbnailGrid.h"

namespace lh {

namespace {

constexpr int32_t kRedEyeRadius = 50;
constexpr int32_t kRedEyeCursor = 508;
constexpr int32_t kCropMinSize = 50;
constexpr int32_t kCropMargin = 10;
constexpr int32_t kOverlayMargin = 3;
constexpr int32_t kAllSides = 15;

}  // namespace

// Library events are not tied to the current photo, so this one filters for changes to the user
// collections themselves. A change in the photo's own membership arrives through onItemEvent.
void PhotoImageView::MembershipListener::onEvent(Counted*, const LibraryEvent* event) {
    if (event->kind == LibraryEvent::kUserCollectionsChanged) view->refreshCollectionBadges();
}

// No item may be set before ahead_ exists, because loadPicture and prepareNext use it without a
// null check. The crop mask of 100 by 100 is a starting value: setCropMode replaces it with one of
// the picture's size whenever it attaches the tool.
PhotoImageView::PhotoImageView(PhotoLibrary& library, const AppServices& services,
                               CommandHandler* commandListener, CodeListener* itemListener,
                               SettingsAccess* settings, WorkQueue* ahead)
    : library_(library),
      services_(services),
      settings_(settings),
      itemListener_(itemListener),
      redEye_(new RedEyeTool(kRedEyeRadius, kRedEyeCursor)),
      crop_(new CropTool(DibMask(4, 6, 100, 100), kCropMinSize, kCropMargin)) {
    if (!settings_) {
        ownSettings_ = std::make_unique<SettingsAccess>();
        settings_ = ownSettings_.get();
    }
    if (commandListener) addCommandHandler(commandListener);
    setOverlayMargin(kOverlayMargin, kAllSides);
    setImageCursor(resourceCursor(kBadgeCursor));
    library_.listeners().add(&membership_);
    if (!ahead) {
        // ownQueue_ is declared before ahead_, so ahead_ is destroyed first and the thread it
        // works on is still there at that moment.
        ownQueue_ = std::make_unique<WorkerThread>();
        ahead = ownQueue_.get();
    }
    ahead_ = std::make_unique<PictureAhead>(*ahead);
}

// The library outlives the view and would otherwise be left with a pointer to the destroyed
// membership_.
PhotoImageView::~PhotoImageView() {
    library_.listeners().remove(&membership_);
}

void PhotoImageView::setCollection(ItemCollection* collection) {
    store_.setStore(collection);
}

void PhotoImageView::setCurrentItem(PhotoItem* item) {
    // Compared before setItem, since item_ holds the new item afterwards. Setting the same photo
    // again therefore announces no new name.
    const bool changed = item != item_.item();
    item_.setItem(item);
    if (changed) AccessEvents::nameChanged(getWindow(), -1);
}

std::string PhotoImageView::accessName() const {
    return currentItem() ? ThumbnailGrid::titleOf(currentItem()) : ImageView::accessName();
}

// The Dib is borrowed from the shown picture. After makeEditable or a change of photo it has to be
// fetched again, because another picture may be in place.
Dib* PhotoImageView::image() const {
    Picture* picture = getPicture();
    return picture ? picture->getDib() : nullptr;
}

bool PhotoImageView::isRedEyeToolActive() const {
    return getTool() && getTool() == redEye_.get();
}

bool PhotoImageView::isCropToolActive() const {
    return getTool() && getTool() == crop_.get();
}

bool PhotoImageView::canUndo() const {
    Dib* dib = image();
    return dib && dib->canUndo();
}

// Both sides must be longer than the minimum: 51 by 51 passes, 800 by 50 does not. An editable Dib
// is measured as it stands, so a crop made in this session counts.
bool PhotoImageView::isEditablePictureSize() const {
    Picture* picture = getPicture();
    if (!picture) return false;
    DibSize size = picture->getSize();
    // A picture only shown may be reduced: the photo's own size counts.
    Dib* dib = picture->getDib();
    ImageFile* file = currentFile();
    if (file && !(dib && dib->isEditable())) {
        // A size that cannot be read, or has a side of zero, leaves the shown picture's size as
        // the measure.
        try {
            const DibSize full = file->pixelSize();
            if (full.width > 0 && full.height > 0) size = full;
        } catch (const std::exception&) {
        }
    }
    return size.width > kMinEditableSide && size.height > kMinEditableSide;
}

bool PhotoImageView::isOnCd() const {
    PhotoItem* item = currentItem();
    if (!getPicture() || !item || !item->source()) return false;
    return PhotoFileQueries::installed().isOnCd(item->source()->path());
}

// Puts up a message box as a side effect, so it belongs where an edit is about to start. isOnCd
// answers the same question silently.
bool PhotoImageView::refusedOnCd() const {
    if (!isOnCd()) return false;
    services_.ui->messageBox(kCdText);
    return true;
}

// The two mode setters call each other, and the early return on an unchanged mode ends the
// recursion: setCropMode(true) calls setRedEyeMode(false), whose own setCropMode(false) finds crop
// inactive and returns. Crop mode is already off when makeEditable runs, so if no full picture can
// be opened, neither tool is attached.
void PhotoImageView::setRedEyeMode(bool on) {
    if (on == isRedEyeToolActive()) return;
    if (on && refusedOnCd()) return;
    setCropMode(false);
    if (on && !makeEditable()) return;
    if (on) {
        setTool(redEye_.get());
        setTooltipFromResource(kRedEyeTooltip);
    } else {
        setTool(nullptr);
        setTooltipFromResource(kPlainTooltip);
    }
    notify(kModeChanged);
}

// 0 and unknown values fall to the default of 4 by 6, the ratio the constructor gives the crop
// tool.
void PhotoImageView::cropAspect(int32_t preference, int32_t& shortSide, int32_t& longSide) {
    switch (preference) {
        case 1:
            shortSide = 5, longSide = 7;
            break;
        case 2:
            shortSide = 8, longSide = 10;
            break;
        case 3:
            shortSide = 0, longSide = 0;
            break;
        default:
            shortSide = 4, longSide = 6;
            break;
    }
}

void PhotoImageView::setCropMode(bool on) {
    if (on == isCropToolActive()) return;
    Picture* picture = getPicture();
    if (!picture) return;
    if (on && refusedOnCd()) return;
    if (on) {
        if (isRedEyeToolActive()) setRedEyeMode(false);
        if (!makeEditable()) return;
        // makeEditable may have replaced the reduced picture, so it is fetched again. The mask
        // then gets the full size, say 4000 by 3000, and not the 800 by 600 that was on screen.
        picture = getPicture();
        int32_t a = 0;
        int32_t b = 0;
        cropAspect(settings_->readDwordOrZero(kCropSetting), a, b);
        const DibSize size = picture->getSize();
        crop_->setMask(DibMask(a, b, size.width, size.height));
        setTool(crop_.get());
        setTooltipFromResource(kCropTooltip);
    } else {
        setTool(nullptr);
        Window::setCursor(Cursor::standard(CursorShape::Arrow));
        setTooltipFromResource(kPlainTooltip);
    }
    notify(kModeChanged);
}

bool PhotoImageView::rotate(bool quarterTurn) {
    WaitCursor wait;
    setRedEyeMode(false);
    setCropMode(false);
    makeEditable();
    // Fetched after makeEditable, which may swap the picture; a Dib taken earlier could be the
    // reduced one that is no longer shown.
    Dib* dib = image();
    if (!dib || !dib->isEditable()) return false;
    RefPtr<RotateOp> op(new RotateOp(quarterTurn ? 90 : 270));
    try {
        dib->apply(op.get());
    } catch (const std::exception&) {
        // Out of memory for the turned copy: the photo stays as it was.
        return false;
    }
    notify(kEdited);
    return true;
}

void PhotoImageView::instantFix() {
    WaitCursor wait;
    setRedEyeMode(false);
    setCropMode(false);
    // Asked before makeEditable, so that a refused photo is not first opened in full.
    if (isOnCd()) {
        refusedOnCd();
        return;
    }
    makeEditable();
    Dib* dib = image();
    if (!dib || !dib->isEditable()) return;
    RefPtr<InstantFixOp> op(new InstantFixOp());
    try {
        dib->apply(op.get());
    } catch (const std::exception&) {
        // The session stays as it was.
        return;
    }
    notify(kEdited);
}

void PhotoImageView::applyCrop() {
    if (!isCropToolActive()) return;
    WaitCursor wait;
    // While the crop tool is attached this returns at once and leaves the tool alone. Crop mode
    // itself ends last, after CropOp has taken the tool's mask.
    setRedEyeMode(false);
    Dib* dib = image();
    if (dib && dib->isEditable()) {
        RefPtr<CropOp> op(new CropOp(crop_->mask()));
        try {
            dib->apply(op.get());
        } catch (const std::exception&) {
        }
        notify(kEdited);
    }
    setCropMode(false);
}

void PhotoImageView::undo() {
    WaitCursor wait;
    Dib* dib = image();
    if (!dib || !dib->isEditable() || !dib->canUndo()) return;
    // Undoing a red-eye fix keeps the tool, so the next eye can be tried.
    if (dib->lastOpKind() != EditingOp::kRedEye) setRedEyeMode(false);
    dib->undo();
    notify(kEdited);
}

// Whether there is more than a rotation to save is asked before the commit, while the session
// still holds its edits. A failure in setGlobalId is swallowed so that the commit still runs. The
// extra reference keeps the picture alive through the commit even if the view lets go of it
// meanwhile.
void PhotoImageView::commitEdits() {
    busy_ = true;
    Picture* picture = getPicture();
    PhotoItem* item = currentItem();
    if (picture && picture->getDib() && item && picture->getDib()->hasNonRotationEdit()) {
        try {
            library_.setGlobalId(item->id().toString(), "");
        } catch (const std::exception&) {
        }
    }
    setCropMode(false);
    setRedEyeMode(false);
    if (picture) {
        RefPtr<Picture> held(picture);
        try {
            held->commit();
        } catch (const std::exception&) {
            // The save rules tell the user; the edits stay in the session.
        }
    }
    busy_ = false;
}

// The tools are detached even when there is nothing to revert. The display is rebuilt from the
// reverted picture, since loadPicture has emptied preparedDisplay_ by now and rebuildDisplay goes
// to the base class.
void PhotoImageView::revertEdits() {
    busy_ = true;
    if (Dib* dib = image()) {
        setCropMode(false);
        setRedEyeMode(false);
        if (dib->canUndo()) {
            dib->revert();
            // A revert is not an edit the view hears of.
            rebuildDisplay();
            redraw(true, nullptr);
        }
    }
    busy_ = false;
}

bool PhotoImageView::nextPhoto() {
    return step(1);
}

bool PhotoImageView::previousPhoto() {
    return step(-1);
}

// False means that the new photo could not be shown. Having no photo, no collection or an empty
// collection counts as true, so a caller that steps on after a false does not go on for ever over
// nothing.
bool PhotoImageView::step(int32_t direction) {
    RefPtr<PhotoItem> current(currentItem());
    RefPtr<ItemCollection> store(collection());
    if (!current || !store) return true;
    direction_ = direction;
    // A photo that could not be shown has index -1; step from where it stands.
    int32_t index = index_ >= 0 ? index_ : store->indexOf(current->id());
    // The commit comes before the old file's picture is dropped, because the unsaved edits hang on
    // that picture.
    commitEdits();
    if (RefPtr<PhotoItem> old = store->getAt(index))
        if (auto* file = dynamic_cast<PhotoFile*>(old->source())) file->setPicture(nullptr);
    const int32_t count = store->count();
    if (count <= 0) return true;
    // With 5 photos, a step forward from index 4 gives 5, which wraps to 0, or stays at 4 without
    // wrapping. A step back from 0 gives -1 and so 4 or 0.
    index += direction;
    if (index >= count) index = wrap_ ? 0 : count - 1;
    if (index < 0) index = wrap_ ? count - 1 : 0;
    RefPtr<PhotoItem> next = store->getAt(index);
    // The item event has already loaded the picture, or failed to, when this returns; the
    // getPicture test below relies on that.
    setCurrentItem(next.get());
    if (!next || getPicture()) {
        notify(kModeChanged);
        return true;
    }
    // The photo cannot be shown. Taking it out of a collection that holds
    // the library's records would lose its rating, rotation and order id
    // with it, although the file may only be damaged for now or its medium
    // away: there only a photo whose file is gone goes.
    if (!holdsLibraryRecords(store.get()) || library_.isMissing(next.get()))
        store->removeItem(next.get(), true);
    return false;
}

// Follows sorted views down to what they are built on, and compares by pointer with the library's
// own collection. A collection that is neither that one nor a sorted view ends the walk with
// false.
bool PhotoImageView::holdsLibraryRecords(ItemCollection* collection) const {
    ItemCollection* library = library_.collection(PhotoLibrary::kLibraryId);
    while (collection) {
        if (collection == library) return true;
        auto* view = dynamic_cast<SortedItemView*>(collection);
        collection = view ? view->source() : nullptr;
    }
    return false;
}

// index_ still holds the place from before the event, because recomputeIndex runs last. If the
// photo at index 5 is removed, the one at 4 is shown; if it was at 0, the new first one is.
void PhotoImageView::onStoreEvent(const StoreEvent& event) {
    if (event.code == StoreEvent::kChanged) return;
    ItemCollection* store = collection();
    if (!store || store->count() == 0) {
        setCurrentItem(nullptr);
    } else if (event.code == StoreEvent::kRemoved || event.code == StoreEvent::kManyRemoved) {
        PhotoItem* current = currentItem();
        if (current && event.keys.count(current->id()) != 0) {
            RefPtr<PhotoItem> next = store->getAt(std::max(0, index_ - 1));
            setCurrentItem(next.get());
        }
    } else if (event.code == StoreEvent::kRetargeted) {
        RefPtr<PhotoItem> first = store->getAt(0);
        setCurrentItem(first.get());
    }
    recomputeIndex();
}

// Runs after the picture is loaded, since it asks for it. An index of -1 keeps prepareNext from
// doing anything and makes step look the place up by id.
void PhotoImageView::recomputeIndex() {
    PhotoItem* item = currentItem();
    ItemCollection* store = collection();
    if (!item || !store) {
        index_ = -1;
        return;
    }
    // A photo shown without a picture keeps -1.
    if (!getPicture()) {
        index_ = -1;
        return;
    }
    index_ = store->indexOf(item->id());
}

ImageFile* PhotoImageView::currentFile() const {
    PhotoItem* item = currentItem();
    return item ? dynamic_cast<ImageFile*>(item->source()) : nullptr;
}

bool PhotoImageView::loadPicture() {
    // Only shown: decoded at the reduction the view's size allows. The full
    // picture is opened when an edit begins (makeEditable).
    const Rect inner = getInnerRect();
    const int32_t height = std::max(0, inner.bottom - inner.top);
    const int32_t width = std::max(0, inner.right - inner.left);
    RefPtr<Picture> picture;
    if (ImageFile* file = currentFile()) {
        std::optional<PictureAhead::Prepared> prepared;
        // The request is built anew from the file and the view as they are now, so that a picture
        // prepared for an older file or another view size can be told from a fitting one.
        if (std::optional<PictureAhead::Request> request = aheadRequest(currentItem()))
            prepared = ahead_->take(*request);
        if (prepared) {
            picture = prepared->picture;
            preparedDisplay_ = prepared->display;
            file->notePixelSize(prepared->fileSize);
        } else {
            try {
                picture = file->picture(height, width, false);
            } catch (const std::exception&) {
                picture.reset();
            }
        }
    }
    // Also called with null, which takes the previous photo off the screen. rebuildDisplay
    // consumes preparedDisplay_ when the picture is set; the reset drops a copy that was not used,
    // so it cannot meet a later picture.
    setPicture(picture.get());
    preparedDisplay_.reset();
    return picture.get() != nullptr;
}

// The copy is moved out first and so is tried once. It must have exactly the size the present fit
// gives the picture; otherwise, as after a resize, the base class scales the picture itself.
void PhotoImageView::rebuildDisplay() {
    RefPtr<Picture> prepared = std::move(preparedDisplay_);
    Picture* picture = getPicture();
    if (prepared && picture &&
        prepared->getSize() == displayFit().rectSize(picture->getSize(), false)) {
        setDisplayPicture(prepared.get());
        return;
    }
    ImageView::rebuildDisplay();
}

// Uses the same inner rectangle as loadPicture for its limits. With no result, loadPicture decodes
// the photo on the spot and prepareNext prepares nothing.
std::optional<PictureAhead::Request> PhotoImageView::aheadRequest(PhotoItem* item) const {
    auto* file = item ? dynamic_cast<PhotoFile*>(item->source()) : nullptr;
    if (!file) return std::nullopt;
    std::optional<PhotoRecipe> recipe = file->pictureRecipe();
    const Rect inner = getInnerRect();
    if (!recipe || inner.width() <= 0 || inner.height() <= 0) return std::nullopt;
    FileInfo info;
    if (recipe->fileSystem->stat(recipe->path, &info) != 0 || !info.isFile()) return std::nullopt;
    PictureAhead::Request request;
    request.item = item->id();
    request.recipe = std::move(*recipe);
    // Time, size and inode describe the file's state, so a request made before the file was
    // replaced differs from one made after.
    request.fileTime = FileTime::fromTimespec(info.modified);
    request.fileBytes = info.size;
    request.fileNode = info.inode;
    request.heightLimit = inner.height();
    request.widthLimit = inner.width();
    request.fit = displayFit();
    return request;
}

// Must choose the same index as step, or the wrong photo is decoded. Without wrapping, the last
// photo's neighbour is the photo itself, and nothing is prepared.
void PhotoImageView::prepareNext() {
    ItemCollection* store = collection();
    if (!store || index_ < 0) return;
    const int32_t count = store->count();
    if (count < 2) return;
    int32_t next = index_ + direction_;
    if (next >= count) next = wrap_ ? 0 : count - 1;
    if (next < 0) next = wrap_ ? count - 1 : 0;
    if (next == index_) return;
    RefPtr<PhotoItem> item = store->getAt(next);
    if (std::optional<PictureAhead::Request> request = aheadRequest(item.get()))
        ahead_->prepare(*request);
}

bool PhotoImageView::makeEditable() {
    Picture* shown = getPicture();
    if (!shown) return false;
    ImageFile* file = currentFile();
    const bool editable = shown->getDib() && shown->getDib()->isEditable();
    // Only the file's kept picture is saved when committed. A photo with a
    // stored turn opens editable even when only shown (and reduced), so being
    // editable does not mean its edits would reach the file.
    if (editable && (!file || file->keptPicture() == shown)) return true;
    if (!file) return false;
    // Edits are saved from this picture, so it has every pixel of the photo.
    RefPtr<Picture> full;
    try {
        full = file->picture(0, 0, true);
    } catch (const std::exception&) {
        full.reset();
    }
    if (!full) return false;
    // The reduced picture stays until the full one has opened, so a failure above leaves the view
    // as it was.
    setPicture(full.get());
    refreshCollectionBadges();
    return true;
}

// The order matters: recomputeIndex needs to know whether loadPicture got a picture, and
// prepareNext needs the new index. The reference keeps the item alive until the listener has heard
// the event, even if a handler changes the current item.
void PhotoImageView::onItemEvent(int32_t code) {
    if (busy_) return;
    RefPtr<PhotoItem> item(currentItem());
    if (item) {
        if (code == PhotoItem::kRetargeted || code == PhotoItem::kRefreshed) {
            // Leaving a photo: its tools go, and a new picture shows no old badges.
            if (code == PhotoItem::kRetargeted) {
                setTool(nullptr);
                setTooltipFromResource(kPlainTooltip);
            }
            loadPicture();
            recomputeIndex();
            prepareNext();
        }
        if (code == PhotoItem::kRetargeted || code == PhotoItem::kRefreshed ||
            code == PhotoItem::kMembership)
            refreshCollectionBadges();
    } else {
        setTool(nullptr);
        setPicture(nullptr);
        index_ = -1;
    }
    if (itemListener_) itemListener_->onEvent(item.get(), &code);
}

// Starts from an empty overlay, so repeated calls add no duplicates. A collection's badge id is
// its own id plus kFirstBadgeId: collection 12 gets 10012. A negative image number means no badge.
void PhotoImageView::refreshCollectionBadges() {
    clearOverlay();
    PhotoItem* item = currentItem();
    if (!item) return;
    for (const int32_t id : library_.collectionsHolding(item->id())) {
        const int32_t badge = library_.collectionBadgeImage(id);
        if (badge < 0) continue;
        const int32_t imageId = id + kFirstBadgeId;
        if (!addImage(imageId, badge, static_cast<int32_t>(kMaskKey))) continue;
        setImageTooltip(imageId, formatText(services_.resources->string(kBadgeTooltip),
                                            {library_.collectionName(id)}));
    }
}

}  // namespace lh
