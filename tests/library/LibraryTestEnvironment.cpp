#include <gtest/gtest.h>

#include "testsupport/IsolatedHome.h"

namespace lh::test {
namespace {

// Every library test runs with the user's folders in a fresh folder of its own.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace
}  // namespace lh::test
