#include "ordering/PriceInfo.h"

#include <cmath>
#include <cstdio>

#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"

namespace lh {

std::string PriceInfo::formatAmount(double amount) {
    const long long cents = std::llround(std::fabs(amount) * 100.0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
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
        const ConfigArray& ranges = option.array("WeightRangeArray");
        if (ranges.itemCount() > 0) {
            row.hasPrice = true;
            const ConfigArray& exchanges = ranges.item(0)->array("ExchangeArray");
            if (exchanges.itemCount() > 0) row.amount = exchanges.item(0)->number("Amount");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace lh
