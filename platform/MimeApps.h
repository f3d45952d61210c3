#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace lh {

// The desktop's choice of the program that opens a type, kept in a
// mimeapps.list file: lines "type=a.desktop;b.desktop;" below the section
// "[Default Applications]", the first entry being the default. Only our own
// line is touched; every other line of the file stays as it was.
class MimeApps {
public:
    // The content type of a camera card or a camera seen as a drive.
    static constexpr const char* kCameraContent = "x-content/image-dcf";
    // The desktop-file ID of our media-arrival entry.
    static constexpr const char* kMediaArrivalId = "lumenhaven-media-arrival.desktop";

    // The user's own file: $XDG_CONFIG_HOME/mimeapps.list.
    static std::string userFile();

    // Whether a desktop finds the entry `desktopId` for this user: in the
    // applications folder of $XDG_DATA_HOME or of one of $XDG_DATA_DIRS.
    static bool entryInstalled(const std::string& desktopId);

    // Makes `desktopId` the default for `type` in the file at `path` (made
    // 0644 when missing), keeping the earlier choices after it. 0 or an errno
    // value; the file is replaced whole or not at all.
    static int setDefault(const std::string& path, const std::string& type,
                          const std::string& desktopId,
                          FileSystem& fileSystem = FileSystem::standard());

    // Takes `desktopId` back as the default for `type`, only when it is still
    // the first choice: the choices after it stay, a line left empty goes,
    // and a file left with nothing but its section heading is removed. 0 or
    // an errno value; 0 when there was nothing of ours to take back.
    static int takeBackDefault(const std::string& path, const std::string& type,
                               const std::string& desktopId,
                               FileSystem& fileSystem = FileSystem::standard());

    // The text with the change made; the same text when nothing changes.
    static std::string withDefault(const std::string& text, const std::string& type,
                                   const std::string& desktopId);
    static std::string withoutDefault(const std::string& text, const std::string& type,
                                      const std::string& desktopId);
};

}  // namespace lh
