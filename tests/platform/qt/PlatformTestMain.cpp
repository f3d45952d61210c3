/*
 * Registers a global environment that has the Qt application made before the first test runs.
 */
#include <gtest/gtest.h>

#include "platform/qt/UiApplication.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { lh::ensureApplication(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
