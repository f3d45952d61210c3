// LumenhavenAPHost: the desktop starts it with a new medium's path (or its
// file: address); it hands the medium to the media-arrival handler the
// installation registered.

#include <exception>
#include <string>

#include "acquire/autoplay/host/AutoPlayHost.h"
#include "platform/FakeMountSource.h"
#include "platform/ProgramLocation.h"
#include "platform/qt/FatalError.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/UiApplication.h"

namespace {

void showBox(const char* text, const char* caption) {
    lh::ensureApplication();
    lh::showMessageBox(nullptr, text, caption, lh::kMbOk);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    lh::FakeMountSource::installFromEnvironment();
    try {
        lh::AutoPlayHost host(lh::ProgramLocation::folder());
        LhAutoPlayHost hooks{};
        hooks.messageBox = &showBox;
        host.setHooks(hooks);
        host.run(argv[1]);
    } catch (const std::exception& e) {
        // The host has no texts of its own; the handler's failure speaks for itself.
        lh::reportFatalError("LumenhavenAPHost", e.what());
        return lh::kFatalExitCode;
    }
    return 0;
}
