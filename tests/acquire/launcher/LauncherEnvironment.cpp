#include <gtest/gtest.h>

#include "resources/ResourceLibrary.h"
#include "testsupport/IsolatedHome.h"
#include "ui/AppGlobals.h"

namespace lh::test {
namespace {

// Isolated user folders (the bus and the settings live there), the real
// resource library, and the element framework's globals.
class LauncherEnvironment : public IsolatedHome {
public:
    void SetUp() override {
        IsolatedHome::SetUp();
        startAppGlobals();
    }
    void TearDown() override {
        stopAppGlobals();
        IsolatedHome::TearDown();
    }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new LauncherEnvironment);

}  // namespace
}  // namespace lh::test
