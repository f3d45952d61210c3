#pragma once

#include <cstdint>

#include "ui/SidePanel.h"

namespace lh {

class GridLayout;
class ImageButton;
class StackPanel;

// The bottom panel of the projects pane: the way home on the left, the
// slide-show button and its options in the middle. It handles nothing
// itself: every click goes on to the pane. User-interface thread only.
class ProjectsPanel : public SidePanel {
public:
    static constexpr int32_t kHomeButton = 466;
    static constexpr int32_t kHomeBitmap = 498;
    static constexpr int32_t kSlideshowButton = 434;
    static constexpr int32_t kOptionsButton = 670;
    static constexpr int32_t kOptionsBitmap = 403;
    static constexpr int32_t kHeight = 90;

    explicit ProjectsPanel(CommandHandler* ownerPane);

    GridLayout* grid() const { return grid_.get(); }
    StackPanel* stack() const { return stack_.get(); }
    ImageButton* button(int32_t id) const;

private:
    RefPtr<GridLayout> grid_;
    RefPtr<ImageButton> home_;
    RefPtr<StackPanel> stack_;
    RefPtr<ImageButton> slideshow_;
    RefPtr<ImageButton> options_;
};

}  // namespace lh
