#pragma once

#include <sys/types.h>

#include <string>

#include "platform/FileSystem.h"

namespace lh {

// A freedesktop desktop entry of type Application: what the suite has in
// place of shortcuts, the uninstall entry and the media-arrival handler.
struct DesktopEntry {
    std::string name;
    std::string comment;
    std::string program;   // an absolute path
    std::string argument;  // one argument or empty; "%u" passes through as the field code
    bool noDisplay = false;
    std::string mimeType;        // "a;b;" or empty
    std::string icon;            // an icon name of the theme, or empty
    std::string categories;      // "a;b;" or empty
    std::string keywords;        // "a;b;" or empty
    std::string startupWmClass;  // the class of the program's windows, or empty

    // The file's text. The program is quoted as the Exec rules ask (a prefix
    // may hold blanks and quotes); texts lose line breaks.
    std::string text() const;
};

// One Exec argument, quoted and escaped so that a desktop launches exactly
// `argument`, whatever it holds.
std::string quoteExecArgument(const std::string& argument);

// Writes `entry` to `path` with `mode` exactly, replacing any file there.
// 0 or an errno value.
int writeDesktopEntry(const std::string& path, const DesktopEntry& entry, mode_t mode,
                      FileSystem& fileSystem = FileSystem::standard());

}  // namespace lh
