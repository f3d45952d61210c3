#include <gtest/gtest.h>

#include "testsupport/IsolatedHome.h"

namespace lh::test {
namespace {

// Every test of the main program's shell runs with the user's folders in a
// fresh folder and the real resource library loaded.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new IsolatedHome);

}  // namespace
}  // namespace lh::test
