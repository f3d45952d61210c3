#pragma once

#include <cstdint>
#include <string>

#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/TransactionProgressDialog.h"

namespace lh {

// The order's products, ship method, prices and the two addresses (dialog
// kDialogId). The prices are computed on the first activation and again only when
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
    // Message kMsgProgressFlag: kConnectionBackString when the connection is
    // back, else the last fault's text (or kConnectionLostString).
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

}  // namespace lh
