/*
 * Keeps the customer's discount counts as one scrambled text value in the settings and combines
 * them with the discounts the configuration offers. On load, the stored value passes through
 * decodeStored and parse into entries, and mergeAppDiscounts then settles which can still be used
 * and adds those not yet listed; save goes the way back through plainText and encodeStored.
 * Merging has to follow parsing, because a listed discount is judged by its stored count, while a
 * new one is simply usable.
 */
#include "ordering/DiscountUsageList.h"

#include "core/Base64.h"
#include "core/StringList.h"
#include "core/TextHelpers.h"
#include "ordering/EmptyOptions.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

DiscountUsage::DiscountUsage(std::string_view stored) {
    // Split by hand: empty pieces count, so "A::0:ORDER" is not four pieces.
    std::vector<std::string> pieces(1);
    for (char c : stored) {
        if (c == ':')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    // "SAVE:2:0:ORDER" ends up as four pieces; "SAVE:2" as two, and the entry then keeps an empty
    // code and counts of "0".
    if (pieces.size() != 4) return;
    code = pieces[0];
    usageCount = pieces[1];
    secondCount = pieces[2];
    appliedTo = pieces[3];
}

std::string DiscountUsage::storedText() const {
    return code + ":" + usageCount + ":" + secondCount + ":" + appliedTo + ";";
}

const DiscountUsage& DiscountUsageList::at(size_t index) const {
    static const DiscountUsage kEmpty;
    return index < entries_.size() ? entries_[index] : kEmpty;
}

DiscountUsage* DiscountUsageList::find(std::string_view code) {
    for (DiscountUsage& entry : entries_)
        if (entry.code == code) return &entry;
    return nullptr;
}

bool DiscountUsageList::addUnique(DiscountUsage entry) {
    if (find(entry.code)) return false;
    entries_.push_back(std::move(entry));
    return true;
}

void DiscountUsageList::parse(std::string_view plain) {
    StringList pieces(plain, ";");
    // The first piece with a given code wins. Malformed pieces share the empty code, so at most
    // one of them becomes an entry.
    for (size_t i = 0; i < pieces.count(); ++i) addUnique(DiscountUsage(pieces.at(i)));
}

void DiscountUsageList::mergeAppDiscounts(const ApplicationConfig& config) {
    ConfigArray& discounts = config.appDiscountArray();
    for (size_t i = 0; i < discounts.itemCount(); ++i) {
        const ConfigElement& discount = *discounts.item(i);
        const std::string& code = discount.text("DiscountCode");
        if (DiscountUsage* entry = find(code)) {
            // With a limit of 3, a stored "2" is still usable and a "3" is not. Entries whose code
            // the configuration lacks are not visited here and keep `usable` as it was.
            entry->usable = parseInt32(entry->usageCount) < discount.integer("CustomerUsageLimit");
            config.discountTexts(code, entry->shortText, entry->longText);
        } else {
            DiscountUsage fresh;
            fresh.code = code;
            fresh.appliedTo = discount.text("AppliedToWhatObject");
            fresh.usable = true;
            config.discountTexts(code, fresh.shortText, fresh.longText);
            entries_.push_back(std::move(fresh));
        }
    }
}

std::string DiscountUsageList::plainText() const {
    std::string text;
    for (const DiscountUsage& entry : entries_) text += entry.storedText();
    return text;
}

std::string DiscountUsageList::decodeStored(std::string_view stored) {
    if (stored == kEmptyOptionsMarker) return {};
    std::string bytes = base64Decode(stored);
    // The same call scrambles and unscrambles; a fresh scrambler each time makes both directions
    // start from the same state.
    StreamScrambler().scramble(bytes);
    return bytes;
}

std::string DiscountUsageList::encodeStored(std::string_view plain) {
    std::string bytes(plain);
    StreamScrambler().scramble(bytes);
    return base64Encode(bytes, Base64NoLineBreaks);
}

void DiscountUsageList::load(SettingsAccess& settings, const ApplicationConfig& config) {
    entries_.clear();
    const std::string stored =
        settings.exists(kSettingName) ? settings.readString(kSettingName) : std::string();
    if (!stored.empty()) parse(decodeStored(stored));
    mergeAppDiscounts(config);
}

void DiscountUsageList::save(SettingsAccess& settings) const {
    settings.writeString(kSettingName, encodeStored(plainText()));
}

}  // namespace lh
