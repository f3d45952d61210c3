#pragma once

#include <sys/stat.h>

#include <string>

namespace lh {

// The new contents of a picture file, written beside it and renamed over it,
// so the picture is never lost when writing fails. The temporary name starts
// with "." and has no picture extension, so card scans and folder watchers
// never count it. Removed again unless committed.
class ReplacementFile {
public:
    explicit ReplacementFile(std::string target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file (with the target's permissions when the
    // target exists) and opens it for writing; notes the target's times.
    // Call it before reading the target. False on failure.
    bool create();
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Writes all `size` bytes; false when fewer were written.
    bool write(const void* bytes, size_t size);
    // Closes the descriptor (done by commit too); for writers that reopen the path.
    bool closeFile();

    // Flushes the file, gives it the target's access and modification times as create() found them
    // when `keepTimes`, and renames it over the target. False, with the
    // target untouched, when any step fails.
    bool commit(bool keepTimes);

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
    bool haveTimes_ = false;
    struct timespec times_[2] = {};
};

}  // namespace lh
