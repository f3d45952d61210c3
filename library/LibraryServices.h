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
    // Worker threads of a scan, which read its folders ahead and make its
    // thumbnails: below 0 one per processor the process may use, 0 none
    // (each folder read and each thumbnail made as the scan comes to it).
    int scanThreads = -1;
};

}  // namespace lh
