/*
 * Owns the main window and connects it to the pane navigator, the message bus, the key hook and
 * the photo library. Start-up runs in stages: the constructor shows the home pane, afterStart
 * applies finished orders and scans for photos, and posted window messages then bring up the quick
 * start window and run the purge held back earlier. Command lines and order results from other
 * processes arrive through the bus and are applied to the library and the panes. Closing waits
 * until no modal dialog is open, and closed_ then keeps late events away from contents that are
 * gone.
 */
#include "app/MainFrame.h"

#include "app/Application.h"
#include "app/HomePane.h"
#include "app/OrderFrontEnd.h"
#include "app/QuickStartWindow.h"
#include "core/DateTime.h"
#include "core/TextHelpers.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "ordering/OrderJob.h"
#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "platform/TimerService.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalWindows.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ContainerElement.h"
#include "ui/ResourceImageList.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"
#include "views/SinglePhotoPane.h"

namespace lh {
namespace {

constexpr const char* kScanSetting = "ScanForNewImages";
constexpr const char* kQuickStartSetting = "DontShowQuickstart";
constexpr const char* kReviewSetting = "DontShowReviewPrompt";
constexpr const char* kImportFolderSetting = "DefaultImportFolder";
// How often a close that waits for a modal dialog looks again.
constexpr uint32_t kCloseRetryMs = 100;

PhotoLibrary& library() {
    return getApp()->getLibrary();
}

// Gives a null image both for a missing icon and for one that cannot be read; the constructor then
// sets no icon.
PixelImage frameIcon(const ResourceLibrary& resources) {
    try {
        if (auto icon = resources.icon(1)) return toPixelImage(*icon);
    } catch (const std::exception&) {
        // A damaged icon leaves the window with the desktop's.
    }
    return {};
}

// Dialog 800: centred, on top and active; the check box is read by the caller.
class ReviewPrompt : public DialogHandler {
public:
    // Acts on the init message alone; false for the others leaves them to the dialog's own
    // handling.
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override {
        if (message.code != DialogMessage::kInit) return false;
        dialog.centerOverOwner();
        dialog.window()->setTopmost(true);
        dialog.window()->raiseAndActivate();
        return true;
    }
};

}  // namespace

// The order matters: the root element needs the window, the navigator needs the root, and the
// first pane needs the navigator. What can call back into the frame from outside, the key hook and
// the bus, is connected last.
MainFrame::MainFrame(MessageBus& bus, const AppServices& services, PaneFactory factory,
                     const PhotoPaneFactory& photoPane)
    : services_(services), factory_(std::move(factory)) {
    window_ = Window::createTopLevel(this, services_.resources->string(kTitleString));
    // Every window of the program, dialogs and boxes too, shows the suite's icon.
    const PixelImage icon = frameIcon(*services_.resources);
    if (!icon.isNull()) {
        setProgramIcon(icon);
        window_->setIcon(icon);
    }
    window_->setMinimumTrackSize(kMinimumSize);
    // Set before any pane is made, so that code run by the panes can already find the frame.
    Application::setMainFrame(this);

    root_ = makeRef<ContainerElement>(window_.get());
    root_->enableTooltips(true);
    root_->setTooltipDelay(kTooltipDelayMs);
    // Called by hand because a resize before this point found no root_ and was dropped; the first
    // pane is then created in a root that has its size.
    onWindowResized();
    navigator_ = std::make_unique<PaneNavigator>(root_.get(), *this);
    navigator_->setNext(getApp());
    if (photoPane) {
        if (RefPtr<SinglePhotoPane> pane = photoPane(*navigator_, services_))
            navigator_->setPhotoPane(pane.get());
    }
    // The home pane's purge of missing photos reads every record of the
    // library; its first screen does without it, so it runs once the start-up
    // is done (onHeldPurge).
    library().holdLibraryPurge(true);
    navigator_->switchTo(0, true, false);
    // The hold covers just the switch above. A purge asked for meanwhile stays noted in the
    // library, where onStartupDone finds it with hasHeldLibraryPurge.
    library().holdLibraryPurge(false);
    root_->show(true);

    KeyHook::add(this);
    BusHandler* handler = this;
    endpoint_ = std::make_unique<BusEndpoint>(bus, kWindowClass, handler);
}

// The bus, the key hook and the timers are cut off first, so none of them can call into a frame
// that is half gone. The window goes last, because the root element was built on it.
MainFrame::~MainFrame() {
    endpoint_.reset();
    KeyHook::remove(this);
    TimerService::stopAll(this);
    destroyContents();
    // Another frame may have been registered since; its entry must stay.
    if (Application::getMainFrame() == this) Application::setMainFrame(nullptr);
    window_.reset();
}

bool MainFrame::isBound() const {
    return endpoint_ && endpoint_->isBound();
}

// Runs on closing and again from the destructor; the second call finds no navigator and returns.
// The navigator goes before the root, to which it was given a plain pointer.
void MainFrame::destroyContents() {
    quickStart_.reset();
    if (!navigator_) return;
    if (PaneBase* pane = navigator_->currentPane()) {
        // Keeps the pane alive until onDeactivate has returned, whatever that does to the
        // navigator's own reference.
        RefPtr<PaneBase> held(pane);
        if (pane->activationNotify()) pane->onDeactivate();
    }
    navigator_.reset();
    root_.reset();
}

void MainFrame::showAtStart() {
    window_->centerOver(nullptr);
    window_->showMaximized();
    window_->raiseAndActivate();
    // Posted, so this raise happens once the message loop runs, in addition to the direct one
    // above.
    window_->post(kRaiseOnceCode, 0);
}

// Both ways out post kStartupDoneCode, and a new one must do so too: onStartupDone is what
// releases the scan reports held here and opens the quick start window.
void MainFrame::afterStart() {
    // The files the start-up scan cannot read are told once the window shows
    // (onStartupDone), over it.
    library().holdScanReports(true);
    applyFinishedOrders();
    SettingsAccess settings;
    // A missing setting counts as on; only a stored false skips the scan.
    if (settings.exists(kScanSetting) && !settings.readBool(kScanSetting)) {
        window_->post(kStartupDoneCode, 0);
        return;
    }
    newPhotosFound_ = library().scanFolders(nullptr, true, PhotoLibrary::kLibraryId, nullptr, true);
    if (newPhotosFound_) {
        // The home pane's preview follows the new photos; an own "/import:"
        // may have switched to the organise pane already.
        if (auto* home = dynamic_cast<HomePane*>(navigator_->currentHomePane())) {
            RefPtr<PaneBase> held(home);
            home->refreshPreview();
        }
        // With the quick start window turned off the prompt comes now; otherwise the callback set
        // in onStartupDone brings it up.
        if (settings.readBool(kQuickStartSetting)) runReviewPrompt();
    }
    window_->post(kStartupDoneCode, 0);
}

// Offers to start an import task with the photos the start-up scan found. It does nothing when the
// scan found none, when the user has turned the prompt off, or when the organise pane is already
// showing.
void MainFrame::runReviewPrompt() {
    SettingsAccess settings;
    PhotoItem* last = library().lastFoundPhoto();
    if (!newPhotosFound_ || !last || settings.readBool(kReviewSetting) ||
        navigator_->currentType() == kOrganizePane)
        return;
    const std::string folder = last->source() ? pathFolder(last->source()->path()) : std::string();
    // The photos this scan found, not the whole folder they lie in: the
    // watched folder may hold the whole library.
    const std::vector<RefPtr<PhotoItem>> found = library().foundPhotos();
    // The folder and the list of found photos were copied before this point, because messages
    // handled while the dialog runs may change the library's own state.
    ReviewPrompt handler;
    Window* owner = Window::activeWindow() ? Window::activeWindow() : window_.get();
    Dialog dialog(&handler, kReviewDialog, owner);
    const int32_t result = dialog.runModal();
    // Stored whichever button ended the dialog, so a refusal with the box checked also counts.
    settings.writeBool(kReviewSetting, dialog.isChecked(kDontAskControl));
    if (owner) owner->raiseAndActivate();
    if (result != Dialog::kOk) return;
    if (library().startTaskWithPhotos(kImportTray, library().makeTaskName(kImportTray, 0, &folder),
                                      found))
        navigator_->switchTo(kOrganizePane, true, false);
    else
        services_.ui->messageBoxId(kTaskFailedString);
}

// Handles the message posted by afterStart. The reports are released first; after that comes
// either the held purge, for a library with photos, or the notice about an empty one, which has
// nothing to purge.
void MainFrame::onStartupDone() {
    SettingsAccess settings;
    library().holdScanReports(false);
    if (!settings.readBool(kQuickStartSetting)) {
        if (!quickStart_)
            quickStart_ = std::make_unique<QuickStartWindow>(*services_.resources, [this] {
                // Capturing the frame is sound because it owns the quick start window and
                // destroyContents drops that window before anything else.
                window_->raiseAndActivate();
                runReviewPrompt();
            });
        quickStart_->create(window_.get());
    }
    ItemStore* photos = library().collection(PhotoLibrary::kLibraryId);
    // A library without its collection is treated like one without photos.
    const bool empty = !photos || photos->count() == 0;
    if (library().hasHeldLibraryPurge() && !empty)
        window_->post(kHeldPurgeCode, 0);  // after what the loop holds now: the first paint
    else if (empty)
        tellEmptyLibrary();
    window_->raiseAndActivate();
}

// Compares the photo count before and after the purge to see whether the home pane is out of date.
// Going from 120 to 117 refreshes the preview; going from 120 to 0 also brings the notice about an
// empty library; an unchanged count does nothing more.
void MainFrame::onHeldPurge() {
    ItemStore* photos = library().collection(PhotoLibrary::kLibraryId);
    const int32_t before = photos ? photos->count() : 0;
    if (!library().runHeldLibraryPurge()) return;
    // Asked for anew, since the purge may have changed what the library hands out.
    photos = library().collection(PhotoLibrary::kLibraryId);
    const int32_t left = photos ? photos->count() : 0;
    if (left == before) return;
    if (auto* home = dynamic_cast<HomePane*>(navigator_->currentHomePane())) {
        RefPtr<PaneBase> held(home);
        // The purge has just run, so only the picture is chosen again; refreshPreview would purge
        // a second time.
        home->showNewestPhoto();
    }
    if (left == 0) tellEmptyLibrary();
}

void MainFrame::tellEmptyLibrary() {
    // Without a stored import folder the notice names the user's pictures folder.
    std::string folder = SettingsAccess().readString(kImportFolderSetting);
    if (folder.empty()) folder = PhotoLibrary::myPicturesFolder();
    const ResourceLibrary& resources = *services_.resources;
    showMessageBox(window_.get(), formatText(resources.string(kEmptyLibraryString), {folder}),
                   resources.string(kEmptyLibraryCaption), kMbSetForeground | kMbTaskModal);
}

uint32_t MainFrame::onBusCopyData(const BusCopyData& record) {
    return handleCopyData(record);
}

uint32_t MainFrame::handleCopyData(const BusCopyData& record) {
    // A relayed import must not start inside another import's walk of the library.
    BusDeliveryPause hold;
    std::string commandLine;
    // A record that cannot be read becomes an empty command line, which does no more than raise
    // the window.
    if (!readForwardedCommandLine(&record, commandLine)) commandLine.clear();
    handleCommandLine(commandLine);
    return 1;
}

// Handles a command line passed on by another start of the program. An empty one only brings the
// window to the front.
void MainFrame::handleCommandLine(const std::string& commandLine) {
    if (window_->isMinimized()) window_->showMaximized();
    if (commandLine.empty()) {
        window_->raiseAndActivate();
        return;
    }
    const std::string import = kImportPrefix;
    // The comparison is case-sensitive and also holds for a line shorter than the prefix, which
    // simply does not match. What follows the prefix is passed on unchanged as the source.
    if (commandLine.compare(0, import.size(), import) == 0) {
        importFrom(commandLine.substr(import.size()));
        return;
    }
    // "/removal:<path>" is accepted and needs nothing; anything else is ignored.
}

// Copies the source into a new import folder first and then starts a task on that folder. The
// current pane is activated again in any case, so it shows the new photos even when no task was
// started.
void MainFrame::importFrom(const std::string& source) {
    window_->raiseAndActivate();
    PhotoLibrary& photos = library();
    const std::string folder = photos.newImportFolder(DateTime::now());
    photos.importFiles(folder, source, true);
    // The null name leaves the naming to the library. The source is the folder just filled, with
    // its subfolders, so the collection id of 0 does not matter.
    const bool started = photos.startTaskFromSource(kImportTray, nullptr, 0, &folder, true, true);
    if (PaneBase* pane = navigator_->currentPane()) {
        RefPtr<PaneBase> held(pane);
        pane->onActivate();
    }
    // With a dialog open the import is done, but the pane stays.
    if (started && !isModalWindowOpen()) navigator_->switchTo(kOrganizePane, true, true);
}

// Returns 1 for a message it knows and 0 for any other.
uint32_t MainFrame::onBusMessage(const BusMessage& message) {
    if (message.name == kOrderCompleteMessage) {
        // The first parameter packs two numbers, the kind in the low 16 bits and the result above
        // them: 0x00010002 is kind 2 with result 1. The second parameter is the number of the
        // order file.
        onOrderComplete(static_cast<int32_t>(message.wParam & 0xFFFF),
                        static_cast<int32_t>(message.wParam >> 16),
                        static_cast<int32_t>(message.lParam));
        return 1;
    }
    if (message.name == kNewAppConfigMessage) {
        onNewAppConfig();
        return 1;
    }
    return 0;
}

// Serves both the bus message and the orders found finished at start. Results 1 and 3 are applied
// through the navigator; for any other the order file is deleted and nothing else is applied. The
// order pane is notified either way.
void MainFrame::onOrderComplete(int32_t kind, int32_t result, int32_t orderFileNumber) {
    BusDeliveryPause hold;
    if (result == 1 || result == 3) {
        navigator_->completeOrder(result, orderFileNumber, kind);
        navigator_->orderCompleted();
    } else {
        // The job needs a tray, which is derived from the order kind because the message carries
        // none.
        OrderJob job(getApp()->getOrderFrontEnd().context(), PaneNavigator::trayOfOrderKind(kind));
        job.deleteOrderFile(orderFileNumber);
    }
    navigator_->notifyOrderPane(1);
}

// Catches up on orders that ended while the program was not running, by reading each order file
// and treating a finished one as if its message had just come. Files that cannot be read are
// passed over.
void MainFrame::applyFinishedOrders() {
    OrderFolder& folder = getApp()->getOrderFrontEnd().context().folder;
    for (int32_t number : folder.numbers()) {
        OrderDefinition document;
        if (!folder.read(number, document)) continue;
        const int32_t result = OrderJob::finishedResult(document.status());
        // A negative result means the order is not finished; its file stays as it is.
        if (result < 0) continue;
        Logger::log("app", folder.fileName(number) +
                               ": its order finished while the program "
                               "was closed; its report applied at start");
        onOrderComplete(OrderJob::kindOfOrderType(document.header().orderType()), result, number);
    }
}

void MainFrame::onNewAppConfig() {
    ApplicationConfig& config = getApp()->getAppConfig();
    // Copied before the release, which may clear the path along with the rest. The same object is
    // filled again, so references to it held elsewhere stay valid.
    const std::string path = config.path();
    config.release();
    config.createEmpty();
    config.load(path);
}

void MainFrame::onActivated() {
    BusDeliveryPause hold;
    library().checkFolderReports();
}

void MainFrame::onBusClose() {
    requestClose();
}

void MainFrame::requestClose() {
    if (closed_) return;
    // Closing under a running dialog loop would destroy its owner: wait for it.
    if (isModalWindowOpen()) {
        // Further requests while the dialog is open find the timer set and do not start a second
        // one.
        if (!closeTimer_) closeTimer_ = TimerService::start(this, kCloseRetryMs);
        return;
    }
    if (closeTimer_) TimerService::stop(this, closeTimer_);
    closeTimer_ = 0;
    // Set before the contents go, because destroying them can raise further events; activation,
    // key presses and repeated close requests check this flag.
    closed_ = true;
    destroyContents();
    window_->show(false);
    quitMainLoop(1);
}

void MainFrame::onTimer(uint32_t id) {
    // While a dialog is still open the timer simply keeps running; requestClose stops it once the
    // way is free.
    if (id != closeTimer_ || isModalWindowOpen()) return;
    requestClose();
}

// True lets the window close and false keeps it open. Under a modal dialog the close is refused
// for now and handed to requestClose, which repeats it when the dialog has ended.
bool MainFrame::onWindowClose() {
    if (closed_) return true;
    if (isModalWindowOpen()) {
        requestClose();
        return false;
    }
    closed_ = true;
    destroyContents();
    quitMainLoop(1);
    return true;
}

void MainFrame::setFullScreen(bool on) {
    // Without this check a second call with true would overwrite the saved placement with the
    // full-screen one.
    if (on == fullScreen_) return;
    fullScreen_ = on;
    if (on) {
        savedMaximized_ = window_->isMaximized();
        savedPlacement_ = window_->rect();
        // In the window's units: on a scaled screen they are not device pixels.
        const Rect full = ScreenQuery::current().primaryScreen().bounds;
        // The minimum size is lifted first, so that it cannot stop the window from taking the
        // exact size of a smaller screen.
        window_->setMinimumTrackSize({0, 0});
        if (savedMaximized_) window_->restore();
        window_->setFixedRect(&full);
    } else {
        // Undone in this order: the fixed rectangle has to go before a normal one can be set, and
        // maximising comes last so that the window does not end up at the restored rectangle.
        window_->setFixedRect(nullptr);
        window_->setMinimumTrackSize(kMinimumSize);
        window_->setRect(savedPlacement_);
        if (savedMaximized_) window_->showMaximized();
    }
}

// Without a factory the result is a null pane.
RefPtr<PaneBase> MainFrame::createPane(int32_t type, PaneNavigator& navigator) {
    return factory_ ? factory_(type, navigator, services_) : RefPtr<PaneBase>();
}

void MainFrame::applyOrderCompletion(int32_t trayId, int32_t status, int32_t orderFileId,
                                     int32_t kind) {
    // The tray comes from the caller here, while onOrderComplete works it out from the kind.
    OrderJob job(getApp()->getOrderFrontEnd().context(), trayId);
    job.applyCompletion(status, orderFileId, kind);
}

void MainFrame::showHelp(int32_t topic) {
    getApp()->showHelp(static_cast<uint32_t>(topic));
}

void MainFrame::showPreferences() {
    getApp()->showPreferences(0);
}

void MainFrame::onWindowPaint(Canvas& canvas) {
    canvas.fillRect(canvas.clipBox(), systemColor(kSysWindow));
}

void MainFrame::onWindowResized() {
    // There is no root early in the constructor or after destroyContents, and the window can be
    // resized at both times.
    if (!root_) return;
    const Rect client = window_->clientRect();
    root_->setRect({0, 0, client.width(), client.height()});
}

// The frame's own posted codes are handled first; true marks a message as done. Key presses are
// reported as done without any action, so they are not processed here a second time.
bool MainFrame::onWindowMessage(const Message& message) {
    if (message.code == kStartupDoneCode) {
        onStartupDone();
        return true;
    }
    if (message.code == kHeldPurgeCode) {
        onHeldPurge();
        return true;
    }
    if (message.code == kRaiseOnceCode) {
        // The flag limits this raise to the first such message, so a later one cannot pull the
        // window in front again.
        if (!raisedOnce_) window_->raiseAndActivate();
        raisedOnce_ = true;
        return true;
    }
    // Keys reach the panes through the key hook.
    return message.code == kMsgKeyDown;
}

void MainFrame::onWindowActivated(bool active) {
    // The frame's own window never takes the keyboard focus (its panes'
    // windows do), so the desktop's activation is what counts.
    if (active && !closed_) onActivated();
}

// Gives a key press to the navigator when it belongs to the main window. A key without a window is
// accepted as well; after closing there is no navigator left to take any.
bool MainFrame::onKeyPress(const KeyPress& key) {
    if (!navigator_ || closed_) return false;
    if (key.window && key.window != window_.get()) {
        // Only keys of the frame's own windows go to the panes, not a dialog's.
        Window* top = key.window;
        while (top->parent() && !top->isTopLevel()) top = top->parent();
        // The walk up the parents has stopped at a top-level window. From a pane's inner window
        // that is the main window; from a field in a dialog it is the dialog, and the key is left
        // to it.
        if (top != window_.get()) return false;
    }
    // The last argument tells the panes whether the key came to the main window itself and not to
    // one of the windows inside it.
    return navigator_->keyDown(key.vk, key.modifiers & kModShift, key.modifiers & kModCtrl,
                               key.modifiers & kModAlt, key.window == window_.get());
}

}  // namespace lh
