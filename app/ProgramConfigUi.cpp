#include "app/ProgramConfigUi.h"

#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"

namespace lh {

void ProgramConfigUi::configurationUnreadable(const std::string& text) {
    // No caption: the text says what it is about.
    showMessageBox(Window::activeWindow(), text, std::string(), kMbSetForeground | kMbTaskModal);
}

}  // namespace lh
