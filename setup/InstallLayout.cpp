/*
 * Turns a scope and a prefix into the paths an installation uses, and finds the prefix again from
 * a program folder. The constructor normalises the prefix once, so the path methods can append
 * text that begins with a slash. For System the paths lie below the prefix or in the system
 * configuration folder; for User the hive, data and autostart folders come from the XDG folders
 * and ignore the prefix.
 */
#include "setup/InstallLayout.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/MimeApps.h"
#include "platform/XdgFolders.h"
#include "setup/SetupStrings.h"

#ifndef LH_SYSTEM_PREFIX
#define LH_SYSTEM_PREFIX "/usr/local"
#endif

namespace lh {

namespace {

// A lone "/" survives, so an absolute path does not become empty here; "/opt//" gives "/opt".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

InstallLayout::InstallLayout(InstallScope scope, std::string prefix)
    : scope_(scope), prefix_(withoutTrailingSlash(std::move(prefix))) {
    // A prefix of "/" puts the programs in /lib/lumenhaven, never //lib/...
    if (prefix_ == "/") prefix_.clear();
}

InstallScope InstallLayout::processScope() {
    return ::geteuid() == 0 ? InstallScope::System : InstallScope::User;
}

std::string InstallLayout::defaultPrefix(InstallScope scope) {
    if (scope == InstallScope::User) return XdgFolders::home() + "/.local";
    // Only a system install reads the variable, and a relative value is ignored in favour of the
    // built-in prefix.
    const char* chosen = std::getenv(kPrefixVariable);
    if (chosen != nullptr && chosen[0] == '/') return withoutTrailingSlash(chosen);
    return LH_SYSTEM_PREFIX;
}

std::optional<std::string> InstallLayout::prefixOf(const std::string& installFolder) {
    const std::string folder = withoutTrailingSlash(installFolder);
    const std::string tail = kProgramSubfolder;
    // The tail begins with a slash, so "/opt/mylib/lumenhaven" does not match.
    // "/usr/local/lib/lumenhaven/" gives "/usr/local"; "/lib/lumenhaven" gives an empty string,
    // which is a found prefix, unlike nullopt.
    if (folder.empty() || folder[0] != '/' || folder.size() < tail.size() ||
        folder.compare(folder.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    return folder.substr(0, folder.size() - tail.size());
}

Registry::Hive InstallLayout::machineHive() const {
    if (scope_ == InstallScope::System) return {prefix_ + "/etc/lumenhaven/machine.reg", 0644};
    return {XdgFolders::configHome() + "/lumenhaven/machine.reg", 0600};
}

std::string InstallLayout::dataFolder() const {
    if (scope_ == InstallScope::System) return prefix_ + "/share";
    return XdgFolders::dataHome();
}

std::string InstallLayout::systemConfigFolder() const {
    // An empty prefix stands for the root folder.
    if (prefix_.empty() || prefix_ == "/usr" || prefix_ == "/usr/local") return "/etc";
    return prefix_ + "/etc";
}

std::string InstallLayout::autostartFolder() const {
    if (scope_ == InstallScope::System) return systemConfigFolder() + "/xdg/autostart";
    return XdgFolders::configHome() + "/autostart";
}

std::string InstallLayout::mimeAppsFile() const {
    if (scope_ == InstallScope::System) return systemConfigFolder() + "/xdg/mimeapps.list";
    return MimeApps::userFile();
}

std::string InstallLayout::desktopFolder() {
    std::string folder = XdgFolders::userDir("DESKTOP");
    if (folder.empty()) folder = XdgFolders::home() + "/Desktop";
    FileInfo info;
    if (folder.empty() || FileSystem::standard().stat(folder, &info) != 0 || !info.isFolder())
        return {};
    return folder;
}

std::string InstallLayout::configurationFile() {
    return XdgFolders::dataHome() + "/" + kDataFolderName + "/" + kConfigFileName;
}

}  // namespace lh
