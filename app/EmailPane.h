#pragma once

#include <cstdint>

#include "app/EmailMessagePanel.h"
#include "app/TrayTaskPane.h"

namespace lh {

// The e-mail task: the e-mail tray as a grid and the message panel below it.
// Send checks the tray and the texts and hands the photos to the order
// wizard, which mails them; the program sends no mail itself. The texts are
// kept in the settings while the pane is away and cleared by a finished
// order. User-interface thread only.
class EmailPane : public TrayTaskPane {
public:
    static constexpr int32_t kPaneType = 5;
    static constexpr int32_t kTray = 103;
    static constexpr int32_t kTitleBitmap = 382;
    static constexpr uint32_t kHelpTopic = 1004;
    static constexpr const char* kAddressesSetting = "EmailAddresses";
    static constexpr const char* kSubjectSetting = "LastEmailSubject";
    static constexpr const char* kMessageSetting = "LastEmailMessage";

    EmailPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
              SettingsAccess* settings = nullptr);
    ~EmailPane() override;

    EmailMessagePanel* messagePanel() const { return panel_.get(); }
    SidePanel* sidePanel() const override { return panel_.get(); }
    FocusCycle& focusCycle() override { return panel_->focusCycle(); }

    void onActivate() override;
    void onDeactivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    // A finished order empties the three fields.
    void onOrderCompleted() override;
    // The navigator's order hook: send is enabled again after a completion.
    void onOrderEvent(int32_t code) override;

    void setSendEnabled(bool enabled);
    bool isSendEnabled() const;
    // Checks and hands the tray to the order wizard; after a successful save
    // send stays off until the next order-completion report.
    void send();

private:
    RefPtr<EmailMessagePanel> panel_;
};

}  // namespace lh
