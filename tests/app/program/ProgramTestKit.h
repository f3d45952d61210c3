#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "platform/PosixFileSystem.h"
#include "testsupport/RecordingLauncher.h"

namespace lh::test {

// The program's files as the test says: the three required names are there
// (as the root folder: folders pass too) unless one is named missing; free
// space is plenty unless the query is told to fail.
struct ProgramFiles : PosixFileSystem {
    int stat(const std::string& path, FileInfo* info, bool followLink = true) const override {
        if (path == missing) return ENOENT;
        if (path == "LumenhavenWiz" || path == "LumenhavenHelp.html" || path == "Acquire")
            return PosixFileSystem::stat("/", info, followLink);
        return PosixFileSystem::stat(path, info, followLink);
    }
    int freeSpace(const std::string& path, int64_t* available, int64_t* total) const override {
        if (spaceError) return spaceError;
        *available = int64_t(1) << 32;
        if (total) *total = int64_t(1) << 33;
        (void)path;
        return 0;
    }
    std::string missing;
    int spaceError = 0;
};

}  // namespace lh::test
