#include "testsupport/PhotoWriter.h"

#include <gtest/gtest.h>

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"

namespace lh::test {
namespace {

// v folded into 0..period and back down again.
uint32_t triangle(int32_t v, int32_t period) {
    const int32_t m = v % (2 * period);
    return uint32_t(m < period ? m : 2 * period - m);
}

}  // namespace

uint32_t smoothColour(int32_t x, int32_t y) {
    return (40 + triangle(x * 2, 180)) | (60 + triangle(y * 2, 150)) << 8 |
           (100 + triangle(x + y, 120)) << 16;
}

std::string writePhoto(const std::string& path, int32_t width, int32_t height, int quality) {
    RefPtr<Dib> image(new DibSection(width, height, 3));
    DibWalker walker(*image);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) walker.setPixel(smoothColour(x, y), x, y);
    return writePhoto(path, *image, quality);
}

std::string writePhoto(const std::string& path, Dib& image, int quality) {
    JpegCodec codec;
    codec.setQuality(quality);
    EXPECT_GT(codec.encodeFile(image, path), 0) << "could not write the photo " << path;
    return path;
}

}  // namespace lh::test
