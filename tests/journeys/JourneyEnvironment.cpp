#include <gtest/gtest.h>

#include "platform/qt/UiApplication.h"
#include "testsupport/IsolatedHome.h"

namespace {

// A home of its own with the real resource library, and the desktop
// connection made before any test names a script: the answers of the
// process-test switch are the wizard's, never this process's.
class JourneyEnvironment : public lh::test::IsolatedHome {
public:
    void SetUp() override {
        IsolatedHome::SetUp();
        lh::ensureApplication();
    }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new JourneyEnvironment);

}  // namespace
