#include "ordering/EmptyOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace lh {
namespace {

TEST(EmptyOptionsMarker, IsThirtyTwoUpperCaseHexadecimalDigits) {
    const std::string marker = kEmptyOptionsMarker;
    ASSERT_EQ(marker.size(), 32u);
    EXPECT_EQ(marker.find_first_not_of("0123456789ABCDEF"), std::string::npos) << marker;
    // The value is stored by setup and compared by both programs: it never changes.
    EXPECT_EQ(marker, "5C1E0A9D3B7F42E6A18D0C4B96F2E357");
}

}  // namespace
}  // namespace lh
