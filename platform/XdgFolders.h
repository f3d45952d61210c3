#pragma once

#include <string>

namespace lh {

// The per-user folders of a Linux desktop, found the way the freedesktop base
// and user-directory rules say. Every answer is an absolute path without a
// trailing slash, or empty when even the home folder is unknown. Nothing is
// created and nothing is cached, so a change of the environment (a test that
// points HOME elsewhere) is seen at once.
class XdgFolders {
public:
    // $HOME, else the password database's home of the current user.
    static std::string home();

    // $XDG_CONFIG_HOME when it is absolute, else ~/.config.
    static std::string configHome();

    // $XDG_DATA_HOME when it is absolute, else ~/.local/share.
    static std::string dataHome();

    // $XDG_RUNTIME_DIR when it is absolute, else empty.
    static std::string runtimeDir();

    // The user directory named `name` ("DOCUMENTS", "PICTURES", ...) from
    // <configHome>/user-dirs.dirs ("$HOME/..." or an absolute path); empty when
    // the file or the line is missing or the value is not a usable path.
    static std::string userDir(const std::string& name);
};

}  // namespace lh
