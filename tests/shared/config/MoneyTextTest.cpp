/*
 * Pins the dollar text of an amount, which fits rounding to three decimals and then dropping the
 * third: 0.0049 becomes 0.005 and shows $0.00, while 0.2999 becomes 0.300 and shows $0.30.
 */
#include "shared/config/MoneyText.h"

#include <gtest/gtest.h>

namespace lh {
namespace {

TEST(MoneyText, ShowsTwoDecimalsOfTheValueRoundedToThree) {
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "$0.50"},     {12.5, "$12.50"},      {1234, "$1234.00"},   {0.2949, "$0.29"},
        {0.2999, "$0.30"},  {0, "$0.00"},          {1234.5, "$1234.50"}, {0.0049, "$0.00"},
        {9.9996, "$10.00"}, {1e7, "$10000000.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(moneyText(c.amount), c.text) << c.amount;
}

}  // namespace
}  // namespace lh
