/*
 * Shows the wizard's boxes and dialogs and waits in the event loop while long work goes on.
 * Blocking calls and default pauses go through runBlocking, while a transaction runs on its own
 * thread and reports to a progress dialog attached to the host for that time.
 */
#include "wizard/program/DesktopWizardUi.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/qt/EventLoopWait.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"
#include "shared/order/OrderDefinition.h"
#include "ui/WaitDialog.h"
#include "wizard/MessageArray.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/MaintenanceDialog.h"
#include "wizard/program/TransactionProgressDialog.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardTransactionHost.h"

namespace lh {
namespace {

constexpr uint32_t kTextCaption = 1121;

}  // namespace

DesktopWizardUi::DesktopWizardUi(Window* boxOwner, WizardTransactionHost& host,
                                 std::function<void(uint32_t)> pause)
    : boxOwner_(boxOwner), host_(host), pause_(std::move(pause)) {}

DesktopWizardUi::~DesktopWizardUi() = default;

int32_t DesktopWizardUi::messageBox(const std::string& text, uint32_t flags) {
    return showMessageBox(boxOwner_, text, wizardString(kTextCaption), flags);
}

void DesktopWizardUi::runBlocking(const std::function<void()>& call) {
    EventLoopWait wait;
    // The qualification is needed: the member of the same name hides the free function that takes
    // the wait.
    lh::runBlocking(wait, call);
}

void DesktopWizardUi::showWaitDialog(const std::string& text) {
    // A second call replaces the dialog already held, so one closeWaitDialog is enough however
    // often this was called.
    wait_ = std::make_unique<WaitDialog>(text, Window::activeWindow());
    wait_->show();
}

void DesktopWizardUi::closeWaitDialog() {
    wait_.reset();
}

void DesktopWizardUi::pause(uint32_t milliseconds) {
    if (pause_) {
        pause_(milliseconds);
        return;
    }
    runBlocking(
        [milliseconds] { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
}

void DesktopWizardUi::showMaintenance(const std::string& text) {
    MaintenanceDialog dialog(wizardString(kTextCaption),
                             wizardString(MaintenanceDialog::kHeadingString), text);
    dialog.run(Window::activeWindow());
}

void DesktopWizardUi::setProgressReceiver(ProgressTarget* target) {
    if (target)
        host_.attach(target);
    else
        host_.detach();
}

RunResult DesktopWizardUi::runTransaction(QueuedOrder& order) {
    OrderTransaction& transaction = order.transaction();
    TransactionProgressDialog dialog(Window::activeWindow(), boxOwner_, transaction,
                                     transaction.order().array("OrderAsset").itemCount());
    dialog.setTimeEstimate(order.uploadSizeEstimate());
    host_.attach(&dialog);
    dialog.show();
    // The run blocks its caller until it ends, so it gets a thread of its own
    // while this one takes the progress and the user's Cancel.
    EventLoopWait wait;
    // The thread uses these locals by reference, so every way out of this function has to join it
    // first. The plain result is read only after the join.
    std::atomic<bool> done{false};
    RunResult result = RunResult::kNotFinished;
    std::thread run([&] {
        result = transaction.runWithWatchdog();
        done.store(true);
        // Waking comes after done is set, so the condition is already true when the waiting thread
        // tests it again.
        wait.wake();
    });
    try {
        wait.waitUntil([&] { return done.load(); }, false);
    } catch (...) {
        // A handler failed while the run went on: stop it before leaving.
        transaction.requestCancel();
        // Destroying a thread that is still joinable would end the program, so the exception waits
        // here until the cancelled run returns.
        run.join();
        host_.detach();
        throw;
    }
    run.join();
    host_.detach();
    return result;
}

}  // namespace lh
