#include "ordering/CustomerInfo.h"

#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"

namespace lh {

struct CustomerInfo::ValueNames {
    const char* lastName;
    const char* firstName;
    const char* address1;
    const char* address2;
    const char* city;
    const char* state;
    const char* country;
    const char* zip;
    const char* phone;
};

namespace {

const char* const kEmail = "CustEmail";

SettingsStore& storeOrProgram(SettingsStore* settings) {
    return settings ? *settings : *openSettingsStore();
}

}  // namespace

static const CustomerInfo::ValueNames kBilling = {"BillLName",   "BillFName", "BillAddr1",
                                                  "BillAddr2",   "BillCity",  "BillState",
                                                  "BillCountry", "BillZip",   "BillPhone"};
static const CustomerInfo::ValueNames kShipping = {"ShipLName",   "ShipFName", "ShipAddr1",
                                                   "ShipAddr2",   "ShipCity",  "ShipState",
                                                   "ShipCountry", "ShipZip",   "ShipPhone"};

CustomerInfo::CustomerInfo() = default;

void CustomerInfo::load(SettingsStore& s, const ValueNames& n, bool withEmail) {
    lastName_ = s.readString(n.lastName);
    firstName_ = s.readString(n.firstName);
    address1_ = s.readString(n.address1);
    address2_ = s.readString(n.address2);
    city_ = s.readString(n.city);
    state_ = s.readString(n.state);
    country_ = s.readString(n.country);
    zip_ = s.readString(n.zip);
    phone_ = s.readString(n.phone);
    email_ = withEmail ? s.readString(kEmail) : std::string();
}

void CustomerInfo::save(SettingsStore& s, const ValueNames& n, bool withEmail) const {
    s.writeString(n.lastName, lastName_);
    s.writeString(n.firstName, firstName_);
    s.writeString(n.address1, address1_);
    s.writeString(n.address2, address2_);
    s.writeString(n.city, city_);
    s.writeString(n.state, state_);
    s.writeString(n.country, country_);
    s.writeString(n.zip, zip_);
    s.writeString(n.phone, phone_);
    if (withEmail) s.writeString(kEmail, email_);
}

void CustomerInfo::loadBilling(SettingsStore* settings, const std::string& storePath,
                               CipherSetup setup) {
    load(storeOrProgram(settings), kBilling);
    UserConfig store(storePath.empty() ? UserConfig::standardPath() : storePath, std::move(setup));
    if (store.load()) {
        authenticationKey_ = store.authenticationKey;
        logonName_ = store.logonName;
        logonPassword_ = store.logonPassword;
    } else {
        authenticationKey_.clear();
        logonName_.clear();
        logonPassword_.clear();
    }
}

void CustomerInfo::saveBilling(SettingsStore* settings) const {
    save(storeOrProgram(settings), kBilling);
}

void CustomerInfo::loadShipping(SettingsStore* settings, bool withEmail) {
    load(storeOrProgram(settings), kShipping, withEmail);
}

void CustomerInfo::saveShipping(SettingsStore* settings, bool withEmail) const {
    save(storeOrProgram(settings), kShipping, withEmail);
}

bool CustomerInfo::isAddressComplete() const {
    return !lastName_.empty() && !firstName_.empty() && !address1_.empty() && !city_.empty() &&
           !state_.empty() && !country_.empty() && !zip_.empty();
}

bool CustomerInfo::hasPostalAddress() const {
    return !lastName_.empty() && !firstName_.empty() && !address1_.empty() && !city_.empty() &&
           !zip_.empty();
}

bool CustomerInfo::saveLogon(const std::string& storePath, CipherSetup setup) const {
    UserConfig store(storePath.empty() ? UserConfig::standardPath() : storePath, std::move(setup));
    UserConfig::LoadStatus status = UserConfig::LoadStatus::Missing;
    // A store that exists but cannot be read is not replaced by one without its card.
    if (!store.load(&status) && status != UserConfig::LoadStatus::Missing &&
        status != UserConfig::LoadStatus::MovedAside)
        return false;
    store.authenticationKey = authenticationKey_;
    store.logonName = logonName_;
    store.logonPassword = logonPassword_;
    return store.save();
}

std::string customerFullName(const CustomerInfo& customer) {
    std::string name = customer.firstName();
    if (!name.empty()) name += ' ';
    return name + customer.lastName();
}

}  // namespace lh
