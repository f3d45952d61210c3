#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

class ApplicationConfig;
class SettingsAccess;

// One discount as the customer has used it: the stored fields (code, usage
// count, second count, applied-to text), the configuration's texts and
// whether it can still be used, and the amount the wizard's pricing last
// computed for it (never stored).
struct DiscountUsage {
    DiscountUsage() = default;
    // An entry from its stored text "code:usage:second:applied"; any other
    // number of ":"-separated pieces leaves every field at its default.
    explicit DiscountUsage(std::string_view stored);

    // The stored text of the entry followed by ";".
    std::string storedText() const;

    std::string code;
    std::string usageCount = "0";
    std::string secondCount = "0";
    std::string appliedTo;
    std::string longText;
    std::string shortText;
    bool usable = false;
    double amount = 0;
};

// The customer's discount usage, in order of insertion, at most one entry per
// code (compared case-sensitively). Kept in the settings value "OptionsData"
// as Base64 text of the scrambled plain text (default scrambler key); the
// empty-options marker stands for a list with no entries.
class DiscountUsageList {
public:
    static constexpr const char* kSettingName = "OptionsData";

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The entry at `index`; a shared empty entry when out of range.
    const DiscountUsage& at(size_t index) const;
    DiscountUsage* find(std::string_view code);
    // Appends the entry unless one with its code is present; answers whether it did.
    bool addUnique(DiscountUsage entry);
    std::vector<DiscountUsage>& entries() { return entries_; }
    const std::vector<DiscountUsage>& entries() const { return entries_; }

    // Adds the entries of a plain text: pieces split at ";" (empty pieces
    // dropped), each an entry added unless its code is present.
    void parse(std::string_view plain);
    // For every discount of the configuration: an entry with its code gets
    // `usable` (its usage count below CustomerUsageLimit) and the
    // configuration's texts; a discount without an entry gets a new usable one.
    void mergeAppDiscounts(const ApplicationConfig& config);
    // The plain text: every entry's stored text.
    std::string plainText() const;

    // The plain text of a stored value: the marker reads as "", anything else
    // is Base64-decoded and unscrambled.
    static std::string decodeStored(std::string_view stored);
    static std::string encodeStored(std::string_view plain);

    // Fills the list from "OptionsData" and merges the configuration's
    // discounts into it. An absent or empty value is a customer who has used
    // no discount yet, as the empty-options marker is: every discount of the
    // configuration is offered.
    void load(SettingsAccess& settings, const ApplicationConfig& config);
    // Writes the list back to "OptionsData".
    void save(SettingsAccess& settings) const;

private:
    std::vector<DiscountUsage> entries_;
};

}  // namespace lh
