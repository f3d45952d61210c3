/*
 * Prices one order in stages that hand their results on through member state. Quantities and
 * catalogue prices give the amounts and the subtotal, quantities and weights give the shipping
 * options and their charge, and both feed the discounts, then the tax, then the totals. Most
 * stages don't trigger the next one, so after a quantity change the caller runs computeAmounts and
 * computeShippingOptions before recomputeAdjustments. The wanted ship code outlives a rebuild of
 * the option list and brings the earlier choice back when it is offered again.
 */
#include "wizard/OrderPricing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/SkuArray.h"
#include "shared/order/SkuItem.h"

namespace lh {
namespace {

// Indexed by Kind, so the entries must stay in the enum's order.
constexpr const char* kIds[OrderPricing::kKindCount] = {"2", "3", "5", "7", "9", "10"};

// The catalogue keeps single-precision numbers; the wizard reads them through
// their four-decimal text so 0.29 is 0.29 and not 0.28999999.
double throughText(float value) {
    return parseDouble(formatFixed(value, 4));
}

double firstExchangeAmount(const ConfigArray& exchanges) {
    return exchanges.itemCount() > 0 ? exchanges.item(0)->number("Amount") : 0.0;
}

}  // namespace

const char* OrderPricing::resourceId(Kind kind) {
    return kIds[kind];
}

OrderPricing::OrderPricing(const ApplicationConfig& config, OrderDefinition& document,
                           DiscountUsageList& discounts)
    : config_(config), document_(document), discounts_(discounts) {}

// The zeroing is needed because countQuantities adds to what is there and readCatalogPrices skips
// a kind whose product is missing. Amounts and subtotal keep their old values until computeAmounts
// runs.
void OrderPricing::resetPricing() {
    quantity_.fill(0);
    price_.fill(0);
    countQuantities();
    readCatalogPrices();
}

void OrderPricing::countQuantities() {
    for (size_t n = 0; n < document_.assetCount(); ++n) {
        OrderAsset* asset = document_.assetAt(n);
        if (!asset) continue;
        const SkuArray& lines = asset->skuArray();
        for (size_t i = 0; i < lines.itemCount(); ++i) {
            const SkuItem* line = lines.skuAt(i);
            if (!line) continue;
            const std::string code = line->sku();
            for (int kind : {k4x6, k5x7, k8x10, kWebAlbum, kEmail})
                if (code == kIds[kind]) quantity_[kind] += line->quantity();
        }
    }
    // Assigned, not added like the other kinds: the header flag decides, whatever the sku lines
    // hold.
    quantity_[kPhotoCd] = document_.header().pod().value() ? 1 : 0;
}

void OrderPricing::readCatalogPrices() {
    for (int kind = 0; kind < kKindCount; ++kind) {
        const ConfigElement* product = config_.findProductByResourceId(kIds[kind]);
        if (!product) continue;
        const ConfigArray& exchanges = product->array("ExchangeArray");
        // A product without an exchange keeps the price it had, 0 after resetPricing, but its
        // weight is still read.
        if (exchanges.itemCount() > 0)
            price_[kind] = throughText(exchanges.item(0)->number("Amount"));
        weight_[kind] = throughText(product->number("ShippingWeight"));
    }
}

void OrderPricing::computeAmounts() {
    subtotal_ = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
        // E-mail costs nothing here, yet its quantity still counts in totalWeight and can decide
        // the delivery type.
        amount_[kind] = kind == kEmail ? 0.0 : quantity_[kind] * price_[kind];
        subtotal_ += amount_[kind];
    }
}

double OrderPricing::totalWeight() const {
    double weight = 0;
    for (int kind = 0; kind < kKindCount; ++kind) weight += quantity_[kind] * weight_[kind];
    return weight;
}

void OrderPricing::clearShipOptions() {
    options_.clear();
    selected_ = -1;
}

// Narrows step by step: the primary kind gives the delivery type, that and the address give the
// option group, and the group's options are then filtered by weight. Needs current quantities and
// weights.
void OrderPricing::computeShippingOptions(const CustomerInfo& shipping) {
    clearShipOptions();
    const double weight = totalWeight();
    std::string deliveryType;
    // This sequence is a priority and differs from the enum's: the first kind with a quantity
    // decides for the whole order. With one k8x10 and one kWebAlbum, k8x10 decides. The loop stops
    // there even if the configuration lacks that product, which leaves the delivery type empty.
    for (Kind kind : {k4x6, k5x7, k8x10, kPhotoCd, kEmail, kWebAlbum}) {
        if (quantity_[kind] < 1) continue;
        if (const ConfigElement* product = config_.findProductByResourceId(kIds[kind]))
            deliveryType = product->text("DeliveryTypeCode");
        break;
    }
    const std::string group = config_.shipOptionGroupFor(
        shipping.state(), config_.countryCodeForName(shipping.country()), deliveryType);
    const ConfigArray* options = config_.shipOptionsFor(group, deliveryType);
    if (options) {
        for (size_t i = 0; i < options->itemCount(); ++i) {
            const ConfigElement& option = *options->item(i);
            // Both bounds are inclusive: with ranges 0 to 16 and 16 to 32, a weight of 16 is
            // offered both options.
            if (!(option.number("MinWeight") <= weight && weight <= option.number("MaxWeight")))
                continue;
            ShipOptionEntry entry;
            entry.amount = ApplicationConfig::shipOptionAmount(option, weight);
            entry.shipMethodCode = option.text("ShipMethodCode");
            entry.displayName = config_.shipMethodName(entry.shipMethodCode);
            options_.push_back(std::move(entry));
        }
    }
    // The first option is the fallback and the wanted code overrides it when offered. The outcome
    // becomes the wanted code, so a fallback replaces a code that was not offered; with no options
    // at all the wanted code is kept for the next computation.
    int chosen = options_.empty() ? -1 : 0;
    if (!wantedCode_.empty())
        for (size_t i = 0; i < options_.size(); ++i)
            if (options_[i].shipMethodCode == wantedCode_) {
                chosen = static_cast<int>(i);
                break;
            }
    selected_ = chosen;
    if (chosen >= 0) wantedCode_ = options_[chosen].shipMethodCode;
    applySelectedShipping();
}

// Records the choice only; shipping() keeps its former amount until applySelectedShipping runs. An
// index out of range selects nothing but leaves the wanted code alone.
void OrderPricing::selectShipOption(int index) {
    selected_ = index >= 0 && index < static_cast<int>(options_.size()) ? index : -1;
    if (selected_ >= 0) wantedCode_ = options_[selected_].shipMethodCode;
}

const OrderPricing::ShipOptionEntry* OrderPricing::selectedOption() const {
    // Points into options_, so it holds only until the options are cleared or computed again.
    return selected_ >= 0 ? &options_[selected_] : nullptr;
}

void OrderPricing::applySelectedShipping() {
    shipping_ = selected_ >= 0 ? options_[selected_].amount : 0.0;
    // The old discount was capped by the old charge, so recomputeAdjustments has to work it out
    // again.
    shippingDiscount_ = 0;
}

void OrderPricing::recomputeAdjustments(const CustomerInfo& billing, const CustomerInfo& shipping) {
    // Every computation starts the discounts from 0; a shipping discount kept
    // from the last one would otherwise grow each time.
    orderDiscount_ = 0;
    shippingDiscount_ = 0;
    // The tax is taken on discounted amounts and the grand total includes the tax, so these three
    // steps can't change places.
    computeDiscounts();
    computeTax(billing, shipping);
    computeTotals();
}

// Works in two passes: the first sums what the price rules grant each usable entry, the second
// caps those sums, in list order, at the subtotal or the shipping charge.
void OrderPricing::computeDiscounts() {
    for (DiscountUsage& entry : discounts_.entries()) entry.amount = 0;
    for (DiscountUsage& entry : discounts_.entries()) {
        const bool onOrder = entry.appliedTo == "ORDER";
        if (!entry.usable || (!onOrder && entry.appliedTo != "SHIPPING")) continue;
        const ConfigElement& discount = config_.findAppDiscount(entry.code);
        // The lookup answers a reference, so an element with an empty code counts as not found and
        // the entry keeps its 0.
        if (discount.text("DiscountCode").empty()) continue;
        const double base = onOrder ? subtotal_ : shipping_;
        const ConfigArray& rules = discount.array("PriceRuleArray");
        for (size_t i = 0; i < rules.itemCount(); ++i) {
            const ConfigElement& rule = *rules.item(i);
            if (!(rule.number("MinThreshold") <= base && base <= rule.number("MaxThreshold")))
                continue;
            double ruleAmount = firstExchangeAmount(rule.array("ExchangeArray"));
            const int32_t increment = rule.integer("Increment");
            // With an increment the rule grants its amount once per full step of the base: 2.00
            // per 10 on a base of 35 is trunc(3.5) = 3 steps, so 6.00. An increment of 0 grants it
            // once and must not reach the division. The amounts of all matching rules add up.
            if (increment != 0) ruleAmount *= std::trunc(base / increment);
            entry.amount += ruleAmount;
        }
    }
    for (DiscountUsage& entry : discounts_.entries()) {
        const bool onOrder = entry.appliedTo == "ORDER";
        if (!entry.usable || (!onOrder && entry.appliedTo != "SHIPPING")) continue;
        double& applied = onOrder ? orderDiscount_ : shippingDiscount_;
        // What earlier entries of the same target have left over. On a subtotal of 10, entries of
        // 7 and 5 apply 7 and then 3, and the second entry's amount is cut to 3 to match.
        const double room = (onOrder ? subtotal_ : shipping_) - applied;
        if (room > 0) {
            applied += std::min(entry.amount, room);
            if (entry.amount > room) entry.amount = room;
        } else {
            // Nothing left to discount: the entry applies nothing and must not
            // be sent as a discount of the order.
            entry.amount = 0;
        }
    }
}

void OrderPricing::computeTax(const CustomerInfo& billing, const CustomerInfo& shipping) {
    // Goods discounted to less than a cent carry no tax, even if shipping is still charged.
    if (subtotal_ - orderDiscount_ < 0.01) {
        tax_ = 0;
        return;
    }
    double rate = 0;
    tax_ = 0;
    taxNote_.clear();
    const ConfigElement& taxes = config_.taxes();
    const std::string& source = taxes.text("SourceTaxJurisdictionObject");
    // CUST and BILL tax by the billing address, any other value by the shipping address.
    const CustomerInfo& address = source == "CUST" || source == "BILL" ? billing : shipping;
    if (taxes.boolean("IsPointOfSaleTaxRateEnabled")) {
        tax_ = taxes.number("PointOfSaleTaxRate");
        return;
    }
    const std::string countryCode = config_.countryCodeForName(address.country());
    const ConfigArray& countries = taxes.array("TaxCountryArray");
    bool known = false;
    for (size_t i = 0; i < countries.itemCount(); ++i) {
        const ConfigElement& country = *countries.item(i);
        if (country.text("CountryCode") != countryCode) continue;
        known = true;
        const ConfigArray& subdivisions = country.array("TaxSubdivisionArray");
        for (size_t s = 0; s < subdivisions.itemCount(); ++s) {
            const ConfigElement& subdivision = *subdivisions.item(s);
            if (subdivision.text("SubdivisionCode") != address.state()) continue;
            rate = subdivision.number("AssignedTaxRate");
            if (rate == 0) taxNote_ = subdivision.text("DisplayTaxMessageShort");
        }
        // The country's rate applies only if no subdivision gave a rate or a message. A
        // subdivision with rate 0 and a message stays untaxed, because its note blocks this
        // fallback.
        if (rate == 0 && taxNote_.empty()) {
            if (country.number("AssignedTaxRate") > 0)
                rate = country.number("AssignedTaxRate");
            else
                taxNote_ = country.text("DisplayTaxMessageShort");
        }
    }
    if (!known) taxNote_ = taxes.text("DefaultDisplayTaxMessageShort");
    if (rate > 0) {
        // Shipping is taxed along with the goods, both after discounts: at a rate of 0.08, goods
        // of 20 less 5 plus shipping of 5 give 0.08 * 20 = 1.60.
        tax_ = rate * ((shipping_ - shippingDiscount_) + (subtotal_ - orderDiscount_));
        if (tax_ < 0.01) tax_ = 0;
    }
}

void OrderPricing::computeTotals() {
    total_ = (shipping_ - shippingDiscount_) + (subtotal_ - orderDiscount_);
    grandTotal_ = total_ + tax_;
}

std::string OrderPricing::orderDiscountText() const {
    return orderDiscount_ > 0 ? wizardMoneyText(orderDiscount_) : "No";
}

std::string OrderPricing::shippingDiscountText() const {
    return shippingDiscount_ > 0 ? wizardMoneyText(shippingDiscount_) : "No";
}

std::string OrderPricing::taxText() const {
    return tax_ > 0 ? wizardMoneyText(tax_) : taxNote_;
}

std::string wizardMoneyDigits(double amount) {
    // The negated comparison also turns a NaN into 0, before llround would have to convert it.
    if (!(amount >= 0.001)) amount = 0;
    // Rounding to whole cents before splitting lets the carry reach the units: 1.999 becomes 200
    // cents and prints as 2.00.
    const long long cents = std::llround(amount * 100.0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
}

std::string wizardMoneyText(double amount) {
    return formatText(ResourceLibrary::instance().string(OrderPricing::kMoneyFormatString),
                      {wizardMoneyDigits(amount)});
}

}  // namespace lh
