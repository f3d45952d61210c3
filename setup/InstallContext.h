#pragma once

#include <string>
#include <vector>

#include "setup/InstallLayout.h"

namespace lh {

// The error record of the copy loop: message 0 means no error.
struct InstallError {
    int32_t messageId = 0;
    int systemError = 0;  // an errno value; 0 for none
    std::string fileName;
};

// The one record of a run, owned by setupMain for the whole run. The copy
// worker writes it only while the user-interface thread waits for the worker
// to end, and the user-interface thread reads it again only after that.
struct InstallContext {
    explicit InstallContext(InstallLayout where) : layout(std::move(where)) {}

    InstallError error;
    bool uninstall = false;  // removing; also set by a rollback
    bool overwriteExisting = false;
    std::string installListText;
    std::string installFolder;  // ends in '/' once the copy loop starts
    // Names from the install list; empty until filled.
    std::string mainProgramName;
    std::string setupName;
    std::string importLauncherName;
    std::string orderWizardName;
    std::string handlerLibraryName;
    std::string handlerHostName;  // the program the media-arrival entry starts

    InstallLayout layout;
    // Folders the installation made, outermost first; an uninstall removes
    // those that are empty, deepest first.
    std::vector<std::string> madeFolders;
};

}  // namespace lh
