#pragma once

#include <cstdint>
#include <functional>

#include "platform/WakeSignal.h"

namespace lh {

class Picture;

// The progress window of a long library job (scanning, importing), as the
// program shows it. The job runs in steps on the user-interface thread:
// setPosition() also lets the program handle pending user-interface events,
// so the window keeps painting and its Cancel button keeps answering while
// the job loops. Commands that arrive meanwhile may reach the library again;
// the library refuses to start a second job while one runs.
class LibraryProgress {
public:
    virtual ~LibraryProgress() = default;
    // The bar runs from 1 to `count`.
    virtual void setRange(int32_t count) = 0;
    virtual void setPosition(int32_t position) = 0;
    // Whether the user pressed Cancel; stopping is the caller's decision.
    virtual bool isCancelled() const = 0;
    // Shows `picture` centred in the picture area (when the window has one).
    virtual void showPicture(Picture* picture) = 0;
    // Whether a picture given now would be painted. A window that paints no
    // faster than the eye can follow says no between its paints, and the job
    // then need not decode a picture for it.
    virtual bool wantsPicture() const { return true; }
    // Takes the window away; nothing is called after it.
    virtual void close() = 0;

    // Lets the job wait for its own worker threads: returns once `ready`
    // answers true, asking it at once and again after every wake(). A window
    // keeps painting and answering Cancel meanwhile, and a Cancel wakes the
    // wait too. By default the thread simply sleeps.
    virtual void waitUntil(const std::function<bool()>& ready) { signal_.waitUntil(ready); }
    // Any thread: something `ready` looks at may have changed.
    virtual void wake() { signal_.wake(); }

private:
    WakeSignal signal_;
};

}  // namespace lh
