#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/FileInfo.h"

namespace lh {

// The file operations the engine asks for. Every operation answers 0 on
// success or the errno value of the failure, so a test can hand in a file
// system that fails on purpose (EACCES, ENOSPC, EXDEV, ...) and watch the
// caller cope.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Follows a symbolic link at the end of `path` unless `followLink` is false.
    virtual int stat(const std::string& path, FileInfo* info, bool followLink = true) const = 0;

    // Copies a regular file's bytes, mode and modification time. An existing
    // `to` is refused with EEXIST unless `replace` is true; a replaced file is
    // swapped in whole by rename, so a failed copy never leaves half a file
    // in its place.
    virtual int copyFile(const std::string& from, const std::string& to, bool replace) = 0;

    // Moves a file or folder. Never replaces: an existing `to` gives EEXIST.
    // Across devices a regular file is copied and the original deleted; a
    // folder across devices gives EXDEV.
    virtual int moveFile(const std::string& from, const std::string& to) = 0;

    // Deletes a file or symbolic link (never a folder).
    virtual int removeFile(const std::string& path) = 0;
    // Deletes an empty folder.
    virtual int removeFolder(const std::string& path) = 0;
    // Creates one folder; its parent must exist. EEXIST when the name is taken.
    virtual int makeFolder(const std::string& path, mode_t mode = 0777) = 0;

    // Creates a new file holding `bytes`; EEXIST when the name is taken. The
    // bytes are flushed to the disk before this returns.
    virtual int writeNewFile(const std::string& path, std::string_view bytes,
                             mode_t mode = 0600) = 0;

    // The operating system's file system.
    static FileSystem& standard();
};

}  // namespace lh
