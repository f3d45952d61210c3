#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "platform/Launcher.h"
#include "resources/ResourceLibrary.h"

namespace lh::test {

// The main program's standard services with `launcher` in the system's place.
inline AppServices servicesWith(Launcher& launcher) {
    AppServices services = AppServices::standard();
    services.launcher = &launcher;
    return services;
}

// The boxes a pane shows, noted by their text and answered with `answer`;
// no window opens.
struct RecordingAppUi : AppUi {
    Window* mainWindow() override { return window; }
    bool messageBox(const std::string& text, bool confirm) override {
        boxes.push_back(text);
        confirms.push_back(confirm);
        return answer;
    }
    bool messageBoxId(uint32_t stringId, bool confirm) override {
        return messageBox(ResourceLibrary::instance().string(stringId), confirm);
    }

    Window* window = nullptr;
    bool answer = true;
    std::vector<std::string> boxes;
    std::vector<bool> confirms;
};

}  // namespace lh::test
