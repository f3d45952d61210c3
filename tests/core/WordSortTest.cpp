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

TEST(WordSort, EqualOnlyWhenIdentical) {
    EXPECT_EQ(compareWords("Same-Text", "Same-Text"), 0);
    EXPECT_NE(compareWords("coop", "co-op"), 0);
    EXPECT_NE(compareWords("\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"), 0);
}

TEST(WordSort, SortsAMapOfPrefixes) {
    std::vector<std::string> names{"xsi", "vizo-dt", "SOAP-ENC", "xsd", "soap", "vizo"};
    std::sort(names.begin(), names.end(), WordLess());
    EXPECT_EQ(names,
              (std::vector<std::string>{"soap", "SOAP-ENC", "vizo", "vizo-dt", "xsd", "xsi"}));
}

}  // namespace
}  // namespace lh
