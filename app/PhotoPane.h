#pragma once

#include <cstdint>
#include <vector>

#include "app/PhotoAreaPane.h"
#include "platform/qt/Color.h"
#include "ui/AppListener.h"
#include "views/SinglePhotoPane.h"

namespace lh {

class GridLayout;
class ImageButton;
class ImageElement;
class ItemCollection;
class PhotoItem;

// The pane that shows one photo of a collection at a time, large, over the
// pane it was opened from: a toolbar for stepping, rotating, removing and
// sending the photo to a tray or a user collection, and a full-screen mode
// with a slide show and controls that hide themselves. The navigator keeps
// one for its whole life (PaneNavigator::setPhotoPane) and opens it with
// openPhotoPane; the main window is full screen while it is shown.
//
// The navigator's setFullScreen sets the open-full-screen flag (the pane
// starts in full-screen mode and leaves when that mode ends);
// setFullScreenMode switches the mode itself. User-interface thread only.
class PhotoPane : public PhotoAreaPane, public SinglePhotoPane {
public:
    // Elements and commands.
    static constexpr int32_t kViewId = 736;
    static constexpr int32_t kFullScreenCommand = 454;
    static constexpr int32_t kLeaveFullScreenCommand = 455;
    static constexpr int32_t kBackCommand = 509;
    static constexpr int32_t kHelpTopic = 1002;
    // Resources.
    static constexpr int32_t kBackgroundBitmap = 178;
    static constexpr int32_t kNameTooltip = 353;
    static constexpr int32_t kNameTextStyle = 4;
    // The ground of a running slide show.
    static constexpr Color kShowGround = rgb(0, 0, 0);
    static constexpr int32_t kDeleteBitmap = 270;
    static constexpr int32_t kDeleteTooltip = 407;
    static constexpr int32_t kRemoveBitmap = 6003;
    static constexpr int32_t kRemoveTooltip = 6004;
    static constexpr int32_t kPlayBitmap = 281;
    static constexpr int32_t kPlayTooltip = 356;
    static constexpr int32_t kStopBitmap = 286;
    static constexpr int32_t kStopTooltip = 357;
    // Layout.
    static constexpr int32_t kBarHeight = 28;
    static constexpr int32_t kBarMargin = 18;
    // Full-screen controls.
    static constexpr uint32_t kControlsTickMs = 1750;
    static constexpr uint64_t kControlsShownMs = 7000;
    // Posted when the controls hide: mouse messages heard before it were
    // queued before the hide and do not bring the controls back. The low
    // byte numbers the hides, so an old marker cannot end a newer wait.
    static constexpr uint32_t kHideMarkerBase = 0xA100;

    // `library` must outlive the pane. Null `settings`: the process-wide store.
    PhotoPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
              SettingsAccess* settings = nullptr);
    ~PhotoPane() override;

    // What the navigator sets before it opens the pane.
    void setCollection(ItemCollection* collection) override;
    void setCollectionId(int32_t id) override { collectionId_ = id; }
    void setSlideshowSeconds(int32_t seconds) override { slideshowSeconds_ = seconds; }
    void setCurrentPhoto(PhotoItem* photo) override;
    void setFullScreen(bool fullScreen) override { openFullScreen_ = fullScreen; }
    void setReturnPane(PaneBase* pane) override;
    void leave() override;

    void onActivate() override;
    void onDeactivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    void onCollectionChanged(int32_t collectionId) override;
    PhotoImageView* photoView() override { return view_.get(); }
    EditableLabel* nameLabel() override { return name_.get(); }
    UiElement* dateLabel() override { return nullptr; }
    int32_t collectionId() override { return collectionId_; }
    void onSlideshowChanged() override;
    void onPaneTimer(uint32_t id) override;

    // Full-screen mode: the toolbar gives way to controls that hide, and the
    // slide show runs.
    void setFullScreenMode(bool on);
    bool isFullScreenMode() const { return fullScreen_; }
    bool openFullScreen() const { return openFullScreen_; }
    void showControls(bool show);
    bool controlsShown() const { return controlsShown_; }
    void updateRemoveButton();
    // The user-collection menu at the pointer: the position in the user
    // collection list of an entry that does not hold the photo yet; -1 when
    // the menu was dismissed or a checked entry took the photo out.
    int32_t chooseUserCollection();

    GridLayout* mainGrid() const { return grid_.get(); }
    GridLayout* toolbar() const { return toolbar_.get(); }
    GridLayout* controls() const { return controls_.get(); }
    ImageButton* button(int32_t id) const;
    ImageButton* slideshowButton() const { return slideshow_.get(); }
    ImageButton* removeButton() const { return remove_.get(); }
    // The bitmaps the remove and slide-show buttons show now.
    int32_t removeBitmap() const { return removeBitmap_; }
    int32_t slideshowBitmap() const { return slideshowBitmap_; }
    PaneBase* returnPane() const { return return_.get(); }

private:
    class MouseWatch : public AppListener {
    public:
        explicit MouseWatch(PhotoPane* pane) : pane_(pane) {}
        void onEvent(TopWindowRegistry*, const uint32_t* code) override {
            pane_->onAppEvent(*code);
        }

    private:
        PhotoPane* pane_;
    };

    RefPtr<ImageButton> makeButton(int32_t id, int32_t bitmapId, int32_t frames, int32_t tooltip);
    void buildToolbar();
    void buildControls();
    void onAppEvent(uint32_t code);
    void watchMouse(bool on);
    void relayout();

    RefPtr<ImageElement> background_;
    RefPtr<PhotoImageView> view_;
    RefPtr<EditableLabel> name_;
    RefPtr<ImageButton> remove_;
    RefPtr<ImageButton> slideshow_;
    RefPtr<GridLayout> grid_;
    RefPtr<GridLayout> toolbar_;
    RefPtr<GridLayout> controls_;
    std::vector<RefPtr<ImageButton>> buttons_;
    RefPtr<PaneBase> return_;
    int32_t collectionId_ = 0;
    int32_t slideshowSeconds_ = -1;
    bool openFullScreen_ = false;
    bool fullScreen_ = false;
    bool controlsShown_ = false;
    uint64_t controlsShownAt_ = 0;
    uint32_t controlsTimer_ = 0;
    MouseWatch mouseWatch_{this};
    bool watching_ = false;
    int32_t removeBitmap_ = kDeleteBitmap;
    int32_t slideshowBitmap_ = kPlayBitmap;
    // Mouse messages are ignored until the marker of the latest hide arrives.
    bool awaitingMarker_ = false;
    uint32_t hideCount_ = 0;
};

}  // namespace lh
