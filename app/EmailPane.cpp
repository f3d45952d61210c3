/*
 * Connects the e-mail tray, the message panel and the order sender. The three texts come out of
 * the settings when the pane is activated and go back when it is left, so between those moments
 * the panel's fields hold the current text. Sending passes the tray and the texts to a sender made
 * for that one call, and its outcome, together with later order events, decides whether the send
 * button is enabled.
 */
#include "app/EmailPane.h"

#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderFrontEnd.h"
#include "library/PhotoLibrary.h"
#include "library/UserCollection.h"
#include "ordering/TrayOrderSender.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ImageButton.h"
#include "views/PaneNavigator.h"

namespace lh {

EmailPane::EmailPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                     SettingsAccess* settings)
    : PaneBase(navigator),
      TrayTaskPane(navigator, library, services, settings, kTray, kTitleBitmap) {
    panel_ = makeRef<EmailMessagePanel>(commandHandler(), services);
    placePanel(panel_.get());
    panel_->focusCycle().add(this);  // after the message: every other control
}

EmailPane::~EmailPane() = default;

void EmailPane::onActivate() {
    showTray();
    SettingsAccess& options = settings();
    panel_->setAddresses(options.readString(kAddressesSetting));
    panel_->setSubject(options.readString(kSubjectSetting));
    panel_->setMessage(options.readString(kMessageSetting));
    view()->redrawBadges();
    checkLargePhotos();
}

// The texts are written even when empty. Fields cleared by a finished order thus replace the
// stored texts when the pane is left, and the old ones do not return on the next activation.
void EmailPane::onDeactivate() {
    SettingsAccess& options = settings();
    options.writeString(kAddressesSetting, panel_->addresses());
    options.writeString(kSubjectSetting, panel_->subject());
    options.writeString(kMessageSetting, panel_->message());
    BrowsePane::onDeactivate();
}

bool EmailPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    return keyDownWithHelp(key, shift, ctrl, alt, frameHasFocus, kHelpTopic);
}

bool EmailPane::handleCommand(UiElement* sender, int32_t code) {
    // A command without a sender gets id 0, which matches neither case and goes to the base class.
    const int32_t id = sender ? sender->getId() : 0;
    if (id == EmailMessagePanel::kSendButton) {
        send();
        return true;
    }
    if (id == kHelpCommand) {
        showHelpTopic(kHelpTopic);
        return true;
    }
    return BrowsePane::handleCommand(sender, code);
}

void EmailPane::onOrderCompleted() {
    panel_->clear();
}

// Only code 0 turns the button off; every other code turns it on.
void EmailPane::onOrderEvent(int32_t code) {
    setSendEnabled(code != 0);
}

void EmailPane::setSendEnabled(bool enabled) {
    panel_->sendButton()->enable(enabled);
}

bool EmailPane::isSendEnabled() const {
    return panel_->sendButton()->isEnabled();
}

void EmailPane::send() {
    // Editing in the grid is ended before the tray is read and handed over.
    view()->endEditing();
    Application* app = getApp();
    if (!app) return;
    TrayOrderSender sender(app->getOrderFrontEnd().context(), app->getAppConfig(), settings());
    // Sent turns the button off against a second order from the same tray, and refused photos turn
    // it on again. The plain refusal leaves the button as it is.
    switch (sender.sendEmail(library().collection(kTray), panel_->addresses(), panel_->subject(),
                             panel_->message())) {
        case TrayOrderSender::Outcome::kSent:
            setSendEnabled(false);
            break;
        case TrayOrderSender::Outcome::kPhotosRefused:
            setSendEnabled(true);
            break;
        case TrayOrderSender::Outcome::kRefused:
            break;
    }
}

}  // namespace lh
