// The order wizard's card check against the built-in configuration's card
// types: lengths and prefix ranges from the configuration, the check digit
// over any length, and an empty expiry counted as expired.
#include "wizard/WizardPaymentCard.h"

#include <gtest/gtest.h>

#include "OrderFileKit.h"
#include "ordering/AppOrderConfig.h"
#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"

namespace lh {
namespace {

// Appends the Luhn check digit to a number that lacks one. The last digit given is doubled first,
// since the check digit will stand to its right. For "1" the sum is 2 and the digit 8, giving
// "18".
std::string withCheckDigit(const std::string& digits) {
    int sum = 0;
    bool twice = true;
    for (size_t i = digits.size(); i-- > 0;) {
        int d = (digits[i] - '0') * (twice ? 2 : 1);
        // Taking 9 from a two-digit product equals adding its digits: 7 doubled is 14, which
        // counts as 5.
        sum += d > 9 ? d - 9 : d;
        twice = !twice;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return digits + char('0' + (10 - sum % 10) % 10);
}

// The cards keep pointers to the fixture's configuration and clock, so they must not outlive the
// test.
class WizardCard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
        CalendarTime june;
        june.year = 2026;
        june.month = 6;
        june.day = 15;
        june.hour = 12;
        int64_t seconds = 0;
        // Noon on 15 June 2026 is converted from local time, so the month is June in whatever time
        // zone the test runs.
        ASSERT_TRUE(LocalTime::fromLocal(june, &seconds));
        clock.set(Clock::WallTime{} + std::chrono::seconds(seconds));
    }
    // The default expiry lies five years after the fixture's date, so a test that names only type
    // and number cannot fail because of it.
    WizardPaymentCard card(const std::string& typeCode, const std::string& number,
                           const std::string& month = "07", const std::string& year = "2031") {
        WizardPaymentCard c(&orderConfig, &config, &clock);
        c.setTypeCode(typeCode);
        c.setNumber(number);
        c.setExpiryMonth(month);
        c.setExpiryYear(year);
        return c;
    }
    ApplicationConfig config;
    // Must stay below config, which its initializer uses. At that point config is still empty;
    // SetUp parses it afterwards.
    AppOrderConfig orderConfig{config};
    ManualClock clock;
};

TEST_F(WizardCard, NumbersFollowTheTypeRulesOfTheConfiguration) {
    struct Case {
        const char* type;
        std::string number;
        bool valid;
        const char* why;
    };
    // Refused rows for length or prefix still carry a correct check digit, so only the rule named
    // in the last column can turn them down. For example, 14 digits plus the check digit make 15,
    // a length the VISA row must refuse.
    const Case cases[] = {
        {"VISA", "4111111111111111", true, "16 digits, prefix 4"},
        {"VISA", withCheckDigit("422222222222"), true, "13 digits"},
        {"VISA", "4111111111111112", false, "the last digit changed"},
        {"VISA", withCheckDigit("41111111111111"), false, "15 digits"},
        {"VISA", "5555555555554444", false, "beginning with 5"},
        {"MAST", "5555555555554444", true, "range 51 to 55"},
        {"MAST", withCheckDigit("222100000000000"), true, "range 2221 to 2720"},
        {"MAST", withCheckDigit("272100000000000"), false, "just past 2720"},
        {"AMER", "378282246310005", true, "15 digits beginning 37"},
        {"AMER", withCheckDigit("35828224631000"), false, "35 is no range"},
        {"DISC", withCheckDigit("601100000000000000"), true, "19 digits"},
        {"DISC", withCheckDigit("65000000000000000"), false, "18 digits"},
        {"XXXX", "4111111111111111", false, "a type the configuration lacks"},
        {"VISA", "4111 1111-1111 1111", true, "blanks and dashes"},
        {"VISA", "4111x11111111111", false, "a letter"},
        {"VISA", "", false, "nothing"},
    };
    for (const Case& c : cases) {
        WizardPaymentCard wizardCard = card(c.type, c.number);
        EXPECT_EQ(wizardCard.validateNumber(), c.valid) << c.why;
        if (c.valid) {
            // A successful check also leaves the number as bare digits, so blanks and dashes typed
            // by the customer are gone afterwards.
            EXPECT_EQ(wizardCard.number().find_first_not_of("0123456789"), std::string::npos)
                << c.why;
        }
    }
}

TEST_F(WizardCard, TheTypeCodeComesFromTheDisplayNameWhenMissing) {
    WizardPaymentCard c = card("", "5555555555554444");
    // The type code is empty here, so the display name is the only way to the rules; the code
    // found for it is kept in the card.
    c.setTypeName("MasterCard");
    EXPECT_TRUE(c.validateNumber());
    EXPECT_EQ(c.typeCode(), "MAST");
}

TEST_F(WizardCard, AnEmptyMonthOrYearCountsAsExpired) {
    EXPECT_TRUE(card("VISA", "4111111111111111", "", "2031").isExpired());
    EXPECT_TRUE(card("VISA", "4111111111111111", "07", "").isExpired());
    // With the clock in June 2026, July of that year is still good and May is past.
    EXPECT_FALSE(card("VISA", "4111111111111111", "07", "2026").isExpired());
    EXPECT_TRUE(card("VISA", "4111111111111111", "05", "2026").isExpired());
    EXPECT_TRUE(card("VISA", "4111111111111111", "07", "2031").isValid());
    // The main program's card still counts a missing expiry as not expired.
    PaymentCard plain(&orderConfig, &clock);
    plain.setTypeCode("VISA");
    // No month or year was set on this card, so the two classes must differ on exactly this point.
    EXPECT_FALSE(plain.isExpired());
}

TEST_F(WizardCard, TheCheckDigitWorksForAnyLength) {
    EXPECT_TRUE(WizardPaymentCard::checkDigitMatches("0"));
    // From the right, 8 stays and 1 counts double: 8 + 2 = 10, a multiple of ten. With 19 the sum
    // is 11.
    EXPECT_TRUE(WizardPaymentCard::checkDigitMatches("18"));
    EXPECT_FALSE(WizardPaymentCard::checkDigitMatches("19"));
    EXPECT_TRUE(WizardPaymentCard::checkDigitMatches(withCheckDigit("123456789012345678")));
    // An empty number has the sum 0, which would divide by ten, so it has to be refused
    // separately.
    EXPECT_FALSE(WizardPaymentCard::checkDigitMatches(""));
}

// The built-in configuration names its card types with the codes the main
// program's card check knows, so MasterCard and American Express cards pass
// there too.
TEST_F(WizardCard, TheBuiltInCardCodesAreTheOnesTheMainProgramChecks) {
    struct Case {
        const char* name;
        std::string number;
    };
    for (const Case& c :
         {Case{"Visa", "4111111111111111"}, Case{"MasterCard", "5555555555554444"},
          Case{"American Express", "378282246310005"}, Case{"Discover", "6011111111111117"}}) {
        PaymentCard plain(&orderConfig, &clock);
        // Only the display name is set, so the type code has to come from the configuration; a
        // code the main program does not know would make isValid() fail.
        plain.setTypeName(c.name);
        plain.setNumber(c.number);
        plain.setExpiryMonth("07");
        plain.setExpiryYear("2031");
        EXPECT_TRUE(plain.isValid()) << c.name;
    }
}

}  // namespace
}  // namespace lh
