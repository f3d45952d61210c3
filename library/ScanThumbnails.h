#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/JpegWorkMemory.h"
#include "imaging/Picture.h"
#include "library/PhotoRecipe.h"
#include "platform/OrderedWorkers.h"

namespace lh {

class LibraryProgress;

// The thumbnails of a scan made ahead on worker threads: every core the
// process may use reads, decodes at the reduced size, resizes and encodes,
// while the user-interface thread only stores what it takes, in the order of
// the found files, and keeps the progress window going. Each worker keeps its
// decoder's memory from photo to photo.
//
// The scan plans a job for each found file that may need a thumbnail, in file
// order and a little ahead of the file it handles, with the recipe the file's
// source is expected to have; it takes a job's result only when the source,
// once known, gives that same recipe, and otherwise makes the thumbnail
// itself. Destroying the object lets no further job start and waits for the
// running ones.
//
// The user-interface thread makes, asks and destroys it; `progress` must
// outlive it.
class ScanThumbnails {
public:
    struct Made {
        // Null when the file gives no picture.
        RefPtr<Picture> picture;
        // The picture as the cache stores it; empty when the encoder failed
        // (storing the picture then meets the same failure).
        std::vector<uint8_t> jpeg;
    };

    // Thumbnails fitting width x height, made on `threads` threads.
    ScanThumbnails(int32_t width, int32_t height, int threads, LibraryProgress& progress);
    ~ScanThumbnails();
    ScanThumbnails(const ScanThumbnails&) = delete;
    ScanThumbnails& operator=(const ScanThumbnails&) = delete;

    // Plans the thumbnail of found file `file` (later than any planned before).
    void plan(size_t file, const PhotoRecipe& recipe);
    // Jobs planned and not yet taken.
    size_t waiting() const { return plannedCount_ - taken_; }
    // The thumbnail of found file `file`, waiting for its job in the progress
    // window; none when it was not planned with `recipe`. Files are asked in
    // their order, each at most once. Rethrows what the job threw.
    std::optional<Made> take(size_t file, const std::optional<PhotoRecipe>& recipe);

private:
    struct Thread {
        JpegWorkMemory memory;
    };
    Made make(Thread& thread, const PhotoRecipe& recipe) const;

    // The files planned and not yet asked, in file order: a scan that finds
    // its thumbnails current plans nothing and keeps nothing a file.
    struct Planned {
        size_t file;
        size_t job;
        PhotoRecipe recipe;
    };
    std::deque<Planned> planned_;
    size_t plannedCount_ = 0;
    size_t taken_ = 0;
    int32_t width_;
    int32_t height_;
    LibraryProgress& progress_;
    OrderedWorkers<PhotoRecipe, Made, Thread> workers_;
};

}  // namespace lh
