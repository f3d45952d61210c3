/*
 * Creates the photo area's child elements once and places them by hand. The constructor settles
 * the sort mode and calls buildLayout(), which makes the children, hooks the buttons and the grid
 * to handler_ (it hands their commands to handleCommand()) and ends with a first arrange(). From
 * then on onSizeChanged() calls arrange(), which works out positions from the inner rectangle, top
 * to bottom. Both depend on viewMode_, canChooseSource_ and sortable_, so what is shown and what
 * is given room must agree. The destructor cuts off the observers before the children go.
 */
#include "app/CollectionView.h"

#include <algorithm>

#include "app/CollectionViewParts.h"
#include "app/PhotoImageView.h"
#include "library/PhotoLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/EditableLabel.h"
#include "ui/FontTable.h"
#include "ui/GroupBox.h"
#include "ui/ImageButton.h"
#include "ui/Slider.h"
#include "ui/TextLabel.h"
#include "ui/ToggleImageButton.h"
#include "views/QuantityThumbnailGrid.h"

// The view's construction and layout; its state and source are in CollectionViewState.cpp, its
// commands in CollectionViewCommands.cpp.

namespace lh {

using namespace collection_view;

namespace {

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
constexpr int32_t kStarOff = 321;
constexpr int32_t kStarOn = 322;
constexpr int32_t kSliderTop = 151;
constexpr int32_t kSliderBottom = 153;
constexpr int32_t kSliderMiddle = 155;
constexpr int32_t kSliderTrack = 159;
// What screen readers call the buttons that show only a picture.
constexpr int32_t kRowUpName = 146;
constexpr int32_t kRowDownName = 144;
constexpr int32_t kSortName = 6030;
constexpr int32_t kRotateLeftName = 724;
constexpr int32_t kRotateRightName = 406;

// Clears the child's alignment along with setting its place, and turns negative sizes into 0. A
// low view needs that: with an inner height of 120 the content would start at 118 and end at 114,
// so the grid gets height 0 instead of -4. A null child is passed over.
void placeChild(UiElement* child, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!child) return;
    child->setAlignment(kAlignUnset, kAlignUnset);
    child->setBounds(x, y, std::max(0, width), std::max(0, height));
}

}  // namespace

// ---- Construction

CollectionView::CollectionView(PhotoLibrary& library, const AppServices& services,
                               CollectionViewOwner* owner, bool canChooseSource, bool sortable,
                               SettingsAccess* settings)
    : ContainerElement(0, false),
      library_(library),
      services_(services),
      owner_(owner),
      settings_(settings),
      folder_(PhotoLibrary::myPicturesFolder()),
      canChooseSource_(canChooseSource),
      sortable_(sortable) {
    setBackgroundColor(rgb(255, 255, 255));
    // Both the handler the children report to and the view itself are linked to the owner's
    // handler. Without an owner, or with one that has no handler, neither is.
    if (owner_ && owner_->commandHandler()) {
        handler_.setNext(owner_->commandHandler());
        addCommandHandler(owner_->commandHandler());
    }
    SettingsAccess local;
    // May refer to the local object, so the reference must not be kept beyond the constructor;
    // settings_ itself stays null in that case.
    SettingsAccess& options = settings_ ? *settings_ : local;
    sortMode_ = options.exists("ImageOrderBy") ? options.readDword("ImageOrderBy") : 0;
    // A stored value outside 0 to 4 falls back to oldest first, so 7 becomes 0. This has to be
    // settled before buildLayout(), which ends by refreshing the sort label.
    if (sortMode_ < kOldestFirst || sortMode_ > kHandOrder) sortMode_ = kOldestFirst;
    buildLayout();
}

CollectionView::~CollectionView() {
    // The name listener and the store observer hold a plain pointer to this view, so they are let
    // go before the steps below start taking the view apart.
    nameListener_.holder.detach();
    observer_.setStore(nullptr);
    // The photo view may outlive the view in someone's hands: it lets go of
    // the photo and hears no more of this view's listener.
    photoView_->setCollection(nullptr);
    photoView_->setCurrentItem(nullptr);
    photoView_->listeners().remove(&photoListener_);
}

void CollectionView::buildLayout() {
    // Stays set while children are added one by one and is released before the explicit arrange()
    // below. arrange() reads sortLabel_ without a null test, so it must not run until that label
    // has been made.
    setLayoutBusy(true);
    // Callers often pass the same number twice because a button's id also names its picture.
    // Source, sort, view mode and remove have a picture number of their own.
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

    // The cell height comes before the width in this constructor.
    grid_ = makeRef<QuantityThumbnailGrid>(ThumbnailGrid::kAsNeeded, ThumbnailGrid::kAsFits,
                                           kCellHeight, kCellWidth, library_.thumbnailCache(), 0);
    grid_->setId(kGrid);
    grid_->setSelectionPen(kSelectionColour, kSelectionWidth);
    // A finished drag comes back as kGridPhotosDropped, which onGridCommand() turns into a move in
    // hand order.
    grid_->setReorderEnabled(true);
    grid_->setDragImage(kDragBitmap, kMaskKey);
    grid_->addCommandHandler(&handler_);
    addChild(grid_.get());

    photoView_ =
        makeRef<PhotoImageView>(library_, services_, &handler_, &photoListener_, settings_);
    // The constructor was given the listener as well; this entry in the listener list is the one
    // the destructor has to remove.
    photoView_->listeners().add(&photoListener_);
    photoView_->setId(kPhotoView);
    photoView_->setMargin(3, kSidesAll);
    addChild(photoView_.get());
    // The view starts in grid mode, so the single photo stays hidden; it shares its area with the
    // grid.
    photoView_->show(false);

    rowUp_ = button(kRowUp, kRowUp, 3, ButtonElement::kAutoRepeat);
    rowDown_ = button(kRowDown, kRowDown, 3, ButtonElement::kAutoRepeat);
    rowUp_->setAccessNameFromResource(kRowUpName);
    rowDown_->setAccessNameFromResource(kRowDownName);
    // While held down, these two repeat their command, and each command scrolls the grid by one
    // row.
    for (ImageButton* b : {rowUp_.get(), rowDown_.get()}) {
        b->setRepeatInterval(kRepeatMs);
        b->setRepeatAcceleration(kRepeatAcceleration);
        addChild(b);
    }
    slider_ = makeRef<Slider>(kSlider, kSliderTop, kSliderBottom, kSliderMiddle, kSliderTrack,
                              nullptr, kMask, true);
    // The slider moves the grid directly, without a command to this view. The other direction runs
    // through onGridCommand(), which sets the slider from the grid's first visible row.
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
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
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
        // The table is indexed by rating, so the first star (i = 0) takes entry 1, matching the
        // rating 1 that rate() gives for it.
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
    // For these four the id serves as picture and caption string too, hence getId() as the
    // caption.
    for (ImageButton* b : {fix_.get(), redEye_.get(), crop_.get(), undo_.get()}) {
        setCaption(b, b->getId());
        editGroup_->addChild(b);
    }
    // Belongs to view mode 2; arrange() reserves room for it only in that mode.
    editGroup_->show(false);

    setLayoutBusy(false);
    // Set directly, to match the photo view and the edit group hidden above.
    viewMode_ = 1;
    // arrange() decides by these same flags and not by whether the element is hidden. If the two
    // differed, the row would have a gap or overlapping buttons.
    source_->show(canChooseSource_);
    sort_->show(sortable_);
    sortLabel_->show(sortable_);
    // Does nothing while the view has no size yet; the first onSizeChanged() that brings one
    // places the children.
    arrange();
    updateSortLabel();
    updateRemoveButton();
}

void CollectionView::onSizeChanged() {
    ContainerElement::onSizeChanged();
    arrange();
}

// Works downwards with y. Counted from the inner top, the title starts at 4, the groups at 34, the
// range line at 96 and the content at 118. The content takes the height that is left, less the
// edit strip in view mode 2.
void CollectionView::arrange() {
    const Rect inner = getInnerRect();
    const int32_t width = inner.width();
    const int32_t height = inner.height();
    // Without any room the children keep their last places, and the scroll range is left alone
    // too.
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
        // An element that is not shown leaves gx where it is, so the next one moves up into its
        // place.
        if (!e || !shown) return;
        // A 22-pixel star lands at 20 + 3 = 23. The 32-pixel edit buttons give a negative offset
        // and start at 18, which keeps them centred on the same line.
        placeChild(e, gx, gy + (28 - h) / 2, w, h);
        gx += w + 4;
    };
    const int32_t groupHeight = 58;
    // The row of groups and buttons; returns its right end.
    auto placeRow = [&](int32_t labelWidth) {
        // gx is shared by all the groups and has to restart for each. Restarting here also lets
        // the whole row be placed a second time with a narrower label.
        gx = 6;
        inGroup(source_.get(), canChooseSource_, 80, 28);
        inGroup(sort_.get(), sortable_, 28, 28);
        // The label's text on the line of the buttons' captions.
        inGroup(sortLabel_.get(), sortable_, labelWidth, sortLabel_->measureText().height);
        inGroup(viewModeButton_.get(), true, 96, 28);
        inGroup(properties_.get(), true, 96, 28);
        inGroup(rotateLeft_.get(), true, 28, 28);
        inGroup(rotateRight_.get(), true, 80, 28);
        // gx already includes the 4-pixel gap after the last button. With source, sort and a
        // 60-pixel label it ends at 502, so the group is 508 wide and the next one starts 8 pixels
        // after it, at 516.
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
    // Example with inner.left 0, width 700 and a 60-pixel label: the row ends at 716, the limit is
    // 692, and the overflow is 24. The second pass makes the label 36 wide and the row ends
    // exactly at 692.
    const int32_t overflow = placeRow(labelWidth) - (inner.left + width - 8);
    // Only the label can shrink, and not below 24 pixels, so in a very narrow view the row still
    // runs past the margin. When the view is not sortable the label takes no room and a second
    // pass would gain nothing.
    if (overflow > 0 && sortable_) placeRow(std::max(labelWidth - overflow, 24));
    y += groupHeight + 4;

    placeChild(rangeCaption_.get(), x0, y, 70, 18);
    // The caption's 70 pixels and a gap of 2 come off the line: a width of 700 leaves 612.
    rangeRoom_ = width - 16 - 72;
    placeChild(range_.get(), x0 + 72, y, rangeRoom_, 18);
    // Covers the same line as the range caption and the range, so it must not be visible together
    // with them.
    placeChild(position_.get(), x0, y, width - 16, 18);
    y += 22;

    const int32_t editHeight = viewMode_ == 2 ? 64 : 0;
    // The edit strip is taken from the bottom of the content, so switching the view mode needs a
    // new arrange() before the heights are right.
    const int32_t contentBottom = inner.top + height - 6 - editHeight;
    const int32_t barWidth = 14;
    const int32_t contentWidth = width - 16 - barWidth - 4;
    placeChild(grid_.get(), x0, y, contentWidth, contentBottom - y);
    // Uses the full width, including the strip the scroll bar has beside the grid.
    placeChild(photoView_.get(), x0, y, width - 16, contentBottom - y);
    const int32_t barX = x0 + contentWidth + 4;
    // The arrows are 18 pixels wide and the bar 14, so they start 2 pixels to its left to share
    // its centre. The slider keeps 2 pixels of distance from each arrow.
    placeChild(rowUp_.get(), barX - 2, y, 18, 18);
    placeChild(slider_.get(), barX, y + 20, barWidth, contentBottom - y - 40);
    placeChild(rowDown_.get(), barX - 2, contentBottom - 18, 18, 18);
    if (viewMode_ == 2) {
        // Hidden edit buttons are skipped and the group shrinks with them: all four give a width
        // of 396, three give 300. Showing or hiding one therefore calls for another arrange().
        gx = 6;
        for (ImageButton* b : {fix_.get(), redEye_.get(), crop_.get(), undo_.get()})
            inGroup(b, !b->isHidden(), 92, 32);
        placeChild(editGroup_.get(), x0, contentBottom + 4, gx + 6, editHeight - 6);
    }
    // Comes after all the placing, and the scroll range last, because the rows that fit depend on
    // the grid's new height.
    layoutAll();
    updateScrollRange();
}

// Hands out a plain pointer that the view keeps owning; it is valid only as long as the view.
// Hidden children are found too, and an unknown id gives null. The range, position and sort labels
// are given no id in buildLayout() and are read through their own accessors.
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

}  // namespace lh
