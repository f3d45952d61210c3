#include "imaging/JpegDecompressor.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "imaging/JpegCompressor.h"
#include "imaging/JpegTransformer.h"
#include "imaging/JpegWorkMemory.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"

namespace lh {
namespace {

std::vector<uint8_t> flatJpeg(uint8_t b, uint8_t g, uint8_t r,
                              std::vector<JpegMarker> markers = {}) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {b, g, r});
    JpegCompressor writer;
    writer.setQuality(100);
    writer.setMarkers(std::move(markers));
    EXPECT_TRUE(writer.compress(pixels.data(), 16 * 3, 16, 16, JpegCompressor::Input::kBgr));
    return writer.takeBytes();
}

TEST(JpegDecompressor, DeliversEachOutputLayout) {
    const std::vector<uint8_t> bytes = flatJpeg(20, 120, 220);  // blue, green, red
    struct Case {
        JpegDecompressor::Output output;
        int first, second, third;
    };
    const Case cases[] = {
        {JpegDecompressor::Output::kBgr, 20, 120, 220},
        {JpegDecompressor::Output::kRgb, 220, 120, 20},
        // Stored as Y, Cb, Cr.
        {JpegDecompressor::Output::kComponents, 138, 61, 186},
    };
    JpegDecompressor reader;  // one object, reused for every case
    for (const Case& c : cases) {
        ASSERT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
        EXPECT_EQ(reader.components(), 3);
        std::vector<uint8_t> rows(16 * 48);
        ASSERT_TRUE(reader.decode(1, c.output, rows.data(), 48)) << reader.message();
        EXPECT_NEAR(rows[100 * 3], c.first, 2) << int(c.output);
        EXPECT_NEAR(rows[100 * 3 + 1], c.second, 2) << int(c.output);
        EXPECT_NEAR(rows[100 * 3 + 2], c.third, 2) << int(c.output);
    }
}

TEST(JpegDecompressor, KeepsMarkersOnlyWhenAsked) {
    const std::string text = "a comment";
    const std::vector<uint8_t> bytes =
        flatJpeg(1, 2, 3, {{0xFE, {text.begin(), text.end()}}, {0xE2, {9, 8, 7}}});
    JpegDecompressor reader;
    ASSERT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
    EXPECT_TRUE(reader.markers().empty());
    reader.keepMarkers(true);
    ASSERT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
    ASSERT_EQ(reader.markers().size(), 3u);  // JFIF, then ours in order
    EXPECT_EQ(reader.markers()[0].code, 0xE0);
    EXPECT_EQ(reader.markers()[1].code, 0xFE);
    EXPECT_EQ(reader.markers()[1].data, std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(reader.markers()[2].code, 0xE2);
    EXPECT_EQ(reader.markers()[2].data, (std::vector<uint8_t>{9, 8, 7}));
}

TEST(JpegDecompressor, ReportsLostDataApartFromOtherFailures) {
    std::vector<uint8_t> pixels(64 * 64 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 % 251);
    JpegCompressor writer;
    ASSERT_TRUE(writer.compress(pixels.data(), 64 * 3, 64, 64, JpegCompressor::Input::kBgr));
    std::vector<uint8_t> bytes = writer.takeBytes();
    bytes.resize(bytes.size() * 2 / 3);
    JpegDecompressor reader;
    ASSERT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
    EXPECT_FALSE(reader.decode(1, JpegDecompressor::Output::kBgr, pixels.data(), 64 * 3));
    EXPECT_TRUE(reader.lostData());
    EXPECT_EQ(reader.message(), "Premature end of JPEG file");

    const std::vector<uint8_t> garbage(64, 0x42);
    EXPECT_FALSE(reader.readHeader(garbage.data(), garbage.size()));
    EXPECT_FALSE(reader.lostData());
    EXPECT_NE(reader.message().find("Not a JPEG file"), std::string::npos) << reader.message();
}

const std::string kFuzzData = std::string(LH_TEST_DATA) + "/fuzz/jpeg_decode/regressions/";

// A progressive grey JPEG of a flat picture written by libjpeg itself: the
// fewest bytes a whole progressive file of that size can have.
std::vector<uint8_t> flatProgressiveJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width), 128);
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

TEST(JpegDecompressor, RefusesFilesThatWouldCostFarMoreThanTheirBytes) {
    struct Case {
        const char* file;
        int scale;
        bool lostData;
        const char* message;
    };
    const Case cases[] = {
        // 614 bytes declaring 16384 x 16384, progressive: its coefficients
        // alone would take 1.5 GiB whatever the output size.
        {"huge-progressive.jpg", 8, false, "Backing store not supported"},
        {"huge-progressive.jpg", 1, false, "Backing store not supported"},
        // The same as a single scan needs no such memory, and the decode
        // stops where the data runs out instead of decoding grey filler.
        {"huge-baseline.jpg", 8, true, "premature end of data segment"},
        // 1,000 scans of nothing, each a pass over the whole picture.
        {"thousand-scans.jpg", 8, false, "Too many scans in JPEG file"},
        {"thousand-scans.jpg", 1, false, "Too many scans in JPEG file"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = readBytes(kFuzzData + c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        JpegDecompressor reader;
        ASSERT_TRUE(reader.readHeader(bytes.data(), bytes.size())) << c.file;
        const int width = JpegDecompressor::scaledSide(reader.width(), c.scale);
        const int height = JpegDecompressor::scaledSide(reader.height(), c.scale);
        std::vector<uint8_t> rows(size_t(width) * 3 * size_t(c.scale == 1 ? 1 : height));
        // A full-size decode gets one row of room: it must fail before the first.
        EXPECT_FALSE(reader.decode(c.scale, JpegDecompressor::Output::kBgr, rows.data(),
                                   c.scale == 1 ? 0 : ptrdiff_t(width) * 3))
            << c.file << " 1/" << c.scale;
        EXPECT_EQ(reader.lostData(), c.lostData) << c.file;
        EXPECT_NE(reader.message().find(c.message), std::string::npos)
            << c.file << ": " << reader.message();
    }
}

TEST(JpegDecompressor, DecodesLargeProgressiveFilesTheirBytesAccountFor) {
    // Its coefficients (72 MB) are more than the fixed allowance, and the file
    // is as small as a whole file of that size gets.
    const int side = 6000;
    const std::vector<uint8_t> bytes = flatProgressiveJpeg(side, side);
    ASSERT_GT(int64_t(side) * side * 2, JpegDecompressor::kMinWorkMemory);
    JpegDecompressor reader;
    ASSERT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
    EXPECT_TRUE(reader.progressive());
    const int reduced = JpegDecompressor::scaledSide(side, 8);
    std::vector<uint8_t> rows(size_t(reduced) * reduced * 3);
    ASSERT_TRUE(
        reader.decode(8, JpegDecompressor::Output::kBgr, rows.data(), ptrdiff_t(reduced) * 3))
        << reader.message();
    EXPECT_EQ(rows[rows.size() / 2], 128);
}

TEST(JpegDecompressor, LosslessTurnsRefuseWhatADecodeWould) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"huge-progressive.jpg", "Too little data for the JPEG image size"},
        {"huge-baseline.jpg", "Too little data for the JPEG image size"},
        {"thousand-scans.jpg", "Too many scans in JPEG file"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = readBytes(kFuzzData + c.file);
        JpegTransformer transformer;
        std::vector<uint8_t> turned;
        EXPECT_EQ(transformer.rotate(bytes.data(), bytes.size(), 90, &turned),
                  JpegTransformer::Result::kFailed)
            << c.file;
        EXPECT_EQ(transformer.message(), c.message) << c.file;
        EXPECT_TRUE(turned.empty()) << c.file;
    }
    // A progressive file whose scans and size are in reason turns as before.
    const std::vector<uint8_t> progressive = flatProgressiveJpeg(1024, 768);
    JpegTransformer transformer;
    std::vector<uint8_t> turned;
    ASSERT_EQ(transformer.rotate(progressive.data(), progressive.size(), 90, &turned),
              JpegTransformer::Result::kDone)
        << transformer.message();
    JpegDecompressor reader;
    ASSERT_TRUE(reader.readHeader(turned.data(), turned.size()));
    EXPECT_EQ(reader.width(), 768);
    EXPECT_EQ(reader.height(), 1024);
}


// A progressive colour JPEG of busy pixels, different for each `seed`.
std::vector<uint8_t> progressiveJpeg(int width, int height, int seed, bool dcOnly) {
    return test::progressiveJpeg(
        width, height,
        [seed](int32_t x, int32_t y) {
            uint32_t colour = 0;
            for (int32_t c = 0; c < 3; ++c)
                colour |= uint32_t(((x * 3 + c) * 31 + y * 17 + seed) % 251) << (8 * c);
            return colour;
        },
        dcOnly);
}

std::vector<uint8_t> decoded(const std::vector<uint8_t>& bytes, int scale, JpegWorkMemory* memory) {
    JpegDecompressor reader(memory);
    EXPECT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
    const int width = JpegDecompressor::scaledSide(reader.width(), scale);
    const int height = JpegDecompressor::scaledSide(reader.height(), scale);
    std::vector<uint8_t> rows(size_t(width) * 3 * size_t(height));
    EXPECT_TRUE(reader.decode(scale, JpegDecompressor::Output::kBgr, rows.data(), width * 3))
        << reader.message();
    return rows;
}

// A thread that decodes photo after photo keeps the coefficients' memory: the
// next photo of that size takes the same blocks, and what the last photo
// left in them never shows through, not even in a file whose scans leave most
// coefficients unsent.
TEST(JpegDecompressor, KeptMemoryDecodesAsFreshMemoryDoes) {
    const std::vector<uint8_t> busy = progressiveJpeg(320, 240, 1, false);
    const std::vector<uint8_t> dcOnly = progressiveJpeg(320, 240, 90, true);
    const std::vector<uint8_t> other = progressiveJpeg(320, 240, 7, false);
    JpegWorkMemory memory;
    for (int scale : {1, 8}) {
        EXPECT_EQ(decoded(busy, scale, &memory), decoded(busy, scale, nullptr)) << scale;
        const size_t kept = memory.keptBytes();
        EXPECT_GT(kept, size_t(320 * 240 * 2)) << "the coefficients stay for the next photo";
        EXPECT_EQ(decoded(dcOnly, scale, &memory), decoded(dcOnly, scale, nullptr)) << scale;
        EXPECT_EQ(decoded(other, scale, &memory), decoded(other, scale, nullptr)) << scale;
        EXPECT_EQ(memory.keptBytes(), kept) << "the same blocks served every photo";
    }

    // A decode that fails hands its blocks back as well.
    std::vector<uint8_t> cut = busy;
    cut.resize(cut.size() / 2);
    const size_t kept = memory.keptBytes();
    JpegDecompressor reader(&memory);
    ASSERT_TRUE(reader.readHeader(cut.data(), cut.size()));
    std::vector<uint8_t> rows(320 * 240 * 3);
    EXPECT_FALSE(reader.decode(1, JpegDecompressor::Output::kBgr, rows.data(), 320 * 3));
    EXPECT_TRUE(reader.lostData());
    EXPECT_EQ(memory.keptBytes(), kept);
}

}  // namespace
}  // namespace lh
