#pragma once

#include <cstdint>
#include <vector>

#include "core/Counted.h"
#include "platform/TimerClient.h"
#include "ui/CommandHandler.h"
#include "ui/WeakPtr.h"

namespace lh {

class ContainerElement;
class ItemCollection;
class NavigatorHost;
class PaneBase;
class PhotoItem;
class SinglePhotoPane;

// Shows one task pane at a time in the main window's root container: makes
// panes by type through its host, keeps a back history of types, keeps a
// replaced pane for one more second (so the code that switched can finish
// with it), lays the single-photo pane over the current pane, handles the
// navigation commands no pane took, and relays order-completion reports.
//
// Commands climb pane -> navigator -> the next handler (the application's,
// set by the frame with setNext). User-interface thread only; the release
// timer runs on the TimerService.
class PaneNavigator : public CommandHandler, public TimerClient {
public:
    static constexpr int32_t kNoType = -1;
    static constexpr int32_t kFirstType = 0;
    static constexpr int32_t kLastType = 7;
    static constexpr uint32_t kReleaseDelayMs = 1000;
    // Command ids the navigator handles.
    static constexpr int32_t kHelpCommand = 461;
    static constexpr int32_t kPreferencesCommand = 462;
    static constexpr int32_t kComingSoonCommand = 463;
    static constexpr int32_t kOrganizeCommand = 465;
    static constexpr int32_t kHomeCommand = 466;
    static constexpr int32_t kCaptionString = 165;

    // `host` shows the panes; `services` makes them and serves the commands
    // (it must outlive the navigator).
    PaneNavigator(ContainerElement* host, NavigatorHost& services);
    // Takes the current pane out of the host and lets go of every pane.
    ~PaneNavigator() override;
    PaneNavigator(const PaneNavigator&) = delete;
    PaneNavigator& operator=(const PaneNavigator&) = delete;

    // The single-photo pane, kept for the navigator's life; without one
    // openPhotoPane does nothing.
    void setPhotoPane(SinglePhotoPane* pane);
    SinglePhotoPane* photoPane() const { return photoPane_.get(); }

    // A new pane of `type` from the host; null outside 0 to 7 or when the
    // host makes none.
    RefPtr<PaneBase> createPane(int32_t type);
    // Nothing for kNoType, or for the current type unless `force`. With
    // `pushHistory` a different type puts the current one on the history;
    // type 0 (home) empties the history afterwards. A type that makes no
    // pane leaves the pane area empty.
    void switchTo(int32_t type, bool pushHistory, bool force);
    // Back to the most recent type of the history; nothing when it is empty.
    void goBack();
    // Shows `pane` in place of the current one under the wait cursor; nothing
    // when it is the current pane. The replaced pane is released a second
    // later, or at the next activation if that comes sooner.
    void activatePane(PaneBase* pane);

    // Lays the single-photo pane over the current pane, which keeps its type
    // and is neither deactivated now nor activated when the photo pane leaves.
    // Nothing without a photo pane, for a null or empty collection, or while
    // the photo pane is shown.
    void openPhotoPane(ItemCollection* collection, int32_t collectionId, PhotoItem* currentPhoto,
                       bool fullScreen, int32_t slideshowSeconds);
    void leavePhotoPane();
    bool isPhotoPaneShown() const;

    PaneBase* currentPane() const { return current_.get(); }
    int32_t currentType() const { return currentType_; }
    const std::vector<int32_t>& history() const { return history_; }
    // The current pane while the home pane (type 0) is shown; null otherwise,
    // and while the single-photo pane lies over it.
    PaneBase* currentHomePane() const;
    // The pane that waits for its release; null when none does.
    PaneBase* previousPane() const { return previous_.get(); }

    // The calls the main frame makes into the current pane, with the pane held.
    bool keyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus);
    void orderCompleted();

    bool handleCommand(UiElement* sender, int32_t code) override;

    // Relays an order-completion report of the order wizard: kinds 1 and 2
    // (disc and upload of prints) belong to tray 167, 3 (web album) to 105,
    // 4 (e-mail) to 103; any other kind to 0.
    void completeOrder(int32_t status, int32_t orderFileId, int32_t kind);
    static int32_t trayOfOrderKind(int32_t kind);
    // The current pane's order hook, while an ordering pane (types 3 to 5) is current.
    void notifyOrderPane(int32_t code);

    void showHelp(int32_t topic);
    void onTimer(uint32_t id) override;

private:
    WeakPtr<ContainerElement> host_;
    NavigatorHost& services_;
    RefPtr<PaneBase> current_;
    RefPtr<PaneBase> previous_;
    RefPtr<SinglePhotoPane> photoPane_;
    int32_t currentType_ = kNoType;
    std::vector<int32_t> history_;
    uint32_t releaseTimer_ = 0;
};

}  // namespace lh
