#pragma once

#include <cstdint>

#include "app/BrowsePane.h"
#include "ui/GridLayout.h"
#include "ui/ImageElement.h"
#include "ui/PanelHeader.h"

namespace lh {

class CollectionView;
class SidePanel;

// What the e-mail, web-album and print panes share: the tray they show as a
// grid below a header, with their own panel below it, all on the stretched
// background; and showing the tray with every photo selected on activation.
// User-interface thread only.
class TrayTaskPane : public BrowsePane {
public:
    static constexpr int32_t kHeaderHeight = 41;
    static constexpr int32_t kPanelHeight = 90;
    static constexpr int32_t kHelpCommand = 461;
    static constexpr int32_t kGridMode = 1;

    // The pane of tray `trayId` under title bitmap `titleBitmap`.
    TrayTaskPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                 SettingsAccess* settings, int32_t trayId, int32_t titleBitmap);
    ~TrayTaskPane() override;

    int32_t trayId() const { return trayId_; }
    // The panel below the grid.
    virtual SidePanel* sidePanel() const = 0;
    PanelHeader* header() const { return header_.get(); }
    CollectionView* view() const { return view_.get(); }

protected:
    // Puts the derived pane's panel in the bottom row.
    void placePanel(SidePanel* panel);
    // Shows the tray in grid mode with every photo selected.
    void showTray();
    // F1 and the help button show `topic`; other keys go to the browse pane.
    bool keyDownWithHelp(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus,
                         uint32_t topic);
    void showHelpTopic(uint32_t topic);

private:
    int32_t trayId_;
    RefPtr<GridLayout> layout_;
    RefPtr<PanelHeader> header_;
    RefPtr<CollectionView> view_;
};

}  // namespace lh
