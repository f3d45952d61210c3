#pragma once

#include <cstdint>
#include <string>

#include "ui/GridLayout.h"
#include "ui/SidePanel.h"

namespace lh {

class EditBox;
class ImageButton;

// The web-album pane's panel below the grid: the album's title, the button
// that opens the captions dialog and the publish button. It takes no command
// itself; all go on to the pane. User-interface thread only.
class AlbumTitlePanel : public SidePanel {
public:
    static constexpr int32_t kHomeButton = 466;
    static constexpr int32_t kHomeBitmap = 498;
    static constexpr int32_t kTitleLabel = 327;
    static constexpr int32_t kTitleEdit = 217;
    static constexpr int32_t kCaptionsButton = 781;
    static constexpr int32_t kPublishButton = 510;
    static constexpr int32_t kTextStyle = 4;
    static constexpr int32_t kTitleWidth = 354;
    static constexpr int32_t kTitleHeight = 20;

    // `ownerPane` gets every command. The title's limit comes from the
    // application configuration when the application exists.
    explicit AlbumTitlePanel(CommandHandler* ownerPane);
    ~AlbumTitlePanel() override;

    std::string title() const;
    void setTitle(const std::string& text);
    void clear() { setTitle({}); }

    EditBox* titleEdit() const { return title_.get(); }
    ImageButton* publishButton() const { return publish_.get(); }
    ImageButton* captionsButton() const { return captions_.get(); }
    GridLayout* grid() const { return grid_.get(); }

private:
    RefPtr<GridLayout> grid_;
    RefPtr<EditBox> title_;
    RefPtr<ImageButton> captions_;
    RefPtr<ImageButton> publish_;
};

}  // namespace lh
