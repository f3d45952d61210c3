#include "ordering/PriceInfo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"

namespace lh {

std::string PriceInfo::formatAmount(double amount) {
    // The digits of a fixed-point conversion to two decimals (no locale, ties
    // rounded as the exact binary value says), with the point put in by hand.
    if (!std::isfinite(amount)) return "0.00";
    char digits[512];
    int point = 0;
    int negative = 0;
    if (fcvt_r(amount, 2, &point, &negative, digits, sizeof digits) != 0) return "0.00";
    std::string text(digits);
    if (point >= 1) {
        text.insert(text.begin() + point, '.');
        return text;
    }
    // Below one: "0." and the two decimals, zeros first; an amount that rounds
    // to nothing has no digits at all and still shows "0.00".
    std::string decimals = std::string(size_t(-point), '0') + text;
    decimals.resize(2, '0');
    return "0." + decimals;
}

std::string PriceInfo::discountNote(std::string text, const DiscountUsageList& usage) {
    for (const DiscountUsage& entry : usage.entries()) {
        if (!entry.usable || entry.longText.empty()) continue;
        if (text.find(entry.longText) != std::string::npos) continue;
        text += "\r\n\r\n* " + entry.longText;
    }
    return text;
}

std::vector<PriceInfo::ShipRow> PriceInfo::postalShipRows(const ApplicationConfig& config,
                                                          const CustomerInfo& shipping,
                                                          size_t limit) {
    std::vector<ShipRow> rows;
    const std::string state = shipping.state().empty() ? "WA" : shipping.state();
    const std::string country =
        shipping.country().empty() ? config.defaultCountryName() : shipping.country();
    const std::string group =
        config.shipOptionGroupFor(state, config.countryCodeForName(country), "POSTAL");
    const ConfigArray* options = config.shipOptionsFor(group, "POSTAL");
    if (!options) return rows;
    for (size_t i = 0; i < options->itemCount() && rows.size() < limit; ++i) {
        const ConfigElement& option = *options->item(i);
        ShipRow row;
        row.name = config.shipMethodName(option.text("ShipMethodCode"));
        // The price of the lightest order the option takes: its first range's.
        const ConfigArray& ranges = option.array("WeightRangeArray");
        if (ranges.itemCount() > 0) {
            row.hasPrice = true;
            row.amount = ApplicationConfig::shipOptionAmount(
                option, ranges.item(0)->number("WeightThreshold"));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace lh
