#pragma once

#include <cstdint>
#include <string>

#include "acquire/AcquireBus.h"

namespace lh {

// Numbers of the launcher's resources.
enum LauncherResource : int32_t {
    kStrAcquireTitle = 1151,    // also the icon of the program
    kStrMessageCaption = 1154,  // caption of every message box
    kStrSettingsKey = 1155,
    kStrSingleInstanceName = 1156,
    kStrSingleInstanceMessage = 1157,
    kStrConfirmStop = 1158,
    kStrDefaultFolderName = 1240,
    kBmpPromptPicture = 1248,
    kDlgImportPrompt = 1249,
    kStrFolderNotValid = 1251,
    kStrNameCharsReplaced = 1252,
    kStrNameMissing = 1253,
    kStrNoTrayNotice = 1281,
};

// A string of the resource module; empty when it has none.
std::string launcherString(int32_t id);

}  // namespace lh
