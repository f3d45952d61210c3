#include <gtest/gtest.h>

#include "platform/qt/UiApplication.h"
#include "testsupport/IsolatedHome.h"
#include "ui/AppGlobals.h"

namespace {

// A home of its own (settings, key containers, bus folder) with the real
// resource library, then the desktop connection with the program's globals:
// dialogs built by number find the resource library's layouts.
class WizardProgramEnvironment : public lh::test::IsolatedHome {
public:
    void SetUp() override {
        IsolatedHome::SetUp();
        lh::ensureApplication();
        lh::startAppGlobals();
    }
    void TearDown() override {
        lh::stopAppGlobals();
        IsolatedHome::TearDown();
    }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new WizardProgramEnvironment);

}  // namespace
