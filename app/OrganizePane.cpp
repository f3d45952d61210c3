/*
 * Builds the pane's three rows in the constructor and gives the view something to show on each
 * activation: the last import in review mode, the saved source otherwise. Leaving the pane writes
 * that source back, which closes the loop for the next activation. Commands and keys are looked at
 * here first and what is left goes to BrowsePane, while notices about changed photos end in the
 * tray counts. The mode is tested anew at each of these points, so changing it on a living pane
 * takes effect at the next call.
 */
#include "app/OrganizePane.h"

#include <exception>
#include <string>

#include "app/CollectionView.h"
#include "app/TrayPanel.h"
#include "library/ItemCollection.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/SelectionModel.h"
#include "library/TaskList.h"
#include "platform/qt/Keys.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/GridLayout.h"
#include "ui/ImageElement.h"
#include "ui/PanelHeader.h"
#include "views/PaneNavigator.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh {

namespace {

// Holds a collection id, or -1 for a folder. The other two settings are read only when this one is
// -1, so old folder values may stay stored while a collection is remembered.
constexpr const char* kListSetting = "ViewList";
constexpr const char* kFolderSetting = "ViewFolder";
constexpr const char* kSubfoldersSetting = "ViewSubfolders";

}  // namespace

OrganizePane::OrganizePane(PaneNavigator* navigator, PhotoLibrary& library,
                           const AppServices& services, int32_t mode, SettingsAccess* settings)
    : PaneBase(navigator), BrowsePane(navigator, library, services, settings), mode_(mode) {
    buildLayout();
}

OrganizePane::~OrganizePane() = default;

void OrganizePane::buildLayout() {
    setLayoutBusy(true);
    // Row 0 has the fixed header height, row 1 takes what is left and row 2 has the height of the
    // tray panel. The addChildAt calls rely on these row numbers.
    layout_ = addFrame({kHeaderHeight, GridLayout::kAuto, TrayPanel::kHeight});

    if (isReviewMode())
        setHeader(kReviewTitle, kReviewTitleWidth);
    else
        setHeader(kOrganiseTitle, kOrganiseTitleWidth);

    // The tray panel has to exist before the view is set up, because the view's grid takes it as a
    // drop target below.
    trayPanel_ = makeRef<TrayPanel>(this, library());
    trayPanel_->setAlignment(kAlignStretch, kAlignStretch);
    layout_->addChildAt(trayPanel_.get(), 2, 0);

    // Both flags are false in review mode. becomeOrganiser() later switches the same view over
    // with enableSourceAndSort() instead of building a new one.
    const bool organising = !isReviewMode();
    view_ =
        makeRef<CollectionView>(library(), services(), this, organising, organising, &settings());
    view_->setAlignment(kAlignStretch, kAlignStretch);
    layout_->addChildAt(view_.get(), 1, 0);
    view_->grid()->addDropTarget(trayPanel_.get());
    setCollectionView(view_.get());
    setLayoutBusy(false);

    // Tab: the view's title, then the tray buttons and done.
    focus_.add(view_->childById(CollectionView::kTitle));
    focus_.add(this);  // then every other control of the pane, in order
}

// Also replaces an existing header: the old one leaves the layout before header_ is overwritten,
// otherwise two headers would share cell 0, 0. It needs layout_, so buildLayout() creates the
// frame first.
void OrganizePane::setHeader(int32_t titleBitmap, int32_t width) {
    if (header_) layout_->removeChild(header_.get());
    header_ = makeRef<PanelHeader>(commandHandler(), titleBitmap, false);
    header_->setAlignment(kAlignStretch, kAlignStretch);
    header_->grid()->setAlignment(kAlignStretch, kAlignStretch);
    header_->grid()->setColumnSize(0, static_cast<float>(width));
    header_->grid()->setColumnSize(1, GridLayout::kAuto);
    layout_->addChildAt(header_.get(), 0, 0);
}

int32_t OrganizePane::helpTopic() const {
    return isReviewMode() ? kReviewHelpTopic : kOrganiseHelpTopic;
}

void OrganizePane::onActivate() {
    view_->show(true);
    if (isReviewMode()) {
        BrowsePane::onActivate();
        // View mode 2 shows one photo; organising ends in view mode 1, the grid with a selection.
        view_->setViewMode(2);
        view_->setCollection(PhotoLibrary::kLastImportTray);
        // A review goes through the import in the order it was taken.
        view_->setSortMode(CollectionView::kOldestFirst);
        view_->reload(false);
    } else {
        SettingsAccess& options = settings();
        // A missing setting counts as on: only a stored false skips the scan.
        if (!options.exists(kScanSetting) || options.readBool(kScanSetting))
            library().scanFolders(nullptr, true, PhotoLibrary::kLibraryId, nullptr, true);
        const int32_t list = options.exists(kListSetting) ? options.readDword(kListSetting)
                                                          : PhotoLibrary::kLibraryId;
        // The -1 written by onDeactivate() leads back to the folder. A missing subfolder setting
        // means the folder alone.
        if (list == -1)
            view_->setFolder(
                options.readString(kFolderSetting),
                options.exists(kSubfoldersSetting) && options.readBool(kSubfoldersSetting));
        else
            view_->setCollection(list);
        // A saved source that is gone or empty: the whole library.
        ItemCollection* shown = view_->shownView();
        if (!shown || shown->count() == 0) view_->setCollection(PhotoLibrary::kLibraryId);
        BrowsePane::onActivate();
        library().tasks().clearSessionFlags();
        view_->setViewMode(1);
    }
    trayPanel_->updateAllCounts();
}

void OrganizePane::onDeactivate() {
    // The source is taken before the view lets go of it.
    std::string folder;
    bool subfolders = false;
    const bool folderMode = view_->getFolderSource(folder, subfolders);
    const int32_t shown = view_->collectionId();
    BrowsePane::onDeactivate();
    // A review saves nothing, so the import it showed does not replace the source the user chose
    // for organising. After becomeOrganiser() the mode is 0 and the source is saved.
    if (isReviewMode()) return;
    SettingsAccess& options = settings();
    // Leaving a folder stores -1 with its path and subfolder flag; leaving collection 10003 stores
    // just 10003. With neither a folder nor a positive id, the earlier settings stay as they are.
    if (folderMode) {
        options.writeDword(kListSetting, -1);
        options.writeString(kFolderSetting, folder);
        options.writeBool(kSubfoldersSetting, subfolders);
    } else if (shown > 0) {
        options.writeDword(kListSetting, shown);
    }
}

bool OrganizePane::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    switch (sender->getId()) {
        case PhotoLibrary::kPrintsTray:
        case PhotoLibrary::kEmailTray:
        case PhotoLibrary::kWebAlbumTray:
        case PhotoLibrary::kProjectsTray:
        case PhotoLibrary::kPrintAtHomeTray:
            // An open edit is ended before the tray acts on the photos. The question is put only
            // for code 2 in review mode, and a true answer ends the command here; in the other
            // cases BrowsePane carries it out.
            view_->endEditing();
            // A double click leaves for the tray: in review mode only when asked.
            if (isReviewMode() && code == 2 && trayPanel_->confirmInReview()) return true;
            return BrowsePane::handleCommand(sender, code);
        case kHelpCommand:
            showHelp(helpTopic());
            return true;
        case TrayPanel::kDoneButton:
            done();
            return true;
        default:
            return BrowsePane::handleCommand(sender, code);
    }
}

void OrganizePane::done() {
    // Keeps the pane alive until this method returns, even if switching panes lets go of it.
    RefPtr<OrganizePane> held(this);
    view_->endEditing();
    // A true answer means the user stays, so the switch is skipped.
    if (library().queryPendingTasks(true)) return;
    if (PaneNavigator* n = navigator()) n->switchTo(0, false, false);
}

bool OrganizePane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    // F1 is taken before the base class sees it, so that the topic follows the mode, and it works
    // whether or not the frame has the focus.
    if (key == kVkF1) {
        showHelp(helpTopic());
        return true;
    }
    return BrowsePane::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

void OrganizePane::onCollectionChanged(int32_t collectionId) {
    trayPanel_->updateCount(collectionId);
}

// The notice does not say which collections are affected, so every count is refreshed, unlike in
// onCollectionChanged().
void OrganizePane::onPhotosChanged() {
    trayPanel_->updateAllCounts();
}

void OrganizePane::onPhotosRemoved() {
    trayPanel_->updateAllCounts();
}

void OrganizePane::addCurrentToCollection(int32_t collectionId) {
    if (view_->getViewMode() == 2) {
        BrowsePane::addCurrentToCollection(collectionId);
        return;
    }
    SelectionModel* selection = view_->getSelection();
    ItemCollection* shown = view_->shownView();
    if (!selection || !shown) return;
    // The selection holds keys, not photos. Each is looked up in the shown collection, and a key
    // that is no longer there gives null and is passed over. The reference holds the photo while
    // the library adds it.
    for (const Uuid& key : selection->keys())
        if (RefPtr<PhotoItem> photo = shown->get(key))
            library().addToCollection(photo.get(), collectionId);
}

void OrganizePane::showUserCollection(int32_t index) {
    // Index 3, for example, shows collection 10003.
    view_->setCollection(PhotoLibrary::userCollectionId(index));
}

void OrganizePane::becomeOrganiser() {
    setHeader(kOrganiseTitle, kOrganiseTitleWidth);
    view_->enableSourceAndSort();
    // Any mode but 1 counts as organising, so from here on the help topic is 1001 and
    // onDeactivate() saves the source.
    mode_ = 0;
}

}  // namespace lh
