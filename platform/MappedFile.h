#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Counted.h"

namespace lh {

// One file that is read and written through its descriptor while unmapped and
// mapped whole, read-write and shared, for record access. The mapping is of
// the descriptor alone: no name that another process could take.
//
// A file grows by reserving the new range on the disk first (grow, or
// truncate while unmapped), so a full disk refuses the growth at once instead
// of killing the process later with SIGBUS on a page it cannot store. After a
// growth the view may lie elsewhere: no pointer into the old view survives.
//
// Nothing throws; failures answer false, or -1 for sizes. Used from one
// thread. Changes reach the file when the kernel writes them back; flush()
// forces them out at the points where the caller's data is consistent.
class MappedFile : public Counted {
public:
    explicit MappedFile(std::string path);
    ~MappedFile() override;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens an existing file for reading, or reading and writing.
    bool open(bool readOnly);
    // Creates a new, empty file; fails when the path exists (which is left alone).
    bool create(bool readOnly);
    // Unmaps and closes; nothing when closed.
    void close();

    // Maps the whole file. Fails for an empty file, leaving it open and
    // unmapped. A file open for writing first has its whole length reserved
    // on the disk, holes included (a sparse copy): when the disk refuses,
    // the mapping fails with errno ENOSPC (or EDQUOT) rather than let a later
    // touch of a hole kill the process with SIGBUS.
    bool map();
    void unmap();

    bool isOpen() const { return fd_ >= 0; }
    bool isReadOnly() const { return readOnly_; }
    bool isMapped() const { return view_ != nullptr; }
    void* viewBase() const { return view_; }
    // Bytes covered by the view; 0 when unmapped.
    size_t viewSize() const { return viewSize_; }
    const std::string& path() const { return path_; }

    // Transfer exactly `count` bytes at the file position; refused while mapped.
    bool read(void* buffer, size_t count);
    bool write(const void* buffer, size_t count);
    // Sets up every page of the view now, for a reader about to touch them
    // all: at once this costs less than a fault for each page. Nothing when
    // unmapped; a kernel without the request leaves the pages to their faults.
    void prefault();
    // Reads up to `count` bytes at `offset` without moving the file position,
    // mapped or not (a shared mapping and the descriptor see the same bytes);
    // the bytes read, fewer only at the file's end, or -1. Copying a page
    // costs far less than setting one up in the view, so a reader that needs
    // a few bytes of many pages once reads them here.
    int64_t readAt(int64_t offset, void* buffer, size_t count) const;
    // Sets the file position from the start of the file.
    bool seek(int64_t offset);
    // The file's size, -1 when closed.
    int64_t size() const;

    // Sets the file's size while it is open for writing and unmapped. A
    // larger size is reserved on the disk first; when that fails the file
    // keeps its old size.
    bool truncate(int64_t newSize);
    // Makes the file `newSize` bytes long while it may be mapped: reserves
    // the new range, then maps the file anew when it was mapped. When the
    // space cannot be reserved nothing changes and the old view stays valid.
    // Should the new mapping fail, the grown file is left open and unmapped.
    // Never shrinks.
    bool grow(int64_t newSize);

    // Writes mapped changes and the file's size to the disk.
    bool flush();
    // Writes the mapped changes of the pages holding [offset, offset +
    // length) to the disk, leaving the rest of the file's changes to the
    // kernel: every page written out must fault again on its next change.
    bool flush(int64_t offset, int64_t length);

    // The size of any file, -1 when it is not a readable regular file.
    static int64_t fileSize(const std::string& path);

private:
    bool openWith(int flags);
    bool reserve(int64_t oldSize, int64_t newSize);

    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    void* view_ = nullptr;
    size_t viewSize_ = 0;
};

}  // namespace lh
