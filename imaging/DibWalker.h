#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/PixelPlane.h"

namespace lh {

class Dib;
struct DibMask;

// A cursor over a rectangular area of an image, of another walker, or of a raw
// buffer: the one way pixels are read and written. It hides the bytes per
// pixel (1, 3 or 4), the row padding and the direction of travel, so the same
// loop copies a whole image, a part of it, or a turned or mirrored view.
//
// Pixels pass as a packed colour: red in bits 0-7, green 8-15, blue 16-23.
// A 1-byte pixel v reads as v * 0x010101 and is written with the red byte; a
// fourth byte is never read or written.
//
// A plain value: it never owns pixels and must not outlive the image it walks.
// An area of width or height 0 has no current pixel: reads give 0, writes and
// whole-area operations do nothing.
class DibWalker {
public:
    // The whole image. Throws Exception "Cannot construct DibWalker from
    // non-RGB Dib." unless the image has 8, 24 or 32 bits per pixel.
    explicit DibWalker(Dib& image);
    // The mask's rectangle in pixels of the image. Throws Exception "Cannot
    // construct DibWalker - subrect exceeds source rect." when it does not
    // lie inside the image.
    DibWalker(Dib& image, const DibMask& mask);
    // The w x h area at (x, y); the same failure when it does not lie inside.
    DibWalker(Dib& image, int32_t x, int32_t y, int32_t w, int32_t h);
    // A sub-area in the other walker's own (possibly turned) coordinates.
    // Throws Exception "Cannot construct DibWalker - specified rect exceeds
    // source rect." when it does not lie inside.
    DibWalker(const DibWalker& other, int32_t x, int32_t y, int32_t w, int32_t h);
    // Raw pixels. Throws Exception "Cannot construct DibWalker - bytesPerPixel
    // must be 1, 3, or 4." for other sizes.
    DibWalker(uint8_t* buffer, int32_t width, int32_t height, std::ptrdiff_t pixelStep,
              std::ptrdiff_t rowStep, int32_t bytesPerPixel);
    // The same area and steps, cursor at (0, 0).
    DibWalker(const DibWalker& other);
    DibWalker& operator=(const DibWalker& other);
    virtual ~DibWalker() = default;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint8_t* data() const { return data_; }
    std::ptrdiff_t pixelStep() const { return pixelStep_; }
    std::ptrdiff_t rowStep() const { return rowStep_; }
    int32_t bytesPerPixel() const { return bytesPerPixel_; }
    int32_t x() const { return x_; }
    int32_t y() const { return y_; }
    PixelPlane plane() const { return {data_, rowStep_, pixelStep_, width_, height_}; }

    // False, cursor unchanged, when (x, y) lies outside the area.
    bool moveTo(int32_t x, int32_t y);
    bool moveToX(int32_t x) { return moveTo(x, 0); }
    bool moveToY(int32_t y) { return moveTo(0, y); }
    bool moveToStart() { return moveTo(0, 0); }
    bool moveToEnd() { return moveTo(width_ - 1, height_ - 1); }
    bool nextX();
    bool prevX();
    bool nextY();
    bool prevY();
    // Row-major step: the next pixel of the row, else the first of the next
    // row; false after the last pixel (the cursor stays there).
    bool next();

    // Turns the view clockwise by 90, 180 or 270 degrees in place; the cursor
    // keeps its pixel. Any other angle throws Exception "Cannot rotate a
    // DibWalker by other than 90, 180, or 270 degrees." and changes nothing.
    void rotate(int32_t degrees);
    // Mirrors the view top to bottom (vertical) or left to right; cursor to (0, 0).
    void flip(bool vertical);

    uint32_t get() const;
    // Throws Exception "getPixel call is outside of DibWalker extents." outside the area.
    uint32_t getPixel(int32_t x, int32_t y) const;
    // The byte of a 1-byte pixel; throws Exception for other sizes.
    uint8_t getGrey() const;
    // Throws Exception for a 1-byte walker.
    void getRGB(uint8_t& red, uint8_t& green, uint8_t& blue) const;
    void set(uint32_t value);
    // Throws Exception "setPixel call is outside of DibWalker extents." outside the area.
    void setPixel(uint32_t value, int32_t x, int32_t y);
    // Throws Exception for a 1-byte walker.
    void setRGB(uint8_t red, uint8_t green, uint8_t blue);

    // Whole-area operations walk every pixel in row-major order and leave the
    // cursor where it was.
    void fill(uint32_t value);
    void invert();
    void swapRedBlue();
    // Every pixel of this area takes the packed value of the source's pixel at
    // the same place; with `swap` the source takes this area's old value. Throws
    // Exception "Cannot copy dib region - source and dest size are different"
    // unless both areas have the same width and height.
    void copyRegion(DibWalker& source, bool swap = false);

private:
    void initFromImage(Dib& image);
    void setSubArea(int32_t x, int32_t y, int32_t w, int32_t h);
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    uint8_t* pixelAt(int32_t x, int32_t y) const { return data_ + y * rowStep_ + x * pixelStep_; }
    uint32_t read(const uint8_t* p) const;
    void write(uint8_t* p, uint32_t value) const;

    uint8_t* data_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::ptrdiff_t pixelStep_ = 0;
    std::ptrdiff_t rowStep_ = 0;
    int32_t bytesPerPixel_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    uint8_t* cursor_ = nullptr;
};

}  // namespace lh
