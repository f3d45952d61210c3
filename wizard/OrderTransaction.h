#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "shared/net/ConnectionProbe.h"
#include "shared/net/HttpConnect.h"
#include "wizard/AssetUploader.h"
#include "wizard/LHException.h"
#include "wizard/OrderDeadlines.h"
#include "wizard/OrderRequestBuilder.h"
#include "wizard/OrderResponseSet.h"
#include "wizard/OrderRunCodes.h"

namespace lh {

class ApplicationConfig;
class ApplicationProperties;
class FileSystem;
class GetApplicationConfigResult;
class OrderTransactionHost;
class SoapLog;

// One order sent to the ordering service: BeginTransaction, CreateOrder, the
// FTP upload of every photo with its check (AssetUploader), CloseOrder,
// EndTransaction and GetApplicationConfig, run on a worker thread while the
// caller waits in runWithWatchdog, which enforces each step's deadline and
// the user's cancel. The requests and the order they carry are built by its
// OrderRequestBuilder.
//
// Threads are never killed. A stop (deadline or cancel) raises a flag that
// every network transfer of the run watches, so the worker returns promptly;
// from that moment it posts nothing, runs no further step and no failure
// handling, and the waiting side joins it before it shows the time-out notice
// and answers RunResult::kStopped. The destructor joins a worker still running.
class OrderTransaction : private UploadRun {
public:
    // Progress messages and their phases.
    static constexpr uint32_t kMsgCommand = 0x501;
    static constexpr uint32_t kMsgStep = 0x502;
    static constexpr uint32_t kMsgStatus = 0x503;
    static constexpr uint32_t kMsgLine = 0x505;
    static constexpr uint16_t kPhaseSteps = 1;
    static constexpr uint16_t kPhaseFiles = 3;
    static constexpr uint32_t makeLong(uint32_t low, uint32_t high) {
        return (low & 0xFFFF) | (high & 0xFFFF) << 16;
    }

    static constexpr const char* kDefaultCaption = "Order Upload Error";
    static constexpr const char* kTimeOutCaption = "Lumenhaven Image Companion";

    // How the run reaches the world; every member may be replaced by tests.
    struct Environment {
        OrderTransactionHost* host = nullptr;
        OrderDeadlines deadlines;
        std::function<int64_t()> clockMs;  // empty: the steady clock
        int64_t watchPeriodMs = 100;       // how often the waiting side looks at the deadline
        InternetSettings internet;         // the web site of the connection checks
        ConnectionProbe* probe = nullptr;  // null: the standard probe
        SoapLog* log = nullptr;            // null: the process's log
        FileSystem* fileSystem = nullptr;  // of the photos uploaded; null: the standard one
        std::string machinePassphrase;     // empty: this computer's
    };

    explicit OrderTransaction(Environment environment);
    OrderTransaction(const OrderTransaction&) = delete;
    OrderTransaction& operator=(const OrderTransaction&) = delete;
    ~OrderTransaction() override;

    // Fills what does not come from the order document; once per transaction.
    // `config` is the configuration the program holds (null: none), whose
    // identity GetApplicationConfig sends back.
    bool prepareOrder(const ApplicationProperties& properties, const ApplicationConfig* config);
    // Runs the order and returns, with how it ended, when the worker has
    // ended (or was stopped and joined).
    RunResult runWithWatchdog();
    // The key request of the account login, on the calling thread. Throws
    // LHException when the service refused it and SOAPFaultException when
    // it did not answer.
    void requestKey();

    void requestCancel();
    void setHold(bool hold);
    bool isCancelRequested() const { return cancelState_.load() == CancelState::kCancelled; }
    CancelState state() const { return cancelState_.load(); }

    // The text of the last fault a run or key request met; empty when none.
    // Read it while no run is going on.
    const std::string& lastFaultText() const { return failureMessage_; }
    bool configurationDelivered() const { return configDelivered_; }
    // The configuration the last GetApplicationConfig reply carried (read it
    // when configurationDelivered()); replaced by the next reply.
    GetApplicationConfigResult& deliveredConfiguration();
    void setMessageCaption(std::string caption) { messageCaption_ = std::move(caption); }

    OrderRequest& request(OrderMethod method) { return requests_.request(method); }
    OrderResponse& response(OrderMethod method) { return responses_[method]; }
    MessageElement& order() { return requests_.order(); }
    MessageElement& payment() { return requests_.payment(); }
    MessageElement& findOrAddItem(const std::string& sku, bool& created) {
        return requests_.findOrAddItem(sku, created);
    }
    MessageElement* addAssetToItem(MessageElement& item, std::unique_ptr<MessageElement>& asset,
                                   const ApplicationConfig& config, bool& created) {
        return requests_.addAssetToItem(item, asset, config, created);
    }

private:
    struct Stopped {};

    RunResult result() const { return result_.load(); }
    void runOrder();
    void beginTransaction();
    void createOrder();
    bool closeOrder();
    void cancelOrder();
    void endTransaction();
    void getApplicationConfig();
    [[noreturn]] void throwFault(OrderMethod method, bool refused, OrderStep step, uint32_t textId);
    std::string passphrase() const;

    void checkConnection(OrderStep step);
    void startDeadline(int64_t ms);
    void clearDeadline();
    void handleFailure(LHException& failure, bool cancelled);
    void maintenanceCheck(LHException& failure, OrderMethod method);
    void failUnfinished();

    void post(uint32_t message, uint32_t wParam, const std::string* text);
    void postStep(uint32_t total, uint16_t phase, uint32_t textId);
    void postStatus(uint32_t step, uint16_t phase, const std::string& text);
    int64_t now() const;
    bool stopping() const { return stop_.load(); }

    // UploadRun
    void checkpoint(OrderStep step) override;
    void throwIfStopped() override;
    bool cancelRequested() const override { return isCancelRequested(); }
    bool transferShouldStop() const override { return stopping() || isCancelRequested(); }
    void postFileStep(uint32_t total, uint32_t textId) override;
    void postFileStatus(uint32_t step, const std::string& text) override;
    void postLine(const std::string& text) override;
    std::string text(uint32_t id) const override;
    bool postRequest(OrderMethod method) override;
    bool online() override;
    void setResult(RunResult result) override { result_.store(result); }

    Environment env_;
    OrderRequestBuilder requests_;
    OrderResponseSet responses_;
    std::unique_ptr<HttpConnect> connection_;
    std::unique_ptr<AssetUploader> uploader_;

    std::atomic<CancelState> cancelState_{CancelState::kRunning};
    std::atomic<RunResult> result_{RunResult::kNotFinished};
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> deadline_{-1};
    std::atomic<int64_t> deadlineStart_{0};
    RunResult failing_ = RunResult::kNotBegun;  // the result of a failure of the step in progress
    bool configDelivered_ = false;
    std::string messageCaption_;
    std::string failureMessage_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool workerDone_ = true;
};

}  // namespace lh
