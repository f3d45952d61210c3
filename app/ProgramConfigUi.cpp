#include "app/ProgramConfigUi.h"

#include "app/Application.h"

namespace lh {

void ProgramConfigUi::configurationUnreadable(const std::string& text) {
    Application::messageBox(text);
}

}  // namespace lh
