#pragma once

#include <cstdint>

#include "platform/qt/Rect.h"

namespace lh {

// The primary screen as a program sees it at start.
struct ScreenInfo {
    int32_t width = 0;  // in device pixels
    int32_t height = 0;
    int32_t depth = 0;  // bits per pixel
    Rect workArea;      // the part not taken by panels and docks, in screen coordinates
    Rect bounds;        // the whole screen in screen coordinates (a window's units)
};

// Asks about the primary screen. Programs use the installed query, so tests
// put a fixed screen in its place.
class ScreenQuery {
public:
    virtual ~ScreenQuery() = default;
    virtual ScreenInfo primaryScreen() const = 0;

    // The installed query; the desktop's when none is installed (all zero
    // without a desktop connection or screen).
    static ScreenQuery& current();
    // Installs `query` (null: back to the desktop's).
    static void install(ScreenQuery* query);
};

// A screen that is whatever it is told to be.
class FixedScreen : public ScreenQuery {
public:
    explicit FixedScreen(ScreenInfo info) : info_(info) {}
    ScreenInfo primaryScreen() const override { return info_; }
    void set(ScreenInfo info) { info_ = info; }

private:
    ScreenInfo info_;
};

}  // namespace lh
