/*
 * Lays out header, photo view and button panel in one grid and carries out the commands that the
 * panel's buttons send. The header and the panel get the pane's commandHandler(), and
 * handleCommand tells slide show, options and help apart by the sender's id, leaving the rest to
 * BrowsePane. The options dialog writes seconds_ and startSlideshow reads it, so a new interval
 * counts from the next show on.
 */
#include "app/ProjectsPane.h"

#include "app/CollectionView.h"
#include "app/ProjectsPanel.h"
#include "app/SlideshowOptionsDialog.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "ui/GridLayout.h"
#include "ui/ImageElement.h"
#include "ui/PanelHeader.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

constexpr int32_t kGridMode = 1;

// A collection that cannot be had counts as empty: a null store and a std::exception both give 0.
// For startSlideshow a failing tray is therefore the same as one with nothing left.
int32_t countOf(PhotoLibrary& library, int32_t id) {
    try {
        ItemStore* store = library.collection(id, false);
        return store ? store->count() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

ProjectsPane::ProjectsPane(PaneNavigator* navigator, PhotoLibrary& library,
                           const AppServices& services, SettingsAccess* settings)
    : PaneBase(navigator), BrowsePane(navigator, library, services, settings) {
    grid_ = addFrame({kHeaderHeight, GridLayout::kAuto, ProjectsPanel::kHeight});

    header_ = makeRef<PanelHeader>(commandHandler(), kTitleBitmap, false);
    header_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->addChildAt(header_.get(), 0, 0);
    view_ = makeRef<CollectionView>(library, services, this, false, true, settings);
    view_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->addChildAt(view_.get(), 1, 0);
    setCollectionView(view_.get());
    panel_ = makeRef<ProjectsPanel>(commandHandler());
    panel_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->addChildAt(panel_.get(), 2, 0);
    // The panel's buttons take no part in Tab and Shift+Tab.
    cycle_.add(view_->childById(CollectionView::kTitle));
    cycle_.add(this);  // then every other control of the pane, in order
}

ProjectsPane::~ProjectsPane() = default;

void ProjectsPane::onActivate() {
    // The content stays hidden while mode, collection and selection change, so the steps between
    // are not seen. selectAll comes after setCollection because it must act on the tray's photos.
    view_->setContentVisible(false);
    view_->show(true);
    view_->setViewMode(kGridMode);
    view_->setCollection(kTray);
    view_->selectAll();
    view_->setContentVisible(true);
}

bool ProjectsPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    if (key == kVkF1) {
        // F1 counts as handled even when there is no navigator to show the help.
        if (PaneNavigator* n = navigator()) n->showHelp(kHelpTopic);
        return true;
    }
    return BrowsePane::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

bool ProjectsPane::handleCommand(UiElement* sender, int32_t code) {
    if (sender) {
        switch (sender->getId()) {
            case kSlideshowCommand:
                startSlideshow();
                return true;
            case kOptionsCommand:
                editSlideshowOptions();
                return true;
            case kHelpCommand:
                if (PaneNavigator* n = navigator()) n->showHelp(kHelpTopic);
                return true;
            default:
                break;
        }
    }
    return BrowsePane::handleCommand(sender, code);
}

void ProjectsPane::startSlideshow() {
    // This reference keeps the view alive to the end of the method, through the message boxes
    // below.
    RefPtr<CollectionView> view(view_);
    view->endEditing();
    ItemCollection* shown = view->shownView();
    if (!shown || shown->count() == 0) return;
    PhotoLibrary& photos = library();
    // Counting on both sides of the purge tells what it dropped. With 12 before and 9 after the
    // user is asked, 12 and 12 start at once, and 0 after ends with a message. Cancel stops the
    // show but does not undo the purge.
    const int32_t before = countOf(photos, kTray);
    photos.purgeMissingFiles(kTray);
    const int32_t after = countOf(photos, kTray);
    if (after == 0) {
        services().ui->messageBoxId(kNothingLeftString);
        return;
    }
    if (after < before) {
        const ResourceLibrary& resources = *services().resources;
        Window* owner = getWindow() ? getWindow() : services().ui->mainWindow();
        if (showMessageBox(owner, resources.string(kSomeMissingString),
                           resources.string(kCaptionString),
                           kMbOkCancel | kMbTaskModal | kMbSetForeground) != kIdOk)
            return;
    }
    // Fetched and checked again, since the purge and the message box came after the first look.
    shown = view->shownView();
    if (!shown || shown->count() == 0) return;
    RefPtr<PhotoItem> first = shown->first();
    if (PaneNavigator* n = navigator())
        n->openPhotoPane(shown, kTray, first.get(), true, seconds_ > 0 ? seconds_ : -1);
}

void ProjectsPane::editSlideshowOptions() {
    SlideshowOptionsDialog dialog(seconds_);
    if (dialog.run(Window::activeWindow()) == Dialog::kOk) seconds_ = dialog.seconds();
}

}  // namespace lh
