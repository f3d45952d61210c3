/*
 * Reports the primary screen's size, depth and work area from Qt, unless another query has been
 * installed. The installed pointer is not owned, so whoever installs a query must take it out
 * before destroying it.
 */
#include "platform/qt/ScreenQuery.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "platform/qt/QtConvert.h"

namespace lh {

namespace {

class DesktopScreen : public ScreenQuery {
public:
    ScreenInfo primaryScreen() const override {
        ScreenInfo info;
        QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen) return info;
        // Geometry is in device-independent pixels; the check at start is about real ones.
        const double ratio = screen->devicePixelRatio();
        // Only width and height are scaled: 1280 units at ratio 1.5 give 1920 device pixels, while
        // workArea and bounds stay in Qt's units.
        info.width = static_cast<int32_t>(std::lround(screen->geometry().width() * ratio));
        info.height = static_cast<int32_t>(std::lround(screen->geometry().height() * ratio));
        info.depth = screen->depth();
        info.workArea = fromQRect(screen->availableGeometry());
        info.bounds = fromQRect(screen->geometry());
        return info;
    }
};

ScreenQuery* installed = nullptr;

}  // namespace

ScreenQuery& ScreenQuery::current() {
    // Made at the first call, so it does not depend on the order in which statics are set up.
    static DesktopScreen desktop;
    return installed ? *installed : desktop;
}

void ScreenQuery::install(ScreenQuery* query) {
    installed = query;
}

}  // namespace lh
