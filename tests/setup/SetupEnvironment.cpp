#include <gtest/gtest.h>

#include "setup/SetupStrings.h"
#include "testsupport/IsolatedHome.h"
#include "ui/AppGlobals.h"

namespace lh::test {
namespace {

// Isolated user folders (the hives, the bus and the desktop folders live
// there), setup's own resources in place of the resource library, and the
// element framework's globals.
class SetupEnvironment : public IsolatedHome {
public:
    void SetUp() override {
        IsolatedHome::SetUp();
        useSetupResources();
        startAppGlobals();
    }
    void TearDown() override {
        stopAppGlobals();
        IsolatedHome::TearDown();
    }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new SetupEnvironment);

}  // namespace
}  // namespace lh::test
