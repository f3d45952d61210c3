#pragma once

#include <cstdint>
#include <string>

#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/TransactionProgressDialog.h"

namespace lh {

class CustomerInfo;

// The billing and shipping addresses (dialog 823). Next checks every field
// in order (the first refused one keeps the page, with its message and the
// focus), then that both addresses are complete (message 837).
class BillingShippingPage : public CheckoutPage {
public:
    static constexpr int32_t kDialogId = 823;
    static constexpr int32_t kSameAsBilling = 943;
    static constexpr int32_t kBillCountry = 946;
    static constexpr int32_t kShipCountry = 1036;
    static constexpr int32_t kBillState = 924;
    static constexpr int32_t kShipState = 941;
    static constexpr uint32_t kIncompleteString = 837;
    static constexpr uint32_t kFallbackCountryString = 1101;

    explicit BillingShippingPage(CheckoutSheet& owner);

    bool onWizardNext(Sheet& sheet) override;

    const std::string& billingCountry() const { return billCountry_; }
    const std::string& shippingCountry() const { return shipCountry_; }

protected:
    void onInit(Dialog& dialog) override;
    void onActivate(Dialog& dialog) override;
    void onCommand(Dialog& dialog, int32_t control, int32_t notification) override;
    bool headerTooltips() const override { return true; }

private:
    void fill(Dialog& dialog);
    void fillCountries(Dialog& dialog);
    void applySameAsBilling(Dialog& dialog);
    bool validate(Dialog& dialog);

    std::string billCountry_;
    std::string shipCountry_;
};

// The sender of an e-mail or a web album (dialog 889): every address field
// optional, the e-mail address required and typed twice, the account's logon.
class CustomerInfoPage : public CheckoutPage {
public:
    static constexpr int32_t kDialogId = 889;
    static constexpr int32_t kCountry = 946;
    static constexpr int32_t kState = 924;
    static constexpr int32_t kEmail = 951;
    static constexpr int32_t kEmailAgain = 954;
    static constexpr int32_t kAccount = 961;
    static constexpr int32_t kNoAccount = 949;
    static constexpr int32_t kLogonName = 958;
    static constexpr int32_t kPassword = 963;
    static constexpr int32_t kKeepDetails = 1033;
    static constexpr uint32_t kMismatchString = 842;

    explicit CustomerInfoPage(CheckoutSheet& owner);

    bool onWizardFinish(Sheet& sheet) override;

    const std::string& country() const { return country_; }

protected:
    void onInit(Dialog& dialog) override;
    void onActivate(Dialog& dialog) override;
    void onCommand(Dialog& dialog, int32_t control, int32_t notification) override;

private:
    void onAccountChoice(Dialog& dialog, int32_t button);
    bool validate(Dialog& dialog);

    std::string country_;
};

// The order's products, ship method, prices and the two addresses (dialog
// 836). The prices are computed on the first activation and again only when
// a state changed since (the tax follows the states). Until a run shows its
// own progress window, the transaction's connection reports come here.
class OrderReviewPage : public CheckoutPage, public ProgressTarget {
public:
    static constexpr int32_t kDialogId = 836;
    static constexpr int32_t kShipMethod = 1035;
    static constexpr int32_t kShipping = 988;
    static constexpr int32_t kTax = 989;
    static constexpr int32_t kTaxLabel = 1050;
    static constexpr int32_t kTotalBeforeTax = 987;
    static constexpr int32_t kDiscounts = 991;
    static constexpr int32_t kGrandTotal = 990;
    static constexpr int32_t kTotalLabel = 934;
    static constexpr int32_t kDiscountLine = 1000;
    static constexpr int32_t kBillingSummary = 955;
    static constexpr int32_t kShippingSummary = 960;
    static constexpr uint32_t kDiscountLineString = 1098;
    static constexpr uint32_t kConnectionCaption = 1120;
    static constexpr uint32_t kConnectionBackString = 1124;
    static constexpr uint32_t kConnectionLostString = 1125;
    static constexpr uint32_t kMsgProgressFlag = 0x504;

    // One product row: name, unit price, quantity, amount.
    struct Row {
        int32_t name, unitPrice, quantity, amount;
    };
    static const Row kRows[4];

    explicit OrderReviewPage(CheckoutSheet& owner);
    ~OrderReviewPage() override;

    bool onWizardNext(Sheet& sheet) override;
    uint32_t onProgress(uint32_t message, uint32_t wParam, const std::string* text) override;
    // Message 0x504: 1124 when the connection is back, else the last fault's text (or 1125).
    void onProgressFlag(uint32_t flag);

    // How often the prices were computed (fillPrices ran).
    int32_t pricingCount() const { return pricingCount_; }

protected:
    void onInit(Dialog& dialog) override;
    void onActivate(Dialog& dialog) override;
    void onCommand(Dialog& dialog, int32_t control, int32_t notification) override;

private:
    void fillPrices(Dialog& dialog);
    void fillShipMethods(Dialog& dialog);
    void applyShipMethod(Dialog& dialog);
    void showTax(Dialog& dialog);
    void showTotals(Dialog& dialog);
    void fillAddresses(Dialog& dialog);

    bool filled_ = false;
    bool receiving_ = false;
    int32_t pricingCount_ = 0;
    std::string shownShipState_;
    std::string shownBillState_;
};

// The e-mail address, the account's logon and the payment card (dialog 879).
// Finish stores what the user allowed to be stored and completes the order.
class PaymentPage : public CheckoutPage {
public:
    static constexpr int32_t kDialogId = 879;
    static constexpr int32_t kEmail = 951;
    static constexpr int32_t kEmailAgain = 954;
    static constexpr int32_t kAccount = 961;
    static constexpr int32_t kNoAccount = 949;
    static constexpr int32_t kLogonName = 958;
    static constexpr int32_t kPassword = 963;
    static constexpr int32_t kKeepDetails = 1033;
    static constexpr int32_t kKeepCard = 952;
    static constexpr int32_t kCardType = 1038;
    static constexpr int32_t kCardNumber = 1039;
    static constexpr int32_t kNameOnCard = 1046;
    static constexpr int32_t kMonth = 1048;
    static constexpr int32_t kYear = 947;
    static constexpr uint32_t kMismatchString = 842;
    static constexpr uint32_t kExpiredString = 1095;
    static constexpr uint32_t kShortNumberString = 1273;
    static constexpr uint32_t kNoNameString = 1274;
    static constexpr uint32_t kBadCardString = 11530;

    explicit PaymentPage(CheckoutSheet& owner);

    bool onWizardBack(Sheet& sheet) override;
    bool onWizardFinish(Sheet& sheet) override;
    // The card as typed; false (with its message and focus) when refused.
    bool checkCard(Dialog& dialog);

protected:
    void onInit(Dialog& dialog) override;
    void onActivate(Dialog& dialog) override;
    void onCommand(Dialog& dialog, int32_t control, int32_t notification) override;
    int32_t movedControl() const override { return 1044; }

private:
    void fillCardLists(Dialog& dialog);
    void fill(Dialog& dialog);
    void onAccountChoice(Dialog& dialog, int32_t button);
    void storeCard(Dialog& dialog);

    bool filled_ = false;
    int32_t defaultType_ = -1;  // the combo's item of the default card type
};

// The full name as the payment page proposes it for the card: the first name
// cut to 31 characters, a blank when there is one, the last name cut to 32.
std::string defaultNameOnCard(const CustomerInfo& billing);

}  // namespace lh
