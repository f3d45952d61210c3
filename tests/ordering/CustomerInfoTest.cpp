/*
 * Checks how a customer's details travel between memory and two stores. Address fields go to the
 * settings under separate names for billing and shipping, with one email shared by both, whereas
 * the logon lives in an encrypted UserConfig file. Loading the billing details reads from both
 * places, and saving the logon must leave the card data in that file untouched. The remaining
 * tests fix which fields an address needs and how a full name is joined.
 */
#include "ordering/CustomerInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Registry.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

const char kKey[] = "Software\\Lumenhaven\\Lumenhaven Image Companion";

// A constant passphrase lets a file saved through one UserConfig object be read by another, with
// no key container or prompt involved.
CipherSetup fixedKey() {
    return {
        .containers = nullptr, .ui = nullptr, .passphrase = [] { return std::string("0123abcd"); }};
}

struct CustomerInfoTest : ::testing::Test {
    // The order of these members matters: the registry's hives take their paths from the folder
    // and the settings work on the registry, so each has to be constructed before the next.
    TempDir dir;
    Registry registry{Registry::Hive{dir.file("user.reg"), 0600},
                      Registry::Hive{dir.file("machine.reg"), 0600}};
    SettingsStore settings{registry, kKey};

    // Fills in each address field, so a test can blank a single one and know that nothing else is
    // missing.
    CustomerInfo sample() {
        CustomerInfo c;
        c.setLastName("Lind");
        c.setFirstName("Ada");
        c.setAddress1("1 Quay Road");
        c.setAddress2("Flat 2");
        c.setCity("Harbourtown");
        c.setState("CA");
        c.setCountry("United States");
        c.setZip("90210");
        c.setEmail("ada@example.org");
        c.setPhone("555-0100");
        return c;
    }
};

TEST_F(CustomerInfoTest, BillingAndShippingUseTheirOwnValuesAndShareTheEmail) {
    sample().saveBilling(&settings);
    CustomerInfo ship = sample();
    ship.setCity("Portside");
    ship.setEmail("shared@example.org");
    // Saved after the billing details, so its email is the one that remains in the shared value
    // and comes back when billing is loaded.
    ship.saveShipping(&settings);

    EXPECT_EQ(settings.readString("BillCity"), "Harbourtown");
    EXPECT_EQ(settings.readString("ShipCity"), "Portside");
    EXPECT_EQ(settings.readString("BillLName"), "Lind");
    EXPECT_EQ(settings.readString("ShipAddr2"), "Flat 2");
    EXPECT_EQ(settings.readString("BillPhone"), "555-0100");
    EXPECT_EQ(settings.readString("CustEmail"), "shared@example.org");

    CustomerInfo billing;
    // The credential file does not exist at this point. The address must load from the settings
    // all the same and the logon stay empty.
    billing.loadBilling(&settings, dir.file("UserConfig.dat"), fixedKey());
    EXPECT_EQ(billing.city(), "Harbourtown");
    EXPECT_EQ(billing.country(), "United States");
    EXPECT_EQ(billing.zip(), "90210");
    EXPECT_EQ(billing.email(), "shared@example.org");
    EXPECT_EQ(billing.logonName(), "");  // no credential store yet
}

TEST_F(CustomerInfoTest, BillingTakesTheLogonFromTheCredentialStore) {
    const std::string path = dir.file("UserConfig.dat");
    {
        UserConfig store(path, fixedKey());
        store.authenticationKey = "K-1";
        store.logonName = "ada";
        store.logonPassword = "pw";
        ASSERT_TRUE(store.save());
    }
    CustomerInfo billing;
    billing.loadBilling(&settings, path, fixedKey());
    EXPECT_EQ(billing.authenticationKey(), "K-1");
    EXPECT_EQ(billing.logonName(), "ada");
    EXPECT_EQ(billing.logonPassword(), "pw");
    // Only the credential store was filled in this test, so the settings hold no last name.
    EXPECT_EQ(billing.lastName(), "");  // absent values read as empty
}

TEST_F(CustomerInfoTest, AddressIsCompleteWithoutLineTwoPhoneAndEmail) {
    CustomerInfo c = sample();
    c.setAddress2("");
    c.setPhone("");
    c.setEmail("");
    EXPECT_TRUE(c.isAddressComplete());
    using Setter = void (CustomerInfo::*)(std::string);
    // A table of member function pointers lets the loop blank one required field at a time. Each
    // pass starts from a fresh sample, so a failure points to the field with that index.
    const Setter required[] = {&CustomerInfo::setLastName, &CustomerInfo::setFirstName,
                               &CustomerInfo::setAddress1, &CustomerInfo::setCity,
                               &CustomerInfo::setState,    &CustomerInfo::setCountry,
                               &CustomerInfo::setZip};
    for (size_t i = 0; i < std::size(required); ++i) {
        CustomerInfo missing = sample();
        (missing.*required[i])("");
        EXPECT_FALSE(missing.isAddressComplete()) << "field " << i;
    }
}

TEST_F(CustomerInfoTest, APostalAddressNeedsNamesLineOneCityAndPostalCode) {
    CustomerInfo c = sample();
    c.setAddress2("");
    // State and country may be empty here, which is the difference from isAddressComplete in the
    // test above. They are therefore absent from the list of required setters too.
    c.setState("");
    c.setCountry("");
    c.setPhone("");
    c.setEmail("");
    EXPECT_TRUE(c.hasPostalAddress());
    using Setter = void (CustomerInfo::*)(std::string);
    const Setter required[] = {&CustomerInfo::setLastName, &CustomerInfo::setFirstName,
                               &CustomerInfo::setAddress1, &CustomerInfo::setCity,
                               &CustomerInfo::setZip};
    for (size_t i = 0; i < std::size(required); ++i) {
        CustomerInfo missing = sample();
        (missing.*required[i])("");
        EXPECT_FALSE(missing.hasPostalAddress()) << "field " << i;
    }
}

TEST_F(CustomerInfoTest, TheLogonGoesToTheCredentialStoreBesideTheCard) {
    const std::string path = dir.file("UserConfig.dat");
    {
        UserConfig store(path, fixedKey());
        store.logonName = "ada";
        store.logonPassword = "pw";
        store.authenticationKey = "K-old";
        store.cardNumber = "4111111111111111";
        store.cardType = "VISA";
        ASSERT_TRUE(store.save());
    }
    CustomerInfo billing;
    billing.loadBilling(&settings, path, fixedKey());
    // Loading has already brought the stored name and password into this object, so the key is the
    // only logon value that differs when it is saved.
    billing.setAuthenticationKey("K-new");
    ASSERT_TRUE(billing.saveLogon(path, fixedKey()));
    UserConfig stored(path, fixedKey());
    ASSERT_TRUE(stored.load());
    EXPECT_EQ(stored.authenticationKey, "K-new");
    EXPECT_EQ(stored.logonName, "ada");
    EXPECT_EQ(stored.logonPassword, "pw");
    // The card was set only through the store and not on the customer object, so it survives only
    // if saveLogon keeps what the file already holds.
    EXPECT_EQ(stored.cardNumber, "4111111111111111");
    EXPECT_EQ(stored.cardType, "VISA");

    // A store that cannot be read is not replaced.
    const std::string folderInTheWay = dir.file("folder");
    // A folder with the file's name makes reading fail even for a user with full rights. The save
    // has to report failure instead of starting a new store.
    std::filesystem::create_directories(folderInTheWay + "/UserConfig.dat");
    EXPECT_FALSE(billing.saveLogon(folderInTheWay + "/UserConfig.dat", fixedKey()));
}

TEST(CustomerFullName, JoinsFirstAndLastName) {
    CustomerInfo c;
    c.setLastName("Lind");
    // With one name missing there must be no stray space before the other.
    EXPECT_EQ(customerFullName(c), "Lind");
    c.setFirstName("Ada");
    EXPECT_EQ(customerFullName(c), "Ada Lind");
}

}  // namespace
}  // namespace lh
