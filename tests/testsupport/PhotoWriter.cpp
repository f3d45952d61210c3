/*
 * Paints pictures whose colours follow from pixel position and encodes them as JPEG. The file
 * writers all end in the writePhoto that takes an image, which encodes and checks the result.
 * progressiveJpeg drives libjpeg itself, because it chooses the scans, and returns the bytes in
 * memory.
 */
#include "testsupport/PhotoWriter.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh::test {
namespace {

// v folded into 0..period and back down again.
uint32_t triangle(int32_t v, int32_t period) {
    // With period 180, v = 200 gives 160 and v = 360 gives 0. A negative v would keep its sign
    // through % and wrap in the cast.
    const int32_t m = v % (2 * period);
    return uint32_t(m < period ? m : 2 * period - m);
}

}  // namespace

uint32_t smoothColour(int32_t x, int32_t y) {
    // Red stays within 40 to 220, green 60 to 210 and blue 100 to 220, so no channel spills into
    // the next.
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
    // A failed encode marks the test as failed, yet the path is still returned.
    EXPECT_GT(codec.encodeFile(image, path), 0) << "could not write the photo " << path;
    return path;
}

std::string writeHillsPhoto(const std::string& path, int32_t width, int32_t height, uint32_t sky) {
    // For 400 by 180 the period is 100, the rise 50 and the foot 110: green starts below row 110
    // at x = 0 and below row 160 at x = 50. A width under 4 would make the period zero and x %
    // period invalid.
    const int32_t period = width / 4, rise = width / 8, foot = height * 11 / 18;
    RefPtr<Dib> image = makeImage(width, height, 3, [=](int32_t x, int32_t y) -> uint32_t {
        const int32_t phase = x % period;
        if (y > foot + (phase < rise ? phase : period - phase)) return rgb(60, 140, 50);
        return sky;
    });
    return writePhoto(path, *image);
}

std::vector<uint8_t> progressiveJpeg(int32_t width, int32_t height,
                                     const std::function<uint32_t(int32_t, int32_t)>& colour,
                                     bool dcOnly) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    // Declared outside the branch because libjpeg keeps a pointer to it until compression ends.
    // Its zeroed spectral range selects only the DC coefficients.
    jpeg_scan_info dc{};
    if (dcOnly) {
        dc.comps_in_scan = 3;
        for (int c = 0; c < 3; ++c) dc.component_index[c] = c;
        info.scan_info = &dc;
        info.num_scans = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        const auto y = int32_t(info.next_scanline);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            row[size_t(x) * 3] = uint8_t(c);
            row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(c >> 16);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    // libjpeg allocated this buffer with malloc and jpeg_destroy_compress leaves it to the caller.
    std::free(out);
    return bytes;
}

}  // namespace lh::test
