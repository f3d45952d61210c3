/*
 * Turns command ids, keys and timer ticks into actions on the current photo, which is fetched
 * again from the deriving pane's view for each action. Changes go through the library, and the
 * deriving pane then hears of them through onCollectionChanged() or onPhotosChanged(). The slide
 * show is a chain of single timer runs: a tick ends its timer and starts a new one only when the
 * show goes on. The running flag and the timer id are shared by commands, ticks and deactivation,
 * and they change together in toggleSlideshow().
 */
#include "app/PhotoAreaPane.h"

#include <cstring>
#include <exception>

#include "app/PhotoFileQueries.h"
#include "app/PhotoImageView.h"
#include "app/RemoveConfirmDialog.h"
#include "core/DateFormat.h"
#include "core/TextHelpers.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/PathHelpers.h"
#include "platform/TimerService.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxService.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/EditableLabel.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

// A collection that is missing or cannot be read counts as empty, so callers need no error
// handling of their own: a tray command then reports an empty tray.
int32_t photoCount(PhotoLibrary& library, int32_t collectionId) {
    try {
        ItemStore* store = library.collection(collectionId);
        return store ? store->count() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

PhotoAreaPane::PhotoAreaPane(PaneNavigator* navigator, PhotoLibrary& library,
                             const AppServices& services, SettingsAccess* settings)
    : PaneBase(navigator), library_(library), services_(services), settings_(settings) {
    // From here on settings_ is never null. ownSettings_ is filled only in this case and just
    // keeps the accessor alive as long as the pane.
    if (!settings_) {
        ownSettings_ = std::make_unique<SettingsAccess>();
        settings_ = ownSettings_.get();
    }
}

PhotoAreaPane::~PhotoAreaPane() {
    // The timers are registered under this pane's address, so none may outlive it.
    TimerService::stopAll(this);
}

void PhotoAreaPane::showHelp(int32_t topic) {
    if (PaneNavigator* n = navigator()) n->showHelp(topic);
}

// Ending an edit that changed the text can bring the rename command, which works on the current
// photo. Callers therefore close the editor before they step on or clear the view.
void PhotoAreaPane::closeNameEditor() {
    if (EditableLabel* label = nameLabel())
        if (label->isEditing()) label->endEdit();
}

bool PhotoAreaPane::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    const int32_t id = sender->getId();
    // Handled before the stopSlideshow() below, which would stop a running show only for the
    // toggle to start it again.
    if (id == kSlideshowCommand) {
        toggleSlideshow();
        return true;
    }
    PhotoImageView* view = photoView();
    // A badge's id is its collection's id plus 10000: 10102 takes the photo out of collection 102,
    // and 20003 out of user collection 10003. No question is asked, and a running slide show goes
    // on.
    if (id >= kFirstBadgeCommand) {
        const int32_t collection = id - kFirstBadgeCommand;
        // The reference keeps the photo alive while the library removes it, even if the view lets
        // go of it meanwhile.
        if (view)
            if (RefPtr<PhotoItem> item{view->currentItem()})
                library_.removeItem(collection, item.get());
        onCollectionChanged(collection);
        return true;
    }
    // Stepping by hand leaves the show running; the other commands below end it.
    if (id != kNextCommand && id != kPreviousCommand) stopSlideshow();

    switch (id) {
        case PhotoLibrary::kProjectsTray:
        case PhotoLibrary::kEmailTray:
        case PhotoLibrary::kWebAlbumTray:
        case PhotoLibrary::kPrintAtHomeTray:
        case PhotoLibrary::kPrintsTray:
            trayCommand(id, code);
            return true;
        case kUserCollectionsCommand:
            trayCommand(library_.defaultCollectionId(), code);
            return true;
        case kNameLabelId:
            if (code != kRenameCode) return false;
            renamePhoto();
            return true;
        case kHelpCommand:
            showHelp(kHelpTopic);
            return true;
        case kRemoveCommand: {
            if (view) view->revertEdits();
            removeOrDeletePhoto();
            PaneNavigator* n = navigator();
            if (n && n->isPhotoPaneShown()) {
                // Pane type 2 is measured by the whole library, the others by their own
                // collection. If nothing is left to show, the photo pane is left; after a
                // cancelled question the count is normally above 0 and the pane stays.
                const int32_t shown =
                    n->currentType() == 2 ? PhotoLibrary::kLibraryId : collectionId();
                if (photoCount(library_, shown) == 0) n->leavePhotoPane();
            }
            return true;
        }
        case kNextCommand:
        case kPreviousCommand:
            closeNameEditor();
            // A failed step may mean that files have vanished, so the library drops the missing
            // ones from the collection.
            if (!step(id == kNextCommand)) library_.purgeMissingFiles(collectionId());
            // Gives the new photo its full time. With a 2000 ms interval and a click after 1900
            // ms, the old timer would move on again 100 ms later.
            restartSlideshowTimer();
            return true;
        case kRotateRightCommand:
            if (view) view->rotate(true);
            return true;
        case kRotateLeftCommand:
            if (view) view->rotate(false);
            return true;
        case kRedEyeCommand:
            if (view) view->setRedEyeMode(!view->isRedEyeToolActive());
            return true;
        case kCropCommand:
            if (view) {
                // The first press turns the tool on, the second applies the crop.
                if (view->isCropToolActive())
                    view->applyCrop();
                else
                    view->setCropMode(true);
            }
            return true;
        case kInstantFixCommand:
            if (view) view->instantFix();
            return true;
        case kUndoCommand:
            if (view) {
                // With a tool active, undo only puts that tool away. An edit is taken back when
                // neither tool is on.
                if (view->isCropToolActive())
                    view->setCropMode(false);
                else if (view->isRedEyeToolActive())
                    view->setRedEyeMode(false);
                else
                    view->undo();
            }
            return true;
        default:
            return false;
    }
}

bool PhotoAreaPane::step(bool forward) {
    PhotoImageView* view = photoView();
    // Having no view counts as success, so callers neither purge files nor report a failure.
    if (!view) return true;
    // Holds the view in case something called during the step lets go of it.
    RefPtr<PhotoImageView> held(view);
    return forward ? view->nextPhoto() : view->previousPhoto();
}

void PhotoAreaPane::trayCommand(int32_t trayId, int32_t code) {
    // Code 1 sends the current photo to the tray; any other code opens the tray's pane, or shows a
    // message if the tray is empty. Edits are committed before the photo is added, so that they
    // are not left pending when it goes into the tray.
    if (code == 1) {
        if (PhotoImageView* view = photoView()) view->commitEdits();
        addCurrentToCollection(trayId);
        onCollectionChanged(trayId);
        return;
    }
    if (photoCount(library_, trayId) > 0) {
        if (PaneNavigator* n = navigator())
            n->switchTo(library_.collectionPane(trayId), true, false);
    } else {
        services_.ui->messageBoxId(kEmptyTrayString);
    }
}

void PhotoAreaPane::addCurrentToCollection(int32_t collectionId) {
    PhotoImageView* view = photoView();
    if (!view) return;
    if (RefPtr<PhotoItem> item{view->currentItem()})
        library_.addToCollection(item.get(), collectionId);
}

void PhotoAreaPane::renamePhoto() {
    EditableLabel* label = nameLabel();
    PhotoImageView* view = photoView();
    RefPtr<PhotoItem> item(view ? view->currentItem() : nullptr);
    if (!label || !item || !item->source()) return;
    ImageSource* source = item->source();
    const std::string oldTitle = source->title();
    std::string name(trimWhiteSpace(label->getText()));
    // A name of nothing but white space is no rename: the label goes back to the old title.
    if (name.empty()) {
        label->setText(oldTitle);
        return;
    }
    // The file keeps its kind: a typed extension that is not the file's own
    // becomes part of the name.
    const std::string fileExtension = source->extension();
    // For a "jpg" file, "beach" becomes "beach.jpg", "beach.JPG" stays as typed, and "v1.2" has
    // the typed extension "2" and becomes "v1.2.jpg". If the file has no extension, the name is
    // taken as it is.
    const size_t dot = name.rfind('.');
    const std::string typed = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (!fileExtension.empty() && !equalsIgnoringCase(typed, fileExtension))
        name += "." + fileExtension;
    if (name.find_first_of(kForbiddenNameCharacters) != std::string::npos) {
        services_.ui->messageBoxId(kBadNameString);
        return;
    }
    const bool renamed = library_.renameItemFile(item->id(), name);
    // The title is read from the item again, since the rename may have given it another source or
    // none. After a failure the label shows the old title.
    label->setText(renamed && item->source() ? item->source()->title() : oldTitle);
}

void PhotoAreaPane::removeOrDeletePhoto() {
    PhotoImageView* view = photoView();
    RefPtr<PhotoItem> item(view ? view->currentItem() : nullptr);
    if (!item) {
        services_.ui->messageBoxId(kNoPhotoString);
        return;
    }
    const int32_t collection = collectionId();
    const char* setting = kRemoveWarningSetting;
    int32_t variant = RemoveConfirmDialog::kRemoveVariant;
    // The collection decides between taking out a reference and deleting the file. Only deletion
    // needs a writable file, so the read-only test is made here alone. Each case has its own
    // warning setting, so silencing one leaves the other in force.
    if (!library_.removesReferenceOnly(collection)) {
        if (item->source() && PhotoFileQueries::installed().isReadOnly(item->source()->path())) {
            services_.ui->messageBoxId(kReadOnlyString);
            return;
        }
        setting = kDeleteWarningSetting;
        variant = RemoveConfirmDialog::kDeleteVariant;
    }
    // Absent (read as -1) or true: ask.
    if (settings_->readDword(setting) != 0) {
        RemoveConfirmDialog dialog(variant, *services_.resources);
        const bool ok = dialog.run(services_.ui->mainWindow());
        if (dialog.dontAskAgain()) settings_->writeBool(setting, false);
        if (!ok) return;
    }
    library_.removeItem(collection, item.get());
    onPhotosChanged();
}

bool PhotoAreaPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    // Without the frame's focus no key is taken, not even F1, which leaves the arrow keys to a
    // control such as the name editor.
    if (!frameHasFocus) return false;
    switch (key) {
        case kVkRight:
        case kVkLeft:
            // Unlike the next and previous commands, a failed step by key is also reported to the
            // user.
            if (!step(key == kVkRight)) {
                services_.ui->messageBoxId(kStepFailedString);
                library_.purgeMissingFiles(collectionId());
            }
            return true;
        case kVkF1:
            showHelp(kHelpTopic);
            return true;
        default:
            return PaneBase::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
    }
}

void PhotoAreaPane::onDeactivate() {
    stopSlideshow();
    // The order matters: a rename and the pending edits both need the current photo, so the view
    // is emptied last.
    closeNameEditor();
    if (PhotoImageView* view = photoView()) {
        RefPtr<PhotoImageView> held(view);
        view->commitEdits();
        view->setCurrentItem(nullptr);
    }
}

void PhotoAreaPane::updateLabels(int32_t code) {
    PhotoImageView* view = photoView();
    PhotoItem* item = view ? view->currentItem() : nullptr;
    EditableLabel* name = nameLabel();
    UiElement* date = dateLabel();
    // Without a photo the labels are hidden whatever the code. With one, only the two codes tested
    // below refresh them, and a photo without a source gets visible but empty labels.
    if (!item) {
        if (name) name->hide();
        if (date) date->hide();
        return;
    }
    if (code != PhotoItem::kRetargeted && code != PhotoItem::kMoved) return;
    ImageSource* source = item->source();
    if (name) {
        name->setText(source ? source->title() : std::string());
        name->show(true);
    }
    if (date) {
        date->setText(source ? DateFormat::userDefault().shortDate(source->date()) : std::string());
        date->show(true);
    }
}

void PhotoAreaPane::toggleSlideshow() {
    // The flag is changed before the hook is called, so onSlideshowChanged() sees the new state.
    // The timer follows afterwards.
    slideshowRunning_ = !slideshowRunning_;
    onSlideshowChanged();
    if (slideshowRunning_) {
        // An old timer is stopped first, so that two never run for one show.
        if (slideshowTimer_) TimerService::stop(this, slideshowTimer_);
        slideshowTimer_ = TimerService::start(this, intervalMs_);
    } else {
        if (slideshowTimer_) TimerService::stop(this, slideshowTimer_);
        slideshowTimer_ = 0;
    }
}

void PhotoAreaPane::stopSlideshow() {
    // Toggling only a running show makes this harmless to call at any time.
    if (slideshowRunning_) toggleSlideshow();
}

void PhotoAreaPane::restartSlideshowTimer() {
    if (!slideshowRunning_) return;
    if (slideshowTimer_) TimerService::stop(this, slideshowTimer_);
    slideshowTimer_ = TimerService::start(this, intervalMs_);
}

void PhotoAreaPane::setSlideshowInterval(int32_t seconds) {
    // 5 seconds give 5000 ms. A timer already running keeps its old interval; the new one counts
    // from the next start.
    intervalMs_ = seconds <= 0 ? kDefaultIntervalMs : static_cast<uint32_t>(seconds) * 1000u;
}

void PhotoAreaPane::onPaneTimer(uint32_t id) {
    // Id 0 stands for no timer. A late tick from a timer that has since been stopped or replaced
    // does not match and is ignored.
    if (id == 0 || id != slideshowTimer_) return;
    onSlideshowTick();
}

void PhotoAreaPane::onSlideshowTick() {
    // Each timer serves one tick. The next starts only after the view has moved on, so time spent
    // changing photos does not shorten the next photo's display.
    TimerService::stop(this, slideshowTimer_);
    slideshowTimer_ = 0;
    RefPtr<PhotoImageView> view(photoView());
    if (slideshowRunning_) {
        // Without a view there is nothing to advance, but the show keeps ticking.
        if (!view || view->nextPhoto()) {
            slideshowTimer_ = TimerService::start(this, intervalMs_);
        } else {
            // The show is stopped before the tray is examined, so the toggles below start it again
            // and no timer runs while a message is open.
            stopSlideshow();
            // Counted before the purge to tell why the step failed. With 5 photos before, 5 after
            // means no file was missing and the show resumes, 3 after means some were dropped and
            // the user is asked, and 0 ends it with a message.
            const int32_t before = photoCount(library_, kSlideshowTray);
            library_.purgeMissingFiles(kSlideshowTray);
            const int32_t after = photoCount(library_, kSlideshowTray);
            if (after == 0) {
                services_.ui->messageBoxId(kShowEmptyString);
            } else if (after == before) {
                toggleSlideshow();
            } else {
                const ResourceLibrary& strings = *services_.resources;
                const int32_t answer =
                    showMessageBox(services_.ui->mainWindow(), strings.string(kShowShrankString),
                                   strings.string(kShowCaptionString),
                                   kMbOkCancel | kMbTaskModal | kMbSetForeground);
                if (answer != kIdCancel) toggleSlideshow();
            }
        }
    }
    // Done on each accepted tick, whether the show goes on, ends or was no longer running.
    if (view) view->clearOverlay();
}

}  // namespace lh
