#pragma once

#include <memory>
#include <string>

#include "platform/qt/Color.h"
#include "platform/qt/Font.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"

namespace lh {

// Text layout flags of Canvas::drawText; the values are those the element code
// has always used.
enum TextFormat : uint32_t {
    kTextLeft = 0x0,
    kTextTop = 0x0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,
    kTextBottom = 0x8,
    kTextWordBreak = 0x10,
    kTextSingleLine = 0x20,
    kTextNoPrefix = 0x800,
    kTextEditControl = 0x2000,
    kTextEndEllipsis = 0x8000,
};

// Where elements draw: a window during its paint event, or a PixelImage.
// Coordinates are logical: translate() moves the origin; clipBox() is the part
// that can be drawn on, in logical coordinates. save() and restore() keep and
// bring back origin, clip, font and text colour. Text is drawn without a
// background. Used on the user-interface thread only, and only while it lives.
class Canvas {
public:
    struct Impl;
    explicit Canvas(std::unique_ptr<Impl> impl);
    // Paints into `target`; the whole picture is the clip.
    explicit Canvas(PixelImage& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void save();
    void restore();

    void translate(int32_t dx, int32_t dy);
    Point origin() const;
    Rect clipBox() const;
    void intersectClip(const Rect& rect);
    // Whether some pixel of `rect` is to be painted now: it lies in the clip
    // and, during a window's paint event, in the area the event asks for. That
    // area may be several rectangles, so it can be less than clipBox().
    bool needsPaint(const Rect& rect) const;

    // A null font brings back the default font; kColorDefault the default text colour.
    void setFont(const Font& font);
    Font font() const;
    void setTextColor(Color color);
    Color textColor() const;

    void fillRect(const Rect& rect, Color color);
    // A frame `width` pixels wide drawn inside `rect`.
    void frameRect(const Rect& rect, Color color, int32_t width = 1);
    // Inverts every colour bit of the pixels of the 1-pixel outline of `rect`,
    // each pixel once; doing it twice restores what was there.
    void invertFrame(const Rect& rect);
    // The keyboard focus mark: a one-pixel dotted frame just inside `rect`,
    // black dots on white so it shows on any background.
    void drawFocusRect(const Rect& rect);
    // Text inside `rect`, aligned and cut as `format` says; kTextEndEllipsis
    // replaces the end of a line that does not fit with "...".
    void drawText(const std::string& text, const Rect& rect, uint32_t format);
    Size textExtent(const std::string& text) const;

    // Copies the `source` part of `pixels` to `dest`. With a mask key, pixels of
    // that colour are left out (artwork strips); kColorNone copies everything.
    // `pixelsPerPoint` 2 is for artwork drawn at twice its size: its `source`
    // (in its own pixels) covers half as many logical pixels, each device pixel
    // of a screen of ratio 2 taking one of its pixels.
    void drawPixels(const PixelView& pixels, const Rect& source, Point dest,
                    Color maskKey = kColorNone, int32_t pixelsPerPoint = 1);
    // Device pixels a logical pixel of the surface drawn on: 1 on a plain
    // screen and on a PixelImage, 2 on a screen scaled to twice the size.
    double devicePixelRatio() const;
    // Scales the `source` part of `pixels` into `dest`; smooth for photos.
    void stretchPixels(const PixelView& pixels, const Rect& source, const Rect& dest, bool smooth);

    Impl* impl() { return d_.get(); }

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
