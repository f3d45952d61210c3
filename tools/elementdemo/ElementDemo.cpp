// Shows the element framework in a real window: a root container with a
// caption, a framed panel holding windowless swatches, a masked artwork strip,
// a transparent child window over the panel, and a push area that raises
// commands up a chain of handlers. On the right a side panel built of the
// element classes: panel header, a collapsible group box with radio buttons,
// an in-place editable label, an edit box, a count button and a scroll view
// with its skinned scroll bar. Below, the photo area's thumbnail grid over
// photos drawn here and saved as real JPEG files in a temporary folder, with
// print quantities on some of them: click, Ctrl+click, drag a band over empty
// space or drag photos to a new place. Below the side panel a photo in a
// framed image view with the crop tool: drag the frame or its edges; the
// caption tells the crop in the photo's pixels. Hover the elements for their
// tooltips.
//
//   ElementDemo [--quit-after MS] [--grab FILE.png] [--photo FILE.jpg]
//
// With --grab the window is written to FILE.png before the demo ends, and the
// photo's picture and crop rectangles (window coordinates) are printed as
// "picture L T R B" and "crop L T R B".

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "core/Exception.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PropertyValue.h"
#include "library/ThumbnailCache.h"
#include "ordering/OrderConfig.h"
#include "platform/TempFolder.h"
#include "platform/TimerClient.h"
#include "platform/TimerService.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "resources/ResourceLibrary.h"
#include "ui/AppGlobals.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/CountButton.h"
#include "ui/CropTool.h"
#include "ui/EditBox.h"
#include "ui/EditableLabel.h"
#include "ui/FontTable.h"
#include "ui/GroupBox.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/PanelHeader.h"
#include "ui/ResourceBitmaps.h"
#include "ui/ResourceStrings.h"
#include "ui/ScrollView.h"
#include "ui/SelectionGroup.h"
#include "ui/SidePanel.h"
#include "ui/Slider.h"
#include "ui/StackPanel.h"
#include "ui/StringTable.h"
#include "ui/TextButton.h"
#include "ui/TextLabel.h"
#include "ui/WindowlessElement.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh {
namespace {

// These numbers also serve as keys of the string table built in main, where kHeadingArt and
// kPhotosArt from the next enum stand beside them. A number must therefore stay unique across both
// enums, or one entry would take the other's text.
enum Ids : int32_t {
    kCaption = 100,
    kPanel = 101,
    kRed = 102,
    kGreen = 103,
    kBlue = 104,
    kArt = 105,
    kGlass = 106,
    kPush = 107,
    kSmall = 110,
    kMedium = 111,
    kLarge = 112,
    kPhotos = 113,
    kApply = 114,
    kPhoto = 115,
    kBadge = 10001
};
// The demo's own drawings; the panel background and the header buttons come
// from the resource library.
enum DemoArt : int32_t {
    // DemoBitmaps looks among its own drawings before it asks the resource library, so a number
    // used here hides a library bitmap with the same number.
    kTitleArt = 950,
    kHeadingArt = 951,
    kChoiceArt = 952,
    kThumbTop = 953,
    kThumbBottom = 954,
    kThumbMiddle = 955,
    kTrackArt = 956,
    kUpArt = 957,
    kDownArt = 958,
    kBadgeArt = 959,
    kPhotosArt = 960,
    kFrameArt = 961,
    kStarArt = 962
};
enum Styles : int32_t { kTitleStyle = 1, kBodyStyle = 2 };
constexpr int32_t kPhotoGrid = 445;

// Shared by the elements and the drawings below. Caption and DemoBitmaps read it in their
// constructors, so main must add the styles before it builds either of them.
FontTable fonts;

// One line of text, cut with an ellipsis when it does not fit.
class Caption : public WindowlessElement {
public:
    Caption(int32_t id, int32_t style) : WindowlessElement(id, true) {
        auto [font, color] = fonts.get(style);
        setFont(font, color);
        // No background colour, so the text stands on whatever has been painted beneath it.
        setBackgroundColor(kColorNone);
    }
    void paintContent(Canvas& canvas) override {
        canvas.setFont(getFont());
        canvas.setTextColor(getTextColor());
        canvas.drawText(getText(), getInnerRect(),
                        kTextSingleLine | kTextVCenter | kTextEndEllipsis | kTextNoPrefix);
    }
};

class Swatch : public WindowlessElement {
public:
    Swatch(int32_t id, Color color) : WindowlessElement(id, false) {
        setBackgroundColor(color);
        setBorder(1, rgb(60, 60, 60), kSidesAll);
    }
    // The background colour and border set in the constructor are the whole picture, so no content
    // is left to paint.
    void paintContent(Canvas&) override {}
};

// A two-frame strip drawn here: a ring on the chroma key, so the panel shows
// through its middle and corners.
class ArtStrip : public WindowlessElement {
public:
    // The image starts out filled with the mask key. The loop sets just the ring's pixels, and the
    // rest stays transparent when the strip is drawn with that key.
    ArtStrip() : WindowlessElement(kArt, false), art_(64, 32, kMaskKey) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // The remainder gives both frames the same local range, -16 to 15, and squared
                // distances avoid a root. At x = 36, y = 16, dx is -12 and d is 144, between 81
                // and 225, so the pixel joins the ring, blue because x is past 31. At x = 40, d is
                // 64 and the pixel stays key coloured.
                int dx = x % 32 - 16, dy = y - 16, d = dx * dx + dy * dy;
                if (d < 15 * 15 && d >= 9 * 9)
                    art_.setPixel(x, y, x < 32 ? rgb(230, 140, 20) : rgb(20, 140, 230));
            }
        setBackgroundColor(kColorNone);
    }
    void paintContent(Canvas& canvas) override {
        canvas.drawPixels(art_.view(), {0, 0, 32, 32}, {0, 0}, kMaskKey);
        // The second frame starts at 36, four pixels after the first ends. Together they need 68 x
        // 32, the size DemoFrame gives this element, so a change here must be carried over there.
        canvas.drawPixels(art_.view(), {32, 0, 64, 32}, {36, 0}, kMaskKey);
    }

private:
    PixelImage art_;
};

// An input element that shows whether the pointer is on it or pressing it.
class PushArea : public ContainerElement {
public:
    PushArea() : ContainerElement(kPush, false) {
        setBorder(1, rgb(0, 90, 160), kSidesAll);
        setCursor(Cursor::standard(CursorShape::Hand));
    }
    void onMouseState(int32_t code) override {
        // paintContent picks its colour by isPointerInside(), so entering and leaving are the two
        // states that call for a repaint.
        if (code == kMouseEntered || code == kMouseLeft) invalidate(nullptr);
    }
    // A command needs a press and a release that both reach this element, with the pointer inside
    // at the release. Dragging off before letting go cancels the push, and a release without an
    // earlier press here does nothing but repaint.
    void onClick(int32_t code) override {
        if (code == kClickLeftDown) pressed_ = true;
        if (code == kClickLeftUp) {
            if (pressed_ && isPointerInside()) fireCommand();
            pressed_ = false;
        }
        invalidate(nullptr);
    }
    void paintContent(Canvas& canvas) override {
        // The pressed colour goes before the hover colour. The area thus keeps its dark face while
        // the pointer is dragged off it, until the release clears pressed_.
        Color face = pressed_            ? rgb(0, 90, 160)
                     : isPointerInside() ? rgb(200, 225, 250)
                                         : rgb(230, 240, 250);
        canvas.fillRect(getInnerRect(), face);
        auto [font, color] = fonts.get(kBodyStyle);
        canvas.setFont(font);
        canvas.setTextColor(pressed_ ? rgb(255, 255, 255) : color);
        canvas.drawText(getText(), getInnerRect(), kTextSingleLine | kTextCenter | kTextVCenter);
    }

private:
    bool pressed_ = false;
};

class Glass : public ContainerElement {
public:
    Glass() : ContainerElement(kGlass, true) { setBorder(2, rgb(120, 0, 120), kSidesAll); }
};

// The last link of the chain: counts pushes and writes them into the caption.
class CountingHandler : public CommandHandler {
public:
    // The handler borrows the caption and the crop tool and does not own them. DemoFrame holds
    // references to both and declares the handler after them, so the handler is destroyed first.
    void setCaption(UiElement* caption) { caption_ = caption; }
    void setCropTool(CropTool* tool) { crop_ = tool; }
    bool handleCommand(UiElement* sender, int32_t code) override {
        // False means the command was not handled here. That covers a missing sender, a command
        // that comes before the caption is set, and a code other than kCmdClicked.
        if (!sender || !caption_ || code != kCmdClicked) return false;
        if (sender->getId() == kPhoto && crop_) {
            const DibMask& m = crop_->mask();
            // toPixelRect scales the crop into the rectangle it is given. With the photo's full
            // size as that rectangle the result is in photo pixels, whereas printGeometry passes
            // the picture's place in the window and gets window coordinates.
            const DibRect r = m.toPixelRect({0, 0, m.imageWidth, m.imageHeight});
            caption_->setText("Crop " + std::to_string(r.width()) + " x " +
                              std::to_string(r.height()) + " at " + std::to_string(r.left) + ", " +
                              std::to_string(r.top));
        } else if (sender->getId() == kPush) {
            caption_->setText("Pushed " + std::to_string(++pushes_) + " times");
        } else {
            // Other senders whose clicks climb the chain are told apart by id alone: a click
            // reported by the Apply button reads "Pressed element 114".
            caption_->setText("Pressed element " + std::to_string(sender->getId()));
        }
        caption_->invalidate(nullptr);
        return true;
    }

private:
    UiElement* caption_ = nullptr;
    CropTool* crop_ = nullptr;
    int pushes_ = 0;
};

// A landscape drawn as a camera would take it: sky, sun, hills and a lake,
// with a little grain so that it compresses like a photo.
RefPtr<Dib> drawnLandscape(int32_t width, int32_t height) {
    RefPtr<Dib> image(new DibSection(width, height, 3));
    DibWalker walker(*image);
    // A fixed seed, so the grain and with it the picture are the same on each run.
    uint32_t grain = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Position as a fraction from 0 up to but not including 1, so the scene keeps its
            // layout at any image size.
            const double u = double(x) / width, v = double(y) / height;
            // The crest line moves between 0.42 and 0.68 of the height, because the two waves add
            // at most 0.13 either way. It stays above the lake's edge at 0.8, so the sky does not
            // touch the water and the hills have some height everywhere.
            const double hill = 0.55 + 0.08 * std::sin(u * 7.0) + 0.05 * std::sin(u * 17.0 + 1.0);
            const double sunX = u - 0.72, sunY = v - 0.22;
            int r, g, b;
            // The sun reaches 0.06 of the width to either side and, through the factor 2.2, about
            // 0.04 of the height up and down. At 1200 x 800 that is 72 and 32 pixels. Its lowest
            // point, about 0.26, is still above the highest crest at 0.42, so testing it first
            // hides no hill.
            if (sunX * sunX + sunY * sunY * 2.2 < 0.0036) {
                r = 255, g = 236, b = 160;
            } else if (v < hill) {
                r = int(120 + 90 * v), g = int(170 + 60 * v), b = int(235 - 20 * v);
            } else if (v < 0.8) {
                // Runs from 0 at the crest to 1 at the lake's edge, which darkens the hills
                // downwards. The divisor is at least 0.12, since the crest does not go below 0.68.
                const double shade = (v - hill) / (0.8 - hill + 1e-9);
                r = int(70 - 30 * shade), g = int(135 - 40 * shade), b = int(55 - 20 * shade);
            } else {
                const double ripple = 0.5 + 0.5 * std::sin(u * 90.0 + v * 40.0);
                r = int(40 + 25 * ripple), g = int(90 + 30 * ripple), b = int(150 + 40 * ripple);
            }
            // A linear congruential generator that relies on unsigned arithmetic wrapping at 32
            // bits. With a signed type the overflow would be undefined.
            grain = grain * 1103515245u + 12345u;
            // Takes the upper bits, because the low bits of such a generator repeat after short
            // cycles. The result lies between -4 and 4 and is added alike to all three channels,
            // so the grain changes brightness and hardly the hue.
            const int noise = int((grain >> 16) % 9) - 4;
            // Noise can push a channel out of its byte: the sun's red of 255 plus 4 would be 259
            // and spill into green once packed. Clamping must come before the shifts.
            auto clampByte = [](int c) { return uint32_t(c < 0 ? 0 : c > 255 ? 255 : c); };
            // Packed with red in the lowest byte, then green, then blue. The sun's 255, 236, 160
            // without noise becomes 0xA0ECFF.
            walker.setPixel(
                clampByte(r + noise) | clampByte(g + noise) << 8 | clampByte(b + noise) << 16, x,
                y);
        }
    return image;
}

// The photo to show: the file named on the command line, else the drawn
// landscape after a trip through our JPEG codec.
RefPtr<Dib> demoPhoto(const std::string& path) {
    JpegCodec codec;
    DibSize full;
    try {
        // A failure to read the named file is caught below like a codec failure. The window then
        // opens with the drawn landscape, and the reason goes to the error stream.
        if (!path.empty()) return codec.decodeFile(path, &full, 0, 0);
        RefPtr<Dib> drawn = drawnLandscape(1200, 800);
        const std::vector<uint8_t> bytes = codec.encodeBytes(*drawn);
        return codec.decodeMemory(bytes.data(), bytes.size(), &full, 0, 0);
    } catch (const Exception& e) {
        std::cerr << "Cannot show the photo: " << e.message() << "\n";
        // Drawn afresh and returned without the codec, so the fallback does not depend on the step
        // that may just have failed.
        return drawnLandscape(1200, 800);
    }
}

// Canvas draws on a PixelImage while the bitmap tables hold ResourceBitmap, so a finished drawing
// is copied across pixel by pixel.
ResourceBitmap toBitmap(const PixelImage& image) {
    ResourceBitmap bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) bitmap.setPixel(x, y, image.pixel(x, y));
    return bitmap;
}

// A strip of `frames` frames of w x h on `ground`, each drawn by `draw`.
template <class Draw>
ResourceBitmap strip(int w, int h, int frames, Color ground, Draw draw) {
    // Frames lie side by side: strip(56, 26, 4, ...) makes an image of 224 x 26 and hands frame 2
    // the rectangle from x = 112 to 168. The canvas covers the whole strip and is not clipped to a
    // frame, so `draw` must keep to its rectangle or it paints on the neighbour. Pixels it leaves
    // alone keep the `ground` colour.
    PixelImage image(w * frames, h, ground);
    Canvas canvas(image);
    for (int i = 0; i < frames; ++i) draw(canvas, i, Rect::fromSize(i * w, 0, w, h));
    return toBitmap(image);
}

Rect shrink(const Rect& r, int d) {
    return {r.left + d, r.top + d, r.right - d, r.bottom - d};
}

// The demo's drawings first, then the resource library's.
class DemoBitmaps : public BitmapTable {
public:
    // The drawings are made once, here, and the text in them uses the fonts table, so the styles
    // must have been added before. The lambdas may capture locals by reference because strip calls
    // them before it returns.
    DemoBitmaps() {
        const Color blue = rgb(40, 90, 160), paleBlue = rgb(200, 220, 245);
        add(kTitleArt, strip(150, 28, 1, rgb(255, 255, 255), [&](Canvas& c, int, Rect r) {
                c.fillRect({r.left, r.top + 22, r.right - 10, r.top + 24}, rgb(230, 140, 20));
                c.setFont(fonts.get(kTitleStyle).first);
                c.setTextColor(blue);
                c.drawText("Photo options", {r.left + 4, r.top, r.right, r.top + 22},
                           kTextSingleLine | kTextVCenter);
            }));
        // Group headings have no mask colour: every pixel shows.
        add(kHeadingArt, strip(110, 18, 3, rgb(255, 255, 255), [&](Canvas& c, int i, Rect r) {
                c.fillRect(r, i == 1 ? blue : i == 2 ? rgb(70, 130, 210) : rgb(55, 110, 185));
                c.setFont(fonts.get(kBodyStyle).first);
                c.setTextColor(rgb(255, 255, 255));
                c.drawText("Print size", r, kTextSingleLine | kTextCenter | kTextVCenter);
            }));
        // Four frames, matching the 4 that OptionsPanel passes to the ImageButtons using this art.
        // Changing the number of frames means changing both places.
        add(kChoiceArt, strip(56, 26, 4, kMaskKey, [&](Canvas& c, int i, Rect r) {
                Color face = i == 1   ? blue
                             : i == 2 ? rgb(225, 235, 250)
                             : i == 3 ? rgb(225, 225, 225)
                                      : rgb(250, 250, 250);
                // Drawing one pixel inside the frame leaves a ring of mask key around the button
                // face, which keeps neighbouring frames apart.
                c.fillRect(shrink(r, 1), face);
                c.frameRect(shrink(r, 1), i == 3 ? rgb(170, 170, 170) : blue);
            }));
        const Color thumb[] = {rgb(120, 150, 200), rgb(60, 100, 170), rgb(150, 185, 235)};
        // Builds the three pieces of the scroll thumb with one routine. An end piece leaves two
        // key coloured rows on its outer side and closes the outline there. A side that meets
        // another piece runs to the edge without a line, so the pieces join without a seam. The
        // top piece, 6 high, has its body in rows 2 to 5 with the line in row 2.
        auto thumbPart = [&](int h, bool top, bool bottom) {
            return strip(14, h, 3, kMaskKey, [&, top, bottom](Canvas& c, int i, Rect r) {
                Rect body = {r.left + 1, r.top + (top ? 2 : 0), r.right - 1,
                             r.bottom - (bottom ? 2 : 0)};
                c.fillRect(body, thumb[i]);
                c.fillRect({body.left, body.top, body.left + 1, body.bottom}, rgb(40, 60, 110));
                c.fillRect({body.right - 1, body.top, body.right, body.bottom}, rgb(40, 60, 110));
                if (top)
                    c.fillRect({body.left, body.top, body.right, body.top + 1}, rgb(40, 60, 110));
                if (bottom)
                    c.fillRect({body.left, body.bottom - 1, body.right, body.bottom},
                               rgb(40, 60, 110));
            });
        };
        add(kThumbTop, thumbPart(6, true, false));
        add(kThumbBottom, thumbPart(6, false, true));
        add(kThumbMiddle, thumbPart(8, false, false));
        // The draw function does nothing, so the track is a plain tile in the ground colour.
        add(kTrackArt, strip(4, 16, 1, rgb(215, 222, 232), [](Canvas&, int, Rect) {}));
        auto arrow = [&](bool up) {
            return strip(14, 14, 3, kMaskKey, [&, up](Canvas& c, int i, Rect r) {
                c.fillRect(shrink(r, 1), i == 1 ? blue : paleBlue);
                Color mark = i == 1 ? rgb(255, 255, 255) : blue;
                // Four rows 1, 3, 5 and 7 pixels wide make the triangle. For the up arrow k = 0 is
                // the tip in row 5 and k = 3 the base in row 8; for the down arrow the tip is in
                // row 8 and the base in row 5.
                for (int k = 0; k < 4; ++k) {
                    int y = up ? r.top + 5 + k : r.top + 8 - k;
                    c.fillRect({r.left + 7 - k, y, r.left + 7 + k + 1, y + 1}, mark);
                }
            });
        };
        add(kUpArt, arrow(true));
        add(kDownArt, arrow(false));
        add(kBadgeArt, strip(18, 18, 1, kMaskKey, [](Canvas& c, int, Rect r) {
                // Two overlapping rectangles, one a pixel taller at each end and the other a pixel
                // wider at each side. Their union is a 16 x 16 square without its four corner
                // pixels, which makes the badge look rounded.
                c.fillRect({r.left + 2, r.top + 1, r.right - 2, r.bottom - 1}, rgb(220, 50, 40));
                c.fillRect({r.left + 1, r.top + 2, r.right - 1, r.bottom - 2}, rgb(220, 50, 40));
            }));
        // A picture frame in tiles of 10: a dark outer line, a wooden bevel and
        // a pale inner edge; the corners mitred by the distance to the border.
        {
            ResourceBitmap frame(30, 30);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    // Distance to the nearest edge, 0 to 14. The pixel x = 3, y = 12 has d = 3 and
                    // x + y = 15, so it is a lit bevel pixel of colour 161, 111, 57. The largest
                    // red, at d = 7 on a lit side, is 197, so the sums fit a byte. From d = 9 on
                    // the colour is flat, so each border tile ends in it and the middle tile is
                    // entirely of it.
                    const int d = std::min(std::min(x, y), std::min(29 - x, 29 - y));
                    const bool lit = x + y < 29;  // the top and left sides catch the light
                    Color c = d == 0 ? rgb(50, 32, 20)
                              : d < 8
                                  ? rgb(uint8_t(120 + d * 9 + (lit ? 14 : 0)),
                                        uint8_t(80 + d * 7 + (lit ? 10 : 0)), uint8_t(45 + d * 4))
                              : d == 8 ? rgb(236, 220, 186)
                                       : rgb(70, 50, 34);
                    frame.setPixel(x, y, c);
                }
            add(kFrameArt, frame);
        }
        add(kStarArt, strip(18, 18, 1, kMaskKey, [](Canvas& c, int, Rect r) {
                c.fillRect({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, rgb(250, 200, 30));
                c.frameRect({r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, rgb(120, 80, 0));
            }));
        add(kPhotosArt, strip(64, 40, 3, kMaskKey, [&](Canvas& c, int i, Rect r) {
                c.fillRect({r.left + 6, r.top + 8, r.right - 2, r.bottom - 2},
                           i == 1 ? blue : rgb(90, 140, 200));
                c.frameRect({r.left + 6, r.top + 8, r.right - 2, r.bottom - 2}, rgb(30, 50, 90));
                c.setFont(fonts.get(kBodyStyle).first);
                c.setTextColor(rgb(255, 255, 255));
                c.drawText("Photos", {r.left + 6, r.top + 8, r.right - 2, r.bottom - 2},
                           kTextSingleLine | kTextCenter | kTextVCenter);
            }));
    }
    // False tells the caller that neither source has the bitmap. A bitmap from the library is
    // copied into `out`, so the caller gets its own object to work with.
    bool loadBitmap(int32_t id, ResourceBitmap& out) const override {
        if (BitmapTable::loadBitmap(id, out)) return true;
        auto bitmap = ResourceLibrary::instance().bitmap(static_cast<uint32_t>(id));
        if (!bitmap) return false;
        out = *bitmap;
        return true;
    }
};

// The demo's strings first, then the resource library's.
class DemoStrings : public StringTable {
public:
    using StringTable::StringTable;
    bool loadString(int32_t id, std::string& text) const override {
        // The qualified name calls the base table's lookup. A plain loadString here would call
        // this override again without end.
        if (StringTable::loadString(id, text)) return true;
        // A negative id must be turned away before the cast, which would make 4294967295 of -1 and
        // look up an unrelated number.
        return id >= 0 && ResourceLibrary::instance().findString(static_cast<uint32_t>(id), text);
    }
};

// What prints ask of a photo, as an ordering service might say.
class DemoOrderConfig : public OrderConfig {
public:
    std::string cardTypeName(const std::string&) const override { return {}; }
    std::string cardTypeCode(const std::string&) const override { return {}; }
    // Knows the three ids "2", "3" and "5". For any other id it returns false and leaves `out` as
    // it was, so callers must look at the result before they use the values.
    bool imageRequirements(const std::string& id, ImageRequirements& out) const override {
        if (id == "2")
            out = {640, 1200, false};
        else if (id == "3")
            out = {800, 1400, false};
        else if (id == "5")
            out = {1024, 2000, false};
        else
            return false;
        return true;
    }
    void imageDimensionLimits(int32_t& minShort, int32_t& maxLong, bool) const override {
        minShort = maxLong = -1;
    }
    int32_t albumTitleMaxLength() const override { return 0; }
    int32_t albumCaptionMaxLength() const override { return 0; }
    std::string albumTitlePropertyName() const override { return {}; }
    std::string albumDescriptionPropertyName() const override { return {}; }
    std::string albumCaptionPropertyName() const override { return {}; }
    std::string albumRotationPropertyName() const override { return {}; }
    std::string emailAlbumTitlePropertyName() const override { return {}; }
    std::string emailCaptionPropertyName() const override { return {}; }
    std::string printEffectPropertyName() const override { return {}; }
};

// Ten photos drawn here (sky, sun, hills, in colours of their own) and saved
// as JPEG files with an item store and a thumbnail cache, all in a temporary
// folder that goes with the object. Sizes vary, so the print badges show
// every resolution warning: large enough, below the recommended size, below
// the minimum.
class DemoPhotos {
public:
    // Creates the two database files, opens them, then draws, saves and registers the photos one
    // by one. If there is no folder or a file cannot be created it returns early, and store() and
    // cache() then give null.
    DemoPhotos() {
        if (folder_.path().empty()) return;
        // The files are created first and opened by path afterwards. If the store's file fails,
        // the cache's file is not tried.
        if (!ItemStore::create(folder_.file("photos.db")) ||
            !ThumbnailCache::create(folder_.file("thumbnails.db"), 3072))
            return;
        store_ = makeRef<ItemStore>(folder_.file("photos.db"));
        cache_ = std::make_unique<ThumbnailCache>(folder_.file("thumbnails.db"), 100, 100);
        struct Shot {
            const char* name;
            int32_t width, height;
            Color sky, land;
            int quantity4x6, quantity5x7, quantity8x10;
        };
        // The last three numbers of a row are the print quantities for 4x6, 5x7 and 8x10. The
        // differing pixel sizes are what leads to different resolution warnings, so changing a
        // size can change a badge.
        const Shot shots[] = {
            {"harbour", 1600, 1200, rgb(110, 170, 225), rgb(60, 120, 170), 2, 0, 0},
            {"meadow", 1000, 750, rgb(150, 200, 240), rgb(80, 160, 60), 1, 1, 0},
            {"dunes", 480, 360, rgb(240, 200, 150), rgb(210, 160, 90), 0, 0, 1},
            {"tower", 900, 1200, rgb(90, 120, 200), rgb(100, 100, 110), 0, 0, 0},
            {"lake", 1600, 1200, rgb(170, 210, 250), rgb(50, 110, 150), 0, 3, 0},
            {"orchard", 1000, 750, rgb(200, 225, 250), rgb(110, 150, 50), 0, 0, 0},
            {"sunset", 1600, 1066, rgb(250, 150, 90), rgb(90, 60, 80), 1, 0, 2},
            {"snow", 800, 600, rgb(200, 215, 235), rgb(240, 240, 245), 0, 0, 0},
            {"forest", 1200, 1600, rgb(150, 190, 160), rgb(40, 90, 50), 0, 0, 0},
            {"bay", 1600, 1200, rgb(120, 190, 230), rgb(30, 90, 140), 0, 0, 0},
        };
        JpegCodec codec;
        uint8_t number = 0;
        for (const Shot& shot : shots) {
            // Fixed identifiers keep the store's order, and so the picture, the same every run.
            const Uuid id(0x4C480000u + ++number, 0x1000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, number});
            const std::string path = folder_.file(std::string(shot.name) + ".jpg");
            RefPtr<Dib> picture = drawScene(shot.width, shot.height, shot.sky, shot.land);
            // A picture that cannot be written is left out, since an item would otherwise point to
            // a file that is not there. The store can therefore hold fewer than ten items.
            if (codec.encodeFile(*picture, path) <= 0) continue;
            RefPtr<PhotoItem> item(new PhotoItem(id, path));
            const std::pair<const char*, int> quantities[] = {{"4x6Quantity", shot.quantity4x6},
                                                              {"5x7Quantity", shot.quantity5x7},
                                                              {"8x10Quantity", shot.quantity8x10}};
            // A quantity of zero is not stored at all: "harbour" gets 4x6Quantity = 2 and no other
            // quantity, and "tower" gets none. The properties are set before the item is put, so
            // the store receives them with it.
            for (const auto& [key, n] : quantities)
                if (n) item->properties()->set(key, PropertyValue::fromInt(n), false);
            store_->put(item.get(), false);
        }
    }
    ~DemoPhotos() {
        // Closed before the folder goes.
        store_.reset();
        cache_.reset();
    }
    ItemStore* store() const { return store_.get(); }
    ThumbnailCache* cache() const { return cache_.get(); }

private:
    static RefPtr<Dib> drawScene(int32_t w, int32_t h, Color sky, Color land) {
        RefPtr<Dib> image(new DibSection(w, h, 3));
        DibWalker walker(*image);
        // The sun stands three quarters across and a quarter down. Its radius is a twelfth of the
        // width but at least 4, so that it does not vanish in a tiny picture.
        const int32_t sunX = w * 3 / 4, sunY = h / 4, sunR = std::max(4, w / 12);
        // The land: a valley between two hills, rising to the left.
        std::vector<int32_t> horizon(static_cast<size_t>(w));
        for (int32_t x = 0; x < w; ++x) {
            // Twice the distance from the middle column, so d * d / (w * w) goes from 1 at the
            // left edge through 0 in the middle to nearly 1 at the right. The 64-bit type leaves
            // room for the products in wide pictures. At 1600 x 1200 the land starts at row 690 on
            // the left, 600 in the middle and 809 on the right.
            const int64_t d = 2 * int64_t{x} - w;
            horizon[static_cast<size_t>(x)] = static_cast<int32_t>(
                h * 11 / 20 + (h / 8) * d * d / (int64_t{w} * w) - (h / 10) * int64_t{w - x} / w);
        }
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const int32_t top = horizon[static_cast<size_t>(x)];
                Color c;
                const int32_t dx = x - sunX, dy = y - sunY;
                // The land is tested before the sun, so it would cover a sun that reached below
                // the horizon.
                if (y >= top) {
                    // Percentage of the land colour, from 100 at the horizon down to just over 60
                    // at the bottom. With the horizon at row 600 of 1200, row 900 gets 100 - 40 *
                    // 300 / 600 = 80. The max keeps the divisor from becoming zero.
                    const int shade = 100 - 40 * (y - top) / std::max(1, h - top);
                    c = rgb(redOf(land) * shade / 100, greenOf(land) * shade / 100,
                            blueOf(land) * shade / 100);
                } else if (dx * dx + dy * dy < sunR * sunR) {
                    c = rgb(255, 230, 120);
                } else {
                    // The sky brightens towards the horizon: row 300 of 1200 adds 15 to red and
                    // green and 7 to blue. The sums are capped because a sky such as the sunset's,
                    // with red at 250, would pass 255.
                    const int lift = 60 * y / std::max(1, h);
                    c = rgb(std::min(255, redOf(sky) + lift), std::min(255, greenOf(sky) + lift),
                            std::min(255, blueOf(sky) + lift / 2));
                }
                walker.setPixel(c, x, y);
            }
        }
        return image;
    }

    // Declared first and so destroyed last, after the store and cache members that use files in
    // it.
    TempFolder folder_{"lh-demo-"};
    RefPtr<ItemStore> store_;
    std::unique_ptr<ThumbnailCache> cache_;
};

// The right-hand panel, built as the task panes build theirs.
class OptionsPanel : public SidePanel {
public:
    // Builds the tree from the top down. The local references end with the constructor, and the
    // elements live on through the parents they were added to. Controls that report to the pane
    // get commandHandler(), so their commands enter the same chain as those of the rest of the
    // window.
    explicit OptionsPanel(CommandHandler* pane) : SidePanel(pane) {
        auto column = makeRef<StackPanel>();
        column->setVertical(true);
        column->setAlignment(kAlignStretch, kAlignTop);
        addChild(column.get());

        auto header = makeRef<PanelHeader>(commandHandler(), kTitleArt, true);
        header->setRect({0, 0, 250, 36});
        header->setAlignment(kAlignStretch, kAlignKeep);
        column->addChild(header.get());

        auto box =
            makeRef<GroupBox>(kHeadingArt, rgb(255, 255, 255), rgb(168, 168, 168), true, true);
        box->setRect({0, 0, 250, 96});
        box->setAlignment(kAlignStretch, kAlignKeep);
        box->setMargin(6, kSideTop);
        column->addChild(box.get());
        auto choices = makeRef<StackPanel>();
        choices->setAlignment(kAlignCenter, kAlignTop);
        box->addChild(choices.get());
        // Ties the three toggles together as radio buttons. The group is not added to the element
        // tree, so the panel keeps its own reference to it.
        group_ = makeRef<SelectionGroup>();
        const std::pair<int32_t, const char*> sizes[] = {
            {kSmall, "4x6"}, {kMedium, "5x7"}, {kLarge, "8x10"}};
        for (const auto& [id, text] : sizes) {
            auto b =
                makeRef<ImageButton>(id, kChoiceArt, commandHandler(),
                                     ButtonElement::kToggle | ButtonElement::kCheckShowsPressed, 4,
                                     static_cast<int32_t>(kMaskKey));
            b->setText(text, 1);
            b->setFont(fonts.get(kBodyStyle).first, rgb(20, 40, 80));
            b->setMargin(4, kSideLeft | kSideRight);
            b->setAlignment(kAlignKeep, kAlignTop);
            choices->addChild(b.get());
            group_->add(b.get());
        }
        // Set after the loop, when the button with this id has already joined the group.
        group_->setCheckedId(kMedium);
        auto apply = makeRef<TextButton>("Apply to all photos", kApply, commandHandler(), 0);
        apply->setFont(fonts.get(kBodyStyle).first, rgb(0, 90, 200));
        // Measured after setFont, as the text's size depends on the font.
        Size applySize =
            apply->label()->measureText();  // the button keeps its size on a font change
        apply->setSize(applySize.width, applySize.height);
        apply->setAlignment(kAlignCenter, kAlignBottom);
        apply->setMargin(2, kSideBottom);
        box->addChild(apply.get());

        auto name = makeRef<EditableLabel>(commandHandler(), 0, true);
        name->setRect({0, 0, 250, 22});
        // Named through UiElement, these calls set the label's own place in the column. An
        // unqualified call would go to any function of that name that EditableLabel declares
        // itself.
        name->UiElement::setAlignment(kAlignStretch, kAlignKeep);
        name->UiElement::setMargin(6, kSideTop);
        name->setFont(fonts.get(kTitleStyle).first, rgb(30, 30, 30));
        name->setText("Summer album");
        column->addChild(name.get());

        auto edit = makeRef<EditBox>(commandHandler(), 0, 0);
        edit->setRect({0, 0, 250, 24});
        edit->setAlignment(kAlignStretch, kAlignKeep);
        edit->setMargin(6, kSideTop | kSideLeft | kSideRight);
        edit->setBorder(1, rgb(150, 160, 180), kSidesAll);
        edit->UiElement::setFont(fonts.get(kBodyStyle).first, rgb(20, 20, 20));
        edit->setText("A note for the print shop");
        column->addChild(edit.get());

        auto row = makeRef<StackPanel>();
        row->setAlignment(kAlignLeft, kAlignKeep);
        row->setMargin(6, kSideTop);
        column->addChild(row.get());
        auto photos = makeRef<CountButton>(kPhotos, kBadgeArt, kPhotosArt, commandHandler(), 0, 3,
                                           static_cast<int32_t>(kMaskKey));
        photos->setMargin(8, kSideLeft);
        row->addChild(photos.get());
        photos->setCount(12);

        // The slider and both arrow buttons are created without a command handler and handed to
        // the scroll view, so they are not wired to the pane's chain here, unlike the buttons
        // above.
        auto slider = makeRef<Slider>(0, kThumbTop, kThumbBottom, kThumbMiddle, kTrackArt, nullptr,
                                      static_cast<int32_t>(kMaskKey), true);
        auto up = makeRef<ImageButton>(0, kUpArt, nullptr, 0, 3, static_cast<int32_t>(kMaskKey));
        auto down =
            makeRef<ImageButton>(0, kDownArt, nullptr, 0, 3, static_cast<int32_t>(kMaskKey));
        auto view =
            makeRef<ScrollView>(slider.get(), up.get(), down.get(), ScrollView::kOwnHeight, false);
        view->setScrollUnit(18);
        view->setRect({0, 0, 150, 90});
        view->setAlignment(kAlignKeep, kAlignTop);
        view->setMargin(10, kSideLeft);
        view->setBorder(1, rgb(150, 160, 180), kSidesAll);
        row->addChild(view.get());
        // The view gets one child, this column, which holds all the lines and is what scrolls. The
        // lines go into the column and not into the view.
        auto lines = makeRef<StackPanel>();
        lines->setVertical(true);
        lines->setBackgroundColor(rgb(255, 255, 255));
        const char* names[] = {"Beach, July 3", "Harbour at dusk", "Grandma's garden",
                               "Lighthouse",    "Picnic",          "Night market",
                               "Old town walk", "Sailing day"};
        for (const char* n : names) {
            auto line = makeRef<TextLabel>(std::string(n), true);
            line->setFont(fonts.get(kBodyStyle).first, rgb(20, 40, 80));
            line->setMargin(4, kSideLeft);
            line->setMargin(3, kSideBottom);
            line->setAlignment(kAlignLeft, kAlignKeep);
            lines->addChild(line.get());
        }
        view->addChild(lines.get());
    }

private:
    RefPtr<SelectionGroup> group_;
};

class DemoFrame : public WindowHandler {
public:
    // Builds the window, then the element tree from back to front, then the handler chain, and
    // shows everything last. Elements take texts, fonts and bitmaps from the installed tables
    // while they are built, so main must install those before it creates a frame.
    explicit DemoFrame(const std::string& photoPath)
        : top_(Window::createTopLevel(this, "Lumenhaven element demo")) {
        root_ = makeRef<ContainerElement>(top_.get());
        root_->setBackgroundColor(rgb(236, 236, 236));
        root_->enableTooltips(true);

        caption_ = makeRef<Caption>(kCaption, kTitleStyle);
        caption_->setTextFromResource(kCaption, true);
        caption_->setTooltipFromResource();
        caption_->setAlignment(kAlignStretch, kAlignTop);
        caption_->setMargin(12, kSideLeft | kSideTop | kSideRight);
        // The alignment stretches the caption across the window, so of this size the height of 28
        // is what matters.
        caption_->setRect({0, 0, 10, 28});
        root_->addChild(caption_.get());
        appHandler_.setCaption(caption_.get());

        panel_ = makeRef<ContainerElement>(kPanel, false);
        panel_->setBackgroundColor(rgb(255, 255, 255));
        panel_->setBorder(1, rgb(150, 150, 150), kSidesAll);
        // All sides first, then the exceptions; in the other order the 12 would overwrite them.
        // The right margin leaves room for the side panel, 262 wide and 12 from the edge, and the
        // bottom margin for the grid with a gap of 10. In a client area of 800 x 670 this leaves
        // 514 x 280 for the panel.
        panel_->setMargin(12, kSidesAll);
        panel_->setMargin(48, kSideTop);
        panel_->setMargin(12 + 262, kSideRight);
        panel_->setMargin(12 + kGridHeight + 10, kSideBottom);
        root_->addChild(panel_.get());
        panel_->addCommandHandler(&panelHandler_);

        const struct {
            int32_t id;
            Color color;
            int32_t h;
        } swatches[] = {{kRed, rgb(220, 60, 60), kAlignLeft},
                        {kGreen, rgb(60, 180, 90), kAlignCenter},
                        {kBlue, rgb(60, 110, 220), kAlignRight}};
        for (const auto& s : swatches) {
            auto swatch = makeRef<Swatch>(s.id, s.color);
            swatch->setAlignment(s.h, kAlignTop);
            swatch->setMargin(16, kSidesAll);
            swatch->setRect({0, 0, 90, 60});
            panel_->addChild(swatch.get());
            swatch->setTooltipFromResource();
        }

        auto art = makeRef<ArtStrip>();
        art->setAlignment(kAlignLeft, kAlignBottom);
        art->setMargin(16, kSidesAll);
        art->setRect({0, 0, 68, 32});
        panel_->addChild(art.get());

        auto glass = makeRef<Glass>();
        glass->setAlignment(kAlignRight, kAlignTop);
        glass->setMargin(40, kSideRight);
        glass->setMargin(50, kSideTop);
        glass->setRect({0, 0, 120, 70});
        panel_->addChild(glass.get());
        glass->setTooltip("A transparent window: the panel shows through.");

        push_ = makeRef<PushArea>();
        push_->setTextFromResource(kPush, true);
        push_->setAlignment(kAlignCenter, kAlignBottom);
        push_->setMargin(16, kSidesAll);
        push_->setRect({0, 0, 140, 32});
        panel_->addChild(push_.get());
        push_->setTooltipFromResource();
        push_->addCommandHandler(&panelHandler_);

        side_ = makeRef<OptionsPanel>(&panelHandler_);
        side_->setAlignment(kAlignRight, kAlignStretch);
        side_->setMargin(12, kSideRight);
        // Leaves room for the photo holder, which is kPhotoHeight high and 12 from the bottom,
        // plus a gap of 10. The width of 262 set below must agree with the right margins of the
        // panel and the photo box.
        side_->setMargin(12 + kPhotoHeight + 10, kSideBottom);
        side_->setMargin(48, kSideTop);
        side_->setRect({0, 0, 262, 10});
        root_->addChild(side_.get());

        // Below the side panel the photo in its frame, with a badge (hidden
        // while cropping) and the crop tool. The view places its picture by its
        // own alignment and margins, so a holder takes its place in the window
        // and the view fills the holder.
        photoHolder_ = makeRef<ContainerElement>(0, false);
        photoHolder_->setBackgroundColor(rgb(236, 236, 236));
        photoHolder_->setAlignment(kAlignRight, kAlignBottom);
        photoHolder_->setMargin(12, kSideRight | kSideBottom);
        photoHolder_->setRect({0, 0, 262, kPhotoHeight});
        root_->addChild(photoHolder_.get());
        photo_ = makeRef<ImageView>(false);
        photo_->setId(kPhoto);
        photo_->setBackgroundColor(rgb(236, 236, 236));
        photo_->setAlignment(kAlignStretch, kAlignStretch);
        photo_->setFrameBitmap(kFrameArt);
        photo_->setOverlayMargin(3, kSidesAll);
        photoHolder_->addChild(photo_.get());
        picture_ = makeRef<Picture>(demoPhoto(photoPath).get(), true);
        photo_->setPicture(picture_.get());
        photo_->addImage(kBadge, kStarArt, static_cast<int32_t>(kMaskKey));
        const DibSize size = picture_->getSize();
        // The mask starts with a 4 to 6 shape and is given the photo's own pixel size.
        // CountingHandler reads that size back from the mask to report the crop in photo pixels.
        crop_ = makeRef<CropTool>(DibMask(4, 6, size.width, size.height), CropTool::kDefaultMinSize,
                                  CropTool::kDefaultMargin);
        photo_->setTool(crop_.get());
        photo_->addCommandHandler(&panelHandler_);
        appHandler_.setCropTool(crop_.get());

        // The photo area: a white box holding the grid, as the collection view does.
        photoBox_ = makeRef<ContainerElement>(0, false);
        photoBox_->setBackgroundColor(rgb(255, 255, 255));
        photoBox_->setBorder(1, rgb(150, 150, 150), kSidesAll);
        photoBox_->UiElement::setAlignment(kAlignStretch, kAlignBottom);
        photoBox_->UiElement::setMargin(12, kSideLeft | kSideBottom);
        // The same right margin as the panel's above, so the grid's box ends where the side panel
        // and the photo begin.
        photoBox_->UiElement::setMargin(12 + 262, kSideRight);
        photoBox_->setRect({0, 0, 10, kGridHeight});
        root_->addChild(photoBox_.get());
        grid_ = makeRef<QuantityThumbnailGrid>(-1, -2, 118, 123, photos_.cache(), 1);
        grid_->setId(kPhotoGrid);
        grid_->setSelectionColor(rgb(255, 145, 22));
        grid_->setSelectionWidth(4);
        grid_->setReorderEnabled(true);
        grid_->setDragImage(331, kMaskKey);
        // The grid gets a plain pointer. The config is a member declared before the grid, so it is
        // still there when the grid goes.
        grid_->setOrderConfig(&orderConfig_);
        grid_->setQuantityLookupFlag(true);
        grid_->UiElement::setAlignment(kAlignStretch, kAlignStretch);
        grid_->UiElement::setMargin(1, kSidesAll);
        photoBox_->addChild(grid_.get());
        grid_->setCollection(photos_.store());
        grid_->showQuantities(true);

        // Closes the chain: a push goes from push_ to panelHandler_, which does not handle it, and
        // on to appHandler_, which writes the caption. Without this link the commands would not
        // reach the caption.
        panelHandler_.setNext(&appHandler_);
        // onWindowResized works on root_, so the window gets its size only once the tree stands.
        // The height is 340 plus the grid's 320 and a gap of 10, 670 in all.
        top_->setRect(Rect::fromSize(40, 40, 800, 340 + kGridHeight + 10));
        root_->show(true);
        top_->show(true);
    }
    // Detaches the crop tool and lets go of the grid and the root while the window, handlers,
    // store and cache still exist. After this body the members go in reverse order of declaration,
    // the handlers first, which would be too late for this.
    ~DemoFrame() override {
        photo_->setTool(nullptr);
        grid_.reset();
        root_.reset();
    }

    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(236, 236, 236));
    }
    // The root fills the client area, and its children take their places from there by alignment
    // and margins.
    void onWindowResized() override { root_->setRect(top_->clientRect()); }
    Window* window() const { return top_.get(); }
    QuantityThumbnailGrid* grid() const { return grid_.get(); }

    // The photo's picture and crop rectangles in the window's client coordinates.
    void printGeometry() const {
        const Rect holder = photoHolder_->getRect(), at = photo_->getRect();
        // pictureRect is relative to the view, the view sits in its holder, and the holder sits in
        // the root, which starts at the window's origin. Adding both offsets gives client
        // coordinates.
        const Rect p = photo_->pictureRect().offset(holder.left + at.left, holder.top + at.top);
        const DibRect c = crop_->mask().toPixelRect({p.left, p.top, p.right, p.bottom});
        std::cout << "picture " << p.left << " " << p.top << " " << p.right << " " << p.bottom
                  << "\ncrop " << c.left << " " << c.top << " " << c.right << " " << c.bottom
                  << std::endl;
    }

    static constexpr int32_t kGridHeight = 320;
    static constexpr int32_t kPhotoHeight = 220;

private:
    // Declared ahead of the grid, which uses the store and cache inside, so that it outlives the
    // grid's reference on destruction.
    DemoPhotos photos_;
    DemoOrderConfig orderConfig_;
    std::unique_ptr<Window> top_;
    RefPtr<ContainerElement> root_;
    RefPtr<Caption> caption_;
    RefPtr<ContainerElement> panel_;
    RefPtr<PushArea> push_;
    RefPtr<OptionsPanel> side_;
    RefPtr<ContainerElement> photoBox_;
    RefPtr<QuantityThumbnailGrid> grid_;
    RefPtr<ContainerElement> photoHolder_;
    RefPtr<ImageView> photo_;
    RefPtr<Picture> picture_;
    RefPtr<CropTool> crop_;
    CommandHandler panelHandler_;  // passes everything on
    CountingHandler appHandler_;
};

// For the screenshot: what a person would do with the grid, by mouse
// messages: select two photos, then hold Shift and drag a band from the
// space above a third photo onto it, and keep the button down.
class GridGestures : public TimerClient {
public:
    explicit GridGestures(QuantityThumbnailGrid* grid) : grid_(grid) {}
    void onTimer(uint32_t id) override {
        // Stopped first, so the gestures are played once and not again at the next interval.
        TimerService::stop(this, id);
        Window* w = grid_->getWindow();
        auto photo = [&](int32_t index) {
            // The middle of a photo's thumbnail, turned into the screen coordinates that the mouse
            // messages below are sent with.
            const Rect r = grid_->thumbnailRect(grid_->cellOfIndex(index));
            return w->mapToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        };
        auto click = [](Point at, uint32_t keys) {
            MouseInput::send(kMsgMouseMove, at, keys);
            MouseInput::send(kMsgLButtonDown, at, kMkLButton | keys);
            // The button flag is missing on the release, as in Windows mouse messages, where the
            // flags describe the buttons still held down.
            MouseInput::send(kMsgLButtonUp, at, keys);
        };
        click(photo(1), 0);
        // Control adds photo 4 to the selection that the plain click on photo 1 began.
        click(photo(4), kMkControl);
        const Point from = w->mapToScreen(grid_->cellOrigin(grid_->cellOfIndex(2)) + Point{30, 8});
        MouseInput::send(kMsgMouseMove, from, 0);
        MouseInput::send(kMsgLButtonDown, from, kMkLButton | kMkShift);
        // No button release follows, so the band is still being dragged when Finisher grabs the
        // window.
        MouseInput::send(kMsgMouseMove, photo(3) + Point{-20, -10}, kMkLButton | kMkShift);
    }

private:
    QuantityThumbnailGrid* grid_;
};

// Ends the demo after a while, grabbing the window first when asked.
class Finisher : public TimerClient {
public:
    Finisher(const DemoFrame& frame, std::string grabPath)
        : frame_(frame), grabPath_(std::move(grabPath)) {}
    void onTimer(uint32_t id) override {
        // One shot: the interval must not run out again while the window is being saved or the
        // loop is ending.
        TimerService::stop(this, id);
        if (!grabPath_.empty()) {
            // The geometry is printed only when the picture was written, so output on the standard
            // stream belongs to a file that exists. Either way the main loop is told to quit.
            if (frame_.window()->grab().save(grabPath_))
                frame_.printGeometry();
            else
                std::cerr << "Cannot write " << grabPath_ << "\n";
        }
        quitMainLoop();
    }

private:
    // Borrowed: main declares the finisher after the frame, so the frame outlives it.
    const DemoFrame& frame_;
    std::string grabPath_;
};

}  // namespace
}  // namespace lh

int main(int argc, char** argv) {
    using namespace lh;
    uint32_t quitAfter = 0;
    std::string grabPath, photoPath;
    // Arguments are read in pairs of name and value, so a last name without a value is ignored. An
    // unknown name is skipped together with the word after it: in "--x --grab a.png" the pair is
    // "--x" and "--grab", and nothing is grabbed.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--quit-after"))
            quitAfter = static_cast<uint32_t>(std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--grab"))
            grabPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--photo"))
            photoPath = argv[i + 1];
    }
    // A grab happens as the demo ends, so it needs an end time. 800 ms comes well after the
    // gestures, which start at 200 ms; a shorter time given by hand can end the demo before them.
    if (!grabPath.empty() && !quitAfter) quitAfter = 800;

    startAppGlobals();
    // One id covers both lines of an entry: the caption and the push area take their text as well
    // as their tooltip from the same id.
    DemoStrings strings{
        {kCaption, "Element framework\nThe caption of the demo window."},
        {kRed, "Red\nA windowless swatch painted by its container."},
        {kGreen, "Green\nCentred by its alignment codes."},
        {kBlue, "Blue\nPlaced against the right side."},
        {kPush, "Push me\nRaises a command that climbs the handler chain."},
        {PanelHeader::kHelpButton, "Help\nGet help on this page"},
        {PanelHeader::kExtraButton, "Options\nShow the options of this panel"},
        {kHeadingArt, "Print size\nClick to fold the section"},
        {kPhotosArt, "Photos\nThe photos of this order"},
    };
    // The tables are installed as plain pointers to objects that live in main or at file scope, so
    // they must stay alive until the matching calls with nullptr below.
    ResourceStrings::install(&strings);
    // The styles come before the bitmaps and the frame, because DemoBitmaps draws text in its
    // constructor and the elements fetch their fonts in theirs.
    fonts.add(kTitleStyle, "Liberation Sans", 13, false, true, rgb(30, 30, 30));
    fonts.add(kBodyStyle, "Liberation Sans", 9, false, false, rgb(20, 40, 80));
    fonts.add(CountButton::kCountStyle, "Liberation Sans", 7, false, true, rgb(255, 255, 255));
    fonts.add(QuantityThumbnailGrid::kQuantityTextStyle, "Liberation Sans", 6, false, true,
              rgb(255, 255, 255));
    fonts.add(QuantityThumbnailGrid::kLabelTextStyle, "Liberation Sans", 7, false, false,
              rgb(60, 60, 60));
    // Makes the same table available to framework classes such as CountButton and the grid, whose
    // own style numbers were added above.
    FontTable::installAppStyles(&fonts);
    // Loaded before the frame is built, as ids that the demo's own tables lack are looked up
    // there.
    ResourceLibrary::instance().loadFromProgramFolder();
    DemoBitmaps bitmaps;
    ResourceBitmaps::install(&bitmaps);

    int result = 0;
    {
        // The block destroys the gestures, the finisher and then the frame before the tables are
        // taken away, so elements still find their resources while they are torn down.
        DemoFrame frame(photoPath);
        Finisher finisher(frame, grabPath);
        GridGestures gestures(frame.grid());
        if (!grabPath.empty()) TimerService::start(&gestures, 200);
        // Zero means that no end was asked for, also when the value was not a number, as atoi then
        // returns 0. No timer is started and the demo runs until its main loop ends in some other
        // way.
        if (quitAfter) TimerService::start(&finisher, quitAfter);
        result = runMainLoop();
    }
    // Withdrawn before main returns, since strings and bitmaps are locals and the installed
    // pointers would outlive them. The globals started first are stopped last.
    ResourceStrings::install(nullptr);
    ResourceBitmaps::install(nullptr);
    FontTable::installAppStyles(nullptr);
    stopAppGlobals();
    return result;
}
