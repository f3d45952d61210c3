#include "library/ScanThumbnails.h"

#include "imaging/JpegCodec.h"
#include "library/LibraryProgress.h"
#include "library/ThumbnailCache.h"

namespace lh {

namespace {

// How many finished thumbnails each worker may hold ahead of the scan: enough
// that no worker waits on a slow store, few enough to stay small.
constexpr size_t kAheadPerThread = 4;

}  // namespace

ScanThumbnails::ScanThumbnails(int32_t width, int32_t height, int threads,
                               LibraryProgress& progress)
    : width_(width),
      height_(height),
      progress_(progress),
      workers_(
          threads, kAheadPerThread * static_cast<size_t>(threads > 0 ? threads : 1),
          [this](Thread& thread, const PhotoRecipe& recipe) { return make(thread, recipe); },
          [this] { progress_.wake(); }) {}

ScanThumbnails::~ScanThumbnails() {
    workers_.stop();
}

void ScanThumbnails::plan(size_t file, const PhotoRecipe& recipe) {
    planned_.push_back({file, workers_.add(recipe), recipe});
    ++plannedCount_;
}

ScanThumbnails::Made ScanThumbnails::make(Thread& thread, const PhotoRecipe& recipe) const {
    JpegCodec codec(*recipe.fileSystem);
    Made made;
    made.picture = makeThumbnail(recipe, codec, width_, height_, &thread.memory);
    if (made.picture) {
        try {
            made.jpeg = ThumbnailCache::encodeAhead(*made.picture, codec);
        } catch (...) {
            made.jpeg.clear();
        }
    }
    return made;
}

std::optional<ScanThumbnails::Made> ScanThumbnails::take(
    size_t file, const std::optional<PhotoRecipe>& recipe) {
    // Files planned but never asked for are passed by, as the files are
    // asked in their order.
    while (!planned_.empty() && planned_.front().file < file) planned_.pop_front();
    if (planned_.empty() || planned_.front().file != file) return {};
    const size_t job = planned_.front().job;
    const bool same = recipe && planned_.front().recipe == *recipe;
    planned_.pop_front();
    taken_ = job + 1;
    if (!same) {
        workers_.drop(job);
        return {};
    }
    if (!workers_.ready(job)) progress_.waitUntil([&] { return workers_.ready(job); });
    return workers_.take(job);
}

}  // namespace lh
