#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "wizard/OrderRunCodes.h"

namespace lh {

class ProgressTarget;
class QueuedOrder;

// What the order processor and the account login ask of the wizard's
// windows. The program's implementation shows them on the user-interface
// thread; every call is made there. Message boxes carry caption string
// OrderCompletionController::kTextCaption
// and are owned by the tray window; the caller gives the complete flags.
class WizardUi {
public:
    virtual ~WizardUi() = default;

    virtual int32_t messageBox(const std::string& text, uint32_t flags) = 0;
    // Runs a blocking call on a worker thread while the user-interface thread
    // waits with user input excluded (windows keep painting); returns when
    // the call has returned, or throws what it threw.
    virtual void runBlocking(const std::function<void()>& call) = 0;
    // The please-wait window, owned by the active window; closing one that is
    // not shown does nothing.
    virtual void showWaitDialog(const std::string& text) = 0;
    virtual void closeWaitDialog() = 0;
    // The short pause after a key request, so the wait window is seen.
    virtual void pause(uint32_t milliseconds) = 0;
    // The maintenance notice (MaintenanceDialog) with the service's text; modal.
    virtual void showMaintenance(const std::string& text) = 0;
    // Runs the order's transaction to its end behind the progress dialog
    // (TransactionProgressDialog, the time estimate of the order's size), which takes the
    // progress posts and the Cancel button meanwhile and is gone afterwards.
    // Answers how the run ended.
    virtual RunResult runTransaction(QueuedOrder& order) = 0;
    // Where the transactions' progress posts go while no run shows its own
    // progress window (the checkout's review page); null: nowhere. A run
    // takes them over for its length.
    virtual void setProgressReceiver(ProgressTarget* target) { (void)target; }
};

}  // namespace lh
