/*
 * Checks a validator that looks up regular expressions by rule name and accepts a text when one of
 * that rule's patterns matches. Its table is a flat array alternating name and pattern, handed
 * over with the count of strings. The built-in table is reached through the shared instance, while
 * small local tables show how loading treats odd, repeated and malformed entries. Text has to be
 * valid UTF-8, and an unknown rule name refuses it.
 */
#include "shared/config/FieldValidator.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exception.h"
#include "shared/config/FieldValidationRules.h"

namespace lh {
namespace {

TEST(FieldValidationRules, HoldThirteenNamedPatterns) {
    // Each pattern takes two slots, so 26 strings make 13 rules. Slot 0 holds the first name and
    // slot 25 the last pattern, which pins both ends of the table.
    ASSERT_EQ(FieldValidationRules::entryCount(), 26u);
    EXPECT_STREQ(FieldValidationRules::entries()[0], "EmailAddressData");
    EXPECT_STREQ(FieldValidationRules::entries()[25], "^.{10,128}$");
    EXPECT_EQ(FieldValidator::instance().patternCount(), 13u);
}

TEST(FieldValidator, AcceptsAndRefusesPerRule) {
    struct Case {
        const char* rule;
        std::string text;
        bool valid;
    };
    // Several limits come in pairs, such as 256 accepted and 257 refused. NotEmptyData accepts an
    // empty text despite its name. CreditCardNumberData takes ten letters but refuses nine digits,
    // so length decides there and not the kind of character.
    const Case cases[] = {
        {"EmailAddressData", "ann.lee@example.com", true},
        {"EmailAddressData", "ann@mail.example.co.uk", true},
        {"EmailAddressData", "ann@[192.168.0.1]", true},
        {"EmailAddressData", "'ann lee'@example.com", true},
        {"EmailAddressData", "ann@example", false},
        {"EmailAddressData", "ann lee@example.com", false},
        {"EmailAddressData", "ann@@example.com", false},
        {"EmailAddressData", "ann@example.c", false},
        {"EmailAddressData", "a..b@example.com", false},
        {"LogonPasswordData", "", true},  // unanchored and may match nothing: accepts all
        {"LogonPasswordData", "p\xC3\xA4ss word!", true},
        {"LogonNameData", "a", true},
        {"LogonNameData", std::string(256, 'n'), true},
        {"LogonNameData", std::string(257, 'n'), false},
        {"LogonNameData", "", false},
        {"NamePartData", std::string(64, 'x'), true},
        {"NamePartData", std::string(65, 'x'), false},
        {"NamePartData", std::string(32, 'x') + "\xC3\xA9", true},  // counts characters
        {"FullNameData", std::string(128, 'x'), true},
        {"FullNameData", std::string(129, 'x'), false},
        {"PostalCanadianCodeData", "K1A 0B1", true},
        {"PostalCanadianCodeData", "k1a 0b1", true},
        {"PostalCanadianCodeData", "K1A0B1", false},
        {"PostalCanadianCodeData", "K1A  0B1", false},
        {"PostalUSCodeData", "98052", true},
        {"PostalUSCodeData", "98052-6399", true},
        {"PostalUSCodeData", "9805", false},
        {"PostalUSCodeData", "98052-639", false},
        {"PostalUSCodeData", "98052 6399", false},
        {"PropertyNameData", "Size|Color.1", true},
        {"PropertyNameData", "--x--", true},  // unanchored: one allowed character is enough
        {"PropertyNameData", "--", false},
        {"PropertyValueData", std::string(4096, 'v'), true},
        {"PropertyValueData", std::string(4097, 'v'), false},
        {"PostalLineData", "1 Main St", true},
        {"PostalLineData", "", false},
        {"PostalLineData", "line\nbreak", false},
        {"NotEmptyData", "", true},
        {"NotEmptyData", std::string(9999, 'z'), true},
        {"NotEmptyData", std::string(10000, 'z'), false},
        {"TelephoneNumberData", "+1 (425) 555-0100", true},
        {"TelephoneNumberData", std::string(37, '5'), false},
        {"CreditCardNumberData", "4111111111111111", true},
        {"CreditCardNumberData", "123456789", false},
        {"CreditCardNumberData", "abcdefghij", true},
        {"CreditCardNumberData", std::string(129, '4'), false},
        {"UnknownRule", "anything", false},
    };
    const FieldValidator& v = FieldValidator::instance();
    for (const auto& c : cases)
        EXPECT_EQ(v.validateField(c.rule, c.text), c.valid) << c.rule << " / " << c.text;
}

TEST(FieldValidator, RefusesTextThatIsNotUtf8) {
    const FieldValidator& v = FieldValidator::instance();
    // In UTF-8, E9 opens a three-byte sequence, and here the text ends right after it.
    EXPECT_FALSE(v.validateField("NotEmptyData", "caf\xE9"));
    // This rule accepts all valid text, so the refusal has to come from the encoding check.
    EXPECT_FALSE(v.validateField("LogonPasswordData", "\xFF"));
}

TEST(FieldValidator, LoadsNothingFromAnEmptyOrOddTable) {
    const char* const entries[] = {"Rule", "^a$", "Other"};
    // The third string is a name without a pattern. That drops the whole table, including the
    // complete first pair, so the count is 0 and not 1.
    EXPECT_EQ(FieldValidator(entries, 3).patternCount(), 0u);
    EXPECT_EQ(FieldValidator(entries, 0).patternCount(), 0u);
    FieldValidator two(entries, 2);
    EXPECT_TRUE(two.validateField("Rule", "a"));
}

TEST(FieldValidator, TriesEveryPatternOfARule) {
    const char* const entries[] = {"Code", "^[0-9]{3}$", "Code", "^[A-Z]{2}$"};
    FieldValidator v(entries, 4);
    // A repeated name adds a pattern and does not replace the earlier one: 123 fits the first, AB
    // the second, and AB1 neither.
    EXPECT_TRUE(v.validateField("Code", "123"));
    EXPECT_TRUE(v.validateField("Code", "AB"));
    EXPECT_FALSE(v.validateField("Code", "AB1"));
}

TEST(FieldValidator, ThrowsErrorForAPatternThatDoesNotCompile) {
    // The first pair compiles, yet the unclosed group in the second makes the constructor throw,
    // so no half-loaded validator comes out.
    const char* const entries[] = {"Good", "^x$", "Bad", "([unclosed"};
    EXPECT_THROW(FieldValidator(entries, 4), Error);
}

}  // namespace
}  // namespace lh
