/*
 * Lets the user pick the install folder and keeps it both in the page's kFolder control and in
 * folder_. The page starts with the default; a folder from the chooser is shown first and then
 * checked for free space, and a failed check brings the default back after its message. saveData
 * takes the control's text over into folder_.
 */
#include "setup/DestinationPage.h"

#include "platform/MountTable.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/FolderChooser.h"
#include "platform/qt/MessageBoxService.h"
#include "setup/SetupStrings.h"

namespace lh {

DestinationPage::DestinationPage(SetupSheet& sheet, std::string defaultFolder,
                                 FreeSpaceQuery freeSpace)
    : SetupPage(sheet, kDlgDestination, kWizBack | kWizFinish),
      default_(std::move(defaultFolder)),
      folder_(default_),
      freeSpace_(std::move(freeSpace)) {}

bool DestinationPage::driveAllowsInstall(const std::string& folder) {
    const std::optional<MountEntry> mount = MountTable::holding(folder);
    if (!mount) return true;
    switch (mount->type) {
        case DriveType::Unknown:
        case DriveType::Removable:
        case DriveType::Remote:
        case DriveType::CdRom:
        case DriveType::RamDisk:
            return false;
        default:
            return true;
    }
}

bool DestinationPage::checkFreeSpace(const std::string& folder) {
    // Without a query the space counts as untellable. An answer of 0 or less gives the
    // unusable-drive message, 1 to 9 the too-little-space one, and 10 passes.
    const int64_t megabytes = freeSpace_ ? freeSpace_(folder) : -1;
    int32_t message = 0;
    if (megabytes <= 0)
        message = kStrUnusableDrive;
    else if (megabytes < kRequiredMegabytes)
        message = kStrTooLittleSpace;
    if (message == 0) return true;
    // With no dialog the message box still appears, only without a parent window.
    Dialog* page = dialog();
    showMessageBox(page ? page->window() : nullptr, setupString(message), setupString(kStrMainName),
                   kMbOk | kMbTaskModal | kMbSetForeground);
    return false;
}

void DestinationPage::setFolder(Dialog& dialog, const std::string& folder) {
    // Control and folder_ change together, so folder() is current even before saveData runs.
    dialog.setControlText(kFolder, folder);
    folder_ = folder;
}

void DestinationPage::initPage(Dialog& dialog) {
    setFolder(dialog, default_);
}

bool DestinationPage::command(Dialog& dialog, int32_t control) {
    if (control != kBrowse) return false;
    const std::optional<std::string> chosen =
        chooseFolder(dialog.window(), setupString(kStrBrowseTitle), dialog.controlText(kFolder),
                     &DestinationPage::driveAllowsInstall);
    // A cancelled chooser leaves the folder as it was.
    if (!chosen || chosen->empty()) return true;
    // Trailing slashes go, but the root stays: "/opt//" becomes "/opt" and "/" is kept.
    std::string folder = *chosen;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    setFolder(dialog, folder);
    if (!checkFreeSpace(folder)) setFolder(dialog, default_);
    return true;
}

void DestinationPage::saveData() {
    if (Dialog* page = dialog()) folder_ = page->controlText(kFolder);
}

}  // namespace lh
