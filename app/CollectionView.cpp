#include "app/CollectionView.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <set>

#include "app/Application.h"
#include "app/PhotoImageView.h"
#include "app/PhotoSourceDialog.h"
#include "app/RemoveConfirmDialog.h"
#include "core/Exception.h"
#include "core/TextHelpers.h"
#include "imaging/Picture.h"
#include "library/CollectionEnumerator.h"
#include "library/ImageFile.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/OrderIndex.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/SelectionModel.h"
#include "library/SortKey.h"
#include "library/SortedItemView.h"
#include "library/Task.h"
#include "library/ThumbnailCache.h"
#include "library/UserCollection.h"
#include "platform/PathHelpers.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/WaitCursor.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/EditableLabel.h"
#include "ui/FontTable.h"
#include "ui/GroupBox.h"
#include "ui/ImageButton.h"
#include "ui/ResourceStrings.h"
#include "ui/Side.h"
#include "ui/Slider.h"
#include "ui/TextLabel.h"
#include "ui/ToggleImageButton.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh {

namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr Color kSelectionColour = rgb(255, 145, 22);
constexpr int32_t kSelectionWidth = 4;
constexpr int32_t kDragBitmap = 331;
constexpr Color kGroupBorder = rgb(168, 168, 168);
constexpr Color kGroupFace = rgb(255, 255, 255);
constexpr int32_t kTitleStyle = 4;
constexpr int32_t kRangeCaptionStyle = 18;
constexpr int32_t kRangeStyle = 19;
constexpr int32_t kTitleTooltip = 353;
constexpr int32_t kSourceCaption = 115;
constexpr int32_t kRangeString = 127;
constexpr int32_t kPositionString = 148;
constexpr int32_t kRemoveTooltip = 211;
constexpr int32_t kDeleteTooltip = 209;
constexpr int32_t kRemoveBitmap = 707;
constexpr int32_t kDeleteBitmap = 467;
constexpr int32_t kGridBitmap = 473;
constexpr int32_t kSingleBitmap = 474;
constexpr int32_t kStarOff = 321;
constexpr int32_t kStarOn = 322;
constexpr int32_t kApplyBitmap = 505;
constexpr int32_t kRedEyeApplyCaption = 506;
constexpr int32_t kCancelToolCaption = 738;
constexpr int32_t kSliderTop = 151;
constexpr int32_t kSliderBottom = 153;
constexpr int32_t kSliderMiddle = 155;
constexpr int32_t kSliderTrack = 159;
constexpr int32_t kFolderViewType = 1;
constexpr int32_t kPlainUserType = 0;
constexpr int32_t kGlyphRoom = 26;
// What screen readers call the buttons that show only a picture.
constexpr int32_t kRowUpName = 146;
constexpr int32_t kRowDownName = 144;
constexpr int32_t kSortName = 6030;
constexpr int32_t kRotateLeftName = 724;
constexpr int32_t kRotateRightName = 406;

// Sort label and combo strings by mode.
constexpr int32_t kSortLabels[] = {123, 124, 126, 125, 129};
constexpr int32_t kSortChoices[] = {255, 256, 258, 260, 130};
// Range strings for ratings 0 to 3.
constexpr int32_t kRatingStrings[] = {749, 746, 747, 748};

std::string loadString(int32_t id) {
    std::string text;
    ResourceStrings::load(id, text);
    return text;
}

std::string captionOf(int32_t id) {
    return ResourceStrings::captionPart(loadString(id));
}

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

int32_t ratingOf(PhotoItem* item) {
    PropertyRecord* record = item ? item->properties() : nullptr;
    if (!record || !record->contains("rating")) return 0;
    return record->get("rating").toInt();
}

// "%.1f" with a full stop whatever the locale the toolkit set.
std::string kilobytes(uint64_t bytes) {
    const double k = static_cast<double>(bytes) / 1024.0;
    const auto whole = static_cast<uint64_t>(k * 10.0 + 0.5);
    return std::to_string(whole / 10) + "." + std::to_string(whole % 10) + "K";
}

std::string withoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Captions stand right of the glyph at the left end of the button.
void setCaption(ImageButton* button, int32_t stringId) {
    button->setText(captionOf(stringId), 1);
    if (TextLabel* label = button->textLabel()) label->setMargin(kGlyphRoom, kSideLeft);
}

void placeChild(UiElement* child, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!child) return;
    child->setAlignment(kAlignUnset, kAlignUnset);
    child->setBounds(x, y, std::max(0, width), std::max(0, height));
}

}  // namespace

// ---- Construction

CollectionView::CollectionView(PhotoLibrary& library, CollectionViewOwner* owner,
                               bool canChooseSource, bool sortable, SettingsAccess* settings)
    : ContainerElement(0, false),
      library_(library),
      owner_(owner),
      settings_(settings),
      folder_(PhotoLibrary::myPicturesFolder()),
      canChooseSource_(canChooseSource),
      sortable_(sortable) {
    setBackgroundColor(rgb(255, 255, 255));
    if (owner_ && owner_->commandHandler()) {
        handler_.setNext(owner_->commandHandler());
        addCommandHandler(owner_->commandHandler());
    }
    SettingsAccess local;
    SettingsAccess& options = settings_ ? *settings_ : local;
    sortMode_ = options.exists("ImageOrderBy") ? options.readDword("ImageOrderBy") : 0;
    if (sortMode_ < kOldestFirst || sortMode_ > kHandOrder) sortMode_ = kOldestFirst;
    buildLayout();
}

CollectionView::~CollectionView() {
    nameListener_.holder.detach();
    observer_.setStore(nullptr);
    // The photo view may outlive the view in someone's hands: it lets go of
    // the photo and hears no more of this view's listener.
    photoView_->setCollection(nullptr);
    photoView_->setCurrentItem(nullptr);
    photoView_->listeners().remove(&photoListener_);
}

void CollectionView::buildLayout() {
    setLayoutBusy(true);
    auto button = [&](int32_t id, int32_t bitmap, int32_t frames, int32_t style = 0) {
        auto b = makeRef<ImageButton>(id, bitmap, &handler_, style, frames, kMask);
        return b;
    };
    auto label = [&](int32_t style) {
        auto l = makeRef<TextLabel>(std::string(), true);
        auto [font, colour] = FontTable::appStyle(style);
        l->setFont(font, static_cast<Color>(colour));
        return l;
    };

    title_ = makeRef<EditableLabel>(&handler_, 0, true);
    title_->setId(kTitle);
    {
        auto [font, colour] = FontTable::appStyle(kTitleStyle);
        title_->setFont(font, static_cast<Color>(colour));
    }
    title_->setTooltipFromResource(kTitleTooltip);
    addChild(title_.get());

    grid_ = makeRef<QuantityThumbnailGrid>(ThumbnailGrid::kAsNeeded, ThumbnailGrid::kAsFits,
                                           kCellHeight, kCellWidth, library_.thumbnailCache(), 0);
    grid_->setId(kGrid);
    grid_->setSelectionPen(kSelectionColour, kSelectionWidth);
    grid_->setReorderEnabled(true);
    grid_->setDragImage(kDragBitmap, kMaskKey);
    grid_->addCommandHandler(&handler_);
    addChild(grid_.get());

    photoView_ = makeRef<PhotoImageView>(library_, &handler_, &photoListener_, settings_);
    photoView_->listeners().add(&photoListener_);
    photoView_->setId(kPhotoView);
    photoView_->setMargin(3, kSidesAll);
    addChild(photoView_.get());
    photoView_->show(false);

    rowUp_ = button(kRowUp, kRowUp, 3, ButtonElement::kAutoRepeat);
    rowDown_ = button(kRowDown, kRowDown, 3, ButtonElement::kAutoRepeat);
    rowUp_->setAccessNameFromResource(kRowUpName);
    rowDown_->setAccessNameFromResource(kRowDownName);
    for (ImageButton* b : {rowUp_.get(), rowDown_.get()}) {
        b->setRepeatInterval(kRepeatMs);
        b->setRepeatAcceleration(kRepeatAcceleration);
        addChild(b);
    }
    slider_ = makeRef<Slider>(kSlider, kSliderTop, kSliderBottom, kSliderMiddle, kSliderTrack,
                              nullptr, kMask, true);
    slider_->setScrollTarget(grid_.get());
    addChild(slider_.get());

    rangeCaption_ = label(kRangeCaptionStyle);
    rangeCaption_->setId(kRangeCaption);
    rangeCaption_->setText(loadString(kRangeCaption));
    addChild(rangeCaption_.get());
    range_ = label(kRangeStyle);
    addChild(range_.get());
    position_ = label(kRangeStyle);
    addChild(position_.get());

    remove_ = button(kRemove, kRemoveBitmap, 3);
    addChild(remove_.get());
    previous_ = button(kPrevious, kPrevious, 3);
    next_ = button(kNext, kNext, 3);

    arrangeGroup_ = makeRef<GroupBox>(kArrangeGroup, kGroupBorder, kGroupFace, false, false);
    arrangeGroup_->setTooltip(loadString(kArrangeGroup));
    addChild(arrangeGroup_.get());
    source_ = button(kSource, 157, 3);
    setCaption(source_.get(), kSourceCaption);
    source_->setTooltipFromResource(kSourceCaption);
    sort_ = button(kSort, 257, 3);
    viewModeButton_ = button(kViewMode, kGridBitmap, 3);
    setCaption(viewModeButton_.get(), kGridBitmap);
    properties_ = button(kProperties, kProperties, 3);
    setCaption(properties_.get(), kProperties);
    rotateLeft_ = button(kRotateLeft, kRotateLeft, 3);
    rotateRight_ = button(kRotateRight, kRotateRight, 3);
    setCaption(rotateRight_.get(), kRotateRight);
    // Pictures only, or a caption that stands for the pair: named for what each does.
    sort_->setAccessNameFromResource(kSortName);
    rotateLeft_->setAccessNameFromResource(kRotateLeftName);
    rotateRight_->setAccessNameFromResource(kRotateRightName);
    sortLabel_ = label(kRangeStyle);
    for (UiElement* e :
         {static_cast<UiElement*>(source_.get()), static_cast<UiElement*>(sort_.get()),
          static_cast<UiElement*>(sortLabel_.get()), static_cast<UiElement*>(viewModeButton_.get()),
          static_cast<UiElement*>(properties_.get()), static_cast<UiElement*>(rotateLeft_.get()),
          static_cast<UiElement*>(rotateRight_.get())})
        arrangeGroup_->addChild(e);

    ratingGroup_ = makeRef<GroupBox>(kRatingGroup, kGroupBorder, kGroupFace, false, false);
    addChild(ratingGroup_.get());
    const int32_t starIds[] = {kStar1, kStar2, kStar3};
    for (int i = 0; i < 3; ++i) {
        stars_[i] =
            makeRef<ToggleImageButton>(starIds[i], kStarOff, kStarOn, &handler_, 0, 3, kMask);
        stars_[i]->setAccessNameFromResource(kRatingStrings[i + 1]);
        ratingGroup_->addChild(stars_[i].get());
    }

    editGroup_ = makeRef<GroupBox>(kEditGroup, kGroupBorder, kGroupFace, false, false);
    editGroup_->setTooltip(loadString(kEditGroup));
    addChild(editGroup_.get());
    fix_ = button(kFix, kFix, 4);
    redEye_ = button(kRedEye, kRedEye, 4);
    crop_ = button(kCrop, kCrop, 4);
    undo_ = button(kUndo, kUndo, 4);
    for (ImageButton* b : {fix_.get(), redEye_.get(), crop_.get(), undo_.get()}) {
        setCaption(b, b->getId());
        editGroup_->addChild(b);
    }
    editGroup_->show(false);

    setLayoutBusy(false);
    viewMode_ = 1;
    source_->show(canChooseSource_);
    sort_->show(sortable_);
    sortLabel_->show(sortable_);
    arrange();
    updateSortLabel();
    updateRemoveButton();
}

void CollectionView::onSizeChanged() {
    ContainerElement::onSizeChanged();
    arrange();
}

void CollectionView::arrange() {
    const Rect inner = getInnerRect();
    const int32_t width = inner.width();
    const int32_t height = inner.height();
    if (width <= 0 || height <= 0) return;
    const int32_t x0 = inner.left + 8;
    int32_t y = inner.top + 4;
    placeChild(title_.get(), x0, y, width - 16, 26);
    y += 30;

    // The arrange group: source, sort with its label, view mode, properties, rotation.
    int32_t gx = 6;
    const int32_t gy = 20;
    // `h` high, centred on the row of 28-pixel buttons.
    auto inGroup = [&](UiElement* e, bool shown, int32_t w, int32_t h) {
        if (!e || !shown) return;
        placeChild(e, gx, gy + (28 - h) / 2, w, h);
        gx += w + 4;
    };
    const int32_t groupHeight = 58;
    // The row of groups and buttons; returns its right end.
    auto placeRow = [&](int32_t labelWidth) {
        gx = 6;
        inGroup(source_.get(), canChooseSource_, 80, 28);
        inGroup(sort_.get(), sortable_, 28, 28);
        // The label's text on the line of the buttons' captions.
        inGroup(sortLabel_.get(), sortable_, labelWidth, sortLabel_->measureText().height);
        inGroup(viewModeButton_.get(), true, 96, 28);
        inGroup(properties_.get(), true, 96, 28);
        inGroup(rotateLeft_.get(), true, 28, 28);
        inGroup(rotateRight_.get(), true, 80, 28);
        placeChild(arrangeGroup_.get(), x0, y, gx + 6, groupHeight);
        int32_t rx = x0 + gx + 14;
        gx = 6;
        for (auto& star : stars_) inGroup(star.get(), true, 22, 22);
        placeChild(ratingGroup_.get(), rx, y, gx + 6, groupHeight);
        rx += gx + 14;
        placeChild(remove_.get(), rx, y + 20, 28, 28);
        rx += 34;
        placeChild(previous_.get(), rx, y + 20, 28, 28);
        placeChild(next_.get(), rx + 32, y + 20, 28, 28);
        return rx + 60;
    };
    // In a narrow view the sort label gives way (it ends in an ellipsis; the
    // sort button's dialog names the order whole), so the buttons keep their size.
    const int32_t labelWidth = sortLabel_->measureText().width + 4;
    const int32_t overflow = placeRow(labelWidth) - (inner.left + width - 8);
    if (overflow > 0 && sortable_) placeRow(std::max(labelWidth - overflow, 24));
    y += groupHeight + 4;

    placeChild(rangeCaption_.get(), x0, y, 70, 18);
    rangeRoom_ = width - 16 - 72;
    placeChild(range_.get(), x0 + 72, y, rangeRoom_, 18);
    placeChild(position_.get(), x0, y, width - 16, 18);
    y += 22;

    const int32_t editHeight = viewMode_ == 2 ? 64 : 0;
    const int32_t contentBottom = inner.top + height - 6 - editHeight;
    const int32_t barWidth = 14;
    const int32_t contentWidth = width - 16 - barWidth - 4;
    placeChild(grid_.get(), x0, y, contentWidth, contentBottom - y);
    placeChild(photoView_.get(), x0, y, width - 16, contentBottom - y);
    const int32_t barX = x0 + contentWidth + 4;
    placeChild(rowUp_.get(), barX - 2, y, 18, 18);
    placeChild(slider_.get(), barX, y + 20, barWidth, contentBottom - y - 40);
    placeChild(rowDown_.get(), barX - 2, contentBottom - 18, 18, 18);
    if (viewMode_ == 2) {
        gx = 6;
        for (ImageButton* b : {fix_.get(), redEye_.get(), crop_.get(), undo_.get()})
            inGroup(b, !b->isHidden(), 92, 32);
        placeChild(editGroup_.get(), x0, contentBottom + 4, gx + 6, editHeight - 6);
    }
    layoutAll();
    updateScrollRange();
}

UiElement* CollectionView::childById(int32_t id) const {
    switch (id) {
        case kTitle:
            return title_.get();
        case kPhotoView:
            return photoView_.get();
        case kGrid:
            return grid_.get();
        case kRowUp:
            return rowUp_.get();
        case kRowDown:
            return rowDown_.get();
        case kSlider:
            return slider_.get();
        case kRangeCaption:
            return rangeCaption_.get();
        case kRemove:
            return remove_.get();
        case kPrevious:
            return previous_.get();
        case kNext:
            return next_.get();
        case kEditGroup:
            return editGroup_.get();
        case kArrangeGroup:
            return arrangeGroup_.get();
        case kRatingGroup:
            return ratingGroup_.get();
        case kSource:
            return source_.get();
        case kSort:
            return sort_.get();
        case kViewMode:
            return viewModeButton_.get();
        case kProperties:
            return properties_.get();
        case kRotateLeft:
            return rotateLeft_.get();
        case kRotateRight:
            return rotateRight_.get();
        case kStar1:
            return stars_[0].get();
        case kStar2:
            return stars_[1].get();
        case kStar3:
            return stars_[2].get();
        case kFix:
            return fix_.get();
        case kRedEye:
            return redEye_.get();
        case kCrop:
            return crop_.get();
        case kUndo:
            return undo_.get();
        default:
            return nullptr;
    }
}

// ---- Source

void CollectionView::setCollection(int32_t id) {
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
    folderMode_ = true;
    folder_ = folder;
    includeSubfolders_ = includeSubfolders;
    collectionId_ = kLibraryId;
    reload(true);
}

bool CollectionView::getFolderSource(std::string& folder, bool& includeSubfolders) const {
    if (!folderMode_) return false;
    folder = folder_;
    includeSubfolders = includeSubfolders_;
    return true;
}

void CollectionView::reload(bool refresh) {
    if (collectionId_ == 0 || collectionId_ == -1) {
        view_.reset();
        observer_.setStore(nullptr);
        grid_->setCollection(nullptr);
        return;
    }
    WaitCursor wait;
    ItemCollection* store = nullptr;
    int32_t sortId = collectionId_;
    try {
        if (folderMode_) {
            store = library_.findOrCreateFolderCollection(folder_, includeSubfolders_, refresh);
            // The folder's own view collection keeps the folder's sort mode.
            for (int32_t i = 0; store && i < library_.collectionCount(); ++i) {
                const int32_t id = library_.collectionIdAt(i);
                if (PhotoLibrary::isUserCollectionId(id) && library_.collection(id) == store) {
                    sortId = id;
                    break;
                }
            }
        } else {
            if (refresh) {
                if (library_.isRatingCollection(collectionId_))
                    library_.rebuildRatingCollection(collectionId_);
                library_.purgeMissingFiles(collectionId_);
            }
            store = library_.collection(collectionId_, true);
        }
        if (!store) {
            collectionId_ = kLibraryId;
            sortId = kLibraryId;
            store = library_.collection(kLibraryId, true);
        }
    } catch (const Exception& error) {
        Application::messageBox(error.what());
        store = nullptr;
    }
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
    nameListener_.holder.attach(user);
    showName(collectionName());
}

void CollectionView::showName(const std::string& name) {
    title_->setText(name);
    grid_->setAccessName(name);  // the list of photos reads as the collection
    AccessEvents::nameChanged(grid_->getWindow(), -1);
}

ItemCollection* CollectionView::makeView(ItemCollection* store) {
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

std::string CollectionView::collectionName() const {
    if (folderMode_) return folder_;
    if (collectionId_ <= 0) return {};
    // The collection's own name: the table's copy may lag behind a rename.
    if (PhotoLibrary::isUserCollectionId(collectionId_))
        if (UserCollection* user = library_.userCollection(collectionId_)) return user->name();
    return library_.collectionName(collectionId_);
}

bool CollectionView::chooseSource(bool useDefault) {
    endEditing();
    const std::string oldFolder = folder_;
    const int32_t oldId = collectionId_;
    const bool oldFolderMode = folderMode_;
    const bool oldSubfolders = includeSubfolders_;
    const int32_t startId = useDefault ? library_.defaultCollectionId() : collectionId_;
    PhotoSourceDialog dialog(library_, startId, folder_, !useDefault, includeSubfolders_);
    if (dialog.run(Application::mainWindow()) != Dialog::kOk) return false;
    const bool chosenFolder = dialog.choice() == PhotoSourceDialog::kChoiceFolder;
    folderMode_ = chosenFolder;
    collectionId_ = chosenFolder ? kLibraryId : dialog.collectionId();
    folder_ = dialog.getFolder().empty() ? folder_ : dialog.getFolder();
    includeSubfolders_ = dialog.includeSubfolders();
    reload(true);
    if (shownView() && shownView()->count() > 0) return true;
    folder_ = oldFolder;
    collectionId_ = oldId;
    folderMode_ = oldFolderMode;
    includeSubfolders_ = oldSubfolders;
    reload(false);
    Application::messageBoxId(chosenFolder ? kEmptyFolderString : kEmptyCollectionString);
    return false;
}

// ---- Modes

void CollectionView::setViewMode(int32_t mode) {
    if (mode == viewMode_ || (mode != 1 && mode != 2)) return;
    if (mode == 1) {
        RefPtr<PhotoItem> shown(shownPhoto());
        photoView_->show(false);
        grid_->show(true);
        removeChild(previous_.get());
        removeChild(next_.get());
        editGroup_->show(false);
        viewModeButton_->setImage(kGridBitmap, 3, kMask);
        setCaption(viewModeButton_.get(), kGridBitmap);
        viewModeButton_->setTooltipFromResource(kGridBitmap);
        viewMode_ = 1;
        attachPhotoView();
        arrange();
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
            if ((!photo ||
                 (selection && selection->count() > 0 && !selection->contains(photo->id()))) &&
                selection && selection->count() > 0) {
                std::vector<RefPtr<PhotoItem>> selected = selectedPhotos();
                if (!selected.empty() && !(photo && selection->contains(photo->id())))
                    photo = selected.front();
            }
        }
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

void CollectionView::showPhoto(PhotoItem* photo) {
    if (photo != photoView_->currentItem()) photoView_->setCurrentItem(photo);
    onPhotoChanged();
}

void CollectionView::attachPhotoView() {
    // In grid mode the photo view holds nothing, so no photo is decoded for
    // a view nobody sees.
    ItemCollection* view = shownView();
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
    const int32_t tool = photo->isCropToolActive() ? 1 : photo->isRedEyeToolActive() ? 2 : 0;
    view->editTool_ = tool;
    view->canUndo_ = photo->canUndo();
    view->onPhotoChanged();
}

void CollectionView::setSortMode(int32_t mode) {
    if (mode < kOldestFirst || mode > kHandOrder) return;
    sortMode_ = mode;
    library_.setCollectionSortOrder(sortId_ > 0 ? sortId_ : collectionId_, mode);
}

void CollectionView::enableControls(bool on) {
    controlsEnabled_ = on;
    for (int32_t id : {kRowUp,  kRowDown,   kSlider,       kRemove,      kPrevious,   kNext,
                       kSource, kSort,      kViewMode,     kProperties,  kRotateLeft, kRotateRight,
                       kStar1,  kStar2,     kStar3,        kFix,         kRedEye,     kCrop,
                       kUndo,   kEditGroup, kArrangeGroup, kRatingGroup, kTitle})
        if (auto* e = dynamic_cast<WindowElement*>(childById(id))) e->enable(on);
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
    if (canChooseSource_ || sortable_) return;
    canChooseSource_ = true;
    sortable_ = true;
    source_->show(true);
    sort_->show(true);
    sortLabel_->show(true);
    arrange();
}

SelectionModel* CollectionView::getSelection() const {
    return grid_->selection();
}

// ---- Store events

CollectionView::Batch::~Batch() {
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

void CollectionView::updateSortLabel() {
    const std::string text = captionOf(kSortLabels[sortMode_]);
    if (text == sortLabel_->getText()) return;
    sortLabel_->setText(text);
    arrange();
}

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
    if (!first) first = shownView()->first();
    if (!last) last = shownView()->last();
    const std::string text =
        formatText(loadString(kRangeString), {describe(first.get()), describe(last.get())});
    // Cut to the column, a character at a time, with "..." at the end.
    std::string cut = text;
    const int32_t room = rangeRoom_;
    if (room > 0) {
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
    const int32_t index = shownView()->indexOf(photo->id());
    position_->setText(
        formatText(loadString(kPositionString),
                   {std::to_string(index + 1), std::to_string(shownView()->count())}));
}

bool CollectionView::removesOnlyReference() const {
    return !folderMode_ && collectionId_ > 0 && library_.removesReferenceOnly(collectionId_);
}

void CollectionView::updateRemoveButton() {
    const bool reference = removesOnlyReference();
    remove_->setImage(reference ? kRemoveBitmap : kDeleteBitmap, 3, kMask);
    remove_->setTooltip(
        formatText(loadString(reference ? kRemoveTooltip : kDeleteTooltip), {collectionName()}));
}

void CollectionView::updateScrollRange() {
    if (!grid_ || viewMode_ != 1) return;
    const int32_t hidden = std::max(0, grid_->rowCount() - grid_->visibleRowCount());
    slider_->setRange(0, hidden);
    rowUp_->show(hidden > 0);
    rowDown_->show(hidden > 0);
    slider_->show(hidden > 0);
    if (hidden == 0 && grid_->firstVisibleRow() != 0) grid_->setFirstVisibleRow(0, true);
    slider_->setValue(grid_->firstVisibleRow());
}

void CollectionView::updateRatingStars() {
    int32_t rating = 0;
    if (viewMode_ == 2) {
        rating = ratingOf(shownPhoto());
    } else {
        std::set<int32_t> ratings;
        for (const RefPtr<PhotoItem>& photo : selectedPhotos())
            ratings.insert(ratingOf(photo.get()));
        rating = ratings.size() == 1 ? *ratings.begin() : 0;
    }
    for (int i = 0; i < 3; ++i) stars_[i]->setChecked(rating > i);
    const bool rotate = viewMode_ == 2 || (getSelection() && getSelection()->count() > 0);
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

// ---- Commands

bool CollectionView::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    if (sender == photoView_.get()) {
        if (code != 2) return false;
        raiseToOwner(1);
        return true;
    }
    switch (sender->getId()) {
        case kViewMode:
            if (viewMode_ == 2) {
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
            endEditing();
            onGridCommand(code);
            return true;
        case kStar1:
        case kStar2:
        case kStar3:
            rate(sender->getId());
            return true;
        case kRemove:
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
            rotateSelection(270);
            return true;
        default:
            return false;
    }
}

void CollectionView::onGridCommand(int32_t code) {
    switch (code) {
        case ThumbnailGrid::kGridSelectionChanged:
            updateRatingStars();
            updateToolButtons();
            [[fallthrough]];
        case ThumbnailGrid::kGridScrolled:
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
    grid_->scrollBy(rows, 0);
}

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

std::vector<RefPtr<PhotoItem>> CollectionView::selectedPhotos() {
    std::vector<RefPtr<PhotoItem>> photos;
    SelectionModel* selection = getSelection();
    ItemCollection* view = shownView();
    if (!selection || !view || selection->count() == 0) return photos;
    std::vector<std::pair<int32_t, RefPtr<PhotoItem>>> ordered;
    for (const Uuid& key : selection->keys()) {
        RefPtr<PhotoItem> item = view->get(key);
        if (item) ordered.emplace_back(view->indexOf(key), item);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : ordered) photos.push_back(entry.second);
    return photos;
}

bool CollectionView::fileExists(PhotoItem* item) const {
    return item && item->source() && item->source()->exists();
}

void CollectionView::reportMissing() {
    Application::messageBoxId(kMissingFileString);
    library_.purgeMissingFiles(collectionId_);
}

// ---- Sort dialog

namespace {

class SortDialog : public DialogHandler {
public:
    explicit SortDialog(int32_t mode) : mode_(mode) {}
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override {
        if (message.code == DialogMessage::kInit) {
            for (int32_t id : kSortChoices)
                dialog.comboAdd(CollectionView::kSortCombo, captionOf(id));
            dialog.comboSelect(CollectionView::kSortCombo, mode_);
            dialog.centerOverOwner();
            return true;
        }
        if (message.code == DialogMessage::kCommand && message.control == Dialog::kOk)
            mode_ = dialog.comboSelection(CollectionView::kSortCombo);
        return false;
    }
    int32_t mode() const { return mode_; }

private:
    int32_t mode_;
};

}  // namespace

void CollectionView::showSortDialog() {
    if (!shownView() || shownView()->count() == 0) return;
    endEditing();
    SortDialog handler(sortMode_);
    Dialog dialog(&handler, kSortDialog, Application::mainWindow());
    if (dialog.runModal() != Dialog::kOk || handler.mode() < 0) return;
    setSortMode(handler.mode());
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
    if (viewMode_ == 2) {
        if (PhotoItem* photo = shownPhoto()) library_.setRating(photo->id(), rating);
        updateRatingStars();
        return;
    }
    {
        Batch batch(this);
        for (const RefPtr<PhotoItem>& photo : selectedPhotos()) {
            if (!fileExists(photo.get())) {
                reportMissing();
                break;
            }
            library_.setRating(photo->id(), rating);
        }
    }
    updateRatingStars();
}

void CollectionView::rotateSelection(int32_t angle) {
    std::vector<RefPtr<PhotoItem>> photos = selectedPhotos();
    if (photos.empty()) return;
    WaitCursor wait;
    ItemStore* library = library_.collection(kLibraryId);
    Batch batch(this);
    for (const RefPtr<PhotoItem>& photo : photos) {
        if (!fileExists(photo.get())) {
            reportMissing();
            break;
        }
        if (angle % 360 == 0) continue;
        if (ThumbnailCache* cache = library_.thumbnailCache()) cache->invalidate(photo.get());
        RefPtr<PhotoItem> record = library ? library->get(photo->id()) : RefPtr<PhotoItem>();
        PhotoItem* owner = record ? record.get() : photo.get();
        int32_t old = 0;
        if (owner->properties() && owner->properties()->contains("rotationAngle"))
            old = owner->properties()->get("rotationAngle").toInt();
        library_.setRotationAngle(photo->id(), ((angle + old) % 360 + 360) % 360);
        if (shownPhoto() && shownPhoto()->id() == photo->id()) photoView_->notify(0);
    }
    grid_->invalidate(nullptr);
}

// ---- Remove or delete

void CollectionView::removeSelection() {
    WaitCursor wait;
    SelectionModel* selection = getSelection();
    if (!selection || selection->count() == 0) {
        Application::messageBoxId(kNoSelectionString);
        return;
    }
    const bool references = removesOnlyReference();
    const std::string option =
        references ? "ShowRemoveSelectionWarning" : "ShowDeleteSelectionWarning";
    if (!references) {
        std::vector<Uuid> readOnly;
        for (const RefPtr<PhotoItem>& photo : selectedPhotos())
            if (photo->source() && photo->source()->isReadOnly()) readOnly.push_back(photo->id());
        if (!readOnly.empty()) {
            Application::messageBoxId(kReadOnlyString);
            for (const Uuid& key : readOnly) grid_->deselectCell(grid_->cellOfItem(key));
            if (selection->count() == 0) return;
        }
    }
    SettingsAccess local;
    SettingsAccess& options = settings_ ? *settings_ : local;
    if (!options.exists(option) || options.readBool(option)) {
        RemoveConfirmDialog confirm(references ? RemoveConfirmDialog::kRemoveVariant
                                               : RemoveConfirmDialog::kDeleteVariant);
        const bool ok = confirm.run(Application::mainWindow());
        if (confirm.dontAskAgain()) options.writeBool(option, false);
        if (!ok) return;
    }
    library_.removeSelection(references ? collectionId_ : kLibraryId, *selection);
    if (owner_) owner_->onPhotosRemoved();
}

// ---- Reorder by drop

void CollectionView::reorderByDrop() {
    dropSelectionAt(grid_->insertionIndex());
}

void CollectionView::dropSelectionAt(int32_t insertion) {
    ItemCollection* view = shownView();
    if (!view) return;
    OrderIndex* index = library_.orderIndex(sortId_ > 0 ? sortId_ : collectionId_);
    if (!index) return;
    const bool wasHandOrder = sortMode_ == kHandOrder;
    std::vector<RefPtr<PhotoItem>> photos = selectedPhotos();
    try {
        if (!wasHandOrder) {
            // Freeze what the user sees, so the move starts from that order;
            // keys alone, since making each item would cost more than the move.
            index->clear();
            view->ensureOrder();
            const int32_t count = view->orderSize();
            for (int32_t i = 0; i < count; ++i) index->append(view->orderKeyAt(i));
        }
        int32_t target = std::min(insertion, view->count());
        if (target < 0) target = view->count();
        // One pass over the index for all of them: moving them one by one
        // searched and shifted the whole index for each photo.
        std::vector<Uuid> keys;
        for (const RefPtr<PhotoItem>& photo : photos) {
            if (!fileExists(photo.get())) {
                Application::messageBoxId(kMissingFileString);
                continue;
            }
            keys.push_back(photo->id());
        }
        index->moveTogether(keys, target, false);
    } catch (const Exception& error) {
        Application::messageBox(error.what());
    }
    if (!wasHandOrder) {
        setSortMode(kHandOrder);
        reload(false);
    } else {
        index->notifyChanged();
    }
    if (!photos.empty()) grid_->scrollToItem(photos.front().get());
}

// ---- Properties

namespace {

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
        if (photos.size() > 1) {
            Application::messageBoxId(kSeveralSelectedString);
            return;
        }
        if (!photos.empty()) photo = photos.front();
    }
    if (!photo) {
        Application::messageBoxId(kNoSelectionString);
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
    if (record && record->contains("timestamp")) date = record->get("timestamp").toString();
    PropertiesDialog handler({{666, source->fileName()},
                              {591, source->folder()},
                              {791, date},
                              {792, kilobytes(source->fileSize())},
                              {793, std::to_string(width) + " x " + std::to_string(height)}});
    Dialog dialog(&handler, kPropertiesDialog, Application::mainWindow());
    dialog.runModal();
}

}  // namespace lh
