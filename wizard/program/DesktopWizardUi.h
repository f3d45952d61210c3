#pragma once

#include <functional>
#include <memory>

#include "wizard/program/WizardUi.h"

namespace lh {

class WaitDialog;
class Window;
class WizardTransactionHost;

// The wizard's windows on the desktop: message boxes through the message-box
// service, the wait dialog, waits in the event loop, the maintenance notice
// and the progress dialog of a run.
class DesktopWizardUi : public WizardUi {
public:
    // `boxOwner` owns the message boxes (the hidden tray window); `host` is
    // the transactions' host; `pause` waits the given milliseconds (null: a
    // wait in the event loop with user input excluded).
    DesktopWizardUi(Window* boxOwner, WizardTransactionHost& host,
                    std::function<void(uint32_t)> pause = {});
    ~DesktopWizardUi() override;

    int32_t messageBox(const std::string& text, uint32_t flags) override;
    void runBlocking(const std::function<void()>& call) override;
    void showWaitDialog(const std::string& text) override;
    void closeWaitDialog() override;
    void pause(uint32_t milliseconds) override;
    void showMaintenance(const std::string& text) override;
    RunResult runTransaction(QueuedOrder& order) override;
    void setProgressReceiver(ProgressTarget* target) override;

private:
    Window* boxOwner_;
    WizardTransactionHost& host_;
    std::function<void(uint32_t)> pause_;
    std::unique_ptr<WaitDialog> wait_;
};

}  // namespace lh
