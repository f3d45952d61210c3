/*
 * Carries one queued order to its end. run() sends a new order through the checkout, then burns or
 * transmits a scheduled one whose time has come, and leaves the closing status, save and report to
 * finish(). The stages pass their state on through the order's status and the transaction's cancel
 * flag. controller_ lives from the checkout until run() is done with the order, since its
 * destructor acts on the status reached by then.
 */
#include "wizard/program/OrderProcessor.h"

#include <strings.h>

#include <chrono>

#include "ordering/CustomerInfo.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "platform/qt/MessageBoxService.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/net/ConnectionProbe.h"
#include "shared/net/HttpConnect.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/MessageArray.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/AccountLogin.h"
#include "wizard/program/PhotoCdBurner.h"
#include "wizard/program/WizardBroadcast.h"
#include "wizard/program/WizardServices.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

constexpr uint32_t kTextCaption = 1121;
constexpr uint32_t kTextCdWritten = 1076;
constexpr uint32_t kTextUploadSent = 1078;
constexpr uint32_t kTextPhotoMissing = 1093;
constexpr uint32_t kTextCheckingAccount = 1123;
constexpr uint32_t kTextEmailSent = 1276;
constexpr uint32_t kTextAlbumSent = 1277;
constexpr uint32_t kTextOffline = 11540;
constexpr uint32_t kKeyPauseMs = 300;

enum Kind { kNone = 0, kUpload = 2, kAlbum = 3, kEmail = 4 };

bool sameIgnoringCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// The case of the letters does not matter, so "upload" and "UPLOAD" are the same kind. A "CDBURN"
// order gives kNone too, which is why run() tests for it before it looks at the kind.
Kind kindOf(const std::string& type) {
    if (sameIgnoringCase(type, "UPLOAD")) return kUpload;
    if (sameIgnoringCase(type, "ALBUM")) return kAlbum;
    if (sameIgnoringCase(type, "EMAIL")) return kEmail;
    return kNone;
}

uint32_t sentText(Kind kind) {
    switch (kind) {
        case kEmail:
            return kTextEmailSent;
        case kAlbum:
            return kTextAlbumSent;
        default:
            return kTextUploadSent;
    }
}

// The key every request of the run carries.
void useKey(OrderTransaction& transaction, const std::string& key) {
    for (OrderMethod method : {OrderMethod::BeginTransaction, OrderMethod::CreateOrder,
                               OrderMethod::GetApplicationConfig, OrderMethod::EndTransaction})
        transaction.request(method).params().text("AuthenticationKey").setValue(key);
}

}  // namespace

OrderProcessor::OrderProcessor(Context context, const WizardServices& services)
    : context_(std::move(context)), services_(services) {}

OrderProcessor::~OrderProcessor() = default;

int32_t OrderProcessor::message(uint32_t stringId, uint32_t flags) {
    return context_.ui->messageBox(wizardString(stringId),
                                   flags | kMbTopmost | kMbSetForeground | kMbTaskModal);
}

int32_t OrderProcessor::systemMessage(uint32_t stringId, uint32_t flags) {
    return context_.ui->messageBox(wizardString(stringId),
                                   flags | kMbSetForeground | kMbSystemModal);
}

void OrderProcessor::report(QueuedOrder& order, uint16_t result) {
    if (context_.broadcast)
        context_.broadcast->orderComplete(order.typeCode(), result,
                                          order.document().fileId().value());
}

void OrderProcessor::setExitWhenIdle(bool flag) {
    if (context_.setExitWhenIdle) context_.setExitWhenIdle(flag);
}

// Destroying the checkout can write records back according to the order's status, as
// OrderCompletionController does with discounts and the logon. It therefore has to come after the
// last status change.
void OrderProcessor::releaseController() {
    controller_.reset();
}

bool OrderProcessor::run(QueuedOrder* order) {
    if (!order) return false;
    OrderTransaction& transaction = order->transaction();
    if (order->status() == QueuedOrder::kNew) {
        // Without a checkout the order waits, untouched, for a wizard that has one.
        if (!context_.checkout) return false;
        controller_ = context_.checkout(*order, *context_.properties, *context_.ui, services_);
        if (!controller_) return false;
        transaction.setMessageCaption(wizardString(kTextCaption));
        if (!checkout(*order)) {
            // checkout() has already marked the order as cancelled and allowed the program to
            // exit, so the report and the release are what remains.
            report(*order, WizardBroadcast::kResultFailed);
            releaseController();
            return false;
        }
    }
    // An order that was already scheduled when it was picked up skips the checkout, so this is its
    // first preparation in the run.
    transaction.prepareOrder(*context_.properties, services_.config);
    const std::string type = order->orderType();
    const Kind kind = kindOf(type);
    // These defaults stand for whatever does not get sent: photos not found, an unknown type or a
    // status other than scheduled all reach finish() as a failure.
    bool result = false;
    RunResult ran = RunResult::kNotFinished;
    uint32_t outcome = 0;
    if (order->status() == QueuedOrder::kScheduled) {
        const Clock& clock = services_.clockInUse();
        // OLE dates count days, with the time as a fraction: an order for 45000.5 (noon) looked at
        // when it is 45000.25 (six in the morning) still waits. It returns without finish(), which
        // would turn the scheduled status into an error, and the exit flag is cleared so the
        // program stays for it.
        if (order->scheduledTime() > nowAsOleDate(clock)) {
            order->save();
            setExitWhenIdle(false);
            report(*order, WizardBroadcast::kResultScheduled);
            releaseController();
            return false;
        }
        if (!assetFilesPresent(*order)) {
            message(kTextPhotoMissing);
        } else if (sameIgnoringCase(type, "CDBURN")) {
            // A burner supplied in the context takes the place of the built-in one.
            result =
                context_.burnOrderToCd ? context_.burnOrderToCd(*order) : burnOrderToCd(*order);
            outcome = kTextCdWritten;
        } else if (kind != kNone) {
            OrderAuthentication& authentication = order->document().header().authentication();
            bool keyed = false;
            // A verified order already holds the key from its checkout, which goes straight into
            // the requests. Otherwise the key is obtained now, at sending time.
            if (authentication.verified().value()) {
                useKey(transaction, authentication.authenticationKey().value());
                keyed = true;
            } else {
                const int32_t login = obtainAuthenticationKey(*order);
                keyed = login == AccountLogin::kLoggedIn;
                // Only a refused login is told apart in the result; other unsuccessful answers
                // leave kNotFinished. Neither lets the transaction start.
                if (login == AccountLogin::kFailed) ran = RunResult::kKeyRefused;
            }
            if (keyed) {
                ran = runTransaction(*order);
                result = orderIsIn(ran);
                if (result) {
                    outcome = sentText(kind);
                    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                             clock.now().time_since_epoch())
                                             .count();
                    // Kept as whole seconds since the clock's epoch, and only once the order is
                    // in, so a failed attempt leaves the previous date.
                    setLastUploadDate(services_.settingsAccess(), static_cast<uint32_t>(seconds));
                }
            }
        }
    }
    return finish(*order, result, ran, outcome);
}

bool OrderProcessor::finish(QueuedOrder& order, bool result, RunResult ran, uint32_t outcomeText) {
    const bool cancelled = order.transaction().isCancelRequested();
    if (result) {
        order.setStatus(QueuedOrder::kComplete);
        order.save();
        // The order is already in when this is reached, so the file keeps the completed status
        // saved above. The cancelled status is set in memory alone; the checkout's destructor sees
        // it and neither counts the discounts nor blanks the stored logon.
        if (cancelled) {
            order.setStatus(QueuedOrder::kCancelled);
        } else {
            // An order sent at its scheduled time has nobody waiting for the news.
            if (!order.document().header().schedule().process().isSet()) message(outcomeText);
            order.save();
        }
        report(order, WizardBroadcast::kResultDone);
    } else {
        if (cancelled) {
            keepCancellation(order);
        } else {
            order.setStatus(QueuedOrder::kError);
            order.save();
            Logger::log("wizard", order.path() + ": not sent (result " +
                                      std::to_string(toInt(ran)) +
                                      "); the file is kept for the user to send again");
        }
        report(order, WizardBroadcast::kResultFailed);
    }
    SettingsAccess& settings = services_.settingsAccess();
    // A code of 1 is settled by this run, to 2 on success or 0 on failure; other codes are left as
    // they are.
    if (betaApplicationCode(settings) == 1) setBetaApplicationCode(settings, result ? 2 : 0);
    setExitWhenIdle(true);
    releaseController();
    return result;
}

bool OrderProcessor::checkout(QueuedOrder& order) {
    fillOrderFormCodes(order);
    const bool done = runCheckout(order);
    // False covers a discarded order as well as an express order that could not be prepared.
    // Either way the program may exit when idle.
    if (!done) {
        keepCancellation(order);
        setExitWhenIdle(true);
    }
    return done;
}

void OrderProcessor::keepCancellation(QueuedOrder& order) {
    order.setStatus(QueuedOrder::kCancelled);
    // The report of the cancel may find no main program. Written into the
    // file, the cancel keeps a later scan from sending the order all the
    // same, and lets the main program apply it at its next start. A file the
    // checkout discarded stays gone.
    if (order.path().empty() || !fileExists(order.path())) return;
    if (!order.save()) Logger::log("wizard", order.path() + ": the cancel could not be written");
}

void OrderProcessor::fillOrderFormCodes(QueuedOrder& order) {
    if (!services_.config) return;
    MessageElement& form = order.transaction().order().element("OrderForm");
    form.text("OrderFormCode").setValue(services_.config->orderFormCode());
    form.text("CatalogCode").setValue(services_.config->catalogCode());
}

bool OrderProcessor::runCheckout(QueuedOrder& order) {
    if (!controller_) return false;
    // An express order gets no pages. For the others anything but kDiscarded counts as done, and
    // run() then goes by the order's status.
    if (order.document().header().expressBuy().value()) return controller_->prepareExpressOrder();
    return controller_->runWizard() != OrderCheckout::kDiscarded;
}

bool OrderProcessor::assetFilesPresent(QueuedOrder& order) {
    const size_t count = order.document().assetCount();
    // Assets are numbered from 1, so three photos are 1, 2 and 3. The first file that cannot be
    // found settles the answer; an order without assets passes.
    for (size_t n = 1; n <= count; ++n) {
        FileInfo info;
        if (services_.files().stat(order.assetAt(n).imageFile(), &info) != 0) return false;
    }
    return true;
}

int32_t OrderProcessor::obtainAuthenticationKey(QueuedOrder& order) {
    CustomerInfo billing;
    const CipherSetup cipher = services_.cipherSetup();
    billing.loadBilling(nullptr, services_.credentialPath, cipher);
    OrderAuthentication& authentication = order.document().header().authentication();
    LogonRecord logon;
    // The logon comes from the first source that has one: the order itself if it carries a key,
    // then the stored billing logon if both name and password are there. With neither, a key is
    // requested as for a new user, on the default key.
    if (!authentication.authenticationKey().value().empty()) {
        logon.logonName = authentication.login().value();
        logon.logonPassword = authentication.password().value();
        logon.defaultAuthenticationKey = authentication.authenticationKey().value();
        // An order sent later without an account has no login: its key is
        // asked for as a new user, as the checkout's choice meant.
        logon.useAccount = !logon.logonName.empty();
    } else if (!billing.logonName().empty() && !billing.logonPassword().empty()) {
        logon.logonName = billing.logonName();
        logon.logonPassword = billing.logonPassword();
        logon.defaultAuthenticationKey = context_.properties->defaultAuthenticationKey();
        logon.useAccount = true;
    } else {
        logon.defaultAuthenticationKey = context_.properties->defaultAuthenticationKey();
        logon.useAccount = false;
    }

    AccountLogin login(billing, *context_.ui, services_);
    context_.ui->showWaitDialog(wizardString(kTextCheckingAccount));
    const int32_t answer = login.run(order.transaction(), logon);
    // Keeps the wait window up a little longer, so that a quick answer does not make it flicker.
    context_.ui->pause(kKeyPauseMs);
    context_.ui->closeWaitDialog();
    if (answer != AccountLogin::kLoggedIn) return answer;

    // The new key goes to three places: the order document, the requests of this run, and the
    // stored billing and logon records, where later orders can find it.
    authentication.authenticationKey().setValue(logon.authenticationKey);
    useKey(order.transaction(), logon.authenticationKey);
    billing.setAuthenticationKey(logon.authenticationKey);
    billing.saveBilling();
    billing.saveLogon(services_.credentialPath, cipher);
    return answer;
}

// The burner is made for this one call and gets the processor's own hooks, so its messages and
// exit requests take the same way as those of a sending.
bool OrderProcessor::burnOrderToCd(QueuedOrder& order) {
    PhotoCdBurner::Context context;
    context.ui = context_.ui;
    context.tempFreeSpace = context_.tempFreeSpace;
    context.setExitWhenIdle = context_.setExitWhenIdle;
    context.writerReady = context_.cdWriterReady;
    return PhotoCdBurner(std::move(context), services_).burnOrderToCd(order);
}

RunResult OrderProcessor::runTransaction(QueuedOrder& order) {
    FileInfo info;
    // The file may have gone since the order was queued. kNotFinished makes run() treat the order
    // as not sent.
    if (services_.files().stat(order.path(), &info) != 0 || info.isFolder())
        return RunResult::kNotFinished;

    int answer = HttpConnect::NotOnline;
    const std::string site = services_.internet.webSiteUrl;
    ConnectionProbe& probe = services_.connectionProbe();
    // The check runs through runBlocking() and writes its answer into a local by reference, so
    // that call must not return before the check has ended. The starting value NotOnline stands
    // unless the check sets another.
    context_.ui->runBlocking([&] { answer = HttpConnect::checkConnection(true, site, probe); });
    if (answer != HttpConnect::Online) {
        systemMessage(kTextOffline);
        return RunResult::kNotFinished;
    }

    const RunResult ran = context_.ui->runTransaction(order);
    OrderTransaction& transaction = order.transaction();
    if (orderIsIn(ran)) {
        // The sent marks are made before finish() saves the order, so they reach the file together
        // with the completed status.
        order.markAssetsSent();
        order.setStatus(QueuedOrder::kComplete);
    } else {
        order.setStatus(transaction.isCancelRequested() ? QueuedOrder::kCancelled
                                                        : QueuedOrder::kError);
    }
    // A configuration the service delivered is kept even if the order itself failed. The broadcast
    // follows a successful save only, so that receivers are not told of a configuration that was
    // not written.
    if (transaction.configurationDelivered() && services_.config) {
        std::string text;
        transaction.deliveredConfiguration().toXml(text, NameModeMember);
        if (services_.config->save(text) && context_.broadcast) context_.broadcast->newAppConfig();
    }
    setExitWhenIdle(true);
    return ran;
}

}  // namespace lh
