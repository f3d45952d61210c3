#pragma once

#include <string>

#include "shared/crypto/CipherSetup.h"

namespace lh {

class Clock;
class OrderConfig;
class UserConfig;

// The stored payment card: type (display name and code), number and expiry,
// kept in the credential store ("UserConfig.dat"), and the checks made before
// a card is used. The name on the card is held for the wizard's checkout only
// and never stored.
//
// `config` (may be null: no type is then known) makes the type's display
// name and code agree; `clock` gives "now" for the expiry. Neither is owned.
// Nothing here logs or shows the card's data.
//
// The wizard's checkout checks a card differently (an empty month or year
// counts as expired; the number follows the configuration's rules for its
// type, of any length they allow): it derives from this class and replaces
// emptyExpiryIsExpired, acceptsDigits and checkDigitAccepted.
class PaymentCard {
public:
    explicit PaymentCard(const OrderConfig* config = nullptr, const Clock* clock = nullptr);
    virtual ~PaymentCard();

    // Reads type code, number and expiry ("month/year") from the credential
    // store; a missing or unreadable store leaves the fields as they were.
    // An empty path means the store every program of the suite uses.
    void load(const std::string& storePath = {}, CipherSetup setup = {});
    // Writes type code, number and expiry into the store, keeping its other
    // entries. False when the store could not be written.
    bool save(const std::string& storePath = {}, CipherSetup setup = {});
    // The same into a store record the caller has already read, which is
    // then saved; false when it could not be written.
    bool saveInto(UserConfig& store);

    const std::string& typeName() const { return typeName_; }
    const std::string& typeCode() const { return typeCode_; }
    const std::string& number() const { return number_; }
    const std::string& expiryMonth() const { return expiryMonth_; }
    const std::string& expiryYear() const { return expiryYear_; }
    const std::string& nameOnCard() const { return nameOnCard_; }
    void setTypeName(std::string text) { typeName_ = std::move(text); }
    void setTypeCode(std::string text) { typeCode_ = std::move(text); }
    void setNumber(std::string text) { number_ = std::move(text); }
    void setExpiryMonth(std::string text) { expiryMonth_ = std::move(text); }
    void setExpiryYear(std::string text) { expiryYear_ = std::move(text); }
    void setNameOnCard(std::string text) { nameOnCard_ = std::move(text); }

    // Expired from 00:00 local time on the last day of the expiry month.
    // Without a month or a year: see emptyExpiryIsExpired.
    bool isExpired() const;
    // Checks the number (blanks and dashes allowed between digits) against
    // the type's prefixes and lengths and the weighted check digit; on
    // success the number is kept without blanks and dashes.
    bool validateNumber();
    // A known type, month and year given, not expired, a valid number.
    bool isValid();

    // The number's digits once blanks and dashes are gone; false when
    // anything but digits remains.
    static bool cleanNumber(const std::string& number, std::string& digits);
    // The weighted check digit over the digits padded in front to 16; false
    // for fewer than 13 or more than 16 digits.
    static bool checkDigitPasses(const std::string& digits);

protected:
    virtual bool emptyExpiryIsExpired() const { return false; }
    // Whether the type (code, any case) allows digits with that prefix and
    // length: VISA 4, AMER 34 or 37, MAST 51 to 55, DISC 6; 13 to 16 digits.
    virtual bool acceptsDigits(const std::string& typeCode, const std::string& digits) const;
    // The check digit of the cleaned number: checkDigitPasses.
    virtual bool checkDigitAccepted(const std::string& digits) const;

    const OrderConfig* config() const { return config_; }

private:
    void typeFromName();
    void nameFromType();

    const OrderConfig* config_;
    const Clock* clock_;
    std::string typeName_;
    std::string typeCode_;
    std::string number_;
    std::string expiryMonth_;
    std::string expiryYear_;
    std::string nameOnCard_;
};

// The number with its first three quarters of characters shown as "*".
std::string maskCardNumber(const std::string& number);

}  // namespace lh
