#include "wizard/OrderTransaction.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <thread>

#include "core/OleDate.h"
#include "core/TextHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Logger.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/crypto/SystemFingerprint.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamDateTime.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "shared/soap/XmlSearch.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/Crc32.h"
#include "wizard/LHOrderCancelException.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderTransactionHost.h"
#include "wizard/SOAPFault.h"
#include "wizard/SoapLog.h"
#include "wizard/UploadSession.h"

namespace lh {
namespace {

constexpr OrderMethod kBuildOrder[] = {
    OrderMethod::CreateOrder,    OrderMethod::BeginTransaction,     OrderMethod::CloseOrder,
    OrderMethod::EndTransaction, OrderMethod::GetApplicationConfig, OrderMethod::RequestKey,
    OrderMethod::GetAssetInfo,
};

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lowerExtension(const std::string& path) {
    const std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// A status text whose pattern lost its "%s" still names the file: it is added
// after a space.
std::string statusText(const std::string& format, const std::string& argument) {
    if (format.find("%s") == std::string::npos)
        return format.empty() ? argument : format + " " + argument;
    return formatText(format, {argument});
}

}  // namespace

OrderTransaction::OrderTransaction(Environment environment) : env_(std::move(environment)) {
    for (OrderMethod method : kBuildOrder)
        requests_[static_cast<int>(method)] = std::make_unique<OrderRequest>(method);
    ownedPayment_ = std::make_unique<MessageElement>("Payment");
    payment_ = ownedPayment_.get();
}

OrderTransaction::~OrderTransaction() = default;

int64_t OrderTransaction::now() const {
    if (env_.clockMs) return env_.clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string OrderTransaction::text(uint32_t id) const {
    return env_.host ? env_.host->text(id) : std::string();
}

std::string OrderTransaction::jobReference(int month, int day, int hour) {
    char text[40];
    std::snprintf(text, sizeof text, "%d%d%d", month, day, hour);
    return text;
}

std::string OrderTransaction::uploadFileName(const MessageElement& asset) {
    const uint32_t id = static_cast<uint32_t>(asset.integer("ClientAssetID").value());
    return std::to_string(id) + "." + lowerExtension(asset.element("UploadFile").localPath());
}

void OrderTransaction::mergeUniqueItems(MessageArray& target, MessageArray& source) {
    for (size_t i = 0; i < source.itemCount(); ++i) {
        MessageElement& from = *source.item(i);
        std::unique_ptr<SOAPParamBase> made = target.newItem();
        auto& item = static_cast<MessageElement&>(*made);
        for (const auto& [name, value] : from.attributes()) {
            const size_t colon = name.rfind(':');
            item.addAttributeNs(colon == std::string::npos ? name : name.substr(colon + 1), value);
        }
        item.cdata("CharacterData").setValue(from.cdata("CharacterData").value());
        item.setIsSet(true);
        bool present = false;
        for (size_t n = 0; n < target.itemCount() && !present; ++n)
            present = target.item(n)->cdata("CharacterData").value() ==
                      item.cdata("CharacterData").value();
        if (!present) target.addItem(std::move(made));
    }
}

GetApplicationConfigResult& OrderTransaction::deliveredConfiguration() {
    return response(OrderMethod::GetApplicationConfig).configuration();
}

MessageElement& OrderTransaction::findOrAddItem(const std::string& sku, bool& created) {
    MessageArray& items = order().element("OrderForm").element("OrderItemGroup").array("Item");
    for (size_t i = 0; i < items.itemCount(); ++i) {
        if (items.item(i)->text("SKU").value() == sku) {
            created = false;
            return *items.item(i);
        }
    }
    MessageElement& item = items.appendNew();
    item.text("SKU").setValue(sku);
    item.text("WeightUnitOfMeasureCode").setValue("oz");
    item.element("ItemExchange").setIsSet(false);
    created = true;
    return item;
}

MessageElement* OrderTransaction::addAssetToItem(MessageElement& item,
                                                 std::unique_ptr<MessageElement>& asset,
                                                 const ApplicationConfig& config, bool& created) {
    created = false;
    const ConfigElement* product = config.findProductBySku(item.text("SKU").value());
    if (!product) return nullptr;
    const int32_t perContent =
        config.maxAssetsOfTemplate(product->text("ProductContentTemplateCode"));
    MessageArray& contents = item.array("ItemContent");
    MessageElement* content = nullptr;
    for (size_t i = 0; i < contents.itemCount() && !content; ++i)
        if (static_cast<int64_t>(contents.item(i)->array("ItemAsset").itemCount()) < perContent)
            content = contents.item(i);
    if (!content) {
        content = &contents.appendNew();
        content->integer("DisplayIndex").setValue(static_cast<int32_t>(contents.itemCount()));
        created = true;
    }
    content->array("ItemAsset").addItem(std::move(asset));
    return content;
}

bool OrderTransaction::prepareOrder(const ApplicationProperties& properties,
                                    const ApplicationConfig* config) {
    if (prepared_) return true;
    prepared_ = true;
    const std::string guid = properties.instanceGuid();
    const std::string passphrase = env_.machinePassphrase.empty()
                                       ? SystemFingerprint::machinePassphrase()
                                       : env_.machinePassphrase;
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&clock, &local);

    MessageElement& begin = request(OrderMethod::BeginTransaction).params();
    begin.text("ApplicationInstanceGUID").setValue(guid);
    begin.text("ApplicationJobReference")
        .setValue(jobReference(local.tm_mon + 1, local.tm_mday, local.tm_hour));
    begin.text("SystemCode").setValue(properties.code("SystemCode"));
    begin.text("ApplicationCode").setValue(properties.code("ApplicationCode"));
    begin.text("AuthenticationKey").setValue(properties.defaultAuthenticationKey());
    begin.text("SysInfoMD5").setValue(passphrase);
    begin.integer("TransactionID").setValue(0);
    MessageElement& end = request(OrderMethod::EndTransaction).params();
    end.text("ApplicationInstanceGUID").setValue(guid);
    end.integer("TransactionID").setValue(0);

    MessageElement& config_ = request(OrderMethod::GetApplicationConfig).params();
    for (const char* code :
         {"ApplicationCode", "BrandCode", "SystemCode", "PartnerCode", "SourceCode"})
        config_.text(code).setValue(properties.code(code));
    config_.text("ApplicationInstanceGUID").setValue(guid);
    MessageElement& current = config_.element("CurrentApplicationConfig");
    if (config) {
        current.dateTime("InstalledDate").setValue(config->configFileCreationDate());
        current.dateTime("LastModifiedDate").setValue(config->lastModifiedDate());
        current.text("MajorVersion").setValue(config->majorVersion());
    }
    MessageElement& software = config_.element("CurrentSoftwareParams");
    software.text("ApplicationPath").setValue(properties.applicationPath());
    software.text("Build").setValue(properties.build());
    software.text("Locale").setValue(properties.locale());
    software.text("Currency").setValue(properties.currency());
    auto mergeSupplemental = [&](MessageElement& params) {
        if (properties.supplementalData().itemCount() == 0) return;
        MessageArray& target = params.array("SupplementalData");
        mergeUniqueItems(target, properties.supplementalData());
        target.setNamespace(params.namespaceUri());
        target.setIsSet(true);
    };
    mergeSupplemental(config_);

    MessageElement& key = request(OrderMethod::RequestKey).params();
    for (const char* code :
         {"ApplicationCode", "PartnerCode", "SystemCode", "BrandCode", "SourceCode"})
        key.text(code).setValue(properties.code(code));
    key.text("ApplicationInstanceGUID").setValue(guid);
    key.text("AuthenticationKey").setValue(properties.defaultAuthenticationKey());
    key.text("SysInfoMD5").setValue(passphrase);
    key.element("SystemInformation").setIsSet(true);
    mergeSupplemental(key);

    MessageElement& order = this->order();
    MessageElement& header = order.element("OrderForm").element("OrderHeader");
    header.text("CurrencyCode").setValue("USD");
    header.text("Locale").setValue("EN-US");
    header.dateTime("DateOrderCreated").setValue(currentUtcOleDate());
    order.setAttributeNs("RequestedAssetTransferProtocol", "FTP", false);
    if (header.array("Payment").itemCount() == 0 && ownedPayment_)
        header.array("Payment").addItem(std::move(ownedPayment_));
    order.element("OrderForm").text("BrandCode").setValue(properties.code("BrandCode"));
    order.element("OrderForm").text("PartnerCode").setValue(properties.code("PartnerCode"));
    order.text("SourceCode").setValue(properties.code("SourceCode"));
    order.element("OrderForm")
        .element("OrderItemGroup")
        .text("ShipExchangeMethodCode")
        .setValue("USD");
    return true;
}

// ---- Waiting side

void OrderTransaction::requestCancel() {
    cancelState_.store(2);
    std::lock_guard guard(mutex_);
    changed_.notify_all();
}

void OrderTransaction::setHold(bool hold) {
    cancelState_.store(hold ? 1 : 0);
    std::lock_guard guard(mutex_);
    changed_.notify_all();
}

void OrderTransaction::runWithWatchdog() {
    {
        std::lock_guard guard(mutex_);
        stop_.store(false);
        workerDone_ = false;
    }
    resultCode_.store(kNotFinished);
    connection_ = std::make_unique<HttpConnect>(env_.internet, &stop_);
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
            changed_.wait_for(lock, std::chrono::milliseconds(env_.watchPeriodMs));
            if (workerDone_) break;
            const int64_t deadline = deadline_.load();
            const bool late =
                deadline >= 0 && static_cast<uint64_t>(now() - deadlineStart_.load()) >
                                     static_cast<uint64_t>(deadline);
            if (late || cancelState_.load() == 2) {
                // From here the worker posts nothing; every transfer of the
                // run sees the flag and returns.
                stop_.store(true);
                stopped = true;
                timedOut = cancelState_.load() == 0;
                changed_.notify_all();
                break;
            }
        }
    }
    worker.join();
    if (stopped) {
        if (timedOut && env_.host) env_.host->messageBox(kTimeOutCaption, text(TextTimeOut));
        resultCode_.store(kStopped);
    } else if (cancelState_.load() == 2) {
        resultCode_.store(kStopped);
    }
    connection_.reset();
}

// ---- Worker

void OrderTransaction::post(uint32_t message, uint32_t wParam, const std::string* text) {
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

void OrderTransaction::checkpoint(int step) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return cancelState_.load() != 1 || stopping(); });
    }
    if (stopping()) throw Stopped{};
    if (cancelState_.load() == 2) throw LHOrderCancelException(step);
}

void OrderTransaction::checkConnection(int step) {
    ConnectionProbe& probe = env_.probe ? *env_.probe : ConnectionProbe::standard();
    const int answer = HttpConnect::checkConnection(true, env_.internet.webSiteUrl, probe);
    if (stopping()) throw Stopped{};
    if (answer != HttpConnect::Online)
        throw LHException(step, TextNoConnection, text(TextNoConnection));
}

void OrderTransaction::failUnfinished() {
    if (resultCode_.load() == kNotFinished) resultCode_.store(failingCode_);
}

void OrderTransaction::runOrder() {
    failureMessage_.clear();
    failingCode_ = 2;
    const auto& deadlines = env_.deadlines;
    MessageArray& assets = order().array("OrderAsset");
    const uint32_t n = static_cast<uint32_t>(assets.itemCount());
    try {
        checkConnection(0);
        resultCode_.store(kNotFinished);
        responses_.resetModes();
        configDelivered_ = false;
        checkpoint(0);
        post(kMsgCommand, 6, nullptr);
        postStep(n + 9, kPhaseSteps, TextStarting);

        startDeadline(deadlines.beginTransaction);
        beginTransaction();
        clearDeadline();
        checkConnection(1);
        postStatus(2, kPhaseSteps, text(TextStarting));
        checkpoint(1);

        failingCode_ = 3;
        postStatus(3, kPhaseSteps, text(TextSending));
        startDeadline(deadlines.createOrder);
        createOrder();
        clearDeadline();
        checkConnection(3);
        postStatus(4, kPhaseSteps, text(TextSending));
        checkpoint(3);

        startDeadline(static_cast<int64_t>(n) * deadlines.uploadPerAsset);
        const bool uploaded = uploadAssets(5);
        clearDeadline();
        checkConnection(4);
        if (!uploaded) throw LHException(4, TextUploadFailed, text(TextUploadFailed));

        failingCode_ = 4;
        checkpoint(4);
        postStatus(n + 6, kPhaseSteps, text(TextClosing));
        MessageElement& action = request(OrderMethod::CloseOrder).params().element("OrderAction");
        action.text("InitiatedBy").setValue("USER");
        action.text("Verb").setValue("COMMIT");
        action.integer("Reason").setValue(0);
        startDeadline(deadlines.closeOrder);
        const bool closed = closeOrder();
        clearDeadline();
        checkConnection(5);
        postStatus(n + 7, kPhaseSteps, text(TextClosing));
        if (!closed) throw LHException(5, TextCreateOrderFailed, text(TextCreateOrderFailed));

        failingCode_ = 5;
        startDeadline(deadlines.endTransaction);
        endTransaction();
        clearDeadline();
        // The order is in: later failures leave it counted as sent.
        resultCode_.store(kSent);
        failingCode_ = kSent;
        checkConnection(2);
        postStatus(n + 7, kPhaseSteps, text(TextFinishing));

        startDeadline(deadlines.getApplicationConfig);
        getApplicationConfig();
        clearDeadline();
        checkConnection(6);
        postStatus(n + 8, kPhaseSteps, text(TextFinishing));
    } catch (const Stopped&) {
        return;
    } catch (const LHOrderCancelException& cancel) {
        if (stopping()) return;
        failUnfinished();
        LHException copy(cancel);
        copy.setCode(cancel.step());
        try {
            handleFailure(copy, true);
        } catch (const Stopped&) {
            return;
        }
    } catch (const SOAPExceptionInfo& noReply) {
        if (stopping()) return;
        failUnfinished();
        if (env_.host)
            env_.host->messageBox(messageCaption_.empty() ? kDefaultCaption : messageCaption_,
                                  noReply.message().value());
    } catch (LHException& failure) {
        if (stopping()) return;
        failUnfinished();
        try {
            handleFailure(failure, false);
        } catch (const Stopped&) {
            return;
        }
    }
    clearDeadline();
    if (!failureMessage_.empty() && cancelState_.load() != 2 && !stopping() && env_.host)
        env_.host->messageBox(messageCaption_.empty() ? kDefaultCaption : messageCaption_,
                              failureMessage_);
}

bool OrderTransaction::postRequest(OrderMethod method) {
    try {
        request(method).post(response(method), *connection_);
    } catch (const SOAPExceptionInfo& e) {
        if (stopping()) throw Stopped{};
        if (e.message().value() == SOAPMethodCall::SecureConnectionRequired) return false;
        throw;
    }
    if (stopping()) throw Stopped{};
    return true;
}

void OrderTransaction::throwFault(OrderMethod method, bool refused, int32_t code, uint32_t textId) {
    if (refused) throw LHException(code, textId, text(textId));
    SOAPFault fault(response(method).fault());
    throw LHException(code, textId, text(textId), fault.faultCode().value(),
                      fault.exceptionInfo().exceptionCode().value());
}

void OrderTransaction::beginTransaction() {
    const bool sent = postRequest(OrderMethod::BeginTransaction);
    OrderResponse& reply = response(OrderMethod::BeginTransaction);
    if (!sent || !reply.hasResult()) {
        resultCode_.store(2);
        throwFault(OrderMethod::BeginTransaction, !sent, 1, TextBeginFailed);
    }
    const MessageElement& result = reply.result();
    const int32_t id = result.integer("TransactionID").value();
    request(OrderMethod::CreateOrder).params().integer("TransactionID").setValue(id);
    request(OrderMethod::CloseOrder).params().integer("TransactionID").setValue(id);
    MessageElement& end = request(OrderMethod::EndTransaction).params();
    end.integer("TransactionID").setValue(id);
    const MessageElement& begin = request(OrderMethod::BeginTransaction).params();
    for (const char* code : {"ApplicationCode", "SystemCode"}) {
        end.text(code).setValue(begin.text(code).value());
        order().text(code).setValue(begin.text(code).value());
    }
    std::string target = result.element("TargetOrderServer").text("URI").value();
    if (target.empty()) target = request(OrderMethod::BeginTransaction).url();
    for (OrderMethod method :
         {OrderMethod::RequestKey, OrderMethod::CreateOrder, OrderMethod::EndTransaction,
          OrderMethod::CloseOrder, OrderMethod::GetApplicationConfig, OrderMethod::GetAssetInfo})
        request(method).setUrl(target);
}

void OrderTransaction::createOrder() {
    const bool sent = postRequest(OrderMethod::CreateOrder);
    OrderResponse& reply = response(OrderMethod::CreateOrder);
    if (!sent || !reply.hasResult()) {
        resultCode_.store(3);
        throwFault(OrderMethod::CreateOrder, !sent, 3, TextCreateOrderFailed);
    }
    request(OrderMethod::CloseOrder)
        .params()
        .text("OrderReference")
        .setValue(reply.result().text("OrderReference").value());
}

bool OrderTransaction::closeOrder() {
    const bool sent = postRequest(OrderMethod::CloseOrder);
    OrderResponse& reply = response(OrderMethod::CloseOrder);
    const bool cancelling =
        request(OrderMethod::CloseOrder).params().element("OrderAction").text("Verb").value() ==
        "CANCEL";
    if (sent && reply.hasResult()) {
        if (cancelling) return true;  // nothing more is sent for a cancelled order
        applyAssignments(reply.result().element("AssetsReceived").array("AssetIDAssignmentArray"));
        return uploadUnassignedAssets();
    }
    resultCode_.store(4);
    if (cancelState_.load() == 2 || !sent)
        throw LHException(5, TextCloseOrderFailed, text(TextCloseOrderFailed));
    SOAPFault fault(reply.fault());
    if (!cancelling && fault.exceptionInfo().exceptionCode().value() == "TRANSACTION") {
        MessageElement listed("AssetsReceived");
        readListedAssets(fault.exceptionInfo().message().value(), listed);
        applyAssignments(listed.array("AssetIDAssignmentArray"));
        if (uploadMissingAssets(fault)) {
            resultCode_.store(kNotFinished);
            return true;
        }
        resultCode_.store(4);
    }
    throw LHException(5, TextCloseOrderFailed, text(TextCloseOrderFailed),
                      fault.faultCode().value(), fault.exceptionInfo().exceptionCode().value());
}

void OrderTransaction::cancelOrder() {
    MessageElement& params = request(OrderMethod::CloseOrder).params();
    params.integer("TransactionID")
        .setValue(request(OrderMethod::CreateOrder).params().integer("TransactionID").value());
    params.element("OrderAction").text("InitiatedBy").setValue("CLIENT");
    params.element("OrderAction").text("Verb").setValue("CANCEL");
    closeOrder();
}

void OrderTransaction::endTransaction() {
    const bool sent = postRequest(OrderMethod::EndTransaction);
    if (!sent || !response(OrderMethod::EndTransaction).hasResult()) {
        resultCode_.store(5);
        throwFault(OrderMethod::EndTransaction, !sent, 2, TextEndFailed);
    }
}

void OrderTransaction::getApplicationConfig() {
    const bool sent = postRequest(OrderMethod::GetApplicationConfig);
    OrderResponse& reply = response(OrderMethod::GetApplicationConfig);
    if (!sent || !reply.hasResult()) {
        resultCode_.store(6);
        throwFault(OrderMethod::GetApplicationConfig, !sent, 6, TextConfigFailed);
    }
    if (!reply.configuration().text("MajorVersion").empty()) configDelivered_ = true;
}

void OrderTransaction::requestKey() {
    if (resultCode_.load() == 8) resultCode_.store(kNotFinished);
    MessageElement& params = request(OrderMethod::RequestKey).params();
    if (params.text("SysInfoMD5").value().empty())
        params.text("SysInfoMD5")
            .setValue(env_.machinePassphrase.empty() ? SystemFingerprint::machinePassphrase()
                                                     : env_.machinePassphrase);
    HttpConnect connection(env_.internet);
    OrderResponse& reply = response(OrderMethod::RequestKey);
    bool sent = true;
    try {
        request(OrderMethod::RequestKey).post(reply, connection);
    } catch (const SOAPExceptionInfo& e) {
        if (e.message().value() != SOAPMethodCall::SecureConnectionRequired) throw;
        sent = false;
    }
    if (!sent || !reply.hasResult()) {
        resultCode_.store(8);
        throwFault(OrderMethod::RequestKey, !sent, 7, TextRequestKeyFailed);
    }
}

void OrderTransaction::maintenanceCheck(LHException& failure, OrderMethod method) {
    if (failure.exceptionCode() != "MAINTENANCE") return;
    SOAPFault fault(response(method).fault());
    failure.setText(fault.exceptionInfo().message().value());
}

void OrderTransaction::handleFailure(LHException& failure, bool cancelled) {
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
    switch (failure.code()) {
        case 1:
            maintenanceCheck(failure, OrderMethod::BeginTransaction);
            break;
        case 2:
            maintenanceCheck(failure, OrderMethod::EndTransaction);
            break;
        case 3:
            if (cancelled) quietly([this] { cancelOrder(); });
            maintenanceCheck(failure, OrderMethod::CreateOrder);
            break;
        case 4: {
            MessageElement& action =
                request(OrderMethod::CloseOrder).params().element("OrderAction");
            action.text("Verb").setValue("CANCEL");
            action.text("InitiatedBy").setValue("USER");
            quietly([this] { closeOrder(); });
            break;
        }
        case 5: {
            maintenanceCheck(failure, OrderMethod::CloseOrder);
            std::string requestText, replyText;
            request(OrderMethod::CreateOrder).toXml(requestText, NameModeMember);
            response(OrderMethod::CreateOrder).toXml(replyText, NameModeMember);
            (env_.log ? *env_.log : SoapLog::shared()).write(requestText, replyText);
            break;
        }
        case 6:
            maintenanceCheck(failure, OrderMethod::GetApplicationConfig);
            break;
        case 7:
            maintenanceCheck(failure, OrderMethod::RequestKey);
            break;
        default:
            break;
    }
    // A cancelled run ends quietly.
    if (!cancelled) failureMessage_ = failure.text() + "\r\n" + failure.detail();
}

// ---- Upload

bool OrderTransaction::uploadSettings(UploadSettings& settings) {
    OrderResponse& reply = response(OrderMethod::CreateOrder);
    if (!reply.hasResult()) return false;
    const MessageElement& ftp = reply.result().element("FTPProperties");
    if (!ftp.text("ServerURI").value().empty()) settings.server = ftp.text("ServerURI").value();
    settings.logonName = ftp.text("LogonName").value();
    settings.password = ftp.text("LogonPassword").value();
    settings.rootPath = ftp.text("RootAssetPath").value();
    if (!settings.rootPath.empty() && settings.rootPath[0] == '/') settings.rootPath.erase(0, 1);
    if (ftp.integer("Port").isSet()) settings.port = ftp.integer("Port").value();
    settings.ftpMode = ftp.text("FTPMode").value();
    return true;
}

MessageElement* OrderTransaction::findAsset(int32_t clientAssetId) {
    MessageArray& assets = order().array("OrderAsset");
    for (size_t i = 0; i < assets.itemCount(); ++i)
        if (assets.item(i)->integer("ClientAssetID").value() == clientAssetId)
            return assets.item(i);
    return nullptr;
}

bool OrderTransaction::uploadAssets(int firstStep) {
    UploadSettings settings;
    uploadSettings(settings);
    if (settings.server.empty() || settings.logonName.empty() || settings.password.empty())
        return false;
    uint32_t flags = InternetSession::FlagExistingConnect;
    if (settings.ftpMode == "PASSIVE") flags |= InternetSession::FlagPassive;
    UploadSession session(flags, [this] { return stopping() || cancelState_.load() == 2; });
    connection_->openSession(session, settings.server, settings.logonName, settings.password);
    MessageArray& assets = order().array("OrderAsset");
    bool ok = false;
    int32_t budget = settings.retryBudget;
    try {
        for (size_t i = 0; i < assets.itemCount(); ++i) {
            checkpoint(4);
            MessageElement& asset = *assets.item(i);
            const std::string name = fileNameOf(asset.element("UploadFile").localPath());
            postStatus(static_cast<uint32_t>(firstStep + static_cast<int>(i)), kPhaseFiles,
                       statusText(text(TextUploadingFile), name));
            if (!asset.text("GlobalAssetID").value().empty()) {
                asset.element("UploadFile").setIsSet(false);
                ok = true;
                continue;
            }
            ok = uploadFile(asset, session, settings, budget);
            if (!ok) break;
        }
    } catch (...) {
        connection_->closeFtpSession(session);
        throw;
    }
    connection_->closeFtpSession(session);
    return ok;
}

bool OrderTransaction::uploadFile(MessageElement& asset, InternetSession& session,
                                  const UploadSettings& settings, int32_t& budget) {
    std::string bytes;
    const std::string& path = asset.element("UploadFile").localPath();
    // Missing, unreadable, too large or empty.
    if (path.empty() || FileSystem::standard().readFile(path, &bytes, Crc32::kMaxFileBytes) != 0 ||
        bytes.empty())
        return false;
    const std::string url = settings.server + "/" + settings.rootPath + "/" + uploadFileName(asset);
    if (!connection_->upload(session, url, reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<uint32_t>(bytes.size()))) {
        if (stopping()) throw Stopped{};
        resultCode_.store(3);
        return false;
    }
    if (verifyUploadedAsset(asset)) return true;
    if (budget <= 0) return false;
    const std::string line = kRetryLine + fileNameOf(path);
    post(kMsgLine, 0, &line);
    Logger::log("wizard", "the upload of " + fileNameOf(path) +
                              " did not reach the service whole; sent again");
    for (;;) {
        if (budget-- <= 0) return false;
        ConnectionProbe& probe = env_.probe ? *env_.probe : ConnectionProbe::standard();
        if (HttpConnect::checkConnection(false, env_.internet.webSiteUrl, probe) !=
            HttpConnect::Online)
            return false;
        if (stopping()) throw Stopped{};
        if (uploadFile(asset, session, settings, budget)) return true;
    }
}

bool OrderTransaction::verifyUploadedAsset(MessageElement& asset) {
    const MessageElement& ftp =
        response(OrderMethod::CreateOrder).result().element("FTPProperties");
    MessageElement& info = request(OrderMethod::GetAssetInfo).params().element("AssetInfo");
    info.text("AssetFileName").setValue(uploadFileName(asset));
    info.integer("TransactionID")
        .setValue(request(OrderMethod::CreateOrder).params().integer("TransactionID").value());
    info.text("AssetLocationURI")
        .setValue(ftp.text("ServerURI").value() + ftp.text("RootAssetPath").value());
    info.setIsSet(true);
    const bool sent = postRequest(OrderMethod::GetAssetInfo);
    OrderResponse& reply = response(OrderMethod::GetAssetInfo);
    if (!sent || !reply.hasResult()) {
        resultCode_.store(7);
        throw LHException(6, TextUploadFailed, text(TextUploadFailed));
    }
    const MessageElement& found = reply.result().element("Asset");
    const MessageElement& file = asset.element("UploadFile");
    return found.integer("AssetFileCRC32").value() == file.integer("ClientFileCRC").value() &&
           found.integer("AssetFileSize").value() == file.integer("ClientFileSize").value();
}

void OrderTransaction::applyAssignments(MessageArray& assignments) {
    for (size_t i = 0; i < assignments.itemCount(); ++i) {
        const MessageElement& item = *assignments.item(i);
        if (MessageElement* asset = findAsset(item.integer("ClientAssetID").value()))
            asset->text("GlobalAssetID").setValue(item.text("GlobalAssetID").value());
    }
}

bool OrderTransaction::uploadUnassignedAssets() {
    MessageArray& assignments = response(OrderMethod::CloseOrder)
                                    .result()
                                    .element("AssetsReceived")
                                    .array("AssetIDAssignmentArray");
    std::map<int32_t, std::string> assigned;
    for (size_t i = 0; i < assignments.itemCount(); ++i)
        assigned.emplace(assignments.item(i)->integer("ClientAssetID").value(),
                         assignments.item(i)->text("GlobalAssetID").value());
    MessageArray& assets = order().array("OrderAsset");
    UploadSettings settings;
    uploadSettings(settings);
    int32_t budget = settings.retryBudget;
    std::unique_ptr<UploadSession> session;
    bool ok = true;
    for (size_t i = 0; i < assets.itemCount() && ok; ++i) {
        MessageElement& asset = *assets.item(i);
        auto it = assigned.find(asset.integer("ClientAssetID").value());
        if (it != assigned.end() && !it->second.empty()) continue;
        if (!session) {
            session = std::make_unique<UploadSession>(
                settings.ftpMode == "PASSIVE" ? InternetSession::FlagPassive : 0,
                [this] { return stopping() || cancelState_.load() == 2; });
            connection_->openSession(*session, settings.server, settings.logonName,
                                     settings.password);
        }
        ok = uploadFile(asset, *session, settings, budget);
    }
    if (session) connection_->closeFtpSession(*session);
    return ok;
}

void OrderTransaction::readListedAssets(const std::string& message, MessageElement& listed) {
    const std::string name = listed.qualifiedElementName();
    const size_t first = message.find(name);
    if (first == std::string::npos) return;
    const size_t open = message.rfind('<', first);
    if (open == std::string::npos) return;
    const size_t second = message.find(name, open + 5);
    if (second == std::string::npos) return;
    const size_t close = message.find('>', second);
    if (close == std::string::npos) return;
    TiXmlDocument document;
    parseXmlText(document, message.substr(open, close + 1 - open));
    if (document.RootElement()) listed.fromXml(document.RootElement());
}

bool OrderTransaction::uploadMissingAssets(const SOAPFault& fault) {
    if (cancelState_.load() == 2) return false;
    UploadSettings settings;
    uploadSettings(settings);
    MessageElement listed("AssetsReceived");
    readListedAssets(fault.exceptionInfo().message().value(), listed);
    MessageArray& items = listed.array("AssetIDAssignmentArray");
    const uint32_t count = static_cast<uint32_t>(items.itemCount());
    postStep(count, kPhaseFiles, TextMissingFiles);
    if (count == 0) return true;
    UploadSession session(settings.ftpMode == "PASSIVE" ? InternetSession::FlagPassive : 0,
                          [this] { return stopping() || cancelState_.load() == 2; });
    connection_->openSession(session, settings.server, settings.logonName, settings.password);
    int32_t budget = settings.retryBudget;
    bool all = true;
    std::string last;
    for (uint32_t i = 0; i < count && all; ++i) {
        MessageElement* asset = findAsset(items.item(i)->integer("ClientAssetID").value());
        if (!asset) continue;
        last = statusText(text(TextUploadingFile),
                          fileNameOf(asset->element("UploadFile").localPath()));
        postStatus(i + 1, kPhaseFiles, last);
        // Every listed file must arrive for the order to count as closed.
        all = uploadFile(*asset, session, settings, budget);
    }
    postStatus(count, kPhaseFiles, last);
    connection_->closeFtpSession(session);
    return all;
}

}  // namespace lh
