#include "app/ProgramEncryptUi.h"

#include <string>

#include "platform/Dispatcher.h"
#include "platform/qt/MessageBoxService.h"

namespace lh {

void ProgramEncryptUi::messageBox(const char* caption, const char* text) {
    // Copied now: the caller's texts need not outlive the call.
    dispatcher_.post(
        [caption = std::string(caption ? caption : ""), text = std::string(text ? text : "")] {
            // Owned by no window: the failure may come while none of ours is up.
            showMessageBox(nullptr, text, caption, kMbSetForeground | kMbTaskModal);
        });
}

}  // namespace lh
