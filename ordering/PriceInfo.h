#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lh {

class ApplicationConfig;
class CustomerInfo;
class DiscountUsageList;

// What the price overviews of both programs show besides the product prices:
// amounts as text, the note listing the discounts still open to the customer,
// and the postal shipping choices for the stored shipping address.
class PriceInfo {
public:
    // Two decimals with a period, no sign (a negative amount shows its
    // magnitude) and no grouping: 12.5 "12.50", 0.5 "0.50", 0.05 "0.05".
    // Rounds the exact binary value, so 0.125 gives "0.12".
    static std::string formatAmount(double amount);

    // `text` followed, for every usable entry whose long text is not empty
    // and not yet in the text, by a blank line, "* " and the long text.
    static std::string discountNote(std::string text, const DiscountUsageList& usage);

    struct ShipRow {
        std::string name;       // the ship method's display name
        bool hasPrice = false;  // the option has a weight range
        double amount = 0;      // of its first weight range's first exchange
    };
    // The postal ship options, at most `limit`, for the shipping address; an
    // empty state counts as "WA" and an empty country as the configuration's
    // default country (for this display only). None when the configuration
    // knows no group for the address.
    static std::vector<ShipRow> postalShipRows(const ApplicationConfig& config,
                                               const CustomerInfo& shipping, size_t limit = 4);
};

}  // namespace lh
