/*
 * Runs the wizard from a tray window: it scans the order folder into a queue and hands the orders
 * that are due to the OrderProcessor. A posted command-line message starts the scan, the scan
 * posts a queue run, and each completed run arms the timer for the next one. create() must succeed
 * first, since it builds the window, the transaction host, the user interface and the processor
 * that the scans and runs use. The queue, the time of the last run and the exit-when-idle flag
 * link these steps. Closing from the menu or the bus is posted as a message too and ends in
 * quit().
 */
#include "wizard/program/OrderTrayWindow.h"

#include "core/OleDate.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/SystemTrayIcon.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "ui/FontTable.h"
#include "ui/WaitDialog.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/DesktopWizardUi.h"
#include "wizard/program/OrderProcessor.h"
#include "wizard/program/WizardArt.h"
#include "wizard/program/WizardBroadcast.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardTransactionHost.h"

namespace lh {
namespace {

constexpr uint32_t kTextIdleTip = 1058;
constexpr uint32_t kTextQueuedTip = 1103;
constexpr uint32_t kTextCaption = 1121;
constexpr uint32_t kTextLoading = 1147;

// The window that trayWindow() and wizardTextStyle() reach. It is null before the constructor and
// after the destructor, so callers must check it.
OrderTrayWindow* theWindow = nullptr;

// The id is the key given to wizardTextStyle: style 10, used by the order review page, is 9
// points, bold, in the colour 102, 102, 102.
struct StyleRow {
    int32_t id;
    int32_t points;
    bool bold;
    uint8_t red, green, blue;
};
// There is no style 11.
constexpr StyleRow kStyles[] = {
    {0, 14, true, 255, 154, 0},    {1, 8, true, 93, 93, 93},     {2, 8, false, 93, 93, 93},
    {3, 9, true, 93, 93, 93},      {4, 10, false, 93, 93, 93},   {5, 14, true, 255, 154, 0},
    {6, 13, false, 93, 93, 93},    {7, 8, false, 102, 102, 102}, {8, 12, true, 48, 154, 48},
    {9, 10, false, 102, 102, 102}, {10, 9, true, 102, 102, 102}, {12, 7, true, 255, 255, 255},
    {13, 7, true, 0, 0, 0},
};

}  // namespace

OrderTrayWindow::OrderTrayWindow(const WizardServices& services) : services_(services) {
    theWindow = this;
}

// Users go before what they point to: the timer that calls this object first, then the processor,
// which holds a plain pointer to ui_, then ui_, which was built on the window and the host.
OrderTrayWindow::~OrderTrayWindow() {
    stopTimer();
    removeTrayIcon();
    scanWait_.reset();
    processor_.reset();
    ui_.reset();
    endpoint_.reset();
    // The application's style table is a plain pointer, so it is cleared before the table is
    // freed, but only while it still points to this window's table.
    if (fontTable_ && FontTable::appStyles() == fontTable_.get())
        FontTable::installAppStyles(nullptr);
    fontTable_.reset();
    window_.reset();
    host_.reset();
    if (theWindow == this) theWindow = nullptr;
}

OrderTrayWindow* OrderTrayWindow::instance() {
    return theWindow;
}

OrderTrayWindow* trayWindow() {
    return OrderTrayWindow::instance();
}

// Answers a default style when there is no window or onClose has already freed the table; callers
// test the font for null.
WizardTextStyle wizardTextStyle(int32_t styleId) {
    OrderTrayWindow* window = trayWindow();
    if (!window || !window->fontTable()) return {};
    const auto [font, color] = window->fontTable()->get(styleId);
    return {font, static_cast<int32_t>(color)};
}

// The order follows the dependencies: the host needs the window, the user interface needs both,
// and the processor needs the user interface. False means that the window could not be made and
// nothing else was built.
bool OrderTrayWindow::create() {
    window_ = Window::createTopLevel(this, wizardString(kTextIdleTip));
    if (!window_) return false;
    if (services_.bus) {
        endpoint_ = std::make_unique<BusEndpoint>(*services_.bus, kWindowClass, this);
        if (!services_.broadcast) busBroadcast_ = std::make_unique<BusBroadcast>(*services_.bus);
    }
    host_ = std::make_unique<WizardTransactionHost>(*services_.dispatcher, window_.get());
    ui_ = std::make_unique<DesktopWizardUi>(window_.get(), *host_, services_.pause);

    OrderProcessor::Context context;
    context.ui = ui_.get();
    // A broadcast given in the services wins over the one built on the bus. With neither a
    // broadcast nor a bus this is null.
    context.broadcast = services_.broadcast ? services_.broadcast : busBroadcast_.get();
    context.properties = &properties_;
    // The processor sets the flag during a run, and runQueue reads it once the due orders are
    // done.
    context.setExitWhenIdle = [this](bool flag) { exitWhenIdle_ = flag; };
    context.checkout = services_.checkout;
    context.burnOrderToCd = services_.burnOrderToCd;
    processor_ = std::make_unique<OrderProcessor>(std::move(context), services_);

    installTextStyles();
    return true;
}

void OrderTrayWindow::installTextStyles() {
    fontTable_ = std::make_unique<FontTable>();
    for (const StyleRow& row : kStyles)
        fontTable_->add(row.id, "Arial", row.points, false, row.bold,
                        rgb(row.red, row.green, row.blue));
    FontTable::installAppStyles(fontTable_.get());
}

void OrderTrayWindow::showTrayIcon() {
    const MenuResource menu = parseMenuText(services_.resourceLibrary().menu(kMenuId));
    menu_ = menu.submenu(0);
    if (!SystemTrayIcon::isAvailable()) return;  // the wizard runs without an icon
    trayIcon_ = std::make_unique<SystemTrayIcon>([this](int32_t id) { onCommand(id); });
    const PixelImage& icon = wizardIcon();
    // Without a picture the icon object is dropped again, so that a null trayIcon_ tells
    // updateTrayTip there is nothing to update.
    if (icon.isNull()) {
        trayIcon_.reset();
        return;
    }
    trayIcon_->setIcon(icon);
    trayIcon_->setMenu(menu_);
    tip_ = trayTipText(wizardString(kTextIdleTip), wizardString(kTextQueuedTip), 0);
    trayIcon_->setTip(tip_);
    trayIcon_->show();
}

void OrderTrayWindow::removeTrayIcon() {
    trayIcon_.reset();
}

void OrderTrayWindow::postCommandLine() {
    if (window_) window_->post(kMsgCommandLine, 0);
}

bool OrderTrayWindow::onWindowMessage(const Message& message) {
    switch (message.code) {
        case kMsgCommandLine:
            onCommandLine();
            return true;
        case kMsgQueueRun:
            // A queue-run message with another wParam counts as handled but starts nothing.
            if (message.wParam == kQueueTimer) runQueue();
            return true;
        case kMsgClose:
            onClose();
            return true;
        default:
            return false;
    }
}

bool OrderTrayWindow::onWindowClose() {
    onClose();
    return false;
}

// Posted rather than called, so the shutdown does not run inside the menu's or the bus's callback.
// Other command ids are ignored.
void OrderTrayWindow::onCommand(int32_t id) {
    if (id == kCloseCommand && window_) window_->post(kMsgClose, 0);
}

// May run more than once: fontTable_ is null afterwards, so a second call just quits again and the
// destructor finds nothing left to uninstall.
void OrderTrayWindow::onClose() {
    // Style lookups find no font from now on.
    if (fontTable_ && FontTable::appStyles() == fontTable_.get())
        FontTable::installAppStyles(nullptr);
    fontTable_.reset();
    quit(0);
}

void OrderTrayWindow::quit(int code) {
    if (services_.quit)
        services_.quit(code);
    else
        quitMainLoop(code);
}

uint32_t OrderTrayWindow::onBusMessage(const BusMessage&) {
    return 0;
}

uint32_t OrderTrayWindow::onBusCopyData(const BusCopyData& record) {
    // Another start hands its command line over: the folder is scanned again
    // after this answer; the text itself is not used.
    if (record.tag == kSingleInstanceMessage) postCommandLine();
    // The answer is 1 for every record, whatever its tag.
    return 1;
}

void OrderTrayWindow::onBusClose() {
    onCommand(kCloseCommand);
}

// While quietFirstScan_ is set, the scan gets no user interface and so shows no wait window; the
// flag is cleared after one scan. The queue run is posted at the end so that orders just found
// need not wait for the timer.
void OrderTrayWindow::onCommandLine() {
    OrderScan scan;
    scan.folder = services_.orderFolder;
    scan.baseName = services_.orderBaseName;
    scan.makeOrder = [this] { return makeOrder(); };
    scan.ui = quietFirstScan_ ? nullptr : this;
    scanOrderFolder(queue_, scan);
    quietFirstScan_ = false;
    updateTrayTip();
    if (window_) window_->post(kMsgQueueRun, kQueueTimer);
}

// Gives the scan a new order, set up with this window's host and the shared services. host_ must
// exist by then, so create() comes before the first scan.
RefPtr<QueuedOrder> OrderTrayWindow::makeOrder() {
    QueuedOrder::Setup setup;
    setup.transaction.host = host_.get();
    setup.transaction.deadlines = services_.deadlines;
    setup.transaction.internet = services_.internet;
    setup.transaction.probe = &services_.connectionProbe();
    setup.transaction.fileSystem = &services_.files();
    setup.cipher = services_.cipherSetup();
    setup.clock = services_.clock;
    return makeRef<QueuedOrder>(std::move(setup));
}

// The wait window stays up until loadEnded drops it.
void OrderTrayWindow::loadStarted(const std::string&) {
    scanWait_ = std::make_unique<WaitDialog>(wizardString(kTextLoading), Window::activeWindow());
    scanWait_->show();
}

void OrderTrayWindow::loadEnded() {
    scanWait_.reset();
}

// The id is compared as well, so that a tick of a timer already stopped or replaced starts no run.
void OrderTrayWindow::onTimer(uint32_t id) {
    if (timerArmed_ && id == timerId_) runQueue();
}

// True when orders may run. No notice gives true at once; a notice is shown first and gives false
// only if the configuration has expired, so a mere warning does not hold orders back.
bool OrderTrayWindow::checkConfigurationExpiry() {
    bool expired = false;
    // All-zero reference date: the notice interval counts from OLE date 0.
    const OleDateFields zero{0, 0, 0, 0, 0, 0};
    const std::string notice = services_.config->expirationNotice(zero, expired);
    if (notice.empty()) return true;
    showMessageBox(Window::activeWindow(), notice, wizardString(kTextCaption),
                   kMbTopmost | kMbSetForeground | kMbTaskModal);
    return !expired;
}

void OrderTrayWindow::runQueue() {
    // Dialogs and waits inside a run handle events, a tick among them.
    if (runInProgress_) return;
    // Set before the expiry check, whose message box can let a timer tick or a posted queue run
    // in.
    runInProgress_ = true;
    const bool mayRun = checkConfigurationExpiry();
    stopTimer();
    const Clock& clock = services_.clockInUse();
    // The list holds its own references, so an order stays alive through its turn even after
    // queue_.remove.
    OrderQueue::List due;
    const double now = nowAsOleDate(clock);
    queue_.collectDue(due, lastRun_, now);
    // The time is read once, before the orders run. If a run starts at 10:00 and lasts until
    // 10:20, lastRun_ is 10:00, and an order scheduled for 10:10 is left for the next run's span
    // instead of being skipped.
    lastRun_ = now;
    for (const RefPtr<QueuedOrder>& order : due) {
        // On an expired configuration nothing is run and nothing reported:
        // the main program would delete the file of an order reported as
        // failed, and the next scan finds it again.
        if (mayRun) processor_->run(order.get());
        // The time is read after the run: an order whose time now lies beyond lastRun_ stays
        // queued. The others leave the queue whether they succeeded, failed or were not run.
        if (order->scheduledTime() <= lastRun_) queue_.remove(order.get());
        updateTrayTip();
    }
    // An order still waiting for its time keeps the program open even when the flag is set.
    if (queue_.empty() && exitWhenIdle_) quit(0);
    updateTrayTip();
    ++runCount_;
    runInProgress_ = false;
    // stopTimer ran before the orders, so the full interval counts from the end of this run and
    // not from its start.
    armTimer();
}

// Does nothing when already armed, so at most one queue timer exists and timerId_ is the one to
// stop.
void OrderTrayWindow::armTimer() {
    if (timerArmed_) return;
    timerId_ = TimerService::start(this, kQueueIntervalMs);
    timerArmed_ = true;
}

void OrderTrayWindow::stopTimer() {
    if (!timerArmed_) return;
    // A stopped timer's expiry that is still on its way is ignored by the service.
    TimerService::stop(this, timerId_);
    timerArmed_ = false;
}

// The text is kept in tip_ even when there is no icon to show it.
void OrderTrayWindow::updateTrayTip() {
    tip_ = trayTipText(wizardString(kTextIdleTip), wizardString(kTextQueuedTip), queue_.count());
    if (trayIcon_) trayIcon_->setTip(tip_);
}

int32_t OrderTrayWindow::messageBox(const std::string& text, uint32_t flags) {
    return showMessageBox(window_.get(), text, wizardString(kTextCaption),
                          flags | kMbTopmost | kMbSetForeground | kMbTaskModal);
}

int32_t OrderTrayWindow::messageBoxById(uint32_t stringId, uint32_t flags) {
    return messageBox(wizardString(stringId), flags);
}

// True for the OK button alone; with flags that offer Yes and No, a Yes would count as false.
bool OrderTrayWindow::confirmById(uint32_t stringId, uint32_t flags) {
    return askById(stringId, flags) == kIdOk;
}

// Unlike messageBox, this asks with the system-modal flag in place of topmost and task-modal.
int32_t OrderTrayWindow::askById(uint32_t stringId, uint32_t flags) {
    return showMessageBox(window_.get(), wizardString(stringId), wizardString(kTextCaption),
                          flags | kMbSetForeground | kMbSystemModal);
}

}  // namespace lh
