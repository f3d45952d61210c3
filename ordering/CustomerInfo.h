#pragma once

#include <string>

#include "shared/crypto/CipherSetup.h"

namespace lh {

class SettingsStore;

// A billing or shipping address with its contact fields, kept as values of
// the program's settings key ("Bill..." or "Ship...", the e-mail address
// shared as "CustEmail"), and the account's logon values, kept in the
// credential store. The order wizard reads and writes the same values.
// Nothing here logs or shows what it holds.
class CustomerInfo {
public:
    CustomerInfo();

    // `settings` null: the program's settings store. `storePath` empty: the
    // credential store every program of the suite uses. A missing value reads
    // as empty; an unreadable credential store leaves the logon values empty.
    void loadBilling(SettingsStore* settings = nullptr, const std::string& storePath = {},
                     CipherSetup setup = {});
    void saveBilling(SettingsStore* settings = nullptr) const;
    // The order wizard keeps the shipping address without the e-mail address
    // (`withEmail` false): it is neither read nor written there.
    void loadShipping(SettingsStore* settings = nullptr, bool withEmail = true);
    void saveShipping(SettingsStore* settings = nullptr, bool withEmail = true) const;

    const std::string& lastName() const { return lastName_; }
    const std::string& firstName() const { return firstName_; }
    const std::string& address1() const { return address1_; }
    const std::string& address2() const { return address2_; }
    const std::string& city() const { return city_; }
    const std::string& state() const { return state_; }
    const std::string& country() const { return country_; }
    const std::string& zip() const { return zip_; }
    const std::string& email() const { return email_; }
    const std::string& phone() const { return phone_; }
    const std::string& authenticationKey() const { return authenticationKey_; }
    const std::string& logonName() const { return logonName_; }
    const std::string& logonPassword() const { return logonPassword_; }

    void setLastName(std::string v) { lastName_ = std::move(v); }
    void setFirstName(std::string v) { firstName_ = std::move(v); }
    void setAddress1(std::string v) { address1_ = std::move(v); }
    void setAddress2(std::string v) { address2_ = std::move(v); }
    void setCity(std::string v) { city_ = std::move(v); }
    void setState(std::string v) { state_ = std::move(v); }
    void setCountry(std::string v) { country_ = std::move(v); }
    void setZip(std::string v) { zip_ = std::move(v); }
    void setEmail(std::string v) { email_ = std::move(v); }
    void setPhone(std::string v) { phone_ = std::move(v); }
    void setAuthenticationKey(std::string v) { authenticationKey_ = std::move(v); }

    // Names, first address line, city, state, country and postal code given.
    bool isAddressComplete() const;
    // Enough for a postal address: names, first address line, city and postal code.
    bool hasPostalAddress() const;

    // Writes the logon name, password and authentication key into the
    // credential store at `storePath` (empty: the suite's), keeping its other
    // entries. False when the store could not be written.
    bool saveLogon(const std::string& storePath = {}, CipherSetup setup = {}) const;

    // The value names of one kind of address.
    struct ValueNames;

private:
    void load(SettingsStore& settings, const ValueNames& names, bool withEmail = true);
    void save(SettingsStore& settings, const ValueNames& names, bool withEmail = true) const;

    std::string lastName_;
    std::string firstName_;
    std::string address1_;
    std::string address2_;
    std::string city_;
    std::string state_;
    std::string country_;
    std::string zip_;
    std::string email_;
    std::string phone_;
    std::string authenticationKey_;
    std::string logonName_;
    std::string logonPassword_;
};

// First name, a blank when there is one, and the last name.
std::string customerFullName(const CustomerInfo& customer);

}  // namespace lh
