#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/TimerClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/qt/Font.h"
#include "platform/qt/MenuItems.h"
#include "platform/qt/WindowHandler.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/OrderFolderScan.h"
#include "wizard/OrderQueue.h"
#include "wizard/program/WizardServices.h"

namespace lh {

class BusBroadcast;
class DesktopWizardUi;
class FontTable;
class OrderProcessor;
class SystemTrayIcon;
class WaitDialog;
class Window;
class WizardTransactionHost;

// The order wizard's hidden window, one per process: it holds the queue of
// order files, runs the due orders at start, when another start asks it to
// and every two minutes, keeps the tray icon and its tip, the wizard's text
// styles and its message boxes, and answers on the bus as
// "LHORDERCOMPLETIONWND". User-interface thread only.
class OrderTrayWindow : public WindowHandler,
                        public BusHandler,
                        public TimerClient,
                        public OrderScanUi {
public:
    static constexpr const char* kWindowClass = "LHORDERCOMPLETIONWND";
    static constexpr const char* kMutexName = "LHOrderCompletion";
    static constexpr const char* kSingleInstanceMessage = "OrderCompletionSingleInstance";
    static constexpr int32_t kCloseCommand = 864;
    static constexpr uint32_t kQueueIntervalMs = 120000;
    static constexpr uint32_t kIconId = 802;
    static constexpr uint32_t kMenuId = 803;
    // Messages the window posts to itself.
    static constexpr uint32_t kMsgClose = 0x10;
    static constexpr uint32_t kMsgQueueRun = 0x113;
    static constexpr uint32_t kMsgCommandLine = 0x402;
    static constexpr uint32_t kQueueTimer = 1;

    // `services` must outlive the window.
    explicit OrderTrayWindow(const WizardServices& services);
    ~OrderTrayWindow() override;
    OrderTrayWindow(const OrderTrayWindow&) = delete;
    OrderTrayWindow& operator=(const OrderTrayWindow&) = delete;

    // The hidden window, its bus endpoint and the text styles. False when the
    // window could not be made.
    bool create();
    // The tray icon (where the desktop has a tray), tip and popup menu.
    void showTrayIcon();
    void removeTrayIcon();
    // The first scan and queue run, or a rescan another start asked for:
    // posted, handled after the work at hand.
    void postCommandLine();

    // The message map.
    void onCommand(int32_t id);
    void onClose();
    void onCommandLine();
    // The queue run: every order due since the previous run, in queue order.
    void runQueue();
    bool checkConfigurationExpiry();
    void armTimer();
    void stopTimer();
    void updateTrayTip();

    // Boxes owned by this window with caption OrderCompletionController::kTextCaption: messageBox
    // adds topmost, foreground and task-modal; confirmById and askById foreground and system-modal
    // (confirmById answers whether OK was chosen).
    int32_t messageBox(const std::string& text, uint32_t flags);
    int32_t messageBoxById(uint32_t stringId, uint32_t flags);
    bool confirmById(uint32_t stringId, uint32_t flags);
    int32_t askById(uint32_t stringId, uint32_t flags);

    // WindowHandler
    void onWindowPaint(Canvas&) override {}
    bool onWindowMessage(const Message& message) override;
    bool onWindowClose() override;
    // BusHandler
    uint32_t onBusMessage(const BusMessage& message) override;
    uint32_t onBusCopyData(const BusCopyData& record) override;
    void onBusClose() override;
    // TimerClient
    void onTimer(uint32_t id) override;
    // OrderScanUi: the wait dialog of a scan that is not the quiet first one.
    void loadStarted(const std::string& path) override;
    void loadEnded() override;

    OrderQueue& queue() { return queue_; }
    OrderProcessor& processor() { return *processor_; }
    ApplicationProperties& properties() { return properties_; }
    ApplicationConfig& configuration() { return *services_.config; }
    const WizardServices& services() const { return services_; }
    Window* window() const { return window_.get(); }
    SystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
    FontTable* fontTable() const { return fontTable_.get(); }
    BusEndpoint* endpoint() const { return endpoint_.get(); }
    const std::string& tip() const { return tip_; }
    bool exitWhenIdle() const { return exitWhenIdle_; }
    void setExitWhenIdle(bool flag) { exitWhenIdle_ = flag; }
    bool quietFirstScan() const { return quietFirstScan_; }
    bool isTimerArmed() const { return timerArmed_; }
    uint32_t timerId() const { return timerId_; }
    bool runInProgress() const { return runInProgress_; }
    int runCount() const { return runCount_; }

    // The one tray window of the process; null before it is made and after it is gone.
    static OrderTrayWindow* instance();

private:
    RefPtr<QueuedOrder> makeOrder();
    void installTextStyles();
    void quit(int code);

    const WizardServices& services_;
    ApplicationProperties properties_;
    OrderQueue queue_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<BusEndpoint> endpoint_;
    std::unique_ptr<BusBroadcast> busBroadcast_;
    std::unique_ptr<WizardTransactionHost> host_;
    std::unique_ptr<DesktopWizardUi> ui_;
    std::unique_ptr<OrderProcessor> processor_;
    std::unique_ptr<FontTable> fontTable_;
    std::unique_ptr<SystemTrayIcon> trayIcon_;
    std::unique_ptr<WaitDialog> scanWait_;
    MenuItemList menu_;
    std::string tip_;
    uint32_t timerId_ = 0;
    bool timerArmed_ = false;
    bool exitWhenIdle_ = true;
    bool quietFirstScan_ = true;
    bool runInProgress_ = false;
    double lastRun_ = 0;
    int runCount_ = 0;
};

// A text style of the wizard: its font and RGB colour; no font and colour -1
// without a tray window or once its styles are gone.
struct WizardTextStyle {
    Font font;
    int32_t color = -1;
};
WizardTextStyle wizardTextStyle(int32_t styleId);

// The tray window; null when there is none.
OrderTrayWindow* trayWindow();

}  // namespace lh
