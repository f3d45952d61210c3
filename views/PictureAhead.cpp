#include "views/PictureAhead.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include "imaging/JpegCodec.h"
#include "imaging/JpegWorkMemory.h"
#include "imaging/OpenPhotoPicture.h"
#include "platform/WorkQueue.h"

namespace lh {

struct PictureAhead::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<Request> pending;
    std::optional<Request> running;
    std::optional<Request> preparedFor;
    Prepared prepared;
    // A call of run() is queued or running and takes what is pending.
    bool queued = false;
    bool closed = false;
    // Only the worker touches it.
    JpegWorkMemory memory{kKeptDecodeBytes};
};

namespace {

PictureAhead::Prepared make(const PictureAhead::Request& request, JpegWorkMemory& memory) {
    PictureAhead::Prepared made;
    JpegCodec codec(*request.recipe.fileSystem);
    try {
        made.picture = openPhotoPictureWithin(codec, request.recipe.path, request.recipe.rotation,
                                              request.heightLimit, request.widthLimit, false,
                                              &made.fileSize, &memory);
        if (!made.picture) return made;
        const DibSize size = request.fit.rectSize(made.picture->getSize(), false);
        // The view's own display copy, made here instead (ImageView::rebuildDisplay).
        if (size.width > 0 && size.height > 0)
            made.display = made.picture->createScaled(size.width, size.height, true, 4);
    } catch (const std::exception&) {
        // An image that cannot be scaled, or no memory: the view makes its
        // own attempt and copes as it always does.
        made.display.reset();
    }
    return made;
}

}  // namespace

PictureAhead::PictureAhead(WorkQueue& queue) : queue_(queue), state_(std::make_shared<State>()) {}

PictureAhead::~PictureAhead() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->closed = true;
    state_->pending.reset();
    state_->finished.wait(lock, [this] { return !state_->running; });
    // The picture's last holder is this thread, which owns user-interface objects.
    state_->prepared = Prepared();
}

void PictureAhead::prepare(const Request& request) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    State& s = *state_;
    if (s.preparedFor == request || s.running == request) return;
    s.pending = request;
    if (s.queued) return;
    s.queued = true;
    try {
        queue_.post([state = state_] { run(state); });
    } catch (const std::exception&) {
        // No thread to be had: every step decodes as it comes.
        s.queued = false;
        s.pending.reset();
    }
}

void PictureAhead::run(const std::shared_ptr<State>& state) {
    std::unique_lock<std::mutex> lock(state->mutex);
    while (state->pending && !state->closed) {
        state->running = std::move(state->pending);
        state->pending.reset();
        const Request request = *state->running;
        lock.unlock();
        Prepared made = make(request, state->memory);
        lock.lock();
        if (made.picture && !state->closed) {
            state->preparedFor = request;
            state->prepared = std::move(made);
        }
        state->running.reset();
        state->finished.notify_all();
    }
    state->queued = false;
}

std::optional<PictureAhead::Prepared> PictureAhead::take(const Request& request) {
    std::unique_lock<std::mutex> lock(state_->mutex);
    State& s = *state_;
    if (s.pending == request) s.pending.reset();
    if (s.running == request) s.finished.wait(lock, [&] { return s.running != request; });
    if (s.preparedFor != request) return std::nullopt;
    s.preparedFor.reset();
    Prepared taken = std::move(s.prepared);
    s.prepared = Prepared();
    return taken;
}

}  // namespace lh
