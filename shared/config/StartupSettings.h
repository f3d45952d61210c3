#pragma once

namespace lh {

class SettingsAccess;

// The settings that code below the programs keeps as process-wide values and
// that each program hands over once at start.
class StartupSettings {
public:
    // Call once the settings store is open and before anything scrambles data
    // or reads a configuration namespace: "ScramblerKey" becomes the
    // scrambler's default key and "WebHost" the host of the configuration
    // namespaces. An absent or empty value keeps the built-in one.
    static void apply(SettingsAccess& settings);
};

}  // namespace lh
