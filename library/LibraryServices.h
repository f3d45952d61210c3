#pragma once

namespace lh {

class ApplicationConfig;
class Clock;
class FileSystem;
class SettingsAccess;
class Trash;

// The services the photo library works with; null members take the standard
// ones (the process-wide settings, the desktop trash, the system clock and
// file system). Without a configuration scans take JPEG files.
struct LibraryServices {
    SettingsAccess* settings = nullptr;
    Trash* trash = nullptr;
    Clock* clock = nullptr;
    FileSystem* fileSystem = nullptr;
    // The ordering configuration, whose upload extensions scans accept.
    const ApplicationConfig* config = nullptr;
    // Worker threads that make the thumbnails of a scan: below 0 one per
    // processor the process may use, 0 none (made one by one as each file
    // comes up).
    int thumbnailThreads = -1;
};

}  // namespace lh
