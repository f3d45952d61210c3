/*
 * Shows one photo over a single bar row, which holds either the toolbar or, in full-screen mode,
 * the slideshow controls. Keys and commands go through this pane first, and what it does not
 * handle goes on to PhotoAreaPane. Entering full-screen mode swaps the bars and starts the show; a
 * timer then hides the controls, and a mouse move or click brings them back. Leaving the pane
 * activates the one it was opened from and hands it the photo last shown. Deactivation commits the
 * edits before the view loses its collection.
 */
#include "app/PhotoPane.h"

#include <exception>

#include "app/Application.h"
#include "app/PhotoImageView.h"
#include "core/TextHelpers.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/TimerService.h"
#include "platform/qt/Color.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/Keys.h"
#include "platform/qt/Message.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/PopupMenu.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "ui/EditableLabel.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/TopWindowRegistry.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

const int32_t kMask = static_cast<int32_t>(kMaskKey);

// One button of either bar. The frame count belongs to the bitmap, so code that later changes a
// button's image has to pass the count that suits the new one.
struct ToolbarColumn {
    int32_t id;  // 0: the name label
    int32_t bitmap;
    int32_t frames;
    int32_t tooltip;
    int32_t marginSides;
    int32_t margin;
};

// The toolbar from left to right.
constexpr ToolbarColumn kToolbar[] = {
    {PhotoPane::kFullScreenCommand, 281, 4, 454, kSideRight, 2},
    {0, 0, 0, PhotoPane::kNameTooltip, kSideTop | kSideRight, 0},
    {PhotoAreaPane::kPreviousCommand, 280, 4, 469, kSideLeft, 2},
    {PhotoAreaPane::kNextCommand, 278, 4, 468, 0, 0},
    {PhotoAreaPane::kRotateLeftCommand, 727, 4, 724, kSideLeft, 2},
    {PhotoAreaPane::kRotateRightCommand, 285, 4, 406, kSideLeft, 2},
    {PhotoAreaPane::kRemoveCommand, 270, 3, 407, kSideRight, 2},
    {PhotoLibrary::kPrintsTray, 268, 3, 674, 0, 0},
    {PhotoLibrary::kEmailTray, 273, 3, 676, 0, 0},
    {PhotoLibrary::kWebAlbumTray, 264, 3, 678, 0, 0},
    {PhotoLibrary::kProjectsTray, 283, 3, 680, 0, 0},
    {PhotoLibrary::kPrintAtHomeTray, 279, 3, 682, 0, 0},
    {PhotoAreaPane::kUserCollectionsCommand, 277, 3, 684, 0, 0},
    {PhotoAreaPane::kHelpCommand, 276, 3, 461, 0, 0},
    {PhotoPane::kBackCommand, 509, 3, 509, 0, 0},
};

}  // namespace

// Row 0 of the grid holds the view and row 1 the bar. onSlideshowChanged comes last because it
// does nothing until slideshow_ exists and then uses background_ and view_. It also corrects the
// stop picture that buildControls gives the button before a show runs.
PhotoPane::PhotoPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                     SettingsAccess* settings)
    : PaneBase(navigator),
      PhotoAreaPane(navigator, library, services, settings),
      SinglePhotoPane(navigator) {
    background_ = makeRef<ImageElement>(kBackgroundBitmap, 1, -1, ImageElement::kTile);
    background_->setAlignment(kAlignStretch, kAlignStretch);
    addChild(background_.get());

    view_ = makeRef<PhotoImageView>(library, services, commandHandler(), labelUpdater(), settings);
    view_->setId(kViewId);
    view_->setTooltipFromResource(kViewId);
    view_->setAlignment(kAlignStretch, kAlignStretch);

    grid_ = makeRef<GridLayout>(2, 1, true);
    grid_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->setRowSize(0, GridLayout::kAuto);
    grid_->setRowSize(1, kBarHeight);
    grid_->setColumnSize(0, GridLayout::kAuto);
    addChild(grid_.get());
    grid_->addChildAt(view_.get(), 0, 0);

    buildToolbar();
    buildControls();
    grid_->addChildAt(toolbar_.get(), 1, 0);
    onSlideshowChanged();
}

// Takes mouseWatch_ out of the registry and stops the timers, so that neither can call into a
// destroyed pane. Timers are started and stopped with the PaneBase pointer; with several bases
// another cast could give another address, and the timers would not be found.
PhotoPane::~PhotoPane() {
    watchMouse(false);
    TimerService::stopAll(static_cast<PaneBase*>(this));
}

// buttons_ keeps the buttons of both bars, so button can find one while its bar is off the grid.
RefPtr<ImageButton> PhotoPane::makeButton(int32_t id, int32_t bitmapId, int32_t frames,
                                          int32_t tooltip) {
    auto button = makeRef<ImageButton>(id, bitmapId, commandHandler(), 0, frames, kMask);
    button->setTooltipFromResource(tooltip);
    buttons_.push_back(button);
    return button;
}

// Lays out kToolbar with one column for each entry, so adding a button means adding a row to that
// table. The remove button is kept aside because its image and tooltip change with the collection.
void PhotoPane::buildToolbar() {
    const int32_t columns = static_cast<int32_t>(std::size(kToolbar));
    toolbar_ = makeRef<GridLayout>(1, columns, true);
    toolbar_->setAlignment(kAlignStretch, kAlignStretch);
    toolbar_->setMargin(kBarMargin, kSideLeft | kSideRight);
    toolbar_->setRowSize(0, kBarHeight);
    for (int32_t column = 0; column < columns; ++column) {
        const ToolbarColumn& c = kToolbar[column];
        if (c.id == 0) {
            toolbar_->setColumnSize(column, GridLayout::kAuto);
            name_ = makeRef<EditableLabel>(commandHandler(), 0, true);
            name_->setId(kNameLabelId);
            auto [font, colour] = getTextStyle(kNameTextStyle);
            if (!font.isNull()) name_->setFont(font, static_cast<Color>(colour));
            name_->setAlignment(kAlignCenter, kAlignCenter);
            name_->setCursor(Cursor::standard(CursorShape::IBeam));
            name_->setTooltipFromResource(c.tooltip);
            name_->setMargin(2, kSideTop);
            name_->setMargin(5, kSideRight);
            // The qualified call runs UiElement's own version, whatever the label defines under
            // that name.
            name_->UiElement::setAlignment(kAlignStretch, kAlignStretch);
            toolbar_->addChildAt(name_.get(), 0, column);
            continue;
        }
        toolbar_->setColumnSize(column, GridLayout::kFitChild);
        RefPtr<ImageButton> button = makeButton(c.id, c.bitmap, c.frames, c.tooltip);
        if (c.marginSides) button->setMargin(c.margin, c.marginSides);
        if (c.id == kRemoveCommand) remove_ = button;
        toolbar_->addChildAt(button.get(), 0, column);
    }
}

// Builds the bar without putting it on the grid; showControls does that. The grid's column count
// has to match the number of cells.
void PhotoPane::buildControls() {
    controls_ = makeRef<GridLayout>(1, 4, true);
    controls_->setMargin(kBarMargin, kSideLeft | kSideRight);
    controls_->setAlignment(kAlignCenter, kAlignStretch);
    controls_->setRowSize(0, GridLayout::kFitChild);
    const ToolbarColumn cells[] = {
        {kSlideshowCommand, kStopBitmap, 4, kStopTooltip, 0, 0},
        {kPreviousCommand, 323, 4, 323, 0, 0},
        {kNextCommand, 324, 4, 324, 0, 0},
        {kLeaveFullScreenCommand, 509, 3, 455, 0, 0},
    };
    int32_t column = 0;
    for (const ToolbarColumn& c : cells) {
        controls_->setColumnSize(column, GridLayout::kFitChild);
        RefPtr<ImageButton> button = makeButton(c.id, c.bitmap, c.frames, c.tooltip);
        if (c.id == kSlideshowCommand) slideshow_ = button;
        controls_->addChildAt(button.get(), 0, column++);
    }
}

// For kNextCommand both bars have a match, and the host test picks the toolbar's. The second pass
// finds buttons that exist in the controls alone, such as the slideshow's.
ImageButton* PhotoPane::button(int32_t id) const {
    // The toolbar's first: step buttons are in both rows.
    for (const auto& b : buttons_)
        if (b->getId() == id && b->getHost() == toolbar_.get()) return b.get();
    for (const auto& b : buttons_)
        if (b->getId() == id) return b.get();
    return nullptr;
}

void PhotoPane::relayout() {
    grid_->layoutAll();
    invalidate(nullptr);
}

// Makes the first photo of the collection current, so setCurrentPhoto has to come after it to open
// on another one.
void PhotoPane::setCollection(ItemCollection* collection) {
    view_->setCollection(collection);
}

void PhotoPane::setCurrentPhoto(PhotoItem* photo) {
    if (photo) view_->setCurrentItem(photo);
}

// Holds a reference to the pane until leave has used it. A later leave goes back to no pane unless
// this is called again.
void PhotoPane::setReturnPane(PaneBase* pane) {
    return_ = RefPtr<PaneBase>(pane);
}

// Activating another pane may release the last reference to this one, hence the hold. With a count
// of zero no reference is taken, since dropping it would bring the count back to zero and delete a
// pane that is not kept by counting.
void PhotoPane::leave() {
    RefPtr<PhotoPane> hold(refCount() > 0 ? this : nullptr);
    // Read before the switch, because onDeactivate takes the collection from the view and the
    // current photo goes with it.
    RefPtr<PhotoItem> last(view_->currentItem());
    RefPtr<PaneBase> back = return_;
    return_.reset();
    PaneNavigator* n = navigator();
    if (!n) return;
    n->activatePane(back.get());
    if (!back) return;
    back->setActivationNotify(true);
    if (auto* area = dynamic_cast<PhotoAreaPane*>(back.get())) {
        area->onPhotosChanged();
        if (PhotoImageView* view = area->photoView()) {
            // Passing through null makes the next call a real change even if that pane already had
            // this photo, so its picture is loaded afresh.
            view->setCurrentItem(nullptr);
            view->setCurrentItem(last.get());
        }
    }
}

// The remove button is set up for collectionId_ as it stands now, so the collection has to be
// chosen before the pane is activated.
void PhotoPane::onActivate() {
    if (Application* app = getApp()) app->setFullScreen(true);
    if (openFullScreen_) setFullScreenMode(true);
    updateRemoveButton();
}

// The commit must come first: once the collection is gone the view has no current photo and there
// would be nothing left to save. Ending full-screen mode stops the show and puts the toolbar back,
// so the next activation starts from the normal layout.
void PhotoPane::onDeactivate() {
    view_->commitEdits();
    setFullScreenMode(false);
    view_->setCollection(nullptr);
    collectionId_ = 0;
    if (Application* app = getApp()) app->setFullScreen(false);
    PhotoAreaPane::onDeactivate();
}

// False tells the caller that the key was not used here, which lets the name's editor have it.
bool PhotoPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    // The name's editor keeps its keys, except Tab, which leaves it for the next control.
    if (name_->isEditing() && key != kVkTab) return false;
    switch (key) {
        case kVkEscape:
            // Escape goes back one level: from full-screen mode to the pane, and from the pane to
            // where it was opened. A pane opened straight into full-screen mode has no level
            // between, so it is left at once.
            if (!fullScreen_ || openFullScreen_)
                leave();
            else
                setFullScreenMode(false);
            return true;
        case kVkSpace:
            if (fullScreen_)
                toggleSlideshow();
            else
                setFullScreenMode(true);
            return true;
        case kVkF1:
            showHelp(kHelpTopic);
            return true;
        default:
            return PhotoAreaPane::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
    }
}

// The double click is matched by sender and code together, since other codes from the view must
// pass on to the base class. A command without a sender is not handled.
bool PhotoPane::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    const int32_t id = sender->getId();
    if ((sender == view_.get() && code == kCmdDoubleClicked) || id == kBackCommand) {
        leave();
        return true;
    }
    switch (id) {
        case kFullScreenCommand:
            setFullScreenMode(true);
            return true;
        case kLeaveFullScreenCommand:
            setFullScreenMode(false);
            // A pane opened straight into full-screen mode has no normal layout to return to, so
            // it is left as well.
            if (openFullScreen_) leave();
            return true;
        case kHelpCommand:
            showHelp(kHelpTopic);
            return true;
        case kUserCollectionsCommand: {
            // Code 1 opens the menu of collections; other codes go to the default collection's
            // pane.
            if (code == 1) {
                const int32_t index = chooseUserCollection();
                if (index >= 0) {
                    // Saved first, so that the photo is added to the collection with its edits
                    // already committed.
                    view_->commitEdits();
                    addCurrentToCollection(PhotoLibrary::userCollectionId(index));
                }
                return true;
            }
            const int32_t collection = library().defaultCollectionId();
            // A collection that cannot be opened is treated like one that is not there: the
            // pointer stays null and the user gets the message.
            ItemStore* store = nullptr;
            try {
                store = library().collection(collection);
            } catch (const std::exception&) {
            }
            if (store) {
                if (PaneNavigator* n = navigator())
                    n->switchTo(library().collectionPane(collection), true, false);
            } else {
                services().ui->messageBoxId(kEmptyTrayString);
            }
            return true;
        }
        default:
            return PhotoAreaPane::handleCommand(sender, code);
    }
}

// Returns the index of the collection to add the photo to, or -1 when nothing is left for the
// caller to do: no choice was made, or the choice was a ticked entry and the photo has been
// removed here.
int32_t PhotoPane::chooseUserCollection() {
    RefPtr<PhotoItem> photo(view_->currentItem());
    UserCollectionList& list = library().userCollections();
    MenuItemList items;
    for (int32_t i = 0; i < list.count(); ++i) {
        UserCollection* user = list.at(i);
        if (!user || user->type() != UserCollection::kPlain) continue;
        // Menu ids are list indexes plus one, because 0 stands for no choice. Skipped collections
        // leave gaps: with plain ones at 0 and 2 the ids are 1 and 3, and choosing 3 gives index 2
        // again.
        MenuItem item = MenuItem::command(i + 1, user->name());
        if (photo) {
            // If membership cannot be found out, the entry stays unticked, and choosing it adds
            // the photo.
            try {
                ItemStore* store = library().collection(PhotoLibrary::userCollectionId(i));
                item.checked = store && store->contains(photo->id());
            } catch (const std::exception&) {
            }
        }
        items.push_back(std::move(item));
    }
    Point at = MouseInput::messagePos();
    at.x += 10;
    at.y += 10;
    const int32_t chosen = trackPopupMenu(items, at, getWindow());
    if (chosen <= 0) return -1;
    MenuItem* entry = findMenuItem(items, chosen);
    if (!entry) return -1;
    const int32_t index = chosen - 1;
    if (entry->checked) {
        const int32_t collection = PhotoLibrary::userCollectionId(index);
        if (photo) library().removeItem(collection, photo.get());
        onCollectionChanged(collection);
        return -1;
    }
    return index;
}

// The id is ignored, because what counts is whether the view still has something to show. Removing
// the last photo of the shown collection therefore closes the pane.
void PhotoPane::onCollectionChanged(int32_t) {
    ItemCollection* shown = view_->collection();
    if (!shown || shown->count() == 0) leave();
}

// Tells the user beforehand whether the button takes the photo out of this collection or deletes
// it. Both bitmaps are used with 3 frames, as in the toolbar's table.
void PhotoPane::updateRemoveButton() {
    const int32_t collection = collectionId_;
    const bool referenceOnly = library().removesReferenceOnly(collection);
    removeBitmap_ = referenceOnly ? kRemoveBitmap : kDeleteBitmap;
    remove_->setImage(removeBitmap_, 3, kMask);
    const std::string pattern =
        services().resources->string(referenceOnly ? kRemoveTooltip : kDeleteTooltip);
    remove_->setTooltip(formatText(pattern, {library().collectionName(collection)}));
}

// Brings the button and the ground in line with whether a show runs. The button shows what a click
// will do, so a running show has the stop picture.
void PhotoPane::onSlideshowChanged() {
    if (!slideshow_) return;
    const bool running = isSlideshowRunning();
    slideshowBitmap_ = running ? kStopBitmap : kPlayBitmap;
    slideshow_->setImage(slideshowBitmap_, 4, kMask);
    slideshow_->setTooltipFromResource(running ? kStopTooltip : kPlayTooltip);
    // A running show is the photos on black, with no tooltip resting over them.
    const Color ground = running ? kShowGround : kColorDefault;
    setBackgroundColor(ground);
    view_->setBackgroundColor(ground);
    if (running) {
        background_->hide();
        view_->removeTooltip(kViewId, false);
    } else {
        background_->show(true);
        view_->setTooltipFromResource(kViewId);
    }
}

// watching_ changes only after the registry was reached, so a call made while there is none can be
// repeated later. The early return keeps the listener from being added twice.
void PhotoPane::watchMouse(bool on) {
    if (on == watching_) return;
    TopWindowRegistry* registry = TopWindowRegistry::instance();
    if (!registry) return;
    if (on)
        registry->addAppListener(&mouseWatch_);
    else
        registry->removeAppListener(&mouseWatch_);
    watching_ = on;
}

// The flag is set before the steps below, so a nested call with the same value returns at once.
void PhotoPane::setFullScreenMode(bool on) {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    if (on) {
        watchMouse(true);
        // Both bars use the same grid cell, so one is taken out before the other goes in; the way
        // back keeps the same order.
        grid_->removeChild(toolbar_.get());
        view_->clearOverlay();
        showControls(true);
        setSlideshowInterval(slideshowSeconds_);
        // Tested first because toggling a show that already runs would stop it.
        if (!isSlideshowRunning()) toggleSlideshow();
    } else {
        watchMouse(false);
        stopSlideshow();
        showControls(false);
        grid_->addChildAt(toolbar_.get(), 1, 0);
    }
    relayout();
}

// The time is taken when the bar appears, and a call that changes nothing returns early, so moving
// the mouse over a visible bar does not keep it up longer.
void PhotoPane::showControls(bool show) {
    if (show == controlsShown_) return;
    controlsShown_ = show;
    if (show) {
        grid_->addChildAt(controls_.get(), 1, 0);
        controlsShownAt_ = TimerService::tickCount();
        if (controlsTimer_) TimerService::stop(static_cast<PaneBase*>(this), controlsTimer_);
        controlsTimer_ = TimerService::start(static_cast<PaneBase*>(this), kControlsTickMs);
    } else {
        grid_->removeChild(controls_.get());
        if (controlsTimer_) TimerService::stop(static_cast<PaneBase*>(this), controlsTimer_);
        controlsTimer_ = 0;
        // Mouse messages already queued belong to before the hide.
        if (Window* window = getWindow()) {
            // The count stays within 0 to 255 and so does the marker's offset: after 255 comes 0.
            // Until the marker posted here comes back, onAppEvent ignores the mouse; otherwise
            // moves from before the hide would bring the bar straight back.
            hideCount_ = (hideCount_ + 1) & 0xFF;
            awaitingMarker_ = true;
            window->post(kHideMarkerBase + hideCount_, 0);
        }
    }
    relayout();
}

void PhotoPane::onPaneTimer(uint32_t id) {
    // controlsTimer_ is 0 when no timer runs, so an id of 0 must not match it. The bar goes at the
    // first tick past its time, which can be up to about one tick late.
    if (id != 0 && id == controlsTimer_) {
        if (controlsShown_ && TimerService::tickCount() - controlsShownAt_ > kControlsShownMs)
            showControls(false);
        return;
    }
    PhotoAreaPane::onPaneTimer(id);
}

// Takes the hide markers as well as the mouse messages. After two quick hides with counts 7 and 8,
// marker 7 is dropped and the mouse counts again once 8 arrives.
void PhotoPane::onAppEvent(uint32_t code) {
    if (code >= kHideMarkerBase && code <= kHideMarkerBase + 0xFF) {
        if (code == kHideMarkerBase + hideCount_) awaitingMarker_ = false;
        return;
    }
    if (code != kMsgMouseMove && code != kMsgLButtonDown) return;
    // The controls belong to full-screen mode; outside it the toolbar fills their cell.
    if (awaitingMarker_ || !fullScreen_ || controlsShown_) return;
    showControls(true);
}

}  // namespace lh
