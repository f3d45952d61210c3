#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ordering/DiscountUsageList.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/OrderPricing.h"
#include "wizard/program/AccountLogin.h"
#include "wizard/program/OrderCheckout.h"
#include "wizard/program/WizardServices.h"

namespace lh {

class ApplicationProperties;
class AppOrderConfig;
class CreateOrderContent;
class CustomerInfo;
class FieldValidator;
class PaymentCard;
class QueuedOrder;
class UserConfig;
class WizardUi;

// The checkout of one new order: the quantity check, the pages (shown by the
// sheet runner), the CD writer or the send-now-or-later choice, the account
// login, and the CreateOrder content built from the order, the checkout's
// records and its prices; an express-buy order gets its content at once from
// the stored addresses and card.
//
// Made by the order processor for one queued order and destroyed when it is
// done with it; the destructor writes the discount usage back and keeps or
// blanks the stored logon values. User-interface thread only.
class OrderCompletionController : public OrderCheckout {
public:
    static constexpr int32_t kCompleted = 1;
    static constexpr uint32_t kTextCaption = 1121;
    static constexpr uint32_t kTextNoWriter = 1073;
    static constexpr uint32_t kTextLoginFailed = 1099;
    static constexpr uint32_t kTextCheckingAccount = 1123;
    static constexpr uint32_t kTextPreparing = 1142;
    static constexpr uint32_t kTextTooMany = 1143;
    static constexpr uint32_t kTextScheduled = 1146;
    static constexpr uint32_t kTextNoShipOption = 1160;
    static constexpr uint32_t kLoginPauseMs = 1000;
    // Above this many photos the quantity check shows the wait window.
    static constexpr size_t kWaitDialogAssets = 50;

    // Shows the checkout pages modally; Finish on the last page calls
    // completeCheckout, Cancel discardOrder. Empty: no pages (see runWizard).
    using SheetRunner = std::function<void(OrderCompletionController&)>;

    // `order`, `properties`, `ui` and `services` must outlive the controller.
    OrderCompletionController(QueuedOrder& order, const ApplicationProperties& properties,
                              WizardUi& ui, const WizardServices& services, SheetRunner sheet = {});
    ~OrderCompletionController() override;
    OrderCompletionController(const OrderCompletionController&) = delete;
    OrderCompletionController& operator=(const OrderCompletionController&) = delete;

    // Prices, the quantity check (a failure deletes the order file: 2), then
    // the pages; the result (1, or 2 once the order was discarded).
    int32_t runWizard() override;
    bool prepareExpressOrder() override;
    // Finish of the last page: 1 when the order is ready (status SCHEDULED,
    // content built), 0 when not (the sheet closes only when the transaction's
    // cancel was requested).
    int32_t completeCheckout();
    // Each of the 4x6, 5x7 and 8x10 totals within the catalogue's maximum
    // order quantity; else message kTextTooMany and false.
    bool precheck();
    // The ScheduleTimeDialog; OK schedules the order (message kTextScheduled), Cancel discards it.
    bool askScheduleTime();
    // Result 2, the document written, the order file deleted.
    void discardOrder();
    // The account login with the logon record; AccountLogin's result.
    int32_t login();

    CustomerInfo& billingInfo();
    CustomerInfo& shippingInfo();
    PaymentCard& paymentCard();
    UserConfig& storedCredentials();
    LogonRecord& logon() { return logon_; }
    const FieldValidator& validator() const { return validator_; }
    OrderPricing& pricing() { return pricing_; }
    DiscountUsageList& discounts() { return discounts_; }
    QueuedOrder& order() { return order_; }
    WizardUi& ui() const { return ui_; }
    const WizardServices& services() const { return services_; }
    int32_t result() const { return result_; }

    bool storeUserInfo() const { return storeUserInfo_; }
    void setStoreUserInfo(bool flag) { storeUserInfo_ = flag; }
    bool recipientSameAsCustomer() const { return recipientSameAsCustomer_; }
    void setRecipientSameAsCustomer(bool flag) { recipientSameAsCustomer_ = flag; }
    int32_t helpTopic() const { return helpTopic_; }
    void setHelpTopic(int32_t topic) { helpTopic_ = topic; }

private:
    int32_t message(uint32_t stringId, uint32_t flags);
    bool chooseWriter();
    int32_t chooseUploadTiming();
    void useStoredOrDefaultKey();
    CreateOrderContent content();
    bool shipOptionOffered();

    QueuedOrder& order_;
    const ApplicationProperties& properties_;
    WizardUi& ui_;
    const WizardServices& services_;
    SheetRunner sheet_;
    SettingsAccess& settings_;
    int32_t result_ = kCompleted;
    std::unique_ptr<AppOrderConfig> orderConfig_;
    std::unique_ptr<CustomerInfo> billing_;
    std::unique_ptr<CustomerInfo> shipping_;
    std::unique_ptr<PaymentCard> card_;
    std::unique_ptr<UserConfig> stored_;
    LogonRecord logon_;
    bool loginMessagePending_ = true;
    bool storeUserInfo_ = false;
    bool recipientSameAsCustomer_ = false;
    int32_t helpTopic_ = 0;
    const FieldValidator& validator_;
    DiscountUsageList discounts_;
    OrderPricing pricing_;
};

// The processor's checkout factory for the program: the controller for every
// new order when `sheet` shows the pages; without one, only express-buy
// orders get a controller and the others wait untouched.
OrderCheckoutFactory orderCompletionFactory(OrderCompletionController::SheetRunner sheet = {});

}  // namespace lh
