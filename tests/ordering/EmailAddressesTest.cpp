/*
 * Checks single addresses against the validity rules, then whole recipient texts that are split
 * into addresses. The second check tells an empty text from one with a bad address, and one bad
 * piece is enough to make the whole text invalid.
 */
#include "ordering/EmailAddresses.h"

#include <gtest/gtest.h>

namespace lh {
namespace {

TEST(EmailAddresses, EachAddressIsCheckedByTheCharacterAtAndPatternRules) {
    struct Case {
        const char* address;
        bool valid;
    };
    // Except for the empty text, each invalid case breaks one rule, so a failure points to the
    // rule concerned.
    const Case cases[] = {
        {"anna@example.com", true},
        {"anna.berg@mail.example.co.uk", true},
        {"", false},
        {"anna@example.com ben@example.com", false},  // the inner blank
        {"<anna@example.com>", false},
        {"an\\na@example.com", false},
        {"ann'a@example.com", false},
        {"\"anna\"@example.com", false},
        {"anna@ex@ample.com", false},  // two '@'
        {"annaexample.com", false},    // no '@': left to the pattern, which wants one
        {"anna@example", false},       // no top-level domain
    };
    for (const Case& c : cases) EXPECT_EQ(isValidEmailAddress(c.address), c.valid) << c.address;
}

TEST(EmailAddresses, TheTextIsSplitAtCommasAndSemicolonsAndTrimmed) {
    struct Case {
        const char* text;
        AddressCheck result;
    };
    // Pieces are dropped before trimming, not after: ";;" holds an empty piece, which vanishes,
    // while the blank after the last comma is a piece of one character that trims to an invalid
    // empty address. Only a text with no characters is kEmpty; ",;" is not.
    const Case cases[] = {
        {"a@b.com; c@d.com", AddressCheck::kFine},
        {"a@b.com,c@d.com;e@f.org", AddressCheck::kFine},
        {" a@b.com ,\tc@d.com ", AddressCheck::kFine},
        {"a@b.com;;c@d.com", AddressCheck::kFine},  // empty pieces are dropped
        {",;", AddressCheck::kFine},                // separators only: nothing to check
        {"a@b.com c@d.com", AddressCheck::kInvalid},
        {"a@b.com; x@y@z.com", AddressCheck::kInvalid},
        {"<a@b.com>", AddressCheck::kInvalid},
        {"a@b.com, ", AddressCheck::kInvalid},  // a blank piece trims to nothing
        {"", AddressCheck::kEmpty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(checkEmailAddresses(c.text)), static_cast<int>(c.result))
            << c.text;
}

}  // namespace
}  // namespace lh
