/*
 * Checks the tint kernel on single-row images built in plain buffers. The helpers lay out the
 * pixels and wrap the bytes in a plane; the tests then compare the written bytes with a luminance
 * index worked out by hand, in which byte 0 weighs 2, byte 1 weighs 5 and byte 2 weighs 1.
 */
#include "imaging/TintKernel.h"

#include <gtest/gtest.h>

#include <vector>

namespace lh {
namespace {

// One row of pixels of `step` bytes, the three colour bytes as given.
std::vector<uint8_t> row(const std::vector<std::vector<uint8_t>>& pixels, int step) {
    // The filler 0xEE stays in the bytes past the third, so a four-byte pixel shows whether its
    // last byte was touched.
    std::vector<uint8_t> bytes(pixels.size() * step, 0xEE);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) bytes[i * step + c] = pixels[i][c];
    return bytes;
}

PixelPlane planeOf(std::vector<uint8_t>& bytes, int step) {
    int32_t width = static_cast<int32_t>(bytes.size()) / step;
    // With a single row, the stride is simply the whole buffer.
    return {bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()), step, width, 1};
}

TEST(TintKernel, HalfParametersGiveTheLinearLuminance) {
    const std::vector<std::vector<uint8_t>> pixels = {
        {0, 0, 0}, {255, 255, 255}, {10, 20, 30}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {200, 3, 90}};
    auto source = row(pixels, 3);
    std::vector<uint8_t> dest(source.size(), 0);
    tintKernel(planeOf(source, 3), planeOf(dest, 3), 0.5f, 0.5f, 0.5f, true);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The weights add up to 8, so white reaches 8 * 255 = 2040. For {10, 20, 30} the index is
        // 20 + 100 + 30 = 150 and 255.9 * 150 / 2040 = 18.8 is cut to 18.
        const int index = 2 * pixels[i][0] + 5 * pixels[i][1] + pixels[i][2];
        const int expected = static_cast<int>(255.9 * index / 2040);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(dest[i * 3 + c], expected) << "pixel " << i << " byte " << c;
    }
}

TEST(TintKernel, ParameterOfOneGivesFullChannelAndOrderPicksIt) {
    const std::vector<std::vector<uint8_t>> pixels = {{0, 0, 0}, {40, 80, 120}};
    auto source = row(pixels, 3);
    std::vector<uint8_t> dest(source.size(), 0);
    // Blue-green-red: byte 2 is red.
    tintKernel(planeOf(source, 3), planeOf(dest, 3), 1.0f, 0.5f, 0.5f, true);
    // A parameter of 1 lifts even the black pixel to 255.
    EXPECT_EQ(dest[2], 255);
    EXPECT_EQ(dest[5], 255);
    EXPECT_EQ(dest[0], 0);
    EXPECT_EQ(dest[3], static_cast<int>(255.9 * (2 * 40 + 5 * 80 + 120) / 2040));
    // Red-green-blue: byte 0 is red.
    tintKernel(planeOf(source, 3), planeOf(dest, 3), 1.0f, 0.5f, 0.5f, false);
    EXPECT_EQ(dest[0], 255);
    EXPECT_EQ(dest[2], 0);
}

TEST(TintKernel, BelowHalfDarkensAndAboveBrightens) {
    auto source = row({{60, 60, 60}}, 3);
    std::vector<uint8_t> dest(3, 0);
    tintKernel(planeOf(source, 3), planeOf(dest, 3), 0.9f, 0.5f, 0.2f, true);
    const int linear = static_cast<int>(255.9 * 480 / 2040);
    EXPECT_GT(dest[2], linear) << "red 0.9";
    EXPECT_EQ(dest[1], linear) << "green 0.5";
    EXPECT_LT(dest[0], linear) << "blue 0.2";
}

TEST(TintKernel, WorksInPlaceAndLeavesTheFourthByte) {
    const std::vector<std::vector<uint8_t>> pixels = {{10, 20, 30}, {250, 5, 77}, {0, 0, 0}};
    auto separate = row(pixels, 4);
    std::vector<uint8_t> dest(separate.size(), 0xEE);
    tintKernel(planeOf(separate, 4), planeOf(dest, 4), 0.9f, 0.9f, 0.92f, true);
    // Writing a byte before the pixel's three colours are read would make this run differ from the
    // separate one.
    auto inPlace = row(pixels, 4);
    tintKernel(planeOf(inPlace, 4), planeOf(inPlace, 4), 0.9f, 0.9f, 0.92f, true);
    EXPECT_EQ(inPlace, dest);
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(inPlace[i * 4 + 3], 0xEE);
}

}  // namespace
}  // namespace lh
