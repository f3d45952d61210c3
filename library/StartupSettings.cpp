#include "library/StartupSettings.h"

#include <string>

#include "library/SettingsAccess.h"
#include "shared/ConfigSchema.h"
#include "shared/StreamScrambler.h"

namespace lh {

void StartupSettings::apply(SettingsAccess& settings) {
    // Both setters take an empty text as "the built-in value".
    StreamScrambler::setDefaultKey(settings.readString(std::string(StreamScrambler::kKeySetting)));
    ConfigSchema::setWebHost(settings.readString(ConfigSchema::kWebHostSetting));
}

}  // namespace lh
