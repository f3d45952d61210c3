#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {

struct FoundFile;

// The photo files the user was told cannot be read, remembered in a file so
// that each is told once, in this run and the next ones: a file is told again
// only when its write time or size has changed since. The file holds one line
// per photo: write time (100-ns ticks), size in bytes, full path. A missing or
// damaged file counts as nothing told; a failure to write it is ignored (the
// photo may then be told again). User-interface thread only.
class UnreadablePhotos {
public:
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;

    // `path` is the remembering file; `fileSystem` must outlive the object.
    UnreadablePhotos(std::string path, FileSystem& fileSystem);

    // The paths of `files` not told before (or changed since), in their
    // order; they count as told from now on.
    std::vector<std::string> takeUntold(const std::vector<FoundFile>& files);

private:
    struct Seen {
        uint64_t writeTime = 0;
        int64_t size = 0;
    };
    void load();
    void save() const;

    std::string path_;
    FileSystem& fileSystem_;
    bool loaded_ = false;
    std::map<std::string, Seen> told_;
};

}  // namespace lh
