/*
 * Turns keys, commands and timer ticks into actions on one collection view, and hands on to
 * PhotoAreaPane what it does not deal with itself. The view arrives after construction through
 * setCollectionView, so methods that use it first test for null. The large-photo warning runs in
 * steps: checkLargePhotos starts a timer, onPaneTimer ends it and opens the dialog, and the answer
 * is saved in the setting that checkLargePhotos reads first. choosePhotoSource also works through
 * settings, saving the choice before it switches panes.
 */
#include "app/BrowsePane.h"

#include <exception>
#include <string>

#include "app/CollectionView.h"
#include "app/PhotoImageView.h"
#include "app/PhotoSourceDialog.h"
#include "library/CollectionEnumerator.h"
#include "library/ImageFile.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/TimerService.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/WaitCursor.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/FocusCycle.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

// The large-photo warning: the box is read however the dialog is closed,
// and the dialog always counts as confirmed.
class ScaleWarningDialog : public DialogHandler {
public:
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override {
        switch (message.code) {
            case DialogMessage::kInit:
                dialog.centerOverOwner();
                return true;
            case DialogMessage::kCommand:
                if (message.control != Dialog::kOk && message.control != Dialog::kCancel)
                    return false;
                dontWarn = dialog.isChecked(BrowsePane::kDontWarnBox);
                dialog.end(Dialog::kOk);
                return true;
            case DialogMessage::kClose:
                dontWarn = dialog.isChecked(BrowsePane::kDontWarnBox);
                return false;
            default:
                return false;
        }
    }
    bool dontWarn = false;
};

// 0 stands for "not large": it is the answer for a null item, a source that is not an image file,
// a side of zero or less, and a failed read. checkLargePhotos can therefore compare the result
// without handling errors.
uint64_t pixelCount(PhotoItem* item) {
    auto* file = item ? dynamic_cast<ImageFile*>(item->source()) : nullptr;
    if (!file) return 0;
    try {
        const DibSize size = file->pixelSize();
        if (size.width <= 0 || size.height <= 0) return 0;
        // Computed in 64 bits: two sides of 65,536 overflow 32.
        return static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
    } catch (const std::exception&) {
        // A photo that cannot be read is not a large one.
        return 0;
    }
}

}  // namespace

BrowsePane::BrowsePane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                       SettingsAccess* settings)
    : PaneBase(navigator), PhotoAreaPane(navigator, library, services, settings) {}

BrowsePane::~BrowsePane() {
    // The timer is registered with this pane as its target, so it must not outlive the pane.
    if (warningTimer_) TimerService::stop(this, warningTimer_);
}

RefPtr<GridLayout> BrowsePane::addFrame(std::initializer_list<float> rowHeights) {
    background_ = makeRef<ImageElement>(kBackgroundBitmap, 1, -1, ImageElement::kTile);
    background_->setAlignment(kAlignStretch, kAlignStretch);
    addChild(background_.get());

    RefPtr<GridLayout> grid = makeRef<GridLayout>(static_cast<int32_t>(rowHeights.size()), 1, true);
    grid->setAlignment(kAlignStretch, kAlignStretch);
    int32_t row = 0;
    for (float height : rowHeights) grid->setRowSize(row++, height);
    grid->setColumnSize(0, GridLayout::kAuto);
    addChild(grid.get());
    return grid;
}

void BrowsePane::setCollectionView(CollectionView* view) {
    view_ = RefPtr<CollectionView>(view);
}

PhotoImageView* BrowsePane::photoView() {
    return view_ ? view_->photoView() : nullptr;
}

int32_t BrowsePane::collectionId() {
    return view_ ? view_->collectionId() : 0;
}

void BrowsePane::onDeactivate() {
    stopSlideshow();
    if (!view_) return;
    // A local count keeps the view alive through all three calls, even if one of them leads to
    // view_ being replaced. handleCommand does the same.
    RefPtr<CollectionView> view(view_);
    view->show(false);
    view->endEditing();
    view->setCollection(0);
}

bool BrowsePane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    if (key == kVkTab) {
        // Tab steps forward and Shift+Tab backward. It is taken before the view or the base class
        // can see it.
        focusCycle().step(!shift);
        return true;
    }
    // The grid gets keys only while the frame or the grid itself has the focus, so arrows and
    // Ctrl+A stay available to another focused element, such as a text being edited.
    const bool keysForGrid = frameHasFocus || (view_ && view_->gridHasFocus());
    if (keysForGrid && view_ && view_->onArrowKey(key, shift)) return true;
    // Ctrl+A selects every photo of the grid, as in any list of the desktop.
    if (keysForGrid && ctrl && !alt && key == 'A' && view_ && view_->getViewMode() == 1) {
        view_->selectAll();
        return true;
    }
    return PhotoAreaPane::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

bool BrowsePane::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    if (view_ && sender == view_.get()) {
        RefPtr<CollectionView> view(view_);
        if (code == 1) {
            PhotoImageView* photo = view->photoView();
            // While the crop or red-eye tool is active the photo pane is not opened, and the
            // command goes on to the base class.
            if (!photo->isCropToolActive() && !photo->isRedEyeToolActive()) {
                view->endEditing();
                if (PaneNavigator* n = navigator())
                    n->openPhotoPane(view->shownView(), view->collectionId(), photo->currentItem(),
                                     false, -1);
                return true;
            }
        } else if (code == 2 && view->collectionId() != PhotoLibrary::kLibraryId) {
            ItemStore* store = nullptr;
            try {
                store = library().collection(view->collectionId());
            } catch (const std::exception&) {
                store = nullptr;
            }
            if (store && store->count() == 0) onOrderEvent(0);
        }
        return PhotoAreaPane::handleCommand(sender, code);
    }
    if (sender->getId() == kSourceCommand) {
        choosePhotoSource();
        return true;
    }
    return PhotoAreaPane::handleCommand(sender, code);
}

void BrowsePane::choosePhotoSource() {
    SettingsAccess& options = settings();
    // -1 means a disk folder is shown, and a missing setting reads the same way. The dialog then
    // gets the library as its list and true for the folder flag; a stored 7 gives list 7 and
    // false.
    const int32_t list = options.exists("ViewList") ? options.readDword("ViewList") : -1;
    const std::string folder = options.readString("ViewFolder");
    const bool subfolders = options.exists("ViewSubfolders") && options.readBool("ViewSubfolders");
    if (view_) view_->endEditing();
    PhotoSourceDialog dialog(library(), list == -1 ? PhotoLibrary::kLibraryId : list, folder,
                             list == -1, subfolders);
    if (dialog.run(services().ui->mainWindow()) != Dialog::kOk) return;
    if (dialog.choice() == PhotoSourceDialog::kChoiceFolder) {
        options.writeDword("ViewList", -1);
        options.writeString("ViewFolder", dialog.getFolder());
        options.writeBool("ViewSubfolders", dialog.includeSubfolders());
    } else {
        // Only the list is written, so the last folder and its subfolder choice remain stored and
        // are offered the next time the dialog opens.
        options.writeDword("ViewList", dialog.collectionId());
    }
    if (PaneNavigator* n = navigator()) n->switchTo(kOrganisePaneType, true, false);
}

void BrowsePane::checkLargePhotos() {
    SettingsAccess& options = settings();
    // A missing setting counts as "warn"; only a stored false silences the check.
    if (options.exists(kScaleWarningSetting) && !options.readBool(kScaleWarningSetting)) return;
    ItemCollection* shown = view_ ? view_->shownView() : nullptr;
    if (!shown || shown->count() == 0) return;
    CollectionEnumerator photos(shown);
    for (bool more = photos.moveFirst(); more; more = photos.moveNext()) {
        // The limit is 10,485,760 pixels and must be exceeded: a 4000 by 3000 photo, with
        // 12,000,000, triggers the warning. The first such photo ends the search.
        if (pixelCount(photos.current()) <= kLargePixels) continue;
        // A waiting timer is replaced, so repeated calls lead to one warning, not several.
        if (warningTimer_) TimerService::stop(this, warningTimer_);
        warningTimer_ = TimerService::start(this, kWarningDelayMs);
        return;
    }
}

void BrowsePane::onPaneTimer(uint32_t id) {
    // 0 is ruled out because warningTimer_ is also 0 when nothing waits. The timer is stopped and
    // cleared before the modal dialog opens, so a further tick during it cannot match and open a
    // second one.
    if (id != 0 && id == warningTimer_) {
        TimerService::stop(this, warningTimer_);
        warningTimer_ = 0;
        showScaleWarning();
        return;
    }
    PhotoAreaPane::onPaneTimer(id);
}

void BrowsePane::showScaleWarning() {
    WaitCursor wait;
    ScaleWarningDialog handler;
    Dialog dialog(&handler, kScaleWarningDialog, services().ui->mainWindow());
    dialog.runModal();
    // The setting holds the opposite of the box: ticking it stores false, which makes
    // checkLargePhotos return early from then on.
    settings().writeBool(kScaleWarningSetting, !handler.dontWarn);
}

}  // namespace lh
