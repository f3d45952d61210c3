#pragma once

#include <cstdint>

#include "app/BrowsePane.h"
#include "ui/FocusCycle.h"

namespace lh {

class CollectionView;
class GridLayout;
class ImageElement;
class PanelHeader;
class ProjectsPanel;

// The pane of the CD and projects tray (pane type 7): the tray's photos as
// a grid, all selected when the pane is shown, and a full-screen slide show
// of them with an interval the user may change. The interval lives with the
// pane object only: a new projects pane starts at 2 seconds again.
// User-interface thread only.
class ProjectsPane : public BrowsePane {
public:
    static constexpr int32_t kTray = 102;
    static constexpr int32_t kSlideshowCommand = 434;
    static constexpr int32_t kOptionsCommand = 670;
    static constexpr int32_t kHelpCommand = 461;
    static constexpr int32_t kHelpTopic = 1006;
    static constexpr int32_t kTitleBitmap = 401;
    static constexpr int32_t kHeaderHeight = 41;
    static constexpr int32_t kNothingLeftString = 782;
    static constexpr int32_t kSomeMissingString = 780;
    static constexpr int32_t kCaptionString = 116;
    static constexpr int32_t kStartSeconds = 2;

    // `library` must outlive the pane. Null `settings`: the program's.
    ProjectsPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                 SettingsAccess* settings = nullptr);
    ~ProjectsPane() override;

    FocusCycle& focusCycle() override { return cycle_; }
    void onActivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;

    // Command 434: the tray full screen in the single-photo pane, after
    // dropping photos whose files are gone (and asking when some were).
    void startSlideshow();
    // Command 670: the options dialog for the interval.
    void editSlideshowOptions();

    ProjectsPanel* sidePanel() const { return panel_.get(); }
    CollectionView* view() const { return view_.get(); }
    // Seconds between photos; -1 for none.
    int32_t slideshowSeconds() const { return seconds_; }

private:
    RefPtr<GridLayout> grid_;
    RefPtr<PanelHeader> header_;
    RefPtr<CollectionView> view_;
    RefPtr<ProjectsPanel> panel_;
    FocusCycle cycle_;
    int32_t seconds_ = kStartSeconds;
};

}  // namespace lh
