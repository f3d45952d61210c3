#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "setup/DesktopEntry.h"
#include "setup/InstallContext.h"

namespace lh {

class HandlerRegistrar;
class InstallUi;

// Ties an installation into the desktop and the settings store, or takes it
// out again, as the context's uninstall flag says: the icon set in the icon
// theme, the main and the uninstall menu entries, the desktop copy, the
// uninstall record, the product key's "optionsData", the handler registration
// with the media-arrival entry and its place as the desktop's choice for
// camera cards, and the two autostart entries; then the desktop's caches are
// brought up to date. No step reports a failure: what cannot be made is
// passed over and the next step runs. User-interface thread, after the copy
// loop has ended.
class SystemIntegration {
public:
    static constexpr const char* kUninstallKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    // Our own value of the uninstall record: the folders the installation
    // made, a folder a line.
    static constexpr const char* kMadeFoldersValue = "MadeFolders";
    // The user's option that makes our media-arrival entry the desktop's choice.
    static constexpr const char* kCameraOption = "AutoStartWithCamera";

    // `launcher` starts the desktop's cache tools, each waited for.
    SystemIntegration(InstallContext& context, Registry& registry, HandlerRegistrar& registrar,
                      FileSystem& fileSystem = FileSystem::standard(),
                      Launcher& launcher = Launcher::standard());

    void run(InstallUi& ui);

    // Where each entry lies.
    std::string mainEntry() const;
    std::string uninstallEntry() const;
    std::string desktopCopy() const;  // empty without a desktop folder
    std::string wizardAutostartEntry() const;
    std::string acquireAutostartEntry() const;
    std::string mediaArrivalEntry() const;
    std::string uninstallRecordKey() const;
    // The icon set's files in the theme: one per size, then the SVG.
    std::vector<std::string> iconFiles() const;

    // The uninstall record's "UninstallString" for an install folder.
    static std::string uninstallString(const std::string& installFolder,
                                       const std::string& setupName);
    // The install folder an "UninstallString" names (the text before
    // "/<setupName>"), ending in '/'; empty when it does not name setup in an
    // absolute folder, which counts as no installation.
    static std::string installFolderOf(const std::string& uninstallString,
                                       const std::string& setupName);

    // Removes the machine hive and its lock file when no value is left in it.
    static void removeEmptyHive(Registry& registry, FileSystem& fileSystem);

private:
    // An entry for `program` of the installation with our icon; a menu
    // entry unless `categories` is empty.
    DesktopEntry entryFor(const std::string& name, const std::string& comment,
                          const std::string& program, const std::string& categories,
                          const std::string& keywords) const;
    void writeEntry(const std::string& path, const DesktopEntry& entry, mode_t mode = 0644);
    void removeEntry(const std::string& path);
    void placeIcons(bool install);
    void chooseMediaArrival(bool install);
    bool cameraOptionOff() const;
    // Runs `tool` with `arguments` and waits for it; a missing tool is no fault.
    void runTool(const std::string& tool, const std::vector<std::string>& arguments);
    void refreshCaches(bool install);
    // Removes folder/name when it is all that is left in a folder we made.
    void removeLoneFile(const std::string& folder, const std::string& name);

    InstallContext& context_;
    Registry& registry_;
    HandlerRegistrar& registrar_;
    FileSystem& fileSystem_;
    Launcher& launcher_;
};

}  // namespace lh
