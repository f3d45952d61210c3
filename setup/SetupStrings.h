#pragma once

#include <cstdint>
#include <string>

#include "resources/ResourceEntry.h"

// The setup program's own resources, packed at build time.
const LhResourceEntry* setupResourceTable(uint32_t* count);

namespace lh {

class Window;

// Numbers of the setup program's resources. Setup never loads the resource
// library (it only copies it), so these are its own.
enum SetupResource : int32_t {
    kStrExistingInstall = 129,
    kStrNoLicense = 206,
    kStrBrowseTitle = 207,
    kStrCopyFailed = 208,
    kStrOlderVersion = 209,
    kStrCaption = 210,
    kStrMainDescription = 211,
    kStrConfirmRemove = 212,
    kStrUpdatingSystem = 213,
    kStrWizardDescription = 214,
    kStrAcquireDescription = 215,
    kStrInstallingPrefix = 216,
    kStrRemoved = 217,
    kStrProgramGroup = 218,
    kStrUninstallDescription = 219,
    kStrUninstallName = 220,
    kStrMainName = 221,
    kStrWizardName = 222,
    kStrCloseMainProgram = 223,
    kStrSubfolder = 224,
    kStrNotAdministrator = 225,
    kStrTooLittleSpace = 226,
    kStrUnusableDrive = 227,
    kStrTooLittleSpaceAtFinish = 228,
    kStrUnsupportedSystem = 230,
    kStrProductKey = 231,
    kStrOptionsValue = 232,
    kStrAcquireName = 233,
    kStrRestartQuestion = 234,
    kStrBrowserMissing = 235,
    kStrStopped = 236,
    kStrMainComment = 250,
    kStrUninstallComment = 251,
    kStrKeywords = 252,
    kStrUninstallKeywords = 253,

    kDlgLicense = 202,
    kDlgDestination = 203,
    kBmpBanner = 204,
    kDlgWelcome = 205,
    kDlgProgress = 207,
    kInstallList = 208,  // a text resource
    kDlgFinish = 229,
    kIconFirst = 260,     // the icon set's PNGs, one per size of kIconSizes
    kIconScalable = 266,  // its SVG, a text resource
};

// The sizes of the icon set, in the order of its resources from kIconFirst.
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
// The icon's name in the desktop's theme.
constexpr const char* kIconName = "lumenhaven";

// The ground of every setup window: red 212, green 208, blue 200, packed as
// the layer packs colours.
constexpr uint32_t kSetupBackground = 0xC8D0D4;

// The folder below the user's data folder and the name of the programs'
// configuration file, which the uninstaller deletes. They must stay equal to
// the texts under PhotoLibrary::kDataFolderString and
// ApplicationConfig::kFileNameString.
constexpr const char* kDataFolderName = "Lumenhaven";
constexpr const char* kConfigFileName = "lhappconfig.dat";

// Makes the built-in table the process's resource module.
void useSetupResources();

// String `id` of the setup's table; empty when it has none.
std::string setupString(int32_t id);

// The install list as packed: one file name a line, lines ending in CR LF.
std::string installListText();

// The bytes of resource `id` of `type` ("ICON", "TEXTFILE"); empty when missing.
std::string setupResourceBytes(const char* type, int32_t id);

// Shows string `id` under caption 210. Plain: OK alone, brought to the
// foreground. A question: OK and Cancel with a warning icon, Cancel as the
// default, kept on top. Answers the button pressed (kIdOk 1).
int32_t showSetupMessage(int32_t id, bool question, Window* owner = nullptr);

}  // namespace lh
