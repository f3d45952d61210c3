#pragma once

namespace lh {

class Clock;
class FileSystem;
class SettingsAccess;
class Trash;

// The services the photo library works with; null members take the standard
// ones (the process-wide settings, the desktop trash, the system clock and
// file system).
struct LibraryServices {
    SettingsAccess* settings = nullptr;
    Trash* trash = nullptr;
    Clock* clock = nullptr;
    FileSystem* fileSystem = nullptr;
};

}  // namespace lh
