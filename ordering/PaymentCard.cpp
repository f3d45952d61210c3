/*
 * Holds a payment card, moves it to and from the user's configuration store, and checks it before
 * use. The type is kept both as a code and as a name, each derived from the other through the
 * OrderConfig, and the expiry as separate month and year texts that the store joins with a slash.
 * isValid requires a type and an unexpired date, then has validateNumber clean the number, match
 * it to the type and test its check digit.
 */
#include "ordering/PaymentCard.h"

#include <algorithm>

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "core/TextHelpers.h"
#include "ordering/OrderConfig.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "shared/crypto/UserConfig.h"

namespace lh {

namespace {

std::string storeOrStandard(const std::string& storePath) {
    return storePath.empty() ? UserConfig::standardPath() : storePath;
}

// Searching backwards from position 0 can match at the start alone, which makes rfind a prefix
// test.
bool startsWithAny(const std::string& digits, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (digits.rfind(p, 0) == 0) return true;
    return false;
}

// The calendar type accounts for leap years: February gives 29 for 2028 and 28 for 2027. The month
// must be 1 to 12.
int daysInMonth(int year, int month) {
    const std::chrono::year_month_day_last last{
        std::chrono::year(year),
        std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month)))};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

}  // namespace

PaymentCard::PaymentCard(const OrderConfig* config, const Clock* clock)
    : config_(config), clock_(clock ? clock : &Clock::system()) {}

PaymentCard::~PaymentCard() = default;

void PaymentCard::typeFromName() {
    typeCode_ = config_ ? config_->cardTypeCode(typeName_) : std::string();
}

void PaymentCard::nameFromType() {
    typeName_ = config_ ? config_->cardTypeName(typeCode_) : std::string();
}

void PaymentCard::load(const std::string& storePath, CipherSetup setup) {
    UserConfig store(storeOrStandard(storePath), std::move(setup));
    // On failure the card keeps the values it had.
    if (!store.load()) return;
    typeCode_ = store.cardType;
    number_ = store.cardNumber;
    const std::string& expiry = store.cardExpiry;
    if (!expiry.empty()) {
        // "05/2027" gives month "05" and year "2027". Without a slash the whole text becomes the
        // month and the year stays empty.
        const size_t slash = expiry.find('/');
        expiryMonth_ = expiry.substr(0, slash);
        expiryYear_ = slash == std::string::npos ? std::string() : expiry.substr(slash + 1);
    }
    // The stored code takes precedence here, whereas saveInto lets the name decide, so a newly
    // chosen name replaces an older code.
    if (!typeCode_.empty())
        nameFromType();
    else
        typeFromName();
}

bool PaymentCard::save(const std::string& storePath, CipherSetup setup) {
    UserConfig store(storeOrStandard(storePath), std::move(setup));
    UserConfig::LoadStatus status;
    // Loading first keeps the store's other values, since saveInto sets the card fields alone and
    // then writes the whole store.
    store.load(&status);
    // A store we could not read (but that is there) is not replaced by one
    // that holds the card alone: the account's logon would be lost.
    if (status == UserConfig::LoadStatus::ReadFailed || status == UserConfig::LoadStatus::NoKey ||
        status == UserConfig::LoadStatus::UnreadableKept)
        return false;
    return saveInto(store);
}

bool PaymentCard::saveInto(UserConfig& store) {
    if (!typeName_.empty())
        typeFromName();
    else
        nameFromType();
    store.cardType = typeCode_;
    store.cardNumber = number_;
    store.cardExpiry = expiryMonth_ + "/" + expiryYear_;
    return store.save();
}

bool PaymentCard::isExpired() const {
    if (expiryMonth_.empty() || expiryYear_.empty()) return emptyExpiryIsExpired();
    // Stored texts come from a file: keep absurd years inside the calendar's range.
    const int year =
        static_cast<int>(std::clamp(std::strtol(expiryYear_.c_str(), nullptr, 10), 0L, 9999L));
    // Text that is not a number reads as 0 and is handled as December of the year before; 13 or
    // more is handled as December of the same year.
    const int month = std::atoi(expiryMonth_.c_str());
    // 00:00 on the last day of the expiry month, which is the day before the
    // first of the following month.
    CalendarTime lastDay;
    if (month >= 12) {
        lastDay.year = year;
        lastDay.month = 12;
    } else if (month < 1) {
        lastDay.year = year - 1;
        lastDay.month = 12;
    } else {
        lastDay.year = year;
        lastDay.month = month;
    }
    lastDay.day = daysInMonth(lastDay.year, lastDay.month);
    int64_t lastDaySeconds = 0;
    // A date the calendar cannot hold cannot be checked: the card is not used.
    if (!LocalTime::fromLocal(lastDay, &lastDaySeconds)) return true;
    const int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now().time_since_epoch())
            .count();
    return lastDaySeconds * 1000 < nowMs;
}

// Spaces and hyphens are dropped, and any other non-digit fails, leaving digits partly filled.
// Empty input succeeds with no digits, which is why validateNumber tests for that itself.
bool PaymentCard::cleanNumber(const std::string& number, std::string& digits) {
    std::string copy(trimWhiteSpace(number));
    digits.clear();
    for (char c : copy) {
        if (c == ' ' || c == '-') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    return true;
}

bool PaymentCard::checkDigitPasses(const std::string& digits) {
    if (digits.size() < 13 || digits.size() > 16) return false;
    // Leading zeros bring shorter numbers to 16 places, so the weights line up from the right and
    // the last digit always has weight 1. The zeros add nothing to the sum.
    const std::string padded = std::string(16 - digits.size(), '0') + digits;
    static const char kWeights[] = "2121212121212121";
    int sum = 0;
    for (size_t i = 0; i < 16; ++i) {
        int product = (kWeights[i] - '0') * (padded[i] - '0');
        // Taking off 9 equals adding the two digits of the product, as the Luhn check asks: 8
        // doubled is 16, and 16 - 9 = 7 = 1 + 6.
        if (product > 9) product -= 9;
        sum += product;
    }
    return sum % 10 == 0;
}

bool PaymentCard::acceptsDigits(const std::string& typeCode, const std::string& digits) const {
    if (digits.size() < 13 || digits.size() > 16) return false;
    if (equalsIgnoringCase(typeCode, "VISA")) return startsWithAny(digits, {"4"});
    if (equalsIgnoringCase(typeCode, "AMER")) return startsWithAny(digits, {"34", "37"});
    if (equalsIgnoringCase(typeCode, "MAST"))
        return startsWithAny(digits, {"51", "52", "53", "54", "55"});
    if (equalsIgnoringCase(typeCode, "DISC")) return startsWithAny(digits, {"6"});
    // An unknown or empty type code accepts no number.
    return false;
}

bool PaymentCard::checkDigitAccepted(const std::string& digits) const {
    return checkDigitPasses(digits);
}

bool PaymentCard::validateNumber() {
    std::string digits;
    if (!cleanNumber(number_, digits) || digits.empty()) return false;
    if (typeCode_.empty()) typeFromName();
    if (!acceptsDigits(typeCode_, digits)) return false;
    if (!checkDigitAccepted(digits)) return false;
    // Replaced after all the checks have passed, so a refused number stays as it was entered.
    number_ = digits;
    return true;
}

bool PaymentCard::isValid() {
    if (typeName_.empty() && typeCode_.empty()) return false;
    if (expiryMonth_.empty() || expiryYear_.empty()) return false;
    if (isExpired()) return false;
    return validateNumber();
}

std::string maskCardNumber(const std::string& number) {
    std::string masked = number;
    // Rounds down: 16 characters hide 12 and 15 hide 11, leaving the last 4 readable in both
    // cases. Separators count as characters too.
    const size_t hidden = number.size() * 3 / 4;
    for (size_t i = 0; i < hidden; ++i) masked[i] = '*';
    return masked;
}

}  // namespace lh
