#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wizard/OrderRunCodes.h"
#include "wizard/program/OrderCheckout.h"

namespace lh {

class ApplicationProperties;
class CDWriteIface;
class QueuedOrder;
class WizardBroadcast;
class WizardUi;
struct WizardServices;

// Takes one queued order from its state in the file to its end: the checkout
// of a new order, the wait for a scheduled time, the check that its photos are
// still there, the account's key, the transaction behind the progress dialog,
// the status written back to the file, the outcome shown to the user and the
// completion report to the main program. One order at a time, on the
// user-interface thread.
class OrderProcessor {
public:
    struct Context {
        WizardUi* ui = nullptr;
        WizardBroadcast* broadcast = nullptr;
        const ApplicationProperties* properties = nullptr;
        // The tray window's exit-when-idle flag.
        std::function<void(bool)> setExitWhenIdle;
        // The checkout of new orders; none: new orders are left alone.
        OrderCheckoutFactory checkout;
        // Replaces the writing of photo-CD orders (none: burnOrderToCd).
        std::function<bool(QueuedOrder&)> burnOrderToCd;
        // Of photo-CD orders: the temporary folder's free bytes (null: the
        // file system's) and a look at the writer before it burns.
        std::function<int64_t(const std::string& folder)> tempFreeSpace;
        std::function<void(CDWriteIface&)> cdWriterReady;
    };

    // `services` must outlive the processor.
    OrderProcessor(Context context, const WizardServices& services);
    ~OrderProcessor();
    OrderProcessor(const OrderProcessor&) = delete;
    OrderProcessor& operator=(const OrderProcessor&) = delete;

    // True when the order completed. Reports the result to the main program
    // in every case but a null order and a new order without a checkout,
    // whose file is not touched.
    bool run(QueuedOrder* order);

    bool checkout(QueuedOrder& order);
    // The CreateOrder order form's codes from the configuration.
    void fillOrderFormCodes(QueuedOrder& order);
    bool runCheckout(QueuedOrder& order);
    // Every photo file the order names still exists.
    bool assetFilesPresent(QueuedOrder& order);
    // The account's key for an order not verified yet, written into the
    // document and the requests. Answers the login's AccountLogin::kLoggedIn,
    // kFailed or kOffline.
    int32_t obtainAuthenticationKey(QueuedOrder& order);
    // How the order's run ended; kNotFinished when it could not start.
    RunResult runTransaction(QueuedOrder& order);
    // Writes a photo-CD order onto a disc (see PhotoCdBurner).
    bool burnOrderToCd(QueuedOrder& order);
    void releaseController();

    void setCheckoutFactory(OrderCheckoutFactory factory) {
        context_.checkout = std::move(factory);
    }
    Context& context() { return context_; }

private:
    int32_t message(uint32_t stringId, uint32_t flags = 0);
    int32_t systemMessage(uint32_t stringId, uint32_t flags = 0);
    void report(QueuedOrder& order, uint16_t result);
    void setExitWhenIdle(bool flag);
    // `ran`: how the transaction ended, for the log of an order not sent.
    bool finish(QueuedOrder& order, bool result, RunResult ran, uint32_t outcomeText);
    // Marks the order cancelled (status code 5, written "UNKNOWN") in its
    // file, when the file is still there.
    void keepCancellation(QueuedOrder& order);

    Context context_;
    const WizardServices& services_;
    std::unique_ptr<OrderCheckout> controller_;
};

}  // namespace lh
