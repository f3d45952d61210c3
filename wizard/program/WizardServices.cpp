#include "wizard/program/WizardServices.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "resources/ResourceLibrary.h"
#include "shared/cdwrite/SettingsCdDriveSettings.h"
#include "shared/net/ConnectionProbe.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"

namespace lh {

FileSystem& WizardServices::files() const {
    return fileSystem ? *fileSystem : FileSystem::standard();
}

SettingsAccess& WizardServices::settingsAccess() const {
    // Holds no state of its own: every call goes to the process's store.
    static SettingsAccess standard;
    return settings ? *settings : standard;
}

ResourceLibrary& WizardServices::resourceLibrary() const {
    return resources ? *resources : ResourceLibrary::instance();
}

ConnectionProbe& WizardServices::connectionProbe() const {
    return probe ? *probe : ConnectionProbe::standard();
}

const CdDriveSettings& WizardServices::cdDriveSettings() const {
    // Reads the store on every question; the store is the process's one.
    static const SettingsCdDriveSettings standard(*openSettingsStore());
    return cdDrives ? *cdDrives : standard;
}

const Clock& WizardServices::clockInUse() const {
    return clock ? *clock : Clock::system();
}

CipherSetup WizardServices::cipherSetup() const {
    CipherSetup setup = cipher;
    if (!setup.fileSystem) setup.fileSystem = fileSystem;
    return setup;
}

}  // namespace lh
