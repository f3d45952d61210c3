#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lh {

// Memory a thread keeps from one JPEG decode to the next: the buffer a file's
// bytes are read into, and the large blocks libjpeg works in (the whole-image
// coefficients of progressive files, tens of megabytes for a camera photo).
// Fresh memory from the system faults in page by page, and the decoder then
// clears it once more; a kept block is only cleared. Threads that decode photo
// after photo (thumbnails of a scan, the photo view's next photo) give one of
// these to each decode; a decode without one gets fresh memory as usual.
//
// Free blocks are kept up to a bound; the rest go back to the system. Not
// thread-safe: one object per thread, outliving every decoder given it.
class JpegWorkMemory {
public:
    static constexpr size_t kMaxKeptBytes = size_t(256) << 20;
    // Blocks start on this boundary, as the decoder's vector code wants them.
    static constexpr size_t kAlignment = 64;

    explicit JpegWorkMemory(size_t maxKeptBytes = kMaxKeptBytes) : maxKept_(maxKeptBytes) {}
    ~JpegWorkMemory();
    JpegWorkMemory(const JpegWorkMemory&) = delete;
    JpegWorkMemory& operator=(const JpegWorkMemory&) = delete;

    // A block of at least `bytes` with undefined contents, kAlignment-aligned:
    // a kept one of about that size when there is one. Null when the memory
    // cannot be had.
    void* take(size_t bytes);
    // Hands back a block from take(), to keep or to free.
    void give(void* block);

    // Where a decode reads the file's bytes.
    std::vector<uint8_t>& fileBytes() { return fileBytes_; }
    // Bytes of the blocks kept and not in use, for tests.
    size_t keptBytes() const;

private:
    struct Block {
        uint8_t* memory;
        size_t capacity;
        bool inUse;
    };

    size_t maxKept_;
    std::vector<Block> blocks_;
    std::vector<uint8_t> fileBytes_;
};

}  // namespace lh
