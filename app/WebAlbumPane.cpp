/*
 * Runs the web-album task over one tray: activation shows the tray and restores the last title,
 * the panel's buttons arrive as commands, and deactivation stores the title again. Publishing
 * turns the publish button off once the tray is sent, and a later order event sets it by its code.
 * Captions are edited in a dialog working on the tray itself.
 */
#include "app/WebAlbumPane.h"

#include "app/AlbumCaptionsDialog.h"
#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderFrontEnd.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "library/UserCollection.h"
#include "ordering/TrayOrderSender.h"
#include "platform/qt/Window.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ImageButton.h"
#include "views/PaneNavigator.h"

namespace lh {

// PaneBase is a virtual base, so this most derived class has to initialise it; the call in an
// intermediate class's constructor is ignored.
WebAlbumPane::WebAlbumPane(PaneNavigator* navigator, PhotoLibrary& library,
                           const AppServices& services, SettingsAccess* settings)
    : PaneBase(navigator),
      TrayTaskPane(navigator, library, services, settings, kTray, kTitleBitmap) {
    view()->setPhotoTooltipString(kPhotoTooltipString);
    panel_ = makeRef<AlbumTitlePanel>(commandHandler());
    placePanel(panel_.get());
    focus_.add(panel_.get());
    focus_.add(this);
}

WebAlbumPane::~WebAlbumPane() = default;

void WebAlbumPane::onActivate() {
    showTray();
    checkLargePhotos();
    panel_->setTitle(settings().readString(kTitleSetting));
}

void WebAlbumPane::onDeactivate() {
    // onActivate reads the title back from the same setting, so an unpublished title survives a
    // change of pane.
    settings().writeString(kTitleSetting, panel_->title());
    BrowsePane::onDeactivate();
}

bool WebAlbumPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    return keyDownWithHelp(key, shift, ctrl, alt, frameHasFocus, kHelpTopic);
}

bool WebAlbumPane::handleCommand(UiElement* sender, int32_t code) {
    // A command without a sender is looked up as id 0; ids not handled here go to the browse pane.
    switch (sender ? sender->getId() : 0) {
        case kHelpCommand:
            showHelpTopic(kHelpTopic);
            return true;
        case AlbumTitlePanel::kPublishButton:
            publish();
            return true;
        case AlbumTitlePanel::kCaptionsButton:
            editCaptions();
            return true;
        default:
            return BrowsePane::handleCommand(sender, code);
    }
}

void WebAlbumPane::onOrderCompleted() {
    panel_->clear();
}

void WebAlbumPane::onOrderEvent(int32_t code) {
    setPublishEnabled(code != 0);
}

void WebAlbumPane::setPublishEnabled(bool enabled) {
    panel_->publishButton()->enable(enabled);
}

bool WebAlbumPane::isPublishEnabled() const {
    return panel_->publishButton()->isEnabled();
}

void WebAlbumPane::publish() {
    // Ends any edit under way in the grid before the title and the tray are read.
    view()->endEditing();
    const std::string title = panel_->title();
    Application* app = getApp();
    if (!app) return;
    TrayOrderSender sender(app->getOrderFrontEnd().context(), app->getAppConfig(), settings());
    // Outcomes other than kSent leave the button as it was, so the user can try again.
    if (sender.publishAlbum(library().collection(kTray), title) == TrayOrderSender::Outcome::kSent)
        setPublishEnabled(false);
}

void WebAlbumPane::editCaptions() {
    ItemStore* tray = library().collection(kTray);
    // A missing tray gets the same message as an empty one.
    if (!tray || tray->count() == 0) {
        services().ui->messageBoxId(kEmptyTrayString);
        return;
    }
    const int32_t limit = getApp() ? getApp()->getAppConfig().albumCaptionMaxLength() : 0;
    AlbumCaptionsDialog captions(*tray, limit);
    Window* owner = Window::activeWindow();
    captions.run(owner ? owner : services().ui->mainWindow());
}

}  // namespace lh
