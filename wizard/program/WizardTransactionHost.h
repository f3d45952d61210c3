#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "wizard/OrderTransactionHost.h"

namespace lh {

class Dispatcher;
class ProgressTarget;
class Window;

// The wizard's side of an order run. Progress posts from the transaction's
// threads are handed to the user-interface thread and reach the attached
// progress window there; a message box asked for from another thread is
// shown on the user-interface thread while the asking thread waits for it.
//
// Make it on the user-interface thread; the dispatcher must outlive it.
class WizardTransactionHost : public OrderTransactionHost {
public:
    // `boxOwner` (may be null) owns the run's message boxes.
    WizardTransactionHost(Dispatcher& dispatcher, Window* boxOwner);
    ~WizardTransactionHost() override;
    WizardTransactionHost(const WizardTransactionHost&) = delete;
    WizardTransactionHost& operator=(const WizardTransactionHost&) = delete;

    // Any thread.
    void post(uint32_t message, uint32_t wParam, const std::string* text) override;
    void messageBox(const std::string& caption, const std::string& text) override;

    // User-interface thread. Posts from now on go to `target`.
    void attach(ProgressTarget* target);
    // Handles the posts still on their way (they reach the target), then
    // detaches it: nothing reaches it afterwards.
    void detach();

    // Flags of the run's message boxes: brought forward, kept above the rest.
    static const uint32_t kBoxFlags;

private:
    struct State;
    Dispatcher& dispatcher_;
    Window* boxOwner_;
    std::thread::id uiThread_;
    std::shared_ptr<State> state_;
};

}  // namespace lh
