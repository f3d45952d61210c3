#include "imaging/JpegDecompressor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/JpegCompressor.h"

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

}  // namespace
}  // namespace lh
