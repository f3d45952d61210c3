/*
 * Lays out a pane for a single tray in three rows: header, photo view and a side panel. The
 * constructor fills the first two, and placePanel puts the third in place. showTray then points
 * the view at the tray whose id was given at construction, and key presses go to BrowsePane except
 * for the help key.
 */
#include "app/TrayTaskPane.h"

#include "app/Application.h"
#include "app/CollectionView.h"
#include "library/UserCollection.h"
#include "platform/qt/Keys.h"
#include "ui/SidePanel.h"
#include "views/PaneNavigator.h"

namespace lh {

TrayTaskPane::TrayTaskPane(PaneNavigator* navigator, PhotoLibrary& library,
                           const AppServices& services, SettingsAccess* settings, int32_t trayId,
                           int32_t titleBitmap)
    : PaneBase(navigator), BrowsePane(navigator, library, services, settings), trayId_(trayId) {
    setLayoutBusy(true);
    layout_ = addFrame({kHeaderHeight, GridLayout::kAuto, kPanelHeight});

    header_ = makeRef<PanelHeader>(commandHandler(), titleBitmap, false);
    header_->setAlignment(kAlignStretch, kAlignStretch);
    layout_->addChildAt(header_.get(), 0, 0);

    // The trays are sortable; their source is fixed.
    view_ = makeRef<CollectionView>(library, services, this, false, true, &this->settings());
    view_->setAlignment(kAlignStretch, kAlignStretch);
    layout_->addChildAt(view_.get(), 1, 0);
    setCollectionView(view_.get());
    setLayoutBusy(false);
}

TrayTaskPane::~TrayTaskPane() = default;

void TrayTaskPane::placePanel(SidePanel* panel) {
    panel->setAlignment(kAlignStretch, kAlignStretch);
    layout_->addChildAt(panel, 2, 0);
}

// The content stays hidden while mode, collection and selection change, so the steps between
// aren't shown. selectAll has to follow setCollection to act on this tray's photos, which all
// start out selected.
void TrayTaskPane::showTray() {
    view_->show(true);
    view_->setContentVisible(false);
    view_->setViewMode(kGridMode);
    view_->setCollection(trayId_);
    view_->selectAll();
    view_->setContentVisible(true);
}

bool TrayTaskPane::keyDownWithHelp(uint32_t key, bool shift, bool ctrl, bool alt,
                                   bool frameHasFocus, uint32_t topic) {
    // F1 is taken whatever modifiers are held, and counts as handled even when there is no
    // application to show the topic.
    if (key == kVkF1) {
        showHelpTopic(topic);
        return true;
    }
    return BrowsePane::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

void TrayTaskPane::showHelpTopic(uint32_t topic) {
    if (Application* app = getApp()) app->showHelp(topic);
}

}  // namespace lh
