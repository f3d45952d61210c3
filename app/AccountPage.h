#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/AccountDialogs.h"
#include "app/PreferencesSheet.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"

namespace lh {

class AppOrderConfig;

// The one-paragraph summaries of the account page, in the texts of
// `resources`. Nothing here is logged.
std::string shippingSummary(const CustomerInfo& shipping, const ResourceLibrary& resources);
std::string billingSummary(const CustomerInfo& billing, const ResourceLibrary& resources);
// Empty when the card has no type name.
std::string cardSummary(const PaymentCard& card, const CustomerInfo& billing,
                        const ResourceLibrary& resources);
// `config` may be null: no ship method has a name.
std::string expressSummary(const ExpressOptions& options, const ApplicationConfig* config,
                           const ResourceLibrary& resources);

// The ordering-account page: the shipping and billing addresses, the payment
// card and the express options, each edited in its own dialog and shown as a
// summary. Nothing is stored before the sheet's OK, and nothing at all when
// the user never opened the page.
class AccountPage : public PreferencesPage {
public:
    static constexpr int32_t kDialogId = 296;
    static constexpr uint32_t kHelpTopic = 1052;
    static constexpr int32_t kBillingButton = 619;
    static constexpr int32_t kShippingButton = 620;
    static constexpr int32_t kCardButton = 621;
    static constexpr int32_t kExpressButton = 622;
    static constexpr int32_t kBillingSummary = 615;
    static constexpr int32_t kShippingSummary = 616;
    static constexpr int32_t kCardSummary = 617;
    static constexpr int32_t kExpressSummary = 618;

    explicit AccountPage(const PreferencesServices& services);
    ~AccountPage() override;

    const CustomerInfo& shipping() const { return shipping_; }
    const CustomerInfo& billing() const { return billing_; }
    const PaymentCard& card() const { return card_; }
    const ExpressOptions& express() const { return express_; }

protected:
    void onInitDialog() override;
    bool onCommand(int32_t control, int32_t notification) override;
    void onApplyValues() override;

private:
    void refreshSummaries();

    std::unique_ptr<AppOrderConfig> orderConfig_;
    CustomerInfo shipping_;
    CustomerInfo billing_;
    PaymentCard card_;
    ExpressOptions express_;
};

}  // namespace lh
