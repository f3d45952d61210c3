#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

class ApplicationConfig;
class CustomerInfo;
class DiscountUsageList;
class OrderDefinition;

// The prices of one order as the wizard computes them from the application
// configuration: product amounts from the sku lines and catalogue prices,
// the shipping options for the shipping address and the order's weight, the
// order and shipping discounts of the customer's usable discounts, the tax
// and the totals. Amounts are doubles in the configuration's currency.
//
// The configuration, the document and the usage list are not owned and must
// outlive the pricing. Computing discounts sets each usage entry's amount to
// what it applies; it never changes the usage counters.
class OrderPricing {
public:
    // The product kinds, by the resource id of their catalogue product (also
    // the sku code of the document's sku lines).
    enum Kind { k4x6, k5x7, k8x10, kPhotoCd, kWebAlbum, kEmail, kKindCount };
    static const char* resourceId(Kind kind);

    // One offered shipping option.
    struct ShipOptionEntry {
        std::string shipMethodCode;
        std::string displayName;
        double amount = 0;  // 0 when no weight range applies
    };

    static constexpr uint32_t kMoneyFormatString = 1060;

    OrderPricing(const ApplicationConfig& config, OrderDefinition& document,
                 DiscountUsageList& discounts);

    // Quantities and unit prices to 0, then countQuantities and readCatalogPrices.
    void resetPricing();
    // Adds every sku line's quantity (text that is no number counts 0) to its
    // kind; the photo CD counts 1 when the document's "pod" is true.
    void countQuantities();
    // Unit price (first exchange's amount) and weight of every kind whose
    // product the configuration has, each through its "%.4f" text.
    void readCatalogPrices();
    // The amounts of every kind but e-mail, and the subtotal.
    void computeAmounts();
    // The options of the shipping address for the order's weight and primary
    // kind, in configuration order; selects the wanted code's entry (else
    // the first) and applies it. Without offered options nothing is selected
    // and the shipping is 0.
    void computeShippingOptions(const CustomerInfo& shipping);
    // Shipping = the selected entry's amount (0 with none); shipping discount 0.
    void applySelectedShipping();
    // Discounts from 0, then tax and totals.
    void recomputeAdjustments(const CustomerInfo& billing, const CustomerInfo& shipping);
    void computeDiscounts();
    void computeTax(const CustomerInfo& billing, const CustomerInfo& shipping);
    void computeTotals();

    // Selects the entry at `index` (-1: none) and makes its code the wanted one.
    void selectShipOption(int index);
    int selectedIndex() const { return selected_; }
    const ShipOptionEntry* selectedOption() const;
    const std::vector<ShipOptionEntry>& shipOptions() const { return options_; }
    void clearShipOptions();
    const std::string& wantedShipCode() const { return wantedCode_; }
    void setWantedShipCode(std::string code) { wantedCode_ = std::move(code); }

    int32_t quantity(Kind kind) const { return quantity_[kind]; }
    double unitPrice(Kind kind) const { return price_[kind]; }
    double weight(Kind kind) const { return weight_[kind]; }
    double amount(Kind kind) const { return amount_[kind]; }
    // The order's shipping weight: the sum of quantity x weight.
    double totalWeight() const;
    double subtotal() const { return subtotal_; }
    double shipping() const { return shipping_; }
    double tax() const { return tax_; }
    double orderDiscount() const { return orderDiscount_; }
    double shippingDiscount() const { return shippingDiscount_; }
    double total() const { return total_; }
    double grandTotal() const { return grandTotal_; }
    const std::string& taxNote() const { return taxNote_; }

    // The money text of the discount when above 0, else "No".
    std::string orderDiscountText() const;
    std::string shippingDiscountText() const;
    // The money text of the tax when above 0, else the tax note.
    std::string taxText() const;

private:
    const ApplicationConfig& config_;
    OrderDefinition& document_;
    DiscountUsageList& discounts_;
    std::array<int32_t, kKindCount> quantity_{};
    std::array<double, kKindCount> price_{};
    std::array<double, kKindCount> weight_{};
    std::array<double, kKindCount> amount_{};
    std::vector<ShipOptionEntry> options_;
    int selected_ = -1;
    std::string wantedCode_;
    double subtotal_ = 0;
    double shipping_ = 0;
    double tax_ = 0;
    double orderDiscount_ = 0;
    double shippingDiscount_ = 0;
    double total_ = 0;
    double grandTotal_ = 0;
    std::string taxNote_;
};

// The amount with two decimals (amounts below 0.001, negative ones included,
// count as 0): 0.05 "0.05", 0.5 "0.50", 12.5 "12.50".
std::string wizardMoneyDigits(double amount);
// wizardMoneyDigits put into the string TransactionProgressDialog::kMoneyFormatString
// of the resource library.
std::string wizardMoneyText(double amount);

}  // namespace lh
