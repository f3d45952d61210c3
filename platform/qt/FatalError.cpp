/*
 * Logs the failure first, then shows it in a box, or prints it when no display variable is set or
 * the attempt throws.
 */
#include "platform/qt/FatalError.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Logger.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/UiApplication.h"

namespace lh {
namespace {

// A variable set to an empty text counts as unset.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool canReachDisplay() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

void reportFatalError(const std::string& caption, const std::string& text) {
    Logger::log("stopped", text);
    try {
        if (canReachDisplay()) {
            // Must come before the box, since Qt cannot show widgets without an application
            // object.
            ensureApplication();
            showMessageBox(nullptr, text, caption, kMbOk | kMbIconError | kMbSetForeground);
            return;
        }
    } catch (...) {
        // Without a box the text still reaches standard error below.
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace lh
