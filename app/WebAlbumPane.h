#pragma once

#include <cstdint>

#include "app/AlbumTitlePanel.h"
#include "app/TrayTaskPane.h"
#include "ui/FocusCycle.h"

namespace lh {

// The web-album task: the album tray as a grid and the title panel below
// it. The user names the album, writes a caption for each photo and
// publishes: the tray is checked and handed to the order wizard, which
// uploads it. User-interface thread only.
class WebAlbumPane : public TrayTaskPane {
public:
    static constexpr int32_t kPaneType = 4;
    static constexpr int32_t kTray = 105;
    static constexpr int32_t kTitleBitmap = 380;
    static constexpr int32_t kPhotoTooltipString = 737;
    static constexpr uint32_t kHelpTopic = 1005;
    static constexpr uint32_t kEmptyTrayString = 735;
    static constexpr const char* kTitleSetting = "LastAlbumName";

    WebAlbumPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                 SettingsAccess* settings = nullptr);
    ~WebAlbumPane() override;

    AlbumTitlePanel* titlePanel() const { return panel_.get(); }
    SidePanel* sidePanel() const override { return panel_.get(); }
    // Tab does nothing in the title panel.
    FocusCycle& focusCycle() override { return focus_; }

    void onActivate() override;
    void onDeactivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    void onOrderCompleted() override;
    void onOrderEvent(int32_t code) override;

    void setPublishEnabled(bool enabled);
    bool isPublishEnabled() const;
    void publish();
    // The captions dialog over the active window; message kEmptyTrayString
    // for an empty tray.
    void editCaptions();

private:
    RefPtr<AlbumTitlePanel> panel_;
    FocusCycle focus_;
};

}  // namespace lh
