#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/FileTime.h"
#include "core/Uuid.h"
#include "imaging/Picture.h"
#include "library/PhotoRecipe.h"
#include "ui/ImageView.h"

namespace lh {

class WorkQueue;

// The photo a view will show next, decoded and given its display copy on a
// worker while the user looks at the present one, so that a step only swaps
// pictures in.
//
// A request names the photo (its item, recipe, and the file's time and size
// when asked), the limits the view decodes it at, and how the view fits it.
// prepare() hands a request to the worker in place of any not started yet.
// take() answers what was made for an equal request: it waits for such a job
// under way and takes one not yet started back (the caller then decodes the
// photo itself); anything made for another request is dropped. A file that
// changed after it was asked for makes another request, so nothing stale is
// ever taken.
//
// User-interface thread; the work runs on `queue`, which may run it at any
// time, even after this object is gone (it then does nothing).
class PictureAhead {
public:
    // What a worker keeps of libjpeg's memory between photos.
    static constexpr size_t kKeptDecodeBytes = size_t(64) << 20;

    struct Request {
        Uuid item;
        PhotoRecipe recipe;
        // The file as it was when asked: a file written over since differs
        // in one of these (a replaced one in its node as well).
        FileTime fileTime;
        int64_t fileBytes = 0;
        uint64_t fileNode = 0;
        // Both above 0.
        int32_t heightLimit = 0;
        int32_t widthLimit = 0;
        ImageView::DisplayFit fit;

        bool operator==(const Request& other) const = default;
    };
    struct Prepared {
        // What PhotoFile::picture(heightLimit, widthLimit, false) gives; never null.
        RefPtr<Picture> picture;
        // Its display copy for the request's fit; null when it has none.
        RefPtr<Picture> display;
        // The file's own size.
        DibSize fileSize;
    };

    explicit PictureAhead(WorkQueue& queue);
    // Waits for a job under way.
    ~PictureAhead();
    PictureAhead(const PictureAhead&) = delete;
    PictureAhead& operator=(const PictureAhead&) = delete;

    void prepare(const Request& request);
    std::optional<Prepared> take(const Request& request);

private:
    struct State;
    static void run(const std::shared_ptr<State>& state);

    WorkQueue& queue_;
    std::shared_ptr<State> state_;
};

}  // namespace lh
