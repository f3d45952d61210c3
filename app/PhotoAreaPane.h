#pragma once

#include <cstdint>
#include <memory>

#include "app/AppServices.h"
#include "app/CollectionViewOwner.h"
#include "core/Listener.h"
#include "views/PaneBase.h"

namespace lh {

class EditableLabel;
class PhotoImageView;
class PhotoLibrary;
class SettingsAccess;
class UiElement;

// The pane of every task that shows photos in a photo view: the commands they
// share (stepping, rotating, Instant Fix, red-eye, crop, undo, renaming,
// removing or deleting the photo, sending it to a tray or opening a tray's
// pane, help), the arrow keys, a slide show on the TimerService, and the name
// and date labels of the current photo. The panes deriving from it supply the
// view, the labels and the collection. User-interface thread only.
//
// The pane base is virtual (the single-photo pane is also the navigator's
// SinglePhotoPane): the most derived pane constructs PaneBase itself.
// It owns collection views: their commands come to the pane's handler.
class PhotoAreaPane : public virtual PaneBase, public CollectionViewOwner {
public:
    // Commands.
    static constexpr int32_t kSlideshowCommand = 638;
    static constexpr int32_t kUserCollectionsCommand = 673;
    static constexpr int32_t kNameLabelId = 446;
    static constexpr int32_t kHelpCommand = 461;
    static constexpr int32_t kRemoveCommand = 467;
    static constexpr int32_t kNextCommand = 468;
    static constexpr int32_t kPreviousCommand = 469;
    static constexpr int32_t kRotateRightCommand = 477;
    static constexpr int32_t kRotateLeftCommand = 708;
    static constexpr int32_t kRedEyeCommand = 492;
    static constexpr int32_t kCropCommand = 493;
    static constexpr int32_t kInstantFixCommand = 499;
    static constexpr int32_t kUndoCommand = 500;
    static constexpr int32_t kFirstBadgeCommand = 10000;
    // The name label's code when an edit ended with a change.
    static constexpr int32_t kRenameCode = 5;
    static constexpr int32_t kHelpTopic = 1006;
    // Messages.
    static constexpr uint32_t kNoPhotoString = 122;
    static constexpr uint32_t kReadOnlyString = 376;
    static constexpr uint32_t kStepFailedString = 726;
    static constexpr uint32_t kEmptyTrayString = 735;
    static constexpr uint32_t kShowShrankString = 780;
    static constexpr uint32_t kShowEmptyString = 782;
    static constexpr uint32_t kShowCaptionString = 116;
    static constexpr uint32_t kBadNameString = 6005;
    static constexpr const char* kForbiddenNameCharacters = "\\/:*?\"<>|";
    static constexpr const char* kDeleteWarningSetting = "ShowDeleteSelectionWarning";
    static constexpr const char* kRemoveWarningSetting = "ShowRemoveSelectionWarning";
    static constexpr uint32_t kDefaultIntervalMs = 2000;
    // The projects tray feeds the slide show.
    static constexpr int32_t kSlideshowTray = 102;

    // `library` and the services must outlive the pane. Null `settings`: the
    // process-wide store.
    PhotoAreaPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                  SettingsAccess* settings = nullptr);
    ~PhotoAreaPane() override;

    bool handleCommand(UiElement* sender, int32_t code) override;
    CommandHandler* commandHandler() override { return PaneBase::commandHandler(); }
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    void onActivate() override {}
    // Stops the slide show, closes the name editor, commits the photo's edits
    // and lets the view show nothing.
    void onDeactivate() override;

    virtual void onCollectionChanged(int32_t collectionId) { (void)collectionId; }
    virtual void onPhotosChanged() {}
    virtual PhotoImageView* photoView() = 0;
    virtual EditableLabel* nameLabel() = 0;
    // Null when the pane shows no date.
    virtual UiElement* dateLabel() = 0;
    virtual int32_t collectionId() = 0;
    virtual void onSlideshowChanged() {}
    // Adds the view's current photo to the collection; nothing without one.
    // A pane that shows a grid adds its selection instead.
    virtual void addCurrentToCollection(int32_t collectionId);

    void toggleSlideshow();
    void stopSlideshow();
    void restartSlideshowTimer();
    // Seconds <= 0 give kDefaultIntervalMs.
    void setSlideshowInterval(int32_t seconds);
    bool isSlideshowRunning() const { return slideshowRunning_; }
    uint32_t slideshowIntervalMs() const { return intervalMs_; }
    uint32_t slideshowTimer() const { return slideshowTimer_; }

    void onPaneTimer(uint32_t id) override;

    // The services the pane was made with; what it holds and opens uses them too.
    const AppServices& services() const { return services_; }

    // What the derived panes give their photo view as its item listener: it
    // keeps the labels up to date.
    CodeListener* labelUpdater() { return &labels_; }

    // The parts of the commands, for the panes that add their own.
    void trayCommand(int32_t trayId, int32_t code);
    void renamePhoto();
    void removeOrDeletePhoto();

protected:
    PhotoLibrary& library() { return library_; }
    SettingsAccess& settings() { return *settings_; }
    void updateLabels(int32_t code);
    // Shows help `topic` through the navigator.
    void showHelp(int32_t topic);

private:
    struct LabelUpdater : CodeListener {
        explicit LabelUpdater(PhotoAreaPane* pane) : pane(pane) {}
        void onEvent(Counted*, const int32_t* code) override { pane->updateLabels(*code); }
        PhotoAreaPane* pane;
    };

    bool step(bool forward);
    void onSlideshowTick();
    void closeNameEditor();

    PhotoLibrary& library_;
    AppServices services_;
    SettingsAccess* settings_;
    std::unique_ptr<SettingsAccess> ownSettings_;
    LabelUpdater labels_{this};
    bool slideshowRunning_ = false;
    uint32_t slideshowTimer_ = 0;
    uint32_t intervalMs_ = kDefaultIntervalMs;
};

}  // namespace lh
