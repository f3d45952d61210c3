#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppFrame.h"
#include "app/AppServices.h"
#include "core/Counted.h"
#include "platform/TimerClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Rect.h"
#include "platform/qt/WindowHandler.h"
#include "views/NavigatorHost.h"

namespace lh {

class ContainerElement;
class MessageBus;
class PaneBase;
class PaneNavigator;
class QuickStartWindow;
class SinglePhotoPane;
class Window;

// The main program's only top-level window: it holds the root element and
// the pane navigator, and receives everything that comes from outside the
// element tree — its own and relayed command lines ("/import:"), the order
// wizard's reports, sizing, full-screen mode, the keys before any control,
// and the work done once after start. Its bus endpoint is bound while it
// lives. User-interface thread only.
class MainFrame : public AppFrame,
                  public NavigatorHost,
                  private WindowHandler,
                  private BusHandler,
                  private KeyHook,
                  private TimerClient {
public:
    static constexpr const char* kWindowClass = "TidewaterMainFrameWnd";
    static constexpr const char* kOrderCompleteMessage = "LHOrderCompleteMessage";
    static constexpr const char* kNewAppConfigMessage = "LHOrderNewAppConfig";
    static constexpr const char* kImportPrefix = "/import:";
    static constexpr const char* kRemovalPrefix = "/removal:";
    static constexpr uint32_t kTitleString = 1;
    static constexpr uint32_t kTaskFailedString = 110;
    static constexpr uint32_t kEmptyLibraryString = 775;
    static constexpr uint32_t kEmptyLibraryCaption = 776;
    static constexpr int32_t kReviewDialog = 800;
    static constexpr int32_t kDontAskControl = 580;
    static constexpr int32_t kImportTray = 797;
    static constexpr int32_t kOrganizePane = 1;
    static constexpr uint32_t kTooltipDelayMs = 20000;
    static constexpr Size kMinimumSize{800, 575};
    // A posted message to itself: the start-up is done.
    static constexpr uint32_t kStartupDoneCode = 0x401;
    // Posted when the frame is first shown: the loop's first round raises it.
    static constexpr uint32_t kRaiseOnceCode = 0x402;
    // Posted when the start-up is done: the purge of missing photos the home
    // pane asked for at the start runs.
    static constexpr uint32_t kHeldPurgeCode = 0x403;

    // Makes a pane of a type with the frame's services; null for a type the
    // program does not make (yet).
    using PaneFactory = std::function<RefPtr<PaneBase>(int32_t type, PaneNavigator& navigator,
                                                       const AppServices& services)>;
    // Makes the single-photo pane; null when there is none.
    using PhotoPaneFactory = std::function<RefPtr<SinglePhotoPane>(PaneNavigator& navigator,
                                                                   const AppServices& services)>;

    // Creates the window (hidden) with its root element and navigator on the
    // home pane, binds the endpoint on `bus` and registers with the
    // application object. The application object and the services must
    // exist while it does.
    MainFrame(MessageBus& bus, const AppServices& services, PaneFactory factory = {},
              const PhotoPaneFactory& photoPane = {});
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    bool isBound() const;
    PaneNavigator& navigator() { return *navigator_; }
    ContainerElement* root() const { return root_.get(); }

    // Shown maximized, centred, raised and active.
    void showAtStart();
    // Once, before the frame is shown: the orders that finished while the
    // program was closed, the scan of the watched folders, the review prompt,
    // then the posted start-up notice.
    void afterStart();
    // Applies, as its report would have, every order file of the data folder
    // that says its order finished (sent, failed or cancelled): the wizard's
    // report of it found no program to take it. Orders still waiting are
    // left to the wizard.
    void applyFinishedOrders();
    // Dialog kReviewDialog when the scan found new photos, the library knows
    // the newest, the user has not turned it off and the organise pane is not
    // shown. Public: the quick-start window runs it when it closes.
    void runReviewPrompt();
    // The quick-start window (unless the user turned it off) and the
    // empty-library notice; the latter waits for a held purge of the library.
    void onStartupDone();
    // Runs the purge of missing photos held since the frame was made: the
    // home pane then shows the newest photo left, and a library left empty
    // gets its notice.
    void onHeldPurge();
    // The quick-start window once it was made; null before.
    QuickStartWindow* quickStart() const { return quickStart_.get(); }
    // A copy-data record: a relayed command line, or the program's own handed
    // over the same way. Always answers 1.
    uint32_t handleCopyData(const BusCopyData& record);
    // The command line's work: "/import:<folder>" imports into a new dated
    // folder and starts a task on it; an empty line raises the frame.
    void handleCommandLine(const std::string& text);
    // The order wizard's report: `kind` 1 disc, 2 upload, 3 web album,
    // 4 e-mail; result 1 done, 3 scheduled, anything else failed.
    void onOrderComplete(int32_t kind, int32_t result, int32_t orderFileNumber);
    void onNewAppConfig();
    // The activation check of the watched folders: whenever the desktop makes
    // the frame its active window.
    void onActivated();

    // The dialog the library registered as current; 0 for none.
    void setCurrentDialog(int32_t dialogId) { currentDialog_ = dialogId; }
    int32_t currentDialog() const { return currentDialog_; }
    bool isFullScreen() const { return fullScreen_; }
    bool newPhotosFound() const { return newPhotosFound_; }
    bool isClosed() const { return closed_; }

    // AppFrame.
    Window* window() override { return window_.get(); }
    void requestClose() override;
    void setFullScreen(bool on) override;

    // NavigatorHost.
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override;
    void applyOrderCompletion(int32_t trayId, int32_t status, int32_t orderFileId,
                              int32_t kind) override;
    void showHelp(int32_t topic) override;
    void showPreferences() override;

private:
    // WindowHandler.
    void onWindowPaint(Canvas& canvas) override;
    void onWindowResized() override;
    bool onWindowMessage(const Message& message) override;
    void onWindowActivated(bool active) override;
    bool onWindowClose() override;
    // BusHandler.
    uint32_t onBusMessage(const BusMessage& message) override;
    uint32_t onBusCopyData(const BusCopyData& record) override;
    void onBusClose() override;
    // KeyHook.
    bool onKeyPress(const KeyPress& key) override;
    // TimerClient: a close that waits for a modal dialog to end.
    void onTimer(uint32_t id) override;

    void destroyContents();
    void importFrom(const std::string& source);
    // The notice of a library without photos, naming where to put them.
    void tellEmptyLibrary();

    AppServices services_;
    PaneFactory factory_;
    std::unique_ptr<Window> window_;
    RefPtr<ContainerElement> root_;
    std::unique_ptr<PaneNavigator> navigator_;
    bool fullScreen_ = false;
    Rect savedPlacement_;
    bool savedMaximized_ = false;
    bool newPhotosFound_ = false;
    bool raisedOnce_ = false;
    bool closed_ = false;
    int32_t currentDialog_ = 0;
    uint32_t closeTimer_ = 0;
    std::unique_ptr<BusEndpoint> endpoint_;
    std::unique_ptr<QuickStartWindow> quickStart_;
};

}  // namespace lh
