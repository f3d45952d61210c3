#pragma once

#include <cstdint>
#include <string>

#include "core/FileTime.h"

namespace lh {

// A file a folder walk accepted, with its details unless the walk was told
// to give paths only (then zero times, size 0, writable).
struct FoundFile {
    std::string path;  // full path
    FileTime writeTime;
    FileTime creationTime;
    int64_t size = 0;
    bool readOnly = false;

    bool operator==(const FoundFile& other) const = default;
};

// Told every file a FolderScanner accepts.
class FolderCollector {
public:
    virtual ~FolderCollector() = default;
    // False stops the walk.
    virtual bool onFileFound(const FoundFile& file) = 0;
};

}  // namespace lh
