/*
 * Carries out the desktop side of an install or an uninstall in one pass of run(), which works
 * through the same subjects in both directions. The path helpers name each target from the
 * context's layout, so what an install writes is what an uninstall looks for. Folders created on
 * the way are gathered in the context's madeFolders, which is why that list goes into the
 * uninstall record at the very end. Results of single steps are mostly ignored, so one failure
 * does not hold up the rest.
 */
#include "setup/SystemIntegration.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "ordering/EmptyOptions.h"
#include "platform/FileInfo.h"
#include "platform/MimeApps.h"
#include "platform/PathHelpers.h"
#include "setup/HandlerRegistrar.h"
#include "setup/InstallUi.h"
#include "setup/MadeFolders.h"
#include "setup/SetupStrings.h"

namespace lh {

namespace {

// Tells whether a value exists at `path` or anywhere below it. A read that fails counts as a value
// found, because the caller deletes the hive on false and must not do so on a guess.
bool hasValues(const Registry& registry, const std::string& path, int depth) {
    std::vector<std::string> names;
    if (registry.valueNames(RegRoot::LocalMachine, path, names) != RegStatus::Ok) return true;
    if (!names.empty()) return true;
    std::vector<std::string> subkeys;
    if (registry.subkeys(RegRoot::LocalMachine, path, subkeys) != RegStatus::Ok) return true;
    // Nesting deeper than this ends the recursion with the answer that keeps the hive.
    if (depth > 64) return true;
    // At the root the path is empty and a key stands alone, as in "Software"; below it the parts
    // are joined, as in "Software\Microsoft".
    for (const std::string& key : subkeys)
        if (hasValues(registry, path.empty() ? key : path + "\\" + key, depth + 1)) return true;
    return false;
}

}  // namespace

SystemIntegration::SystemIntegration(InstallContext& context, Registry& registry,
                                     HandlerRegistrar& registrar, FileSystem& fileSystem,
                                     Launcher& launcher)
    : context_(context),
      registry_(registry),
      registrar_(registrar),
      fileSystem_(fileSystem),
      launcher_(launcher) {}

std::string SystemIntegration::mainEntry() const {
    return context_.layout.applicationsFolder() + "/lumenhaven.desktop";
}

std::string SystemIntegration::uninstallEntry() const {
    return context_.layout.applicationsFolder() + "/lumenhaven-uninstall.desktop";
}

std::string SystemIntegration::desktopCopy() const {
    const std::string desktop = InstallLayout::desktopFolder();
    return desktop.empty() ? std::string() : desktop + "/lumenhaven.desktop";
}

std::string SystemIntegration::wizardAutostartEntry() const {
    return context_.layout.autostartFolder() + "/lumenhaven-wizard.desktop";
}

std::string SystemIntegration::acquireAutostartEntry() const {
    return context_.layout.autostartFolder() + "/lumenhaven-acquire.desktop";
}

std::string SystemIntegration::mediaArrivalEntry() const {
    return context_.layout.applicationsFolder() + "/" + MimeApps::kMediaArrivalId;
}

// The record is keyed by the main program's name, so install and uninstall must run with the same
// name to meet at the same key.
std::string SystemIntegration::uninstallRecordKey() const {
    return std::string(kUninstallKey) + "\\" + context_.mainProgramName;
}

// The order is a contract with placeIcons(), which pairs position with resource number: sizes in
// the order of kIconSizes, then the SVG as the last element.
std::vector<std::string> SystemIntegration::iconFiles() const {
    const std::string theme = context_.layout.iconThemeFolder();
    std::vector<std::string> files;
    for (int size : kIconSizes) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        files.push_back(theme + "/" + square + "/apps/" + kIconName + ".png");
    }
    files.push_back(theme + "/scalable/apps/" + std::string(kIconName) + ".svg");
    return files;
}

// Trailing slashes are dropped before the one separator is added: "/opt/lh//" with "setup" gives
// "/opt/lh/setup /Uninstall". installFolderOf() searches for that "/setup" to get the folder back.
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
    // Keeps the slash itself: in "/opt/lh/setup /Uninstall" the match is at 7, so eight
    // characters, "/opt/lh/", are returned.
    return uninstallString.substr(0, at + 1);
}

DesktopEntry SystemIntegration::entryFor(const std::string& name, const std::string& comment,
                                         const std::string& program, const std::string& categories,
                                         const std::string& keywords) const {
    DesktopEntry entry;
    entry.name = name;
    entry.comment = comment;
    // Joined without a separator, so the context's install folder has to end in '/'.
    entry.program = context_.installFolder + program;
    entry.icon = kIconName;
    entry.categories = categories;
    entry.keywords = keywords;
    // Every program's windows carry its file name as their class.
    entry.startupWmClass = program;
    return entry;
}

void SystemIntegration::writeEntry(const std::string& path, const DesktopEntry& entry,
                                   mode_t mode) {
    // Passing madeFolders here lets folders created for an entry reach the uninstall record. When
    // the folder cannot be made, the entry is left out.
    if (!makeFolders(pathFolder(path), context_.madeFolders, fileSystem_)) return;
    writeDesktopEntry(path, entry, mode, fileSystem_);
}

void SystemIntegration::removeEntry(const std::string& path) {
    // desktopCopy() is empty when there is no desktop folder, and then there is nothing to remove.
    if (!path.empty()) fileSystem_.removeFile(path);
}

void SystemIntegration::placeIcons(bool install) {
    const std::vector<std::string> files = iconFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        if (!install) {
            removeEntry(files[i]);
            continue;
        }
        // Seven files come from iconFiles(): positions 0 to 5 take the PNG resources 260 to 265,
        // so position 2 is the 48-pixel icon from 262, and position 6 takes the SVG.
        const bool scalable = i + 1 == files.size();
        const std::string bytes =
            scalable ? setupResourceBytes("TEXTFILE", kIconScalable)
                     : setupResourceBytes("ICON", kIconFirst + static_cast<int32_t>(i));
        // A missing resource reads as empty; skipping it avoids putting an empty icon file into
        // the theme.
        if (bytes.empty() || !makeFolders(pathFolder(files[i]), context_.madeFolders, fileSystem_))
            continue;
        FileSystem::ReplaceOptions options;
        options.mode = 0644;
        options.forceMode = true;
        fileSystem_.replaceFile(files[i], bytes, options);
    }
}

bool SystemIntegration::cameraOptionOff() const {
    // Read as the launcher reads it: absent counts as on, anything but a
    // non-zero number as off.
    RegValue value;
    if (registry_.queryValue(RegRoot::CurrentUser, "Software\\" + setupString(kStrProductKey),
                             kCameraOption, value) != RegStatus::Ok)
        return false;
    // Looking at all bytes for a non-zero one makes the test independent of the stored byte order.
    const bool nonZero =
        std::any_of(value.data.begin(), value.data.end(), [](uint8_t byte) { return byte != 0; });
    return value.type != RegType::Dword || !nonZero;
}

// Makes our media-arrival entry the default for camera content, or gives that place up again. The
// user's option is consulted for a per-user install only; an install of another scope sets the
// default regardless of it.
void SystemIntegration::chooseMediaArrival(bool install) {
    const std::string file = context_.layout.mimeAppsFile();
    if (!install) {
        MimeApps::takeBackDefault(file, MimeApps::kCameraContent, MimeApps::kMediaArrivalId,
                                  fileSystem_);
        return;
    }
    // A user who turned "start with camera" off keeps the desktop's own choice.
    if (context_.layout.scope() == InstallScope::User && cameraOptionOff()) return;
    if (!makeFolders(pathFolder(file), context_.madeFolders, fileSystem_)) return;
    MimeApps::setDefault(file, MimeApps::kCameraContent, MimeApps::kMediaArrivalId, fileSystem_);
}

void SystemIntegration::runTool(const std::string& tool,
                                const std::vector<std::string>& arguments) {
    pid_t child = 0;
    // A child number of 0 or less must not reach waitpid, where it would mean a group of children
    // or any child instead of the one started.
    if (launcher_.start(tool, arguments, {}, &child) != 0 || child <= 0) return;
    int status = 0;
    // A signal can interrupt the wait before the tool has ended, so the call is repeated for
    // EINTR. The tool's exit status is not looked at.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

void SystemIntegration::refreshCaches(bool install) {
    const std::string applications = context_.layout.applicationsFolder();
    FileInfo info;
    // The tool is given a folder to scan, so it is started only when that folder exists.
    if (fileSystem_.stat(applications, &info) == 0 && info.isFolder()) {
        // The tool may write its cache anew, so the clean-up of a lone cache file has to follow
        // it.
        runTool("update-desktop-database", {"-q", applications});
        // A cache in a folder that only we made must not keep the folder alive.
        if (!install) removeLoneFile(applications, "mimeinfo.cache");
    }
    // Only a theme with its index takes a cache.
    const std::string theme = context_.layout.iconThemeFolder();
    if (fileSystem_.stat(theme + "/index.theme", &info) == 0)
        runTool("gtk-update-icon-cache", {"-q", theme});
}

void SystemIntegration::removeLoneFile(const std::string& folder, const std::string& name) {
    // Two conditions protect files of others: the folder must be on the list of those the
    // installation made, and the named file must be its single entry. A folder that cannot be
    // listed is left as it is.
    if (std::find(context_.madeFolders.begin(), context_.madeFolders.end(), folder) ==
        context_.madeFolders.end())
        return;
    std::vector<FileSystem::FolderEntry> entries;
    if (fileSystem_.listFolder(folder, &entries) != 0 || entries.size() != 1 ||
        entries[0].name != name)
        return;
    fileSystem_.removeFile(folder + "/" + name);
}

// Install and uninstall share this sequence. Entries are written or removed before
// refreshCaches(), so the tools see the final state, and the uninstall record is completed or the
// hive removed after everything else.
void SystemIntegration::run(InstallUi& ui) {
    ui.setStatus(setupString(kStrUpdatingSystem));
    const bool install = !context_.uninstall;
    const std::string folder = context_.installFolder;
    const std::string menu = "Graphics;Photography;Viewer;";
    const std::string keywords = setupString(kStrKeywords);

    placeIcons(install);

    // The main menu entry, and its copy on the desktop.
    if (install) {
        writeEntry(mainEntry(), entryFor(setupString(kStrMainName), setupString(kStrMainComment),
                                         context_.mainProgramName, menu, keywords));
        const std::string copy = desktopCopy();
        if (!copy.empty()) {
            // Made executable: desktops run only entries they may trust.
            std::string text;
            // The copy takes the bytes of the menu entry just written, so both say the same. At
            // most 65,536 bytes are asked for, and if the entry cannot be read no copy is made.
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
        // The hive's folder is made here, ahead of the first value, so that it is entered in
        // madeFolders if it had to be created.
        makeFolders(pathFolder(hive.path), context_.madeFolders, fileSystem_);
        registry_.setString(RegRoot::LocalMachine, uninstallRecordKey(), "DisplayName",
                            setupString(kStrMainName));
        registry_.setString(RegRoot::LocalMachine, uninstallRecordKey(), "UninstallString",
                            uninstallString(folder, context_.setupName));
        // The user's options are seeded once and never changed or removed.
        const std::string productKey = "Software\\" + setupString(kStrProductKey);
        registry_.createKey(RegRoot::CurrentUser, productKey);
        RegValue existing;
        // The marker is written only when the query finds no value, so options kept from an
        // earlier installation survive a reinstall.
        if (registry_.queryValue(RegRoot::CurrentUser, productKey, setupString(kStrOptionsValue),
                                 existing) != RegStatus::Ok)
            registry_.setString(RegRoot::CurrentUser, productKey, setupString(kStrOptionsValue),
                                kEmptyOptionsMarker);
    } else {
        registry_.deleteKey(RegRoot::LocalMachine, uninstallRecordKey());
    }

    if (install) {
        DesktopEntry entry =
            entryFor(setupString(kStrUninstallName), setupString(kStrUninstallComment),
                     context_.setupName, "Settings;", setupString(kStrUninstallKeywords));
        // The same switch that uninstallString() puts into the record, so the menu entry and the
        // record start setup the same way.
        entry.argument = "/Uninstall";
        writeEntry(uninstallEntry(), entry);
    } else {
        removeEntry(uninstallEntry());
    }

    // The handler's registration; the engine already took it away before the
    // library's file went.
    if (install && !context_.handlerLibraryName.empty()) {
        const std::string library = folder + context_.handlerLibraryName;
        FileInfo info;
        // Registration needs the library in place, so a file that was not copied skips the
        // registration, the media-arrival entry and the default together.
        if (fileSystem_.stat(library, &info) == 0 && info.isFile()) {
            registrar_.call(library, "DllRegisterServer");
            if (!context_.handlerHostName.empty()) {
                DesktopEntry entry =
                    entryFor(setupString(kStrMainName), "Copy pictures to your machine",
                             context_.handlerHostName, {}, {});
                // In a desktop entry "%u" stands for a single URL, which the desktop fills in when
                // it starts the program.
                entry.argument = "%u";
                // Keeps the entry out of the menus while it can still be chosen as a handler for
                // its content type.
                entry.noDisplay = true;
                entry.mimeType = std::string(MimeApps::kCameraContent) + ";";
                entry.startupWmClass.clear();  // it shows no window of its own
                writeEntry(mediaArrivalEntry(), entry);
                // Follows the writing of the entry, since the default refers to it by its file
                // name.
                chooseMediaArrival(true);
            }
        }
    } else if (!install) {
        // The default is given up before its entry is deleted, so it does not point at a missing
        // file in between.
        chooseMediaArrival(false);
        removeEntry(mediaArrivalEntry());
    }

    // Programs that start at log-in: for every user after a system install.
    if (!context_.orderWizardName.empty()) {
        if (install)
            writeEntry(wizardAutostartEntry(),
                       entryFor(setupString(kStrWizardName), setupString(kStrWizardDescription),
                                context_.orderWizardName, menu, keywords));
        else
            removeEntry(wizardAutostartEntry());
    }
    if (!context_.importLauncherName.empty()) {
        if (install)
            writeEntry(acquireAutostartEntry(),
                       entryFor(setupString(kStrAcquireName), setupString(kStrAcquireDescription),
                                context_.importLauncherName, menu, keywords));
        else
            removeEntry(acquireAutostartEntry());
    }

    refreshCaches(install);

    if (install) {
        // Last: every folder this and earlier installs made, for the uninstaller.
        registry_.setString(RegRoot::LocalMachine, uninstallRecordKey(), kMadeFoldersValue,
                            joinFolders(context_.madeFolders));
    } else {
        // Comes after the record's key was deleted, since that record's values would otherwise
        // keep the hive in place.
        removeEmptyHive(registry_, fileSystem_);
    }
}

// Only values count: a hive that holds nothing but empty keys is removed as well. An absent hive
// file ends the work before the registry is searched.
void SystemIntegration::removeEmptyHive(Registry& registry, FileSystem& fileSystem) {
    const std::string path = registry.hive(RegRoot::LocalMachine).path;
    FileInfo info;
    if (fileSystem.stat(path, &info) != 0) return;
    if (hasValues(registry, std::string(), 0)) return;
    fileSystem.removeFile(path);
    fileSystem.removeFile(path + ".lock");
}

}  // namespace lh
