#include "shared/config/StartupSettings.h"

#include <string>

#include "shared/config/ConfigSchema.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

void StartupSettings::apply(SettingsAccess& settings) {
    // Both setters take an empty text as "the built-in value".
    StreamScrambler::setDefaultKey(settings.readString(std::string(StreamScrambler::kKeySetting)));
    ConfigSchema::setWebHost(settings.readString(ConfigSchema::kWebHostSetting));
}

}  // namespace lh
