#pragma once

#include <cstdint>
#include <string>

#include "acquire/launcher/DeviceWatcher.h"

namespace lh {

class ImportPromptDialog;
class SettingsStore;

// Offers each medium with pictures: asks where its photos go (the prompt,
// one at a time) and starts the main program's import when the user says
// so. A medium taken out while its prompt is open cancels the prompt.
class DeviceListener : public DeviceEventListener {
public:
    explicit DeviceListener(SettingsStore& settings) : settings_(settings) {}

    void onEvent(DeviceWatcher* source, const int32_t* code) override {
        onDeviceEvent(source, *code);
    }
    void onDeviceEvent(DeviceWatcher* source, int32_t code);
    void onDeviceArrived(const std::string& root);
    void cancelPrompt();

    const std::string& busyPath() const { return busyPath_; }
    ImportPromptDialog* openPrompt() const { return prompt_; }

private:
    SettingsStore& settings_;
    std::string busyPath_;
    ImportPromptDialog* prompt_ = nullptr;
};

}  // namespace lh
