#include "wizard/program/WizardTransactionHost.h"

#include <future>
#include <optional>

#include "platform/Dispatcher.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/MessageBoxService.h"
#include "wizard/program/TransactionProgressDialog.h"

namespace lh {

const uint32_t WizardTransactionHost::kBoxFlags = kMbSetForeground | kMbSystemModal;

struct WizardTransactionHost::State {
    // Touched on the user-interface thread only.
    ProgressTarget* target = nullptr;
    // Posts handed on, and posts run or dropped by the dispatcher.
    std::atomic<uint64_t> posted{0};
    std::atomic<uint64_t> settled{0};
};

WizardTransactionHost::WizardTransactionHost(Dispatcher& dispatcher, Window* boxOwner)
    : dispatcher_(dispatcher),
      boxOwner_(boxOwner),
      uiThread_(std::this_thread::get_id()),
      state_(std::make_shared<State>()) {}

WizardTransactionHost::~WizardTransactionHost() = default;

void WizardTransactionHost::post(uint32_t message, uint32_t wParam, const std::string* text) {
    std::optional<std::string> copy;
    if (text) copy = *text;
    std::shared_ptr<State> state = state_;
    state->posted.fetch_add(1);
    // The settling travels with the task, so a dropped task settles too.
    std::shared_ptr<void> settle(nullptr, [state](void*) { state->settled.fetch_add(1); });
    dispatcher_.post([state, settle, message, wParam, copy = std::move(copy)] {
        if (state->target) state->target->onProgress(message, wParam, copy ? &*copy : nullptr);
    });
}

void WizardTransactionHost::messageBox(const std::string& caption, const std::string& text) {
    if (std::this_thread::get_id() == uiThread_) {
        showMessageBox(boxOwner_, text, caption, kBoxFlags);
        return;
    }
    auto shown = std::make_shared<std::promise<void>>();
    std::future<void> done = shown->get_future();
    Window* owner = boxOwner_;
    dispatcher_.post([shown, owner, caption, text] {
        showMessageBox(owner, text, caption, kBoxFlags);
        shown->set_value();
    });
    // A task the dispatcher drops breaks the promise, which also ends the wait.
    done.wait();
}

void WizardTransactionHost::attach(ProgressTarget* target) {
    state_->target = target;
}

void WizardTransactionHost::detach() {
    // Every post of the run was queued before the run ended; they are run
    // here in their order, with user input held back meanwhile.
    while (state_->settled.load() < state_->posted.load()) EventLoopWait::pump(true);
    state_->target = nullptr;
}

}  // namespace lh
