/*
 * Steps through pixels by pointer arithmetic over memory it does not own, which must outlive the
 * walker. A view is a base pointer, a width and height, and signed byte steps per pixel and per
 * row, so a sub-area, a quarter turn or a mirror image is made by changing those numbers while the
 * pixels stay put. Position and cursor pointer must change together. The whole-area operations
 * walk the view with next and then put the position back.
 */
#include "imaging/DibWalker.h"

#include "core/Exception.h"
#include "imaging/Dib.h"
#include "imaging/DibMask.h"

namespace lh {
namespace {

constexpr const char* kSubrectExceeds = "Cannot construct DibWalker - subrect exceeds source rect.";

// The area must lie inside (0, 0, width, height). Negative offsets and sizes
// are refused too: nothing in the program makes them, and they would address
// memory outside the image.
bool fits(int32_t x, int32_t y, int32_t w, int32_t h, int32_t width, int32_t height) {
    // The sums are made in 64 bits because a large x plus w could overflow 32. An area may touch
    // the far edge: x 6 and w 4 fit a width of 10.
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && int64_t{x} + w <= width &&
           int64_t{y} + h <= height;
}

}  // namespace

DibWalker::DibWalker(Dib& image) {
    initFromImage(image);
}

DibWalker::DibWalker(Dib& image, const DibMask& mask) {
    initFromImage(image);
    DibRect r = mask.toPixelRect({0, 0, width_, height_});
    // A mask turned inside out gives a negative width or height and is refused here too.
    if (!fits(r.left, r.top, r.width(), r.height(), width_, height_))
        throw Exception(kSubrectExceeds);
    setSubArea(r.left, r.top, r.width(), r.height());
}

DibWalker::DibWalker(Dib& image, int32_t x, int32_t y, int32_t w, int32_t h) {
    initFromImage(image);
    if (!fits(x, y, w, h, width_, height_)) throw Exception(kSubrectExceeds);
    setSubArea(x, y, w, h);
}

// Here x and y count in the other walker's view, so any turn or flip it has had carries over to
// the sub-area.
DibWalker::DibWalker(const DibWalker& other, int32_t x, int32_t y, int32_t w, int32_t h)
    : DibWalker(other) {
    if (!fits(x, y, w, h, width_, height_))
        throw Exception("Cannot construct DibWalker - specified rect exceeds source rect.");
    setSubArea(x, y, w, h);
}

// A bare buffer has no size to check against, so the caller must see that the extents and steps
// stay inside it.
DibWalker::DibWalker(uint8_t* buffer, int32_t width, int32_t height, std::ptrdiff_t pixelStep,
                     std::ptrdiff_t rowStep, int32_t bytesPerPixel)
    : data_(buffer),
      width_(width),
      height_(height),
      pixelStep_(pixelStep),
      rowStep_(rowStep),
      bytesPerPixel_(bytesPerPixel),
      cursor_(buffer) {
    if (bytesPerPixel != 1 && bytesPerPixel != 3 && bytesPerPixel != 4)
        throw Exception("Cannot construct DibWalker - bytesPerPixel must be 1, 3, or 4.");
}

// A copy views the same pixels but starts at the first one, not at the other's position.
DibWalker::DibWalker(const DibWalker& other)
    : data_(other.data_),
      width_(other.width_),
      height_(other.height_),
      pixelStep_(other.pixelStep_),
      rowStep_(other.rowStep_),
      bytesPerPixel_(other.bytesPerPixel_),
      cursor_(other.data_) {}

DibWalker& DibWalker::operator=(const DibWalker& other) {
    // Assigning a walker to itself keeps its position; any other assignment goes back to the
    // start.
    if (this != &other) {
        data_ = other.data_;
        width_ = other.width_;
        height_ = other.height_;
        pixelStep_ = other.pixelStep_;
        rowStep_ = other.rowStep_;
        bytesPerPixel_ = other.bytesPerPixel_;
        x_ = y_ = 0;
        cursor_ = data_;
    }
    return *this;
}

void DibWalker::initFromImage(Dib& image) {
    int32_t bpp = image.header()->biBitCount / 8;
    // The remainder test refuses depths that the division rounds down to a valid count, such as 15
    // to 1.
    if ((bpp != 1 && bpp != 3 && bpp != 4) || image.header()->biBitCount % 8 != 0)
        throw Exception("Cannot construct DibWalker from non-RGB Dib.");
    DibSize size = image.size();
    bytesPerPixel_ = bpp;
    pixelStep_ = bpp;
    rowStep_ = static_cast<std::ptrdiff_t>(Dib::rowStride(size.width, bpp));
    width_ = size.width;
    height_ = size.height;
    data_ = image.bits();
    cursor_ = data_;
}

void DibWalker::setSubArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Only step to the corner of an area that has pixels: an empty one keeps
    // its base pointer rather than point past the image.
    if (w > 0 && h > 0) data_ = pixelAt(x, y);
    width_ = w;
    height_ = h;
    x_ = y_ = 0;
    cursor_ = data_;
}

bool DibWalker::moveTo(int32_t x, int32_t y) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return false;
    x_ = x;
    y_ = y;
    cursor_ = pixelAt(x, y);
    return true;
}

bool DibWalker::nextX() {
    if (x_ + 1 >= width_) return false;
    ++x_;
    cursor_ += pixelStep_;
    return true;
}

bool DibWalker::prevX() {
    if (x_ <= 0 || isEmpty()) return false;
    --x_;
    cursor_ -= pixelStep_;
    return true;
}

bool DibWalker::nextY() {
    if (y_ + 1 >= height_) return false;
    ++y_;
    cursor_ += rowStep_;
    return true;
}

bool DibWalker::prevY() {
    if (y_ <= 0 || isEmpty()) return false;
    --y_;
    cursor_ -= rowStep_;
    return true;
}

// When nextX refuses at the end of a row, the walk goes on to the row below. False from both ends
// the loops further down.
bool DibWalker::next() {
    return nextX() || moveToY(y_ + 1);
}

// Turns the view clockwise and keeps the cursor on the same pixel. In a view 3 wide and 2 high,
// the pixel at (2, 1) is at (0, 2) after 90 degrees, (0, 0) after 180 and (1, 0) after 270.
void DibWalker::rotate(int32_t degrees) {
    const int32_t w = width_, h = height_, x0 = x_, y0 = y_;
    const std::ptrdiff_t p = pixelStep_, r = rowStep_;
    const bool empty = isEmpty();
    switch (degrees) {
        case 90:
            // The bottom left pixel becomes the first one; going right now climbs the old rows and
            // going down follows the old columns. In each case the new base must be found before
            // the extents and steps change, since pixelAt depends on them.
            if (!empty) data_ = pixelAt(0, h - 1);
            width_ = h;
            height_ = w;
            pixelStep_ = -r;
            rowStep_ = p;
            x_ = h - y0 - 1;
            y_ = x0;
            break;
        case 180:
            if (!empty) data_ = pixelAt(w - 1, h - 1);
            pixelStep_ = -p;
            rowStep_ = -r;
            x_ = w - x0 - 1;
            y_ = h - y0 - 1;
            break;
        case 270:
            if (!empty) data_ = pixelAt(w - 1, 0);
            width_ = h;
            height_ = w;
            pixelStep_ = r;
            rowStep_ = -p;
            x_ = y0;
            y_ = w - x0 - 1;
            break;
        default:
            // Thrown before any field has changed, so the walker stays as it was.
            throw Exception("Cannot rotate a DibWalker by other than 90, 180, or 270 degrees.");
    }
    // With a zero side the formulas above can give -1, so an empty view returns to (0, 0).
    if (empty) {
        x_ = y_ = 0;
        cursor_ = data_;
    } else {
        cursor_ = pixelAt(x_, y_);
    }
}

void DibWalker::flip(bool vertical) {
    if (!isEmpty()) {
        if (vertical) {
            // The base moves to the last row before the step is negated: three rows are then
            // walked as 2, 1, 0. Unlike rotate, a flip sends the position back to the start.
            data_ = pixelAt(0, height_ - 1);
            rowStep_ = -rowStep_;
        } else {
            data_ = pixelAt(width_ - 1, 0);
            pixelStep_ = -pixelStep_;
        }
    }
    x_ = y_ = 0;
    cursor_ = data_;
}

// Red is the low byte of a value: blue 0x10, green 0x20 and red 0x30 read as 0x102030. Grey 0x80
// reads as 0x808080, and a fourth byte is ignored.
uint32_t DibWalker::read(const uint8_t* p) const {
    if (bytesPerPixel_ == 1) return p[0] * 0x010101u;
    return p[2] | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16;
}

// A one-byte pixel takes only the low byte, so a colour written to it leaves just its red. A
// fourth byte keeps its old value.
void DibWalker::write(uint8_t* p, uint32_t value) const {
    if (bytesPerPixel_ == 1) {
        p[0] = static_cast<uint8_t>(value);
        return;
    }
    p[2] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[0] = static_cast<uint8_t>(value >> 16);
}

uint32_t DibWalker::get() const {
    return isEmpty() ? 0 : read(cursor_);
}

uint32_t DibWalker::getPixel(int32_t x, int32_t y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        throw Exception("getPixel call is outside of DibWalker extents.");
    return read(pixelAt(x, y));
}

uint8_t DibWalker::getGrey() const {
    if (bytesPerPixel_ != 1) throw Exception("getPixel call expecting dib of pixel size = 1 byte");
    return isEmpty() ? 0 : cursor_[0];
}

void DibWalker::getRGB(uint8_t& red, uint8_t& green, uint8_t& blue) const {
    if (bytesPerPixel_ == 1) throw Exception("getPixel call expecting RGB dib");
    if (isEmpty()) {
        red = green = blue = 0;
        return;
    }
    red = cursor_[2];
    green = cursor_[1];
    blue = cursor_[0];
}

void DibWalker::set(uint32_t value) {
    if (!isEmpty()) write(cursor_, value);
}

void DibWalker::setPixel(uint32_t value, int32_t x, int32_t y) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        throw Exception("setPixel call is outside of DibWalker extents.");
    write(pixelAt(x, y), value);
}

void DibWalker::setRGB(uint8_t red, uint8_t green, uint8_t blue) {
    if (bytesPerPixel_ == 1) throw Exception("setPixel call expecting RGB dib");
    if (isEmpty()) return;
    cursor_[2] = red;
    cursor_[1] = green;
    cursor_[0] = blue;
}

void DibWalker::fill(uint32_t value) {
    // The loop sets a pixel before it asks for the next, so an empty view must leave first.
    if (isEmpty()) return;
    const int32_t x = x_, y = y_;
    moveToStart();
    do set(value);
    while (next());
    moveTo(x, y);
}

void DibWalker::invert() {
    if (isEmpty()) return;
    const int32_t x = x_, y = y_;
    moveToStart();
    // On grey pixels only the low byte of the result is stored: 0x10 becomes 0xEF.
    do set(get() ^ 0xFFFFFFu);
    while (next());
    moveTo(x, y);
}

void DibWalker::swapRedBlue() {
    if (isEmpty()) return;
    uint8_t red, green, blue;
    const int32_t x = x_, y = y_;
    moveToStart();
    do {
        // A one-byte image throws here at the first pixel, before anything is written.
        getRGB(red, green, blue);
        setRGB(blue, green, red);
    } while (next());
    moveTo(x, y);
}

// Pixels pass through read and write values, so the two sides may differ in depth and in how they
// are turned; only their extents must match.
void DibWalker::copyRegion(DibWalker& source, bool swap) {
    if (width_ != source.width_ || height_ != source.height_)
        throw Exception("Cannot copy dib region - source and dest size are different");
    if (isEmpty()) return;
    const int32_t x = x_, y = y_, sx = source.x_, sy = source.y_;
    moveToStart();
    source.moveToStart();
    do {
        // Held before the source pixel is overwritten, or a swap would lose it.
        uint32_t value = source.get();
        if (swap) source.set(get());
        set(value);
    } while (next() && source.next());
    // Both positions go back to where they stood, so callers can go on walking either side.
    moveTo(x, y);
    source.moveTo(sx, sy);
}

}  // namespace lh
