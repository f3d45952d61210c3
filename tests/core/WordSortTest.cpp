/*
 * Fixes the order that compareWords gives to names and checks that it is fit for sorting. Two
 * tables of pairs, one in ASCII and one with bytes above 0x7F, are run in both directions, since a
 * comparison can be right one way round and wrong the other. A larger table of names is then
 * compared each with each and held to the rules of an ordering. The last tests cover equality and
 * a std::sort through WordLess. No state passes from one test to the next.
 */
#include "core/WordSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lh {
namespace {

TEST(WordSort, OrdersPairs) {
    struct Case {
        const char* less;
        const char* greater;
    };
    // The pairs fix the levels of the order. Symbols precede digits, and digits precede letters.
    // Letters compare without case first, so abc precedes ABD, and case only breaks a tie, small
    // letter first: aB before Ab. Hyphens and apostrophes are passed over at first: co-op reads as
    // coop and so precedes cop, and only then does its hyphen put it after coop. Digits compare
    // one by one and not as numbers, so photo 10 precedes Photo 2.
    const Case cases[] = {
        {"soap", "SOAP-ENC"},
        {"SOAP-ENC", "xsd"},
        {"xsd", "xsi"},
        {"vizo", "vizo-dt"},
        {"a", "A"},
        {"A", "b"},
        {"abc", "ABD"},
        {"coop", "co-op"},
        {"co-op", "cop"},
        {"it's", "its-x"},
        {"!x", "0"},
        {"9", "a"},
        {" ", "_"},
        {"photo 10", "Photo 2"},
        {"", "a"},
        {"name", "names"},
        {"aB", "Ab"},
    };
    for (const auto& c : cases) {
        EXPECT_LT(compareWords(c.less, c.greater), 0) << c.less << " < " << c.greater;
        EXPECT_GT(compareWords(c.greater, c.less), 0) << c.greater << " > " << c.less;
    }
}

TEST(WordSort, PlacesCharactersOutsideAsciiAfterTheLetters) {
    struct Case {
        const char* less;
        const char* greater;
    };
    // Case is set aside for ASCII letters only: É (U+00C9) and é (U+00E9) are different characters
    // here, while t and T inside été merely break a tie. Written as escapes, the bytes reach
    // compareWords unchanged whatever encoding the compiler assumes for the source.
    const Case cases[] = {
        {"_a", "1"},
        {"1", "1\xC3\xA9"},            // 1é
        {"_a", "1\xC3\xA9"},           // the pair the locale's collation once put the other way
        {"z", "\xC3\xA9"},             // é after every letter
        {"Z", "\xC3\xA4"},             // ä
        {"\xC3\x89", "\xC3\xA9"},      // É before é: by code point
        {"\xC3\xA9", "\xC3\xAA"},      // é before ê
        {"\xC3\xA9", "\xE6\x97\xA5"},  // é before 日
        {"\xE6\x97\xA5", "\xF0\x9F\x93\xB7"},         // 日 before a four-byte character
        {"\xF0\x9F\x93\xB7", "\x80"},                 // any character before a stray byte
        {"\xC3\xA9x", "\xC3"},                        // a lead byte alone is a stray byte: after é
        {"cafe\xC3\xA9", "caf\xC3\xA9"},              // e before é at the fourth place
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"},   // case still breaks ties
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9-t\xC3\xA9"},  // hyphens still count last
    };
    for (const auto& c : cases) {
        EXPECT_LT(compareWords(c.less, c.greater), 0) << c.less << " < " << c.greater;
        EXPECT_GT(compareWords(c.greater, c.less), 0) << c.greater << " > " << c.less;
    }
}

// Ordered maps and sorted views need a strict weak order: checked over every
// triple of a table that mixes symbols, digits, letters of both cases,
// hyphens, apostrophes, characters outside ASCII and bytes that are not UTF-8.
TEST(WordSort, IsAStrictWeakOrderOverMixedNames) {
    // No two names may be the same, as the loop below demands a nonzero result for each pair of
    // different indices. The malformed ones include a continuation byte alone, a lead byte without
    // its follower, an overlong form (E0 80 AF), an encoded surrogate (ED A0 80) and FF, which
    // UTF-8 has no use for. Literals split before b or c are one name: both letters are hex
    // digits, and the escape would otherwise take them in.
    const std::vector<std::string> names = {"",
                                            " ",
                                            "_",
                                            "_a",
                                            "!x",
                                            "0",
                                            "1",
                                            "10",
                                            "9",
                                            "1\xC3\xA9",
                                            "1\xC3\xA9.jpg",
                                            "1.jpg",
                                            "_a.jpg",
                                            "a",
                                            "A",
                                            "b",
                                            "ab",
                                            "aB",
                                            "Ab",
                                            "co-op",
                                            "coop",
                                            "cop",
                                            "it's",
                                            "its",
                                            "soap",
                                            "SOAP-ENC",
                                            "xsd",
                                            "xsi",
                                            "vizo",
                                            "vizo-dt",
                                            "z",
                                            "Z",
                                            "\xC3\xA9",
                                            "\xC3\x89",
                                            "\xC3\xA9t\xC3\xA9",
                                            "\xC3\xA9T\xC3\xA9",
                                            "\xC3\xA9-t\xC3\xA9",
                                            "caf\xC3\xA9",
                                            "cafe",
                                            "Caf\xC3\xA9",
                                            "\xC3\xA4rger",
                                            "Zo\xC3\xAB",
                                            "\xE6\x97\xA5\xE6\x9C\xAC",
                                            "\xF0\x9F\x93\xB7",
                                            "\x80",
                                            "\xC3",
                                            "\xC3(",
                                            "\xE0\x80\xAF",
                                            "\xED\xA0\x80",
                                            "a\xFF"
                                            "b",
                                            "a-\xFF",
                                            "-",
                                            "'",
                                            "--",
                                            "Photo 2",
                                            "photo 10",
                                            "IMG_0001.JPG",
                                            "img_0001.jpg",
                                            "\xC3\xA9"
                                            "cole-d'\xC3\xA9t\xC3\xA9"};
    const size_t n = names.size();
    // The results are kept in a table, so that 59 names take 3481 calls; comparing inside the
    // innermost loop would take over 200,000.
    std::vector<std::vector<int>> cmp(n, std::vector<int>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) cmp[i][j] = compareWords(names[i], names[j]);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(cmp[i][i], 0) << names[i];
        for (size_t j = 0; j < n; ++j) {
            // Only the sign of a result has a meaning, so signs are compared and not numbers: i is
            // below j exactly when j is above i.
            const bool below = cmp[i][j]<0, above = cmp[j][i]> 0;
            ASSERT_EQ(below, above) << names[i] << " / " << names[j];
            if (i != j) {
                // This asks more than a strict weak order, which allows ties. A tie between
                // different names would make a std::map or std::set treat the second as a
                // duplicate of the first.
                ASSERT_NE(cmp[i][j], 0) << names[i] << " = " << names[j];
            }
            for (size_t k = 0; k < n; ++k) {
                // Each pair can look right by itself while three names form a circle, and
                // std::sort has undefined behaviour with such an order. For example, _a before 1
                // and 1 before 1é must give _a before 1é.
                if (cmp[i][j] < 0 && cmp[j][k] < 0) {
                    ASSERT_LT(cmp[i][k], 0) << names[i] << " < " << names[j] << " < " << names[k]
                                            << " but not " << names[i] << " < " << names[k];
                }
            }
        }
    }
}

// Zero has to mean the same bytes: the hyphens and the case that are set aside at first still tell
// names apart in the end.
TEST(WordSort, EqualOnlyWhenIdentical) {
    EXPECT_EQ(compareWords("Same-Text", "Same-Text"), 0);
    EXPECT_NE(compareWords("coop", "co-op"), 0);
    EXPECT_NE(compareWords("\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"), 0);
}

TEST(WordSort, SortsAMapOfPrefixes) {
    std::vector<std::string> names{"xsi", "vizo-dt", "SOAP-ENC", "xsd", "soap", "vizo"};
    // Without case, soap is the beginning of SOAP-ENC and so comes first; plain byte order would
    // put the capitals in front.
    std::sort(names.begin(), names.end(), WordLess());
    EXPECT_EQ(names,
              (std::vector<std::string>{"soap", "SOAP-ENC", "vizo", "vizo-dt", "xsd", "xsi"}));
}

}  // namespace
}  // namespace lh
