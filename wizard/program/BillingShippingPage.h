#pragma once

#include <cstdint>
#include <string>

#include "wizard/program/CheckoutSheet.h"

namespace lh {

// The billing and shipping addresses (kDialogId). Next checks every field
// in order (the first refused one keeps the page, with its message and the
// focus), then that both addresses are complete (kIncompleteString).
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

}  // namespace lh
