#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "setup/InstallContext.h"

namespace lh {

class HandlerRegistrar;
class InstallUi;

// Ties an installation into the desktop and the settings store, or takes it
// out again, as the context's uninstall flag says: the program group with the
// main and the uninstall entries, the desktop copy, the uninstall record,
// the product key's "optionsData", the handler registration with the
// media-arrival entry, and the two autostart entries. No step reports a
// failure: what cannot be made is passed over and the next step runs.
// User-interface thread, after the copy loop has ended.
class SystemIntegration {
public:
    static constexpr const char* kUninstallKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    // Our own value of the uninstall record: the folders the installation
    // made, a folder a line.
    static constexpr const char* kMadeFoldersValue = "MadeFolders";
    static constexpr const char* kMediaArrivalFile = "lumenhaven-media-arrival.desktop";

    SystemIntegration(InstallContext& context, Registry& registry, HandlerRegistrar& registrar,
                      FileSystem& fileSystem = FileSystem::standard());

    void run(InstallUi& ui);

    // Where each entry lies.
    std::string programGroup() const;
    std::string mainEntry() const;
    std::string uninstallEntry() const;
    std::string desktopCopy() const;  // empty without a desktop folder
    std::string wizardAutostartEntry() const;
    std::string acquireAutostartEntry() const;
    std::string mediaArrivalEntry() const;
    std::string uninstallRecordKey() const;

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
    void writeEntry(const std::string& path, const std::string& name, const std::string& comment,
                    const std::string& program, const std::string& argument, mode_t mode);
    void removeEntry(const std::string& path);

    InstallContext& context_;
    Registry& registry_;
    HandlerRegistrar& registrar_;
    FileSystem& fileSystem_;
};

}  // namespace lh
