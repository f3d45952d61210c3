#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>

namespace lh {

// What a file query answers about one path. Times are as the file system
// keeps them: seconds and nanoseconds since 1970-01-01 UTC.
struct FileInfo {
    enum class Kind { File, Folder, Link, Other };

    Kind kind = Kind::Other;
    int64_t size = 0;
    timespec modified{};
    timespec accessed{};
    // The birth time where the file system records one, else the modification time.
    timespec created{};
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;

    bool isFolder() const { return kind == Kind::Folder; }
    bool isFile() const { return kind == Kind::File; }
    // No write permission for the owner: what the system shows as read-only.
    bool readOnly() const { return (mode & 0200) == 0; }
};

}  // namespace lh
