#pragma once

#include <string>

#include "setup/SetupPage.h"
#include "setup/SetupSheet.h"

namespace lh {

// The destination: the prefix the suite goes below, shown in the page and
// chosen with the folder chooser. A folder with too little room is refused
// with a message and the default comes back.
class DestinationPage : public SetupPage {
public:
    static constexpr int32_t kFolder = 1002;
    static constexpr int32_t kBrowse = 1003;
    static constexpr int64_t kRequiredMegabytes = 10;

    DestinationPage(SetupSheet& sheet, std::string defaultFolder, FreeSpaceQuery freeSpace);

    // The folder as last stored from the page.
    const std::string& folder() const { return folder_; }
    const std::string& defaultFolder() const { return default_; }

    // Whether the folder chooser may offer OK for `folder`: not on an unknown,
    // removable, network, optical or memory-backed file system. A folder no
    // mount is known for is left to the free-space check.
    static bool driveAllowsInstall(const std::string& folder);

    // Shows 227 (nothing free, or the space cannot be told) or 226 (under
    // 10 MB) and answers false; true when there is room.
    bool checkFreeSpace(const std::string& folder);

protected:
    void initPage(Dialog& dialog) override;
    bool command(Dialog& dialog, int32_t control) override;
    void saveData() override;

private:
    void setFolder(Dialog& dialog, const std::string& folder);

    std::string default_;
    std::string folder_;
    FreeSpaceQuery freeSpace_;
};

}  // namespace lh
