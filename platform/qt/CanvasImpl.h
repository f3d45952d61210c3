#pragma once

// The state behind a Canvas; for the layer's sources only.

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <vector>

#include "platform/qt/Canvas.h"

namespace lh {

struct Canvas::Impl {
    struct State {
        Point origin;
        Rect clip;  // in device coordinates
        Font font;
        Color textColor = kColorDefault;
    };

    // Paints with `painter`, whose device area `clip` may be drawn on.
    Impl(QPainter* painter, const Rect& clip);
    // Paints into `target`.
    explicit Impl(PixelImage& target);

    QPainter* painter = nullptr;
    QRegion region;  // device area a paint event asks for; empty: no such limit
    std::unique_ptr<QImage> image;
    std::unique_ptr<QPainter> ownPainter;
    State state;
    std::vector<State> saved;
};

}  // namespace lh
