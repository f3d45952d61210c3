#include "setup/SystemIntegration.h"

#include <vector>

#include "ordering/EmptyOptions.h"
#include "platform/FileInfo.h"
#include "setup/DesktopEntry.h"
#include "setup/HandlerRegistrar.h"
#include "setup/InstallUi.h"
#include "setup/MadeFolders.h"
#include "setup/SetupStrings.h"

namespace lh {

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool hasValues(const Registry& registry, const std::string& path, int depth) {
    std::vector<std::string> names;
    if (registry.valueNames(RegRoot::LocalMachine, path, names) != RegStatus::Ok) return true;
    if (!names.empty()) return true;
    std::vector<std::string> subkeys;
    if (registry.subkeys(RegRoot::LocalMachine, path, subkeys) != RegStatus::Ok) return true;
    if (depth > 64) return true;
    for (const std::string& key : subkeys)
        if (hasValues(registry, path.empty() ? key : path + "\\" + key, depth + 1)) return true;
    return false;
}

}  // namespace

SystemIntegration::SystemIntegration(InstallContext& context, Registry& registry,
                                     HandlerRegistrar& registrar, FileSystem& fileSystem)
    : context_(context), registry_(registry), registrar_(registrar), fileSystem_(fileSystem) {}

std::string SystemIntegration::programGroup() const {
    return context_.layout.applicationsFolder() + "/" + setupString(kStrProgramGroup);
}

std::string SystemIntegration::mainEntry() const {
    return programGroup() + "/" + setupString(kStrMainName) + ".desktop";
}

std::string SystemIntegration::uninstallEntry() const {
    return programGroup() + "/" + setupString(kStrUninstallName) + ".desktop";
}

std::string SystemIntegration::desktopCopy() const {
    const std::string desktop = InstallLayout::desktopFolder();
    return desktop.empty() ? std::string() : desktop + "/" + setupString(kStrMainName) + ".desktop";
}

std::string SystemIntegration::wizardAutostartEntry() const {
    return InstallLayout::autostartFolder() + "/" + setupString(kStrWizardName) + ".desktop";
}

std::string SystemIntegration::acquireAutostartEntry() const {
    return InstallLayout::autostartFolder() + "/" + setupString(kStrAcquireName) + ".desktop";
}

std::string SystemIntegration::mediaArrivalEntry() const {
    return context_.layout.applicationsFolder() + "/" + kMediaArrivalFile;
}

std::string SystemIntegration::uninstallRecordKey() const {
    return std::string(kUninstallKey) + "\\" + context_.mainProgramName;
}

std::string SystemIntegration::uninstallString(const std::string& installFolder,
                                               const std::string& setupName) {
    std::string folder = installFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/" + setupName + " /Uninstall";
}

std::string SystemIntegration::installFolderOf(const std::string& uninstallString,
                                               const std::string& setupName) {
    if (setupName.empty()) return {};
    const size_t at = uninstallString.find("/" + setupName);
    if (at == std::string::npos || at == 0 || uninstallString[0] != '/') return {};
    return uninstallString.substr(0, at + 1);
}

void SystemIntegration::writeEntry(const std::string& path, const std::string& name,
                                   const std::string& comment, const std::string& program,
                                   const std::string& argument, mode_t mode) {
    if (!makeFolders(folderOf(path), context_.madeFolders, fileSystem_)) return;
    DesktopEntry entry;
    entry.name = name;
    entry.comment = comment;
    entry.program = program;
    entry.argument = argument;
    writeDesktopEntry(path, entry, mode, fileSystem_);
}

void SystemIntegration::removeEntry(const std::string& path) {
    if (!path.empty()) fileSystem_.removeFile(path);
}

void SystemIntegration::run(InstallUi& ui) {
    ui.setStatus(setupString(kStrUpdatingSystem));
    const bool install = !context_.uninstall;
    const std::string folder = context_.installFolder;

    // Main entry in the program group, and its copy on the desktop.
    if (install) {
        writeEntry(mainEntry(), setupString(kStrMainName), setupString(kStrMainDescription),
                   folder + context_.mainProgramName, {}, 0644);
        const std::string copy = desktopCopy();
        if (!copy.empty()) {
            // Made executable: desktops run only entries they may trust.
            std::string text;
            if (fileSystem_.readFile(mainEntry(), &text, 1 << 16) == 0) {
                FileSystem::ReplaceOptions options;
                options.mode = 0755;
                options.forceMode = true;
                fileSystem_.replaceFile(copy, text, options);
            }
        }
    } else {
        removeEntry(mainEntry());
        removeEntry(desktopCopy());
    }

    // The uninstall record, in the machine hive of the installation.
    if (install) {
        const Registry::Hive& hive = registry_.hive(RegRoot::LocalMachine);
        makeFolders(folderOf(hive.path), context_.madeFolders, fileSystem_);
        registry_.setString(RegRoot::LocalMachine, uninstallRecordKey(), "DisplayName",
                            setupString(kStrMainName));
        registry_.setString(RegRoot::LocalMachine, uninstallRecordKey(), "UninstallString",
                            uninstallString(folder, context_.setupName));
        // The user's options are seeded once and never changed or removed.
        const std::string productKey = "Software\\" + setupString(kStrProductKey);
        registry_.createKey(RegRoot::CurrentUser, productKey);
        RegValue existing;
        if (registry_.queryValue(RegRoot::CurrentUser, productKey, setupString(kStrOptionsValue),
                                 existing) != RegStatus::Ok)
            registry_.setString(RegRoot::CurrentUser, productKey, setupString(kStrOptionsValue),
                                kEmptyOptionsMarker);
    } else {
        registry_.deleteKey(RegRoot::LocalMachine, uninstallRecordKey());
    }

    if (install)
        writeEntry(uninstallEntry(), setupString(kStrUninstallName),
                   setupString(kStrUninstallDescription), folder + context_.setupName, "/Uninstall",
                   0644);
    else
        removeEntry(uninstallEntry());

    // The handler's registration; the engine already took it away before the
    // library's file went.
    if (install && !context_.handlerLibraryName.empty()) {
        const std::string library = folder + context_.handlerLibraryName;
        FileInfo info;
        if (fileSystem_.stat(library, &info) == 0 && info.isFile()) {
            registrar_.call(library, "DllRegisterServer");
            if (!context_.handlerHostName.empty()) {
                DesktopEntry entry;
                entry.name = setupString(kStrMainName);
                entry.comment = "Copy pictures to your machine";
                entry.program = folder + context_.handlerHostName;
                entry.argument = "%u";
                entry.noDisplay = true;
                entry.mimeType = "x-content/image-dcf;";
                if (makeFolders(folderOf(mediaArrivalEntry()), context_.madeFolders, fileSystem_))
                    writeDesktopEntry(mediaArrivalEntry(), entry, 0644, fileSystem_);
            }
        }
    } else if (!install) {
        removeEntry(mediaArrivalEntry());
    }

    // Programs that start at log-in.
    if (!context_.orderWizardName.empty()) {
        if (install)
            writeEntry(wizardAutostartEntry(), setupString(kStrWizardName),
                       setupString(kStrWizardDescription), folder + context_.orderWizardName, {},
                       0644);
        else
            removeEntry(wizardAutostartEntry());
    }
    if (!context_.importLauncherName.empty()) {
        if (install)
            writeEntry(acquireAutostartEntry(), setupString(kStrAcquireName),
                       setupString(kStrAcquireDescription), folder + context_.importLauncherName,
                       {}, 0644);
        else
            removeEntry(acquireAutostartEntry());
    }

    if (install) {
        // Last: every folder this and earlier installs made, for the uninstaller.
        registry_.setString(RegRoot::LocalMachine, uninstallRecordKey(), kMadeFoldersValue,
                            joinFolders(context_.madeFolders));
    } else {
        fileSystem_.removeFolder(programGroup());
        removeEmptyHive(registry_, fileSystem_);
    }
}

void SystemIntegration::removeEmptyHive(Registry& registry, FileSystem& fileSystem) {
    const std::string path = registry.hive(RegRoot::LocalMachine).path;
    FileInfo info;
    if (fileSystem.stat(path, &info) != 0) return;
    if (hasValues(registry, std::string(), 0)) return;
    fileSystem.removeFile(path);
    fileSystem.removeFile(path + ".lock");
}

}  // namespace lh
