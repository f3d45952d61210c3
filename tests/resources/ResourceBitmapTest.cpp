/*
 * Checks PNG decoding, the cutting of strips into frames, and colour-key masking on small pictures
 * built in memory. Tests that need a PNG encode their own pixels with libpng and hand the bytes to
 * ResourceBitmap::fromPng, so each expected colour is known from the test itself. The remaining
 * tests construct bitmaps directly by size. Damaged input is made by cutting or replacing the
 * bytes of a valid strip.
 */
#include "resources/ResourceBitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "core/Exception.h"

namespace lh {
namespace {

// Packs red into the lowest byte, the order colour() answers in: rgb(10, 20, 30) is 0x1E140A.
uint32_t rgb(int r, int g, int b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// Encodes top-down RGBA pixels as a PNG file in memory.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    png_image image;
    // libpng's simplified API expects a cleared structure with the version set before it is used.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call writes nothing and puts the needed size into `size`. The second
    // call fills the buffer and sets `size` to the bytes really written, to which the vector is
    // then cut.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

// A button strip of 4 frames, 3 x 2 pixels each: every frame is filled with its
// state's colour except its top-left pixel, which holds the chroma key.
std::vector<uint8_t> buttonStrip() {
    const int colours[4][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {90, 90, 90}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x) {
            // Column 7 belongs to frame 7 / 3 = 2, the blue one. In the top row, columns 0, 3, 6
            // and 9 hold the key.
            int f = x / 3;
            bool key = y == 0 && x % 3 == 0;
            rgba.push_back(uint8_t(key ? 8 : colours[f][0]));
            rgba.push_back(uint8_t(key ? 216 : colours[f][1]));
            rgba.push_back(uint8_t(key ? 3 : colours[f][2]));
            rgba.push_back(255);
        }
    return encodePng(12, 2, rgba);
}

TEST(ResourceBitmap, DecodesPngIntoColoursWithRedLow) {
    std::vector<uint8_t> png = encodePng(2, 1, {10, 20, 30, 255, 1, 2, 3, 128});
    ResourceBitmap b = ResourceBitmap::fromPng(png.data(), png.size());
    ASSERT_EQ(b.width(), 2);
    ASSERT_EQ(b.height(), 1);
    EXPECT_EQ(b.colour(0, 0), rgb(10, 20, 30));
    EXPECT_EQ(b.alpha(0, 0), 255);
    EXPECT_EQ(b.alpha(1, 0), 128);
    // The first byte is the blue 30 of pixel (0, 0), although colour() returns the same pixel with
    // red lowest.
    EXPECT_EQ(b.bits()[0], 30) << "bytes are blue, green, red, alpha";
}

TEST(ResourceBitmap, FrameIStartsAtITimesTheFrameWidth) {
    std::vector<uint8_t> png = buttonStrip();
    ResourceBitmap strip = ResourceBitmap::fromPng(png.data(), png.size());
    struct Case {
        int index;
        uint32_t colour;
    };
    const Case cases[] = {{ResourceBitmap::Normal, rgb(200, 0, 0)},
                          {ResourceBitmap::Pressed, rgb(0, 200, 0)},
                          {ResourceBitmap::Hot, rgb(0, 0, 200)},
                          {ResourceBitmap::Disabled, rgb(90, 90, 90)}};
    EXPECT_EQ(strip.frameWidth(4), 3);
    for (const auto& c : cases) {
        ResourceBitmap f = strip.frame(c.index, 4);
        ASSERT_EQ(f.width(), 3) << c.index;
        ASSERT_EQ(f.height(), 2) << c.index;
        EXPECT_EQ(f.colour(0, 0), ResourceBitmap::kChromaKey) << c.index;
        // The last column of the bottom row is away from the key pixel, and a frame cut one column
        // late would show the next frame's colour here.
        EXPECT_EQ(f.colour(2, 1), c.colour) << c.index;
    }
}

TEST(ResourceBitmap, FrameWidthIsTheWholeDivision) {
    struct Case {
        int width, frames, frameWidth;
    };
    // 10 / 3 gives 3 and leaves one column over. A frame count of zero or below answers 0 instead
    // of dividing.
    const Case cases[] = {{100, 4, 25}, {12, 4, 3}, {10, 3, 3}, {5, 1, 5}, {5, 0, 0}, {5, -2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ResourceBitmap(c.width, 1).frameWidth(c.frames), c.frameWidth)
            << c.width << " / " << c.frames;
}

TEST(ResourceBitmap, FramesOutsideTheStripAreEmpty) {
    ResourceBitmap strip(12, 2);
    // Frames count from 0, so index 4 of 4 is one past the end. In the last case 2 / 3 gives a
    // frame width of 0, so even frame 0 is empty.
    EXPECT_TRUE(strip.frame(4, 4).empty());
    EXPECT_TRUE(strip.frame(-1, 4).empty());
    EXPECT_TRUE(strip.frame(0, 0).empty());
    EXPECT_TRUE(ResourceBitmap(2, 2).frame(0, 3).empty()) << "a strip narrower than its frames";
}

TEST(ResourceBitmap, MaskMakesOnlyTheKeyColourTransparent) {
    ResourceBitmap b(3, 1);
    b.setPixel(0, 0, ResourceBitmap::kChromaKey);
    b.setPixel(1, 0, rgb(8, 216, 4));  // one step off the key
    b.setPixel(2, 0, rgb(255, 255, 255));
    ResourceBitmap keyed = b.masked(int32_t(ResourceBitmap::kChromaKey));
    EXPECT_EQ(keyed.alpha(0, 0), 0);
    EXPECT_EQ(keyed.alpha(1, 0), 255);
    EXPECT_EQ(keyed.alpha(2, 0), 255);
    ResourceBitmap unkeyed = b.masked(ResourceBitmap::kNoMask);
    EXPECT_EQ(unkeyed.alpha(0, 0), 255);
    EXPECT_EQ(b.alpha(0, 0), 255) << "the source keeps its pixels";
}

TEST(ResourceBitmap, DamagedPngThrows) {
    std::vector<uint8_t> png = buttonStrip();
    // In turn: no bytes, the 8-byte PNG signature alone, a file without its 12-byte end chunk and
    // the 8 bytes before that, and bytes that are no PNG. Each must fail with the same message,
    // and decoding without an exception counts as a failure.
    const std::vector<uint8_t> cases[] = {
        {},
        std::vector<uint8_t>(png.begin(), png.begin() + 8),
        std::vector<uint8_t>(png.begin(), png.begin() + long(png.size()) - 20),
        std::vector<uint8_t>(20, 0x42),
    };
    for (const auto& bytes : cases) {
        try {
            ResourceBitmap::fromPng(bytes.data(), bytes.size());
            ADD_FAILURE() << bytes.size() << " bytes decoded";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Cannot read bitmap");
        }
    }
}

}  // namespace
}  // namespace lh
