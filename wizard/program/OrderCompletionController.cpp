/*
 * Takes one new order from its prices to a filled CreateOrder request. runWizard() prices the
 * order, checks the quantities and hands the controller to the sheet runner; completeCheckout() or
 * discardOrder() then settles the outcome. prepareExpressOrder() reaches the same content from
 * stored records, without pages. The billing, shipping, card and credential records are made on
 * first use and shared by all these steps, and content() lends them to short-lived builders. The
 * order's status and result_ tell the destructor what to write back.
 */
#include "wizard/program/OrderCompletionController.h"

#include <strings.h>

#include <vector>

#include "core/TextHelpers.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/FileSystem.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"
#include "shared/cdwrite/CDWriteIface.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/FieldValidator.h"
#include "shared/crypto/UserConfig.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamString.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/CreateOrderContent.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardPaymentCard.h"
#include "wizard/program/CheckoutDialogs.h"
#include "wizard/program/WizardServices.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {

// discounts_ is declared before pricing_, so it exists when pricing_ is constructed with it; its
// entries are loaded afterwards, in the body. services.config is dereferenced here and must not be
// null, which orderCompletionFactory() checks beforehand.
OrderCompletionController::OrderCompletionController(QueuedOrder& order,
                                                     const ApplicationProperties& properties,
                                                     WizardUi& ui, const WizardServices& services,
                                                     SheetRunner sheet)
    : order_(order),
      properties_(properties),
      ui_(ui),
      services_(services),
      sheet_(std::move(sheet)),
      settings_(services.settingsAccess()),
      validator_(FieldValidator::instance()),
      pricing_(*services_.config, order.document(), discounts_) {
    discounts_.load(settings_, *services_.config);
}

OrderCompletionController::~OrderCompletionController() {
    const int32_t status = order_.status();
    // A scheduled order counts, and so does a completed one that was not discarded; with another
    // status the saved usage stays as it was. usageCount is text, so "3" becomes "4" by way of a
    // number.
    if (status == QueuedOrder::kScheduled ||
        (status == QueuedOrder::kComplete && result_ != kDiscarded)) {
        // A discount counts as used once per order that applied it.
        for (DiscountUsage& entry : discounts_.entries())
            if (entry.amount > 0)
                entry.usageCount = std::to_string(parseInt32(entry.usageCount) + 1);
        discounts_.save(settings_);
    }
    pricing_.clearShipOptions();
    UserConfig& stored = storedCredentials();
    // Three cases: a logon the user wants kept is written, otherwise the stored one is blanked,
    // but after a cancelled order the file is left alone, so backing out does not cost the user a
    // remembered logon.
    if (storeUserInfo_) {
        stored.logonName = logon_.logonName;
        stored.logonPassword = logon_.logonPassword;
        stored.authenticationKey = logon_.authenticationKey;
        stored.save();
    } else if (status != QueuedOrder::kCancelled) {
        stored.logonName.clear();
        stored.logonPassword.clear();
        stored.authenticationKey.clear();
        stored.save();
    }
}

int32_t OrderCompletionController::message(uint32_t stringId, uint32_t flags) {
    return ui_.messageBox(wizardString(stringId), flags);
}

CustomerInfo& OrderCompletionController::billingInfo() {
    if (!billing_) billing_ = std::make_unique<CustomerInfo>();
    return *billing_;
}

CustomerInfo& OrderCompletionController::shippingInfo() {
    if (!shipping_) shipping_ = std::make_unique<CustomerInfo>();
    return *shipping_;
}

// The card is given a raw pointer to orderConfig_, so the controller has to keep that object. It
// is declared before card_ and therefore destroyed after it.
PaymentCard& OrderCompletionController::paymentCard() {
    if (!card_) {
        orderConfig_ = std::make_unique<AppOrderConfig>(*services_.config);
        card_ = std::make_unique<WizardPaymentCard>(orderConfig_.get(), services_.config,
                                                    services_.clock);
    }
    return *card_;
}

// The credential file is read on the first call; later calls share the record, and changes to it
// stay in memory until save().
UserConfig& OrderCompletionController::storedCredentials() {
    if (!stored_) {
        stored_ = std::make_unique<UserConfig>(services_.credentialPath, services_.cipherSetup());
        stored_->load();
    }
    return *stored_;
}

// Billing, shipping and card are created here if nothing has asked for them yet, so the builder
// gets empty records rather than null pointers. The same-recipient flag is copied, so it has to be
// set before this call.
CreateOrderContent OrderCompletionController::content() {
    CreateOrderContent::Inputs in;
    in.config = services_.config;
    in.order = &order_;
    in.pricing = &pricing_;
    in.discounts = &discounts_;
    in.billing = &billingInfo();
    in.shipping = &shippingInfo();
    in.card = &paymentCard();
    in.recipientSameAsCustomer = recipientSameAsCustomer_;
    in.clock = services_.clock;
    return CreateOrderContent(in);
}

bool OrderCompletionController::shipOptionOffered() {
    if (pricing_.selectedOption()) return true;
    message(kTextNoShipOption, kMbSetForeground | kMbTaskModal);
    return false;
}

int32_t OrderCompletionController::runWizard() {
    pricing_.resetPricing();
    pricing_.computeAmounts();
    // The check comes before the pages, so an order above a maximum does not reach them. The
    // outcome goes into result_ as well as the return value because the destructor reads it.
    if (!precheck()) {
        services_.files().removeFile(order_.path());
        result_ = kDiscarded;
        return kDiscarded;
    }
    // result_ starts as kCompleted, so the answer is 1 unless discardOrder() ran while the pages
    // were up; without a runner it is 1 at once.
    if (sheet_) sheet_(*this);
    return result_;
}

bool OrderCompletionController::precheck() {
    // 50 photos bring up no window, 51 do.
    const bool showWait = order_.document().assetCount() > kWaitDialogAssets;
    if (showWait) ui_.showWaitDialog(wizardString(kTextPreparing));
    bool passed = true;
    // The maximum itself is allowed: with a limit of 100, a total of 100 passes and 101 fails. The
    // first size over its limit ends the loop.
    for (OrderPricing::Kind kind : {OrderPricing::k4x6, OrderPricing::k5x7, OrderPricing::k8x10})
        if (pricing_.quantity(kind) >
            services_.config->maxOrderQuantity(OrderPricing::resourceId(kind))) {
            passed = false;
            break;
        }
    // The wait window goes away before the message box appears, so the two are not on screen
    // together.
    if (showWait) ui_.closeWaitDialog();
    if (!passed) message(kTextTooMany, kMbSetForeground | kMbTaskModal);
    return passed;
}

void OrderCompletionController::discardOrder() {
    result_ = kDiscarded;
    // Saved first and removed second; the other way round, the save would put the file back.
    order_.save();
    services_.files().removeFile(order_.path());
}

int32_t OrderCompletionController::login() {
    logon_.defaultAuthenticationKey = properties_.defaultAuthenticationKey();
    OrderTransaction& transaction = order_.transaction();
    transaction.prepareOrder(properties_, services_.config);
    ui_.showWaitDialog(wizardString(kTextCheckingAccount));
    AccountLogin account(billingInfo(), ui_, services_);
    const int32_t answer = account.run(transaction, logon_);
    // Remembered for chooseUploadTiming(), which shows the failure text only if the login still
    // owes it to the user.
    loginMessagePending_ = account.failureMessagePending();
    // Keeps the wait window up for one more second, so a quick answer does not make it flash by.
    ui_.pause(kLoginPauseMs);
    ui_.closeWaitDialog();
    return answer;
}

bool OrderCompletionController::chooseWriter() {
    CDWriteIface session(services_.cdDriveSettings());
    std::vector<int> units;
    session.findWriters(&units);
    int unit = -1;
    if (units.empty()) {
        message(kTextNoWriter, kMbSetForeground | kMbSystemModal);
        return false;
    }
    // A single writer is taken without asking. What is stored is the session's unit number, not a
    // position in the list: units {2} gives 2.
    if (units.size() == 1) {
        unit = units.front();
    } else {
        std::vector<WriterChoiceDialog::Writer> writers;
        for (int n : units) {
            CDWriteIface::UnitInfo info;
            session.readUnitInfo(info, n);
            writers.push_back({n, info.address, info.vendor, info.product});
        }
        WriterChoiceDialog dialog(std::move(writers));
        unit = dialog.run(Window::activeWindow());
        // Cancel ends Finish: the pages stay and no writer is stored.
        if (unit == WriterChoiceDialog::kCancelled) return false;
    }
    order_.document().header().cdDevice().setActiveDrive(unit);
    return true;
}

void OrderCompletionController::useStoredOrDefaultKey() {
    UserConfig& stored = storedCredentials();
    if (stored.authenticationKey.empty()) stored.load();
    OrderAuthentication& authentication = order_.document().header().authentication();
    // The stored key belongs to one logon, so it is used only when both name and password match
    // and it is not empty. The order then counts as verified, and the processor sends it with this
    // key.
    if (stored.logonName == logon_.logonName && stored.logonPassword == logon_.logonPassword &&
        !stored.authenticationKey.empty()) {
        authentication.authenticationKey().setValue(stored.authenticationKey);
        authentication.verified().setValue(true);
        return;
    }
    // Without a match the order carries the default key and the logon as entered, marked
    // unverified. The processor takes that as the sign to ask for a key when the order is due.
    authentication.authenticationKey().setValue(properties_.defaultAuthenticationKey());
    authentication.login().setValue(logon_.logonName);
    authentication.password().setValue(logon_.logonPassword);
    authentication.verified().setValue(false);
}

// 1 to go on, 0 when Finish stops here.
int32_t OrderCompletionController::chooseUploadTiming() {
    UploadTimingDialog timing(settings_);
    if (timing.run(Window::activeWindow()) != Dialog::kOk) {
        discardOrder();
        // The cancel request is what lets the sheet close although Finish answers 0.
        order_.transaction().requestCancel();
        return 0;
    }
    OrderAuthentication& authentication = order_.document().header().authentication();
    // Sending now needs a key from the service at once, so the login runs while the pages are
    // still open and a failure returns the user to them.
    if (timing.sendNow()) {
        const int32_t answer = login();
        if (answer == AccountLogin::kFailed) {
            if (loginMessagePending_) message(kTextLoginFailed, kMbSetForeground | kMbSystemModal);
            if (Window* active = Window::activeWindow()) active->raiseAndActivate();
            return 0;
        }
        if (answer != AccountLogin::kLoggedIn) return 0;
        authentication.authenticationKey().setValue(logon_.authenticationKey);
        authentication.verified().setValue(true);
        return 1;
    }
    // For a later sending nothing is asked of the service yet; askScheduleTime() has already
    // discarded the order if the user backed out.
    if (!askScheduleTime()) return 0;
    useStoredOrDefaultKey();
    return 1;
}

int32_t OrderCompletionController::completeCheckout() {
    result_ = kCompleted;
    FileInfo info;
    // stat() answers 0 for a file that exists, so the save is for an order not yet on disk.
    if (services_.files().stat(order_.path(), &info) != 0) order_.save();
    order_.setStatus(QueuedOrder::kScheduled);
    content().addSupplementalData(properties_);

    const bool cd = order_.orderType() == "CDBURN";
    // A disc written here ships nothing; every other order needs a ship method.
    if (!cd && !shipOptionOffered()) return 0;
    if (cd) {
        if (!chooseWriter()) return 0;
    } else if (chooseUploadTiming() == 0) {
        return 0;
    }

    // login() may already have prepared and used this transaction, so it is prepared once more
    // before the content goes in.
    order_.transaction().prepareOrder(properties_, services_.config);
    CreateOrderContent builder = content();
    builder.fillPayment();
    builder.fillCustomer();
    builder.fillRecipients();
    builder.fillSummary();
    builder.payWithoutCard();
    ui_.showWaitDialog(wizardString(kTextPreparing));
    builder.addAssetsAndDiscounts();
    ui_.closeWaitDialog();
    return kCompleted;
}

bool OrderCompletionController::askScheduleTime() {
    ScheduleTimeDialog dialog(settings_, services_.clock);
    if (dialog.run(Window::activeWindow()) != Dialog::kOk) {
        discardOrder();
        return false;
    }
    order_.setProcessTime(dialog.chosenTime());
    message(kTextScheduled, kMbSetForeground | kMbTaskModal);
    return true;
}

bool OrderCompletionController::prepareExpressOrder() {
    pricing_.resetPricing();
    pricing_.computeAmounts();
    order_.transaction().prepareOrder(properties_, services_.config);
    PaymentCard& card = paymentCard();
    card.load(services_.credentialPath, services_.cipherSetup());
    shippingInfo().loadShipping();
    // Both records have to be loaded before the name on the card is tested, because the billing
    // name is the substitute.
    billingInfo().loadBilling(nullptr, services_.credentialPath, services_.cipherSetup());
    // Nobody typed a name on the card: the billing name stands for it.
    if (card.nameOnCard().empty()) card.setNameOnCard(customerFullName(billingInfo()));
    // Read before content() is called, which copies the flag into the builder.
    recipientSameAsCustomer_ = settings_.readBool("ShipSameAsBill");

    CreateOrderContent builder = content();
    builder.fillPayment();
    builder.fillCustomer();
    // The ship method used last is named before the options are computed, so that the calculation
    // can take it into account.
    pricing_.setWantedShipCode(settings_.readString("LastShipCode"));
    pricing_.computeShippingOptions(shippingInfo());
    pricing_.recomputeAdjustments(billingInfo(), shippingInfo());
    if (!shipOptionOffered()) return false;
    CreateOrderContent filled = content();
    filled.fillRecipients();
    filled.fillSummary();
    filled.addAssetsAndDiscounts();
    // Set as the last step: the early return above leaves the status as it was, and the processor
    // treats the false answer as an unfinished checkout.
    order_.setStatus(QueuedOrder::kScheduled);
    return true;
}

OrderCheckoutFactory orderCompletionFactory(OrderCompletionController::SheetRunner sheet) {
    return [sheet](QueuedOrder& order, const ApplicationProperties& properties, WizardUi& ui,
                   const WizardServices& services) -> std::unique_ptr<OrderCheckout> {
        if (!services.config) return nullptr;
        if (!sheet && !order.document().header().expressBuy().value()) return nullptr;
        return std::make_unique<OrderCompletionController>(order, properties, ui, services, sheet);
    };
}

}  // namespace lh
