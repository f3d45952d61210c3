#pragma once

#include <optional>
#include <string>

#include "platform/Registry.h"

namespace lh {

// Who the installation is for: the user running setup, or every user (setup
// run as root).
enum class InstallScope { User, System };

// Where an installation puts everything, below one prefix: the programs and
// their libraries in <prefix>/lib/lumenhaven, launchers in <prefix>/bin, the
// machine hive and the desktop entries where the scope keeps them.
class InstallLayout {
public:
    static constexpr const char* kPrefixVariable = "LUMENHAVEN_SETUP_PREFIX";
    static constexpr const char* kProgramSubfolder = "/lib/lumenhaven";

    InstallLayout(InstallScope scope, std::string prefix);

    // The scope of this process: System for root, else User.
    static InstallScope processScope();
    // The default destination: ~/.local for a user, else the build's system
    // prefix unless LUMENHAVEN_SETUP_PREFIX names another.
    static std::string defaultPrefix(InstallScope scope);
    // The prefix of a program folder that ends in /lib/lumenhaven.
    static std::optional<std::string> prefixOf(const std::string& installFolder);

    InstallScope scope() const { return scope_; }
    const std::string& prefix() const { return prefix_; }
    // Paths below, none with a trailing '/'.
    std::string installFolder() const { return prefix_ + kProgramSubfolder; }
    std::string launcherFolder() const { return prefix_ + "/bin"; }
    // Where the handler library and the programs find HKEY_LOCAL_MACHINE.
    Registry::Hive machineHive() const;
    // The scope's data folder: <prefix>/share for every user, else the
    // user's XDG data folder.
    std::string dataFolder() const;
    // The desktop's applications folder of the scope, where the menu and
    // media-arrival entries lie.
    std::string applicationsFolder() const { return dataFolder() + "/applications"; }
    // The icon theme every desktop falls back on.
    std::string iconThemeFolder() const { return dataFolder() + "/icons/hicolor"; }
    // The folder of system-wide settings: /etc for the usual system
    // prefixes, else <prefix>/etc.
    std::string systemConfigFolder() const;
    // Where programs that start at log-in are named: for every user in
    // <system config>/xdg/autostart, else in the user's own.
    std::string autostartFolder() const;
    // Where the desktop's choice of default programs is kept for the scope.
    std::string mimeAppsFile() const;
    // The user's desktop folder; empty when it cannot be found.
    static std::string desktopFolder();
    // The programs' configuration file, removed by an uninstall.
    static std::string configurationFile();

private:
    InstallScope scope_;
    std::string prefix_;
};

}  // namespace lh
