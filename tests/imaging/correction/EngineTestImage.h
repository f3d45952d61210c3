/*
 * Gives the tests an image that owns its pixels together with the EngineImage description the
 * engine takes. The constructor fills in the description, sizes a zeroed buffer and links the two;
 * the accessors then find samples through the stride, as bytes or 16-bit values. Tests may also
 * compare bytes as a whole, padding included.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/correction/EngineImage.h"

namespace lh {

// Pixels owned by a test, described for the correction engine. Rows are
// padded to 4 bytes like the program's images.
class EngineTestImage {
public:
    EngineTestImage(int width, int height, int layout = 0, int wide = 0) {
        image.kind = 1;
        image.layout = layout;
        image.wide = wide;
        image.maxValue = wide ? 65535 : 255;
        image.width = width;
        image.height = height;
        // Layout and width of a sample must be set before pixelBytes is asked. Five byte-sized
        // colour pixels take 15 bytes, rounded up to 16.
        image.stride = (width * image.pixelBytes() + 3) / 4 * 4;
        bytes.assign(static_cast<size_t>(image.stride) * height, 0);
        // The description points into bytes, so the vector must not be resized, and a copied
        // object would still point at the original's pixels.
        image.pixels = bytes.data();
    }

    uint32_t at(int x, int y, int c) const {
        const uint8_t* row = bytes.data() + static_cast<size_t>(y) * image.stride;
        if (!image.wide) return row[x * image.channels() + c];
        uint16_t v;
        std::memcpy(&v, row + 2 * (x * image.channels() + c), 2);
        return v;
    }
    // Values are cut to the sample size: 256 becomes 0 in a byte image.
    void set(int x, int y, int c, uint32_t v) {
        uint8_t* row = bytes.data() + static_cast<size_t>(y) * image.stride;
        if (!image.wide) {
            row[x * image.channels() + c] = static_cast<uint8_t>(v);
            return;
        }
        uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * (x * image.channels() + c), &w, 2);
    }
    // Writes three samples whatever the layout, so it suits colour images only; fillWith follows
    // the channel count.
    void setPixel(int x, int y, uint32_t c0, uint32_t c1, uint32_t c2) {
        set(x, y, 0, c0);
        set(x, y, 1, c1);
        set(x, y, 2, c2);
    }
    void fill(uint32_t c0, uint32_t c1, uint32_t c2) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) setPixel(x, y, c0, c1, c2);
    }
    template <class F>
    void fillWith(F f) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < image.channels(); ++c) set(x, y, c, f(x, y, c));
    }

    EngineImage image;
    std::vector<uint8_t> bytes;
};

}  // namespace lh
