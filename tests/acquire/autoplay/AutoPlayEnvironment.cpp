#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/IsolatedHome.h"

namespace lh::test {
namespace {

// Isolated user folders (the bus, the user's hives) and a fake mount list
// that this process, the handler library and the programs started all read.
class AutoPlayEnvironment : public IsolatedHome {
public:
    void SetUp() override {
        IsolatedHome::SetUp();
        ::setenv("LH_TEST_MOUNT_LIST", (home + "/mounts").c_str(), 1);
    }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AutoPlayEnvironment);

}  // namespace
}  // namespace lh::test
