/*
 * Pins down how a payment card checks its number and expiry, masks the number for display and
 * travels through the credential store. The number tests set a type and a number and then look at
 * both the verdict and the text left in the card, because validation can rewrite it. Expiry tests
 * drive the card with a manual clock set in local time. The store tests write and read a real file
 * in a temporary folder, using one fixed passphrase throughout.
 */
#include "ordering/PaymentCard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "OrderingTestSupport.h"
#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "shared/crypto/UserConfig.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Each call yields the same passphrase without a key container or a user prompt, so a store saved
// with one setup can be loaded with another.
CipherSetup fixedKey() {
    return {
        .containers = nullptr, .ui = nullptr, .passphrase = [] { return std::string("0123abcd"); }};
}

test::TableOrderConfig cards() {
    test::TableOrderConfig config;
    config.cardNames = {{"VISA", "Visa"},
                        {"AMER", "American Express"},
                        {"MAST", "MasterCard"},
                        {"DISC", "Discover"}};
    return config;
}

TEST(PaymentCardNumber, FollowsTheTypePrefixLengthAndCheckDigit) {
    struct Case {
        const char* type;
        const char* number;
        bool valid;
        const char* stored;
    };
    // The check digit follows the Luhn sum: in 4111111111111111 every second digit from the right
    // is doubled, giving 8 + 7 * 2 for the doubled digits and 8 for the others, 30 in all. Ending
    // in 2 makes it 31, which is no multiple of ten. The lower-case "amer" row shows that the type
    // code is matched without regard to case.
    const Case cases[] = {
        {"VISA", "4111 1111-1111 1111", true, "4111111111111111"},
        {"VISA", "4111111111111112", false, nullptr},          // check digit
        {"VISA", "4222222222222", true, "4222222222222"},      // 13 digits
        {"VISA", "40000000000002", true, "40000000000002"},    // 14 digits
        {"VISA", "400000000000006", true, "400000000000006"},  // 15 digits
        {"VISA", "5555555555554444", false, nullptr},          // prefix of another type
        {"amer", "378282246310005", true, "378282246310005"},
        {"AMER", "371449635398431", true, "371449635398431"},
        {"AMER", "34000000000000", true, "34000000000000"},
        {"AMER", "4111111111111111", false, nullptr},
        {"MAST", "5555555555554444", true, "5555555555554444"},
        {"MAST", "51000000000008", true, "51000000000008"},
        {"MAST", "5655555555554440", false, nullptr},  // 56 is no MasterCard prefix
        {"DISC", "6011111111111117", true, "6011111111111117"},
        {"DISC", "6000000000004", true, "6000000000004"},
        {"DISC", "601111111111", false, nullptr},       // 12 digits
        {"DISC", "60111111111111170", false, nullptr},  // 17 digits
        {"VISA", "4111a11111111111", false, nullptr},   // a letter
        {"VISA", "  4111-1111-1111-1111  ", true, "4111111111111111"},
        {"VISA", "", false, nullptr},
        {"DINE", "40000000000002", false, nullptr},  // unknown type
    };
    for (const auto& c : cases) {
        PaymentCard card;
        card.setTypeCode(c.type);
        card.setNumber(c.number);
        EXPECT_EQ(card.validateNumber(), c.valid) << c.type << " " << c.number;
        // A valid number is stored back without blanks and hyphens, while a rejected one stays
        // exactly as entered.
        EXPECT_EQ(card.number(), c.valid ? c.stored : c.number) << c.number;
    }
}

// Validation also fills the type code from the display name, but only once the characters of the
// number have passed. The same card is then given a good number to show that the lookup does
// happen.
TEST(PaymentCardNumber, LetterFailsBeforeTheTypeIsLookedAt) {
    test::TableOrderConfig config = cards();
    PaymentCard card(&config);
    card.setTypeName("Visa");
    card.setNumber("4111x");
    EXPECT_FALSE(card.validateNumber());
    EXPECT_EQ(card.typeCode(), "");  // not filled: the number failed first
    card.setNumber("4111111111111111");
    EXPECT_TRUE(card.validateNumber());
    EXPECT_EQ(card.typeCode(), "VISA");
}

TEST(PaymentCardNumber, UnmappedDisplayNameFails) {
    test::TableOrderConfig config = cards();
    PaymentCard card(&config);
    // The table has no such display name, so the code lookup returns an empty text, and a number
    // that would pass as a Visa card is refused.
    card.setTypeName("Store card");
    card.setNumber("4111111111111111");
    EXPECT_FALSE(card.validateNumber());
}

// Seconds since 1970 of a local calendar time.
std::chrono::system_clock::time_point localTime(int y, int mo, int d, int h, int mi) {
    CalendarTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi;
    int64_t seconds = 0;
    // A failed conversion is reported with EXPECT because the ASSERT macros need a function
    // returning void.
    EXPECT_TRUE(LocalTime::fromLocal(t, &seconds));
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TEST(PaymentCardExpiry, ExpiresAtTheStartOfTheLastDayOfTheMonth) {
    struct Case {
        const char* month;
        const char* year;
        int y, mo, d, h, mi;
        bool expired;
    };
    // Each row gives the card's month and year, then the local time shown by the clock. For 2/2004
    // the limit is 29 February at 00:00, so 00:01 that day is expired, while for 2/2005 the limit
    // falls on the 28th.
    const Case cases[] = {
        {"12", "2004", 2004, 12, 30, 23, 59, false},
        {"12", "2004", 2004, 12, 31, 0, 0, false},  // the boundary itself is not earlier
        {"12", "2004", 2004, 12, 31, 0, 1, true},
        {"02", "2004", 2004, 2, 28, 12, 0, false},  // leap year: the 29th is the last day
        {"2", "2004", 2004, 2, 29, 0, 1, true},
        {"2", "2005", 2005, 2, 28, 0, 1, true},
        {"06", "2010", 2004, 12, 31, 0, 1, false},
        {"13", "2004", 2004, 12, 30, 0, 0, false},       // a month past 12 rolls over like 12
        {"0", "-2147483648", 2004, 12, 30, 0, 0, true},  // damaged stored texts stay in range
        {"5", "99999999999", 2004, 12, 30, 0, 0, false},
    };
    for (const auto& c : cases) {
        ManualClock clock(localTime(c.y, c.mo, c.d, c.h, c.mi));
        // The card gets no configuration here, since expiry depends only on its two texts and the
        // clock.
        PaymentCard card(nullptr, &clock);
        card.setExpiryMonth(c.month);
        card.setExpiryYear(c.year);
        EXPECT_EQ(card.isExpired(), c.expired) << c.month << "/" << c.year << " at " << c.d << "."
                                               << c.mo << ". " << c.h << ":" << c.mi;
    }
}

// The two questions differ on purpose: a missing month leaves nothing to call expired, yet the
// card is still incomplete. With the clock at June 2004, 5/2009 makes it valid and 5/2003 makes it
// invalid again, with the number unchanged.
TEST(PaymentCardExpiry, EmptyMonthIsNotExpiredButNotValid) {
    test::TableOrderConfig config = cards();
    ManualClock clock(localTime(2004, 6, 1, 12, 0));
    PaymentCard card(&config, &clock);
    card.setTypeCode("VISA");
    card.setNumber("4111111111111111");
    card.setExpiryYear("2009");
    EXPECT_FALSE(card.isExpired());
    EXPECT_FALSE(card.isValid());
    card.setExpiryMonth("5");
    EXPECT_TRUE(card.isValid());
    card.setExpiryYear("2003");
    EXPECT_FALSE(card.isValid());
}

// The wizard's stricter variant needs only its two hooks.
class StrictCard : public PaymentCard {
public:
    using PaymentCard::PaymentCard;

protected:
    bool emptyExpiryIsExpired() const override { return true; }
    // Ignores the type and replaces the usual prefix and length rules, which is why the made-up
    // code "ANY" passes below with 13 digits and fails with 16.
    bool acceptsDigits(const std::string&, const std::string& digits) const override {
        return digits.size() == 13;
    }
};

TEST(PaymentCardExpiry, VariantCountsAnEmptyExpiryAsExpiredAndChecksItsOwnRules) {
    StrictCard card;
    // Only the month is set. The missing year alone is enough for the expiry to count as empty.
    card.setExpiryMonth("12");
    EXPECT_TRUE(card.isExpired());
    card.setTypeCode("ANY");
    card.setNumber("4111111111111111");
    EXPECT_FALSE(card.validateNumber());
    card.setNumber("4222222222222");
    EXPECT_TRUE(card.validateNumber());
}

TEST(PaymentCardMask, HidesThreeQuartersOfTheCharacters) {
    struct Case {
        const char* number;
        const char* masked;
    };
    // The hidden part is three quarters of the length, rounded down: 16 characters hide 12, 15
    // hide 11 (from 11.25) and 3 hide 2 (from 2.25). The rest stays readable at the end.
    const Case cases[] = {{"4111111111111111", "************1111"},
                          {"378282246310005", "***********0005"},
                          {"123", "**3"},
                          {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(maskCardNumber(c.number), c.masked) << c.number;
}

TEST(PaymentCardStore, SavesIntoTheCredentialStoreAndKeepsTheOtherEntries) {
    TempDir dir;
    const std::string path = dir.file("UserConfig.dat");
    {
        // Puts logon data into the file first, so that the card's save has entries of others to
        // preserve. It must merge its fields into the existing store instead of writing a fresh
        // one.
        UserConfig store(path, fixedKey());
        store.logonName = "someone";
        store.logonPassword = "secret";
        ASSERT_TRUE(store.save());
    }
    test::TableOrderConfig config = cards();
    PaymentCard card(&config);
    // Only the display name is set, yet the store must end up with the code "MAST", so saving has
    // to translate it through the configuration.
    card.setTypeName("MasterCard");
    card.setNumber("5555555555554444");
    card.setExpiryMonth("07");
    card.setExpiryYear("2030");
    card.setNameOnCard("Never Stored");
    ASSERT_TRUE(card.save(path, fixedKey()));

    UserConfig store(path, fixedKey());
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.logonName, "someone");
    EXPECT_EQ(store.logonPassword, "secret");
    EXPECT_EQ(store.cardType, "MAST");
    EXPECT_EQ(store.cardNumber, "5555555555554444");
    // Month and year share one stored field, joined by a slash, and loading splits them again. The
    // leading zero of "07" survives the round trip.
    EXPECT_EQ(store.cardExpiry, "07/2030");
    // Searches the whole record, so the name would be noticed under whatever field it was written.
    EXPECT_EQ(store.record().find("Never Stored"), std::string::npos);

    PaymentCard back(&config);
    back.load(path, fixedKey());
    EXPECT_EQ(back.typeCode(), "MAST");
    // The store holds just the code; the display name comes back through the configuration table.
    EXPECT_EQ(back.typeName(), "MasterCard");
    EXPECT_EQ(back.number(), "5555555555554444");
    EXPECT_EQ(back.expiryMonth(), "07");
    EXPECT_EQ(back.expiryYear(), "2030");
    EXPECT_EQ(back.nameOnCard(), "");
}

TEST(PaymentCardStore, MissingStoreLeavesTheCardEmpty) {
    TempDir dir;
    PaymentCard card;
    // The file does not exist in the new folder. Loading must cope with that and leave the fields
    // empty.
    card.load(dir.file("UserConfig.dat"), fixedKey());
    EXPECT_EQ(card.typeCode(), "");
    EXPECT_EQ(card.number(), "");
    EXPECT_EQ(card.expiryMonth(), "");
}

}  // namespace
}  // namespace lh
