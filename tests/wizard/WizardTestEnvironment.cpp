#include <gtest/gtest.h>

#include "testsupport/IsolatedHome.h"

namespace {

// The settings store, key containers and order folder live under the user's
// folders: every test program of the wizard gets a home of its own.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new lh::test::IsolatedHome);

}  // namespace
