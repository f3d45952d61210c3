#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

#include "platform/FileInfo.h"
#include "platform/FileSystem.h"

namespace lh {

// A folder held open, whose entries are looked at by name: the kernel then
// resolves one name instead of every folder of a full path, which is what a
// walk over a large tree spends most of its time on. Answers are 0 or the
// errno value of the failure, as FileSystem's.
class OpenFolder {
public:
    // Holds the process's current folder (never closed): names are then
    // paths as the process sees them.
    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // Opens the folder at `path`, a link at its end followed, in place of
    // the one held. ENOTDIR when `path` is no folder; on failure the current
    // folder is held.
    int open(const std::string& path);

    // The held folder's own status.
    int status(FileInfo* info) const;

    // The folder's entries as FileSystem::listFolder gives them: "." and ".."
    // left out, in no particular order, with the kind the folder tells.
    // Can be asked again; each time lists from the start.
    int list(std::vector<FileSystem::FolderEntry>* entries) const;

    // The status of `name` in the folder (a relative path is taken from
    // the folder, an absolute one as it stands); a link at its end is
    // followed unless `followLink` is false.
    int stat(const char* name, FileInfo* info, bool followLink = true) const;
    int stat(const std::string& name, FileInfo* info, bool followLink = true) const {
        return stat(name.c_str(), info, followLink);
    }

private:
    void close();

    int fd_ = AT_FDCWD;
};

}  // namespace lh
