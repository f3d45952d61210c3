#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "shared/net/ConnectionProbe.h"
#include "shared/net/HttpConnect.h"
#include "wizard/LHException.h"
#include "wizard/OrderDeadlines.h"
#include "wizard/OrderRequest.h"
#include "wizard/OrderResponseSet.h"
#include "wizard/UploadSettings.h"

namespace lh {

class ApplicationConfig;
class ApplicationProperties;
class GetApplicationConfigResult;
class InternetSession;
class MessageArray;
class OrderTransactionHost;
class SOAPFault;
class SoapLog;

// One order sent to the ordering service: BeginTransaction, CreateOrder, the
// FTP upload of every photo with its check, CloseOrder, EndTransaction and
// GetApplicationConfig, run on a worker thread while the caller waits in
// runWithWatchdog, which enforces each step's deadline and the user's cancel.
//
// Threads are never killed. A stop (deadline or cancel) raises a flag that
// every network transfer of the run watches, so the worker returns promptly;
// from that moment it posts nothing, runs no further step and no failure
// handling, and the waiting side joins it before it shows the time-out notice
// and sets result code 9. The destructor joins a worker still running.
class OrderTransaction {
public:
    // Result codes read after a run. 0 and 6 count as sent.
    static constexpr int32_t kSent = 0;
    static constexpr int32_t kNotFinished = 1;  // a run that ended before EndTransaction succeeded
    static constexpr int32_t kStopped = 9;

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

    // Texts of the resource library, by role.
    enum TextId : uint32_t {
        TextStarting = 1256,
        TextSending = 1257,
        TextUploadingFile = 1259,
        TextClosing = 1261,
        TextFinishing = 1262,
        TextMissingFiles = 1263,
        TextTimeOut = 1264,
        TextNoConnection = 1265,
        TextUploadFailed = 1266,
        TextCreateOrderFailed = 1267,
        TextRequestKeyFailed = 1268,
        TextCloseOrderFailed = 1269,
        TextBeginFailed = 1270,
        TextEndFailed = 1271,
        TextConfigFailed = 1272,
    };

    static constexpr const char* kDefaultCaption = "Order Upload Error";
    static constexpr const char* kTimeOutCaption = "Lumenhaven Image Companion";
    static constexpr const char* kRetryLine = "Retrying upload for file: ";

    // How the run reaches the world; every member may be replaced by tests.
    struct Environment {
        OrderTransactionHost* host = nullptr;
        OrderDeadlines deadlines;
        std::function<int64_t()> clockMs;  // empty: the steady clock
        int64_t watchPeriodMs = 100;       // how often the waiting side looks at the deadline
        InternetSettings internet;         // the web site of the connection checks
        ConnectionProbe* probe = nullptr;  // null: the standard probe
        SoapLog* log = nullptr;            // null: the process's log
        std::string machinePassphrase;     // empty: this computer's
    };

    explicit OrderTransaction(Environment environment);
    OrderTransaction(const OrderTransaction&) = delete;
    OrderTransaction& operator=(const OrderTransaction&) = delete;
    virtual ~OrderTransaction();

    // Fills what does not come from the order document; once per transaction.
    // `config` is the configuration the program holds (null: none), whose
    // identity GetApplicationConfig sends back.
    bool prepareOrder(const ApplicationProperties& properties, const ApplicationConfig* config);
    // Runs the order and returns when the worker has ended (or was stopped and joined).
    void runWithWatchdog();
    // The key request of the account login, on the calling thread.
    void requestKey();

    void requestCancel();
    void setHold(bool hold);
    bool isCancelRequested() const { return cancelState_.load() == 2; }
    int32_t state() const { return cancelState_.load(); }

    int32_t resultCode() const { return resultCode_.load(); }
    // The text of the last fault a run or key request met; empty when none.
    // Read it while no run is going on.
    const std::string& lastFaultText() const { return failureMessage_; }
    bool configurationDelivered() const { return configDelivered_; }
    // The configuration the last GetApplicationConfig reply carried (read it
    // when configurationDelivered()); replaced by the next reply.
    GetApplicationConfigResult& deliveredConfiguration();
    void setMessageCaption(std::string caption) { messageCaption_ = std::move(caption); }

    OrderRequest& request(OrderMethod method) { return *requests_[static_cast<int>(method)]; }
    OrderResponse& response(OrderMethod method) { return responses_[method]; }
    MessageElement& order() { return request(OrderMethod::CreateOrder).params().element("Order"); }
    MessageElement& payment() { return *payment_; }

    // Copies items whose character data the target lacks, attribute names
    // stripped of their prefix.
    static void mergeUniqueItems(MessageArray& target, MessageArray& source);
    // The order's Item with that SKU, or a new one appended for it ("oz",
    // no exchange); `created` says which.
    MessageElement& findOrAddItem(const std::string& sku, bool& created);
    // Places an ItemAsset in the item's first content with room for it (the
    // product's content template says how many assets a content holds), or in
    // a new content appended with the next DisplayIndex (`created`). Answers
    // the content, or null, leaving `asset` with the caller, when the
    // configuration knows no product with the item's SKU.
    MessageElement* addAssetToItem(MessageElement& item, std::unique_ptr<MessageElement>& asset,
                                   const ApplicationConfig& config, bool& created);
    // ClientAssetID "." the local file's extension in lower case.
    static std::string uploadFileName(const MessageElement& asset);
    // Month, day and hour of the local time, "%d%d%d".
    static std::string jobReference(int month, int day, int hour);

private:
    struct Stopped {};

    void runOrder();
    void beginTransaction();
    void createOrder();
    bool closeOrder();
    void cancelOrder();
    void endTransaction();
    void getApplicationConfig();
    bool postRequest(OrderMethod method);
    [[noreturn]] void throwFault(OrderMethod method, bool refused, int32_t code, uint32_t text);

    bool uploadAssets(int firstStep);
    bool uploadUnassignedAssets();
    bool uploadMissingAssets(const SOAPFault& fault);
    bool uploadFile(MessageElement& asset, InternetSession& session, const UploadSettings& settings,
                    int32_t& budget);
    bool verifyUploadedAsset(MessageElement& asset);
    bool uploadSettings(UploadSettings& settings);
    void applyAssignments(MessageArray& assignments);
    void readListedAssets(const std::string& message, MessageElement& listed);
    MessageElement* findAsset(int32_t clientAssetId);

    void checkpoint(int step);
    void checkConnection(int step);
    void startDeadline(int64_t ms);
    void clearDeadline();
    void handleFailure(LHException& failure, bool cancelled);
    void maintenanceCheck(LHException& failure, OrderMethod method);
    void failUnfinished();

    void post(uint32_t message, uint32_t wParam, const std::string* text);
    void postStep(uint32_t total, uint16_t phase, uint32_t textId);
    void postStatus(uint32_t step, uint16_t phase, const std::string& text);
    std::string text(uint32_t id) const;
    int64_t now() const;
    bool stopping() const { return stop_.load(); }

    Environment env_;
    std::array<std::unique_ptr<OrderRequest>, kOrderMethodCount> requests_;
    OrderResponseSet responses_;
    std::unique_ptr<MessageElement> ownedPayment_;
    MessageElement* payment_;
    std::unique_ptr<HttpConnect> connection_;

    std::atomic<int32_t> cancelState_{0};
    std::atomic<int32_t> resultCode_{kNotFinished};
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> deadline_{-1};
    std::atomic<int64_t> deadlineStart_{0};
    int32_t failingCode_ = 2;  // the code of a failure of the step in progress
    bool prepared_ = false;
    bool configDelivered_ = false;
    std::string messageCaption_;
    std::string failureMessage_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool workerDone_ = true;
};

}  // namespace lh
