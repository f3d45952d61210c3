/*
 * Runs one order on a worker thread while the calling thread watches the current step's deadline
 * and the user's cancel. The two sides share atomics and mutex_, and changed_ wakes either one;
 * stop_ tells the worker that the run is given up, which it answers by throwing Stopped. Later
 * requests carry ids and references from earlier replies, so the steps have a fixed order, and
 * prepareOrder fills the requests before a run. A failure travels as an exception with its
 * OrderStep, from which handleFailure picks the follow-up.
 */
#include "wizard/OrderTransaction.h"

#include <chrono>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Logger.h"
#include "shared/crypto/SystemFingerprint.h"
#include "shared/soap/SOAPFaultException.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "wizard/LHOrderCancelException.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderTransactionHost.h"
#include "wizard/SOAPFault.h"
#include "wizard/SoapLog.h"

namespace lh {

OrderTransaction::OrderTransaction(Environment environment) : env_(std::move(environment)) {}

OrderTransaction::~OrderTransaction() = default;

// Serves the deadlines, so the fallback is the steady clock, which does not jump when the system
// time is set.
int64_t OrderTransaction::now() const {
    if (env_.clockMs) return env_.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string OrderTransaction::text(uint32_t id) const {
    return env_.host ? env_.host->text(id) : std::string();
}

std::string OrderTransaction::passphrase() const {
    return env_.machinePassphrase.empty() ? SystemFingerprint::machinePassphrase()
                                          : env_.machinePassphrase;
}

GetApplicationConfigResult& OrderTransaction::deliveredConfiguration() {
    return response(OrderMethod::GetApplicationConfig).configuration();
}

// Only the first call fills the requests; a later one with other properties changes nothing and
// still answers true.
bool OrderTransaction::prepareOrder(const ApplicationProperties& properties,
                                    const ApplicationConfig* config) {
    if (!requests_.prepared()) requests_.prepare(properties, config, passphrase());
    return true;
}

// ---- Waiting side

void OrderTransaction::requestCancel() {
    cancelState_.store(CancelState::kCancelled);
    // The lock comes between the store and the notify: a waiter that tested the old state under
    // mutex_ is asleep by the time the lock is granted, so it cannot miss the wake-up.
    std::lock_guard guard(mutex_);
    changed_.notify_all();
}

void OrderTransaction::setHold(bool hold) {
    // Overwrites whatever state was there, kCancelled included, so a cancel lasts only if no
    // setHold follows it.
    cancelState_.store(hold ? CancelState::kHeld : CancelState::kRunning);
    std::lock_guard guard(mutex_);
    changed_.notify_all();
}

RunResult OrderTransaction::runWithWatchdog() {
    {
        std::lock_guard guard(mutex_);
        stop_.store(false);
        workerDone_ = false;
    }
    result_.store(RunResult::kNotFinished);
    // The connection gets the address of stop_, so that a transfer under way can see the flag. The
    // uploader borrows the connection and is therefore built after it and freed before it.
    connection_ = std::make_unique<HttpConnect>(env_.internet, &stop_);
    uploader_ = std::make_unique<AssetUploader>(
        static_cast<UploadRun&>(*this), requests_, responses_, *connection_,
        env_.fileSystem ? *env_.fileSystem : FileSystem::standard());
    std::thread worker([this] {
        runOrder();
        std::lock_guard guard(mutex_);
        workerDone_ = true;
        changed_.notify_all();
    });

    bool timedOut = false;
    bool stopped = false;
    {
        std::unique_lock lock(mutex_);
        while (!workerDone_) {
            // The period bounds how late a passed deadline is noticed when the worker sends no
            // message.
            changed_.wait_for(lock, std::chrono::milliseconds(env_.watchPeriodMs));
            if (workerDone_) break;
            const int64_t deadline = deadline_.load();
            // A deadline of -1 means none. With a start of 1000 and a deadline of 30000, a clock
            // of 31000 is still in time and 31001 is late.
            const bool late =
                deadline >= 0 && static_cast<uint64_t>(now() - deadlineStart_.load()) >
                                     static_cast<uint64_t>(deadline);
            if (late || isCancelRequested()) {
                // From here the worker posts nothing; every transfer of the
                // run sees the flag and returns.
                stop_.store(true);
                stopped = true;
                // A deadline that passes while the user's question is open also ends the run, but
                // without the time-out box.
                timedOut = cancelState_.load() == CancelState::kRunning;
                changed_.notify_all();
                break;
            }
        }
    }
    // The worker uses the uploader and the connection until it returns, so the join must come
    // before they are freed.
    worker.join();
    if (stopped) {
        if (timedOut && env_.host) env_.host->messageBox(kTimeOutCaption, text(TextTimeOut));
        result_.store(RunResult::kStopped);
    } else if (isCancelRequested()) {
        result_.store(RunResult::kStopped);
    }
    uploader_.reset();
    connection_.reset();
    return result();
}

// ---- Worker

void OrderTransaction::post(uint32_t message, uint32_t wParam, const std::string* text) {
    // stop_ is set under the same mutex, so no message reaches the host once the run is given up.
    // The host is called with the mutex held; calling requestCancel or setHold from inside its
    // post would need that mutex again.
    std::lock_guard guard(mutex_);
    if (stopping() || !env_.host) return;
    env_.host->post(message, wParam, text);
    changed_.notify_all();  // the waiting side looks at the deadline at every message
}

void OrderTransaction::postStep(uint32_t total, uint16_t phase, uint32_t textId) {
    const std::string t = text(textId);
    post(kMsgStep, makeLong(total, phase), &t);
}

void OrderTransaction::postStatus(uint32_t step, uint16_t phase, const std::string& t) {
    post(kMsgStatus, makeLong(step, phase), &t);
}

void OrderTransaction::postFileStep(uint32_t total, uint32_t textId) {
    postStep(total, kPhaseFiles, textId);
}

void OrderTransaction::postFileStatus(uint32_t step, const std::string& t) {
    postStatus(step, kPhaseFiles, t);
}

void OrderTransaction::postLine(const std::string& t) {
    post(kMsgLine, 0, &t);
}

// The waiting side reads the deadline and its start under the same lock, so
// it never pairs a live deadline with a cleared start.
void OrderTransaction::startDeadline(int64_t ms) {
    std::lock_guard guard(mutex_);
    deadlineStart_.store(now());
    deadline_.store(ms);
}

void OrderTransaction::clearDeadline() {
    std::lock_guard guard(mutex_);
    deadline_.store(-1);
    deadlineStart_.store(0);
}

// Where a cancel takes effect between steps. A hold parks the worker here until it is lifted, or a
// cancel or stop arrives. In runOrder the checkpoints after a step follow clearDeadline, so time
// spent on the question is not counted. A stop is tested before a cancel because the waiting side
// then decides the result.
void OrderTransaction::checkpoint(OrderStep step) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock,
                      [this] { return cancelState_.load() != CancelState::kHeld || stopping(); });
    }
    throwIfStopped();
    if (isCancelRequested()) throw LHOrderCancelException(step);
}

void OrderTransaction::throwIfStopped() {
    if (stopping()) throw Stopped{};
}

void OrderTransaction::checkConnection(OrderStep step) {
    ConnectionProbe& probe = env_.probe ? *env_.probe : ConnectionProbe::standard();
    const int answer = HttpConnect::checkConnection(true, env_.internet.webSiteUrl, probe);
    // The probe may take a while; without this test a run given up meanwhile would be reported as
    // a lost connection.
    throwIfStopped();
    if (answer != HttpConnect::Online)
        throw LHException(step, TextNoConnection, text(TextNoConnection));
}

bool OrderTransaction::online() {
    ConnectionProbe& probe = env_.probe ? *env_.probe : ConnectionProbe::standard();
    return HttpConnect::checkConnection(false, env_.internet.webSiteUrl, probe) ==
           HttpConnect::Online;
}

// Steps that know their own result store it before throwing; this fills in the phase's code for
// the rest. A connection found lost after CreateOrder gives kNotCreated, while one lost after
// EndTransaction leaves kSent.
void OrderTransaction::failUnfinished() {
    if (result() == RunResult::kNotFinished) result_.store(failing_);
}

void OrderTransaction::runOrder() {
    failureMessage_.clear();
    failing_ = RunResult::kNotBegun;
    const auto& deadlines = env_.deadlines;
    MessageArray& assets = order().array("OrderAsset");
    const uint32_t n = static_cast<uint32_t>(assets.itemCount());
    try {
        checkConnection(OrderStep::kStart);
        result_.store(RunResult::kNotFinished);
        responses_.resetModes();
        configDelivered_ = false;
        checkpoint(OrderStep::kStart);
        post(kMsgCommand, 6, nullptr);
        // With 3 photos the total is 12, and the statuses posted here are 2, 3, 4, then 9, 10, 10
        // and 11; uploadAll is given 5 in between.
        postStep(n + 9, kPhaseSteps, TextStarting);

        startDeadline(deadlines.beginTransaction);
        beginTransaction();
        clearDeadline();
        checkConnection(OrderStep::kBeginTransaction);
        postStatus(2, kPhaseSteps, text(TextStarting));
        checkpoint(OrderStep::kBeginTransaction);

        failing_ = RunResult::kNotCreated;
        postStatus(3, kPhaseSteps, text(TextSending));
        startDeadline(deadlines.createOrder);
        createOrder();
        clearDeadline();
        checkConnection(OrderStep::kCreateOrder);
        postStatus(4, kPhaseSteps, text(TextSending));
        checkpoint(OrderStep::kCreateOrder);

        startDeadline(static_cast<int64_t>(n) * deadlines.uploadPerAsset);
        const bool uploaded = uploader_->uploadAll(5);
        clearDeadline();
        // Tested before the upload's answer, so that a lost connection is reported as such and not
        // as a failed upload.
        checkConnection(OrderStep::kUpload);
        if (!uploaded)
            throw LHException(OrderStep::kUpload, TextUploadFailed, text(TextUploadFailed));

        failing_ = RunResult::kNotClosed;
        checkpoint(OrderStep::kUpload);
        postStatus(n + 6, kPhaseSteps, text(TextClosing));
        // CloseOrder's request also serves for cancelling, so it is set to commit only once the
        // last checkpoint is passed.
        requests_.commitOnClose();
        startDeadline(deadlines.closeOrder);
        const bool closed = closeOrder();
        clearDeadline();
        checkConnection(OrderStep::kCloseOrder);
        postStatus(n + 7, kPhaseSteps, text(TextClosing));
        if (!closed)
            throw LHException(OrderStep::kCloseOrder, TextCreateOrderFailed,
                              text(TextCreateOrderFailed));

        failing_ = RunResult::kNotEnded;
        startDeadline(deadlines.endTransaction);
        endTransaction();
        clearDeadline();
        // The order is in: later failures leave it counted as sent.
        result_.store(RunResult::kSent);
        failing_ = RunResult::kSent;
        checkConnection(OrderStep::kEndTransaction);
        postStatus(n + 7, kPhaseSteps, text(TextFinishing));

        startDeadline(deadlines.getApplicationConfig);
        getApplicationConfig();
        clearDeadline();
        checkConnection(OrderStep::kApplicationConfig);
        postStatus(n + 8, kPhaseSteps, text(TextFinishing));
    } catch (const Stopped&) {
        return;
    } catch (LHOrderCancelException& cancel) {
        // A request broken off by the stop may surface as another exception, hence this test in
        // the handlers; the waiting side stores the result then.
        if (stopping()) return;
        failUnfinished();
        // The follow-up may send a request and so throw Stopped, which the handlers beside this
        // one would not catch.
        try {
            handleFailure(cancel, true);
        } catch (const Stopped&) {
            return;
        }
    } catch (const SOAPFaultException& noReply) {
        if (stopping()) return;
        failUnfinished();
        if (env_.host)
            env_.host->messageBox(messageCaption_.empty() ? kDefaultCaption : messageCaption_,
                                  noReply.fault().message().value());
    } catch (LHException& failure) {
        if (stopping()) return;
        failUnfinished();
        try {
            handleFailure(failure, false);
        } catch (const Stopped&) {
            return;
        }
    }
    // A step that threw left its deadline running; the time the user takes to read the box below
    // must not count against it.
    clearDeadline();
    if (!failureMessage_.empty() && !isCancelRequested() && !stopping() && env_.host)
        env_.host->messageBox(messageCaption_.empty() ? kDefaultCaption : messageCaption_,
                              failureMessage_);
}

// Answers false only for a request refused for want of a secure connection; other SOAP fault
// exceptions are thrown on. True does not mean success: the reply may hold a fault, so callers
// test hasResult too.
bool OrderTransaction::postRequest(OrderMethod method) {
    try {
        request(method).post(response(method), *connection_);
    } catch (const SOAPFaultException& e) {
        throwIfStopped();
        if (e.fault().message().value() == SOAPMethodCall::SecureConnectionRequired) return false;
        throw;
    }
    throwIfStopped();
    return true;
}

void OrderTransaction::throwFault(OrderMethod method, bool refused, OrderStep step,
                                  uint32_t textId) {
    if (refused) throw LHException(step, textId, text(textId));
    SOAPFault fault(response(method).fault());
    throw LHException(step, textId, text(textId), fault.faultCode().value(),
                      fault.exceptionInfo().exceptionCode().value());
}

void OrderTransaction::beginTransaction() {
    const bool sent = postRequest(OrderMethod::BeginTransaction);
    OrderResponse& reply = response(OrderMethod::BeginTransaction);
    if (!sent || !reply.hasResult()) {
        result_.store(RunResult::kNotBegun);
        throwFault(OrderMethod::BeginTransaction, !sent, OrderStep::kBeginTransaction,
                   TextBeginFailed);
    }
    requests_.useTransaction(reply.result());
}

void OrderTransaction::createOrder() {
    const bool sent = postRequest(OrderMethod::CreateOrder);
    OrderResponse& reply = response(OrderMethod::CreateOrder);
    if (!sent || !reply.hasResult()) {
        result_.store(RunResult::kNotCreated);
        throwFault(OrderMethod::CreateOrder, !sent, OrderStep::kCreateOrder, TextCreateOrderFailed);
    }
    // CloseOrder names the order by the reference in this reply, so the copy must be made before
    // closeOrder runs.
    request(OrderMethod::CloseOrder)
        .params()
        .text("OrderReference")
        .setValue(reply.result().text("OrderReference").value());
}

// Sends the commit or the cancel, whichever the builder was last set to. After a commit, the
// assignments in the reply are applied first, so that uploadUnassigned can work on what is left;
// its answer becomes this method's.
bool OrderTransaction::closeOrder() {
    const bool sent = postRequest(OrderMethod::CloseOrder);
    OrderResponse& reply = response(OrderMethod::CloseOrder);
    const bool cancelling = requests_.closeIsCancel();
    if (sent && reply.hasResult()) {
        if (cancelling) return true;  // nothing more is sent for a cancelled order
        uploader_->applyAssignments(
            reply.result().element("AssetsReceived").array("AssetIDAssignmentArray"));
        return uploader_->uploadUnassigned();
    }
    result_.store(RunResult::kNotClosed);
    if (isCancelRequested() || !sent)
        throw LHException(OrderStep::kCloseOrder, TextCloseOrderFailed, text(TextCloseOrderFailed));
    SOAPFault fault(reply.fault());
    // This fault can be recovered from: the assets listed in its message are read into the element
    // shape a good reply has, so applyAssignments serves both. A cancel skips this and fails at
    // once.
    if (!cancelling && fault.exceptionInfo().exceptionCode().value() == "TRANSACTION") {
        MessageElement listed("AssetsReceived");
        AssetUploader::readListedAssets(fault.exceptionInfo().message().value(), listed);
        uploader_->applyAssignments(listed.array("AssetIDAssignmentArray"));
        if (uploader_->uploadListed(fault)) {
            // The run goes on to EndTransaction, so the kNotClosed stored above is taken back.
            result_.store(RunResult::kNotFinished);
            return true;
        }
        result_.store(RunResult::kNotClosed);
    }
    throw LHException(OrderStep::kCloseOrder, TextCloseOrderFailed, text(TextCloseOrderFailed),
                      fault.faultCode().value(), fault.exceptionInfo().exceptionCode().value());
}

// Takes the transaction id from CreateOrder's request, where useTransaction put it. closeOrder's
// answer can be ignored, since a cancel that fails throws.
void OrderTransaction::cancelOrder() {
    MessageElement& params = request(OrderMethod::CloseOrder).params();
    params.integer("TransactionID")
        .setValue(request(OrderMethod::CreateOrder).params().integer("TransactionID").value());
    requests_.cancelOnClose("CLIENT");
    closeOrder();
}

void OrderTransaction::endTransaction() {
    const bool sent = postRequest(OrderMethod::EndTransaction);
    if (!sent || !response(OrderMethod::EndTransaction).hasResult()) {
        result_.store(RunResult::kNotEnded);
        throwFault(OrderMethod::EndTransaction, !sent, OrderStep::kEndTransaction, TextEndFailed);
    }
}

void OrderTransaction::getApplicationConfig() {
    const bool sent = postRequest(OrderMethod::GetApplicationConfig);
    OrderResponse& reply = response(OrderMethod::GetApplicationConfig);
    if (!sent || !reply.hasResult()) {
        result_.store(RunResult::kConfigurationNotRead);
        throwFault(OrderMethod::GetApplicationConfig, !sent, OrderStep::kApplicationConfig,
                   TextConfigFailed);
    }
    // A reply without a MajorVersion is no error, but it does not count as a delivered
    // configuration.
    if (!reply.configuration().text("MajorVersion").empty()) configDelivered_ = true;
}

// Works apart from an order run: connection_ exists only within runWithWatchdog, so this opens a
// connection of its own, without stop_. No deadline or cancel reaches it, and failures go to the
// caller as exceptions.
void OrderTransaction::requestKey() {
    MessageElement& params = request(OrderMethod::RequestKey).params();
    if (params.text("SysInfoMD5").value().empty()) params.text("SysInfoMD5").setValue(passphrase());
    HttpConnect connection(env_.internet);
    OrderResponse& reply = response(OrderMethod::RequestKey);
    bool sent = true;
    try {
        request(OrderMethod::RequestKey).post(reply, connection);
    } catch (const SOAPFaultException& e) {
        if (e.fault().message().value() != SOAPMethodCall::SecureConnectionRequired) throw;
        sent = false;
    }
    if (!sent || !reply.hasResult()) {
        throwFault(OrderMethod::RequestKey, !sent, OrderStep::kRequestKey, TextRequestKeyFailed);
    }
}

// For this one code the service's own message replaces the general text; other failures keep
// theirs.
void OrderTransaction::maintenanceCheck(LHException& failure, OrderMethod method) {
    if (failure.exceptionCode() != "MAINTENANCE") return;
    SOAPFault fault(response(method).fault());
    failure.setText(fault.exceptionInfo().message().value());
}

// Runs on the worker. The text for the user is only stored in failureMessage_; runOrder shows it
// once the follow-up is done.
void OrderTransaction::handleFailure(LHException& failure, bool cancelled) {
    // Keeps the first failure the one reported: an error in the follow-up is logged and dropped.
    // Stopped passes through, because it must still end the run.
    auto quietly = [this](auto&& step) {
        try {
            step();
        } catch (const Stopped&) {
            throw;
        } catch (const std::exception& e) {
            // Answering a failure must not fail in its turn.
            Logger::log("wizard",
                        std::string("a step after a failed request failed too: ") + e.what());
        } catch (...) {
            Logger::log("wizard", "a step after a failed request failed too");
        }
    };
    switch (failure.step()) {
        case OrderStep::kBeginTransaction:
            maintenanceCheck(failure, OrderMethod::BeginTransaction);
            break;
        case OrderStep::kEndTransaction:
            maintenanceCheck(failure, OrderMethod::EndTransaction);
            break;
        case OrderStep::kCreateOrder:
            // A cancel taken up at runOrder's checkpoint for this step comes after CreateOrder
            // succeeded, so there is an order to withdraw. When CreateOrder itself failed, no
            // cancel is sent.
            if (cancelled) quietly([this] { cancelOrder(); });
            maintenanceCheck(failure, OrderMethod::CreateOrder);
            break;
        case OrderStep::kUpload:
            // A failed upload and a cancel both leave a created order open, so both close it with
            // a cancel.
            requests_.cancelOnClose("USER");
            quietly([this] { closeOrder(); });
            break;
        case OrderStep::kCloseOrder: {
            maintenanceCheck(failure, OrderMethod::CloseOrder);
            std::string requestText, replyText;
            // The log gets CreateOrder's request and reply, not CloseOrder's, because the order's
            // content is in the former.
            request(OrderMethod::CreateOrder).toXml(requestText, NameModeMember);
            response(OrderMethod::CreateOrder).toXml(replyText, NameModeMember);
            (env_.log ? *env_.log : SoapLog::shared()).write(requestText, replyText);
            break;
        }
        case OrderStep::kApplicationConfig:
            maintenanceCheck(failure, OrderMethod::GetApplicationConfig);
            break;
        case OrderStep::kRequestKey:
            maintenanceCheck(failure, OrderMethod::RequestKey);
            break;
        case OrderStep::kStart:
            break;
    }
    // A cancelled run ends quietly.
    if (!cancelled) failureMessage_ = failure.text() + "\r\n" + failure.detail();
}

}  // namespace lh
