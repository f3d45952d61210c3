#pragma once

#include <cstdint>
#include <functional>

#include "app/PrintOptionsPanel.h"
#include "app/TrayTaskPane.h"
#include "platform/qt/Dialog.h"
#include "ui/FocusCycle.h"

namespace lh {

// The print-at-home task: the print tray as a grid and the print options
// below it. A print that comes out ends the tray's task and goes on to the
// organise pane; a cancelled or failed one leaves tray, task and pane as
// they were. User-interface thread only.
class PrintPane : public TrayTaskPane {
public:
    static constexpr int32_t kPaneType = 6;
    static constexpr int32_t kTray = 112;
    static constexpr int32_t kTitleBitmap = 109;
    static constexpr uint32_t kHelpTopic = 1007;
    static constexpr int32_t kOrganisePane = 2;

    PrintPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
              SettingsAccess* settings = nullptr);
    ~PrintPane() override;

    PrintOptionsPanel* optionsPanel() const { return panel_.get(); }
    SidePanel* sidePanel() const override { return panel_.get(); }
    FocusCycle& focusCycle() override { return focus_; }

    void onActivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;

    void print();
    // The print preview of the tray in the chosen layout.
    void preview();

    // Tests: handed to the print run, called once its dialog shows.
    std::function<void(Dialog&)> onPrintDialogShown;

private:
    RefPtr<PrintOptionsPanel> panel_;
    FocusCycle focus_;
};

}  // namespace lh
