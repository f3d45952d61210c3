#pragma once

#include <vector>

#include "shared/cdwrite/CdDriveSettings.h"
#include "shared/settings/SettingsStore.h"

namespace lh {

// The CD writers configured in the settings store:
//  - "CDWriters": one writer a line, in unit order: its address, optionally
//    followed by a tab and the folder where its disc is mounted, and another
//    tab and the medium's size in bytes (for files that stand in for discs).
//  - "CDScanDrives": whether the machine's drives are listed too (on when absent).
class SettingsCdDriveSettings : public CdDriveSettings {
public:
    // `store` must outlive this object.
    explicit SettingsCdDriveSettings(SettingsStore& store) : store_(store) {}

    std::vector<Drive> configuredDrives() const override;
    bool scanDrives() const override;

private:
    SettingsStore& store_;
};

}  // namespace lh
