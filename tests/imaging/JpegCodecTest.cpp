/*
 * Checks JpegCodec from both ends: how it picks a decode reduction, what pixels and sizes come
 * back, how it encodes, and which error text bad input gives. Most tests build a synthetic
 * picture, encode it to a buffer or to a file in a TempDir, decode it again and compare within a
 * tolerance, because JPEG is lossy. Errors are compared as exact strings through exceptionText, so
 * rewording a message breaks these tests. Damaged inputs are derived from a good encoding, with
 * one change each. The last test swaps the allocator that BufferDib shares across the process and
 * has to put it back.
 */
#include "imaging/JpegCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "imaging/BufferDib.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCompressor.h"
#include "imaging/MemoryDib.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using test::writePhoto;

// Encodes a smooth picture in memory and trims the buffer to the length encodeMemory reports. A
// result of 0, meaning the buffer was too small, would give an empty vector rather than an error.
std::vector<uint8_t> encoded(int32_t width, int32_t height, int quality = 90) {
    RefPtr<Dib> image = test::makeImage(width, height, 3, test::smoothColour);
    JpegCodec codec;
    codec.setQuality(quality);
    // Room for the raw pixels plus 4096 bytes for headers, so 32 x 32 gets 3072 + 4096 = 7168. The
    // cast comes first so that the product is computed in size_t.
    std::vector<uint8_t> buffer(size_t(width) * height * 3 + 4096);
    const int32_t n = codec.encodeMemory(*image, buffer.data(), int32_t(buffer.size()));
    buffer.resize(size_t(n));
    return buffer;
}

// The message of the Exception that `f` throws, or "" when it throws none.
template <typename F>
std::string exceptionText(F f) {
    // Only Exception is turned into text. Anything else thrown leaves this helper and fails the
    // test through gtest.
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return "";
}

TEST(JpegCodecReduction, FollowsTheFitOfBothLimits) {
    // The height limit comes before the width limit, the reverse of the w, h order, and the call
    // below passes them the same way.
    struct Case {
        int32_t w, h, heightLimit, widthLimit, reduction;
    };
    // The tighter limit decides, and the expected values fit a limit with half a pixel added:
    // 800.5 / 1601 is exactly 0.5 and gives 2, while 801.5 / 1602 is just above and gives 1.
    // Landing exactly on a fraction therefore still takes the smaller decode.
    const Case cases[] = {
        {1600, 1200, 120, 160, 8},                                // fit about 0.1
        {1601, 1200, 1200, 800, 2},                               // fit exactly 0.5 from the width
        {1600, 1201, 600, 1600, 2},                               // fit exactly 0.5 from the height
        {1602, 1200, 1200, 801, 1},                               // just above 0.5
        {1600, 1200, 299, 399, 4},                                // just under 0.25
        {1600, 1200, 300, 401, 2},                                // just over 0.25
        {1600, 1200, 149, 199, 8},  {1600, 1200, 0, 160, 8},      // one limit 0: the fit is tiny
        {1600, 1200, 120, 0, 8},    {1600, 1200, 0, 0, 1},        // no limit: full size
        {1600, 1200, -1, -1, 1},    {1600, 1200, 5000, 5000, 1},  // never enlarges
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegCodec::reductionFor(c.w, c.h, c.heightLimit, c.widthLimit), c.reduction)
            << c.w << "x" << c.h << " limits h" << c.heightLimit << " w" << c.widthLimit;
}

// The opposite promise to reductionFor: the decode may not fall below the wanted size on either
// side. For 100 x 100 wanting 14, 1/8 gives 13, which is too small, so 1/4 with 25 is chosen.
TEST(JpegCodecReduction, ReachingKeepsBothSidesAtLeastTheWantedSize) {
    struct Case {
        int32_t w, h, wantedW, wantedH, reduction;
    };
    const Case cases[] = {
        {4000, 3000, 2000, 1500, 2},  // the half decode is the wanted size
        {4000, 3000, 2001, 1500, 1},  // one pixel more: full size
        {4000, 3000, 2000, 1501, 1},
        {4001, 3001, 2001, 1501, 2},  // sides rounded up: 2001 x 1501 at 1/2
        {100, 100, 13, 13, 8},        // ceil(100 / 8) = 13
        {100, 100, 14, 14, 4},
        {640, 480, 160, 120, 4},  // where the fit's rule says 2 (160.5 / 640 is over 1/4)
        {640, 480, 640, 480, 1},
        {640, 480, 1, 1, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegCodec::reductionReaching(c.w, c.h, c.wantedW, c.wantedH), c.reduction)
            << c.w << "x" << c.h << " wanted " << c.wantedW << "x" << c.wantedH;
}

TEST(JpegCodecDecode, ReachingAsksForTheWantedSizeWithTheJpegsOwnSize) {
    TempDir dir;
    const std::string path = writePhoto(dir.file("p.jpg"), 803, 605);
    JpegCodec codec;
    std::vector<DibSize> asked;
    DibSize full;
    // The callback stands in for a caller that can only name its wanted size once it knows the
    // picture's. For 200 x 150, 1/8 would give 101 x 76, too small, so 1/4 is the strongest
    // reduction that still reaches it.
    RefPtr<Dib> image = codec.decodeFileReaching(path, &full, [&](DibSize size) {
        asked.push_back(size);
        return DibSize{200, 150};
    });
    // One entry proves that the callback ran exactly once, and that it saw the unreduced size.
    EXPECT_EQ(asked, (std::vector<DibSize>{{803, 605}}));
    EXPECT_EQ(full, (DibSize{803, 605}));
    EXPECT_EQ(image->size(), (DibSize{201, 152}));  // 1/4, sides rounded up
    // The same pixels as the decode at that reduction.
    const std::vector<uint8_t> bytes = readBytes(path);
    RefPtr<Dib> quarter = JpegCodec::decodeMemoryReduced(bytes.data(), bytes.size(), 4, &full);
    EXPECT_EQ(test::maxChannelDifference(*image, *quarter), 0);

    EXPECT_EQ(exceptionText([&] {
                  codec.decodeFileReaching(dir.file("missing.jpg"), &full,
                                           [](DibSize size) { return size; });
              }),
              kJpegCannotReadHeader);
    // It held 803 x 605 from the decodes above, so zeros show that a failed read clears the output
    // instead of leaving the old size behind.
    EXPECT_EQ(full, (DibSize{0, 0}));
}

TEST(JpegCodecDecode, GivesTheReducedSizeAndTheFullSize) {
    // The limits are again height first, while the expected output is width first.
    struct Case {
        int32_t w, h, heightLimit, widthLimit, outW, outH;
    };
    // Each output side is the full side divided by the reduction and rounded up. For 37 x 23 with
    // limits 6 and 4, 4.5 / 37 is about 0.122, below 1/8, so the result is ceil(37 / 8) = 5 by
    // ceil(23 / 8) = 3.
    const Case cases[] = {
        {1600, 1200, 120, 160, 200, 150},
        {1600, 1200, 0, 0, 1600, 1200},
        {801, 601, 300, 400, 401, 301},  // exactly 1/2, sides rounded up
        {803, 605, 0, 100, 101, 76},     // 1/8, sides rounded up
        {37, 23, 6, 4, 5, 3},
        {1, 40, 4, 1, 1, 5},  // 1 pixel wide stays 1 wide
        {640, 480, 239, 319, 320, 240},
        {640, 480, 119, 159, 160, 120},
        {640, 480, 120, 160, 320, 240},  // 160.5 / 640 is just over 1/4
    };
    TempDir dir;
    JpegCodec codec;
    for (const Case& c : cases) {
        const std::string path = dir.file("p.jpg");
        writePhoto(path, c.w, c.h);
        // A size no picture can have, so a decode that forgot to fill it in would be noticed.
        DibSize full{-1, -1};
        RefPtr<Dib> image = codec.decodeFile(path, &full, c.heightLimit, c.widthLimit);
        const std::string which = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(image->size(), (DibSize{c.outW, c.outH})) << which;
        EXPECT_EQ(full, (DibSize{c.w, c.h})) << which;
        EXPECT_EQ(image->header()->biBitCount, 24) << which;
        // A negative height in a bitmap header means that the top row is stored first.
        EXPECT_EQ(image->header()->biHeight, -c.outH) << which;
        EXPECT_FALSE(image->isEditable());
    }
}

TEST(JpegCodecDecode, RoundTripStaysCloseToTheImage) {
    RefPtr<Dib> image = test::makeImage(64, 48, 3, test::smoothColour);
    std::vector<uint8_t> buffer(64 * 1024);
    JpegCodec codec;
    const int32_t n = codec.encodeMemory(*image, buffer.data(), int32_t(buffer.size()));
    ASSERT_GT(n, 0);
    DibSize full;
    RefPtr<Dib> back = codec.decodeMemory(buffer.data(), size_t(n), &full, 0, 0);
    ASSERT_EQ(back->size(), image->size());
    // The picture is smooth, so halving the colour resolution costs little. Sharp colour edges
    // would need a wider tolerance than 12.
    EXPECT_LE(test::maxChannelDifference(*image, *back), 12);
    // A flat area comes back nearly exact.
    RefPtr<Dib> flat =
        test::makeImage(32, 32, 3, [](int32_t, int32_t) { return test::rgb(200, 120, 30); });
    // The buffer still holds the tail of the first picture, so only the m bytes reported here may
    // be passed to the decode.
    const int32_t m = codec.encodeMemory(*flat, buffer.data(), int32_t(buffer.size()));
    RefPtr<Dib> flatBack = codec.decodeMemory(buffer.data(), size_t(m), &full, 0, 0);
    EXPECT_LE(test::maxChannelDifference(*flat, *flatBack), 3);
}

TEST(JpegCodecDecode, ADarkPhotoDecodesAtTheReducedSize) {
    TempDir dir;
    RefPtr<Dib> black = test::makeImage(1600, 1200, 3, [](int32_t, int32_t) { return 0u; });
    JpegCodec codec;
    codec.encodeFile(*black, dir.file("night.jpg"));
    DibSize full;
    RefPtr<Dib> thumb = codec.decodeFile(dir.file("night.jpg"), &full, 120, 160);
    EXPECT_EQ(thumb->size(), (DibSize{200, 150}));
    EXPECT_EQ(full, (DibSize{1600, 1200}));
}

TEST(JpegCodecDecode, GreyFileGivesEqualColourChannels) {
    TempDir dir;
    RefPtr<Dib> image = test::makeImage(40, 30, 3, test::smoothColour);
    JpegCompressor writer;
    std::vector<uint8_t> grey(40 * 30);
    // The values wrap at 256, which spreads the samples over the whole grey range.
    for (int i = 0; i < 40 * 30; ++i) grey[size_t(i)] = uint8_t(i * 7);
    ASSERT_TRUE(writer.compress(grey.data(), 40, 40, 30, JpegCompressor::Input::kGrey));
    writeBytes(dir.file("grey.jpg"), writer.bytes());
    JpegCodec codec;
    EXPECT_EQ(codec.readInfo(dir.file("grey.jpg")).colorKind, JpegInfo::kGrey);
    DibSize full;
    RefPtr<Dib> decoded = codec.decodeFile(dir.file("grey.jpg"), &full, 0, 0);
    ASSERT_EQ(decoded->header()->biBitCount, 24);
    DibWalker walker(*decoded);
    int differing = 0;
    // The walker already stands on the first pixel, so each pixel is read before next() moves on.
    // The loop ends when next() returns false.
    do {
        uint8_t r, g, b;
        walker.getRGB(r, g, b);
        differing += r != g || g != b;
    } while (walker.next());
    EXPECT_EQ(differing, 0);
}

TEST(JpegCodecInfo, ColourKindFollowsTheChannelCount) {
    TempDir dir;
    writePhoto(dir.file("colour.jpg"), 33, 17);
    RefPtr<Dib> bgra = test::makeImage(20, 10, 4, test::smoothColour);
    JpegCodec codec;
    codec.encodeFile(*bgra, dir.file("four.jpg"));
    // Set after four.jpg has been written, so it cannot affect that file's bytes. Both files are
    // still expected to report 75 below.
    codec.setQuality(75);
    struct Case {
        const char* file;
        int32_t w, h, channels;
        uint8_t kind;
    };
    const Case cases[] = {{"colour.jpg", 33, 17, 3, JpegInfo::kYCbCr},
                          {"four.jpg", 20, 10, 4, JpegInfo::kYCbCrA}};
    for (const Case& c : cases) {
        const JpegInfo info = codec.readInfo(dir.file(c.file));
        EXPECT_EQ(info.width, c.w) << c.file;
        EXPECT_EQ(info.height, c.h) << c.file;
        EXPECT_EQ(info.channels, c.channels) << c.file;
        EXPECT_EQ(info.colorKind, c.kind) << c.file;
        EXPECT_EQ(info.quality, 75) << c.file;
    }
    DibSize size;
    codec.readSizeFile(dir.file("colour.jpg"), &size);
    EXPECT_EQ(size, (DibSize{33, 17}));
    const std::vector<uint8_t> bytes = readBytes(dir.file("four.jpg"));
    codec.readSizeMemory(bytes.data(), bytes.size(), &size);
    EXPECT_EQ(size, (DibSize{20, 10}));
}

TEST(JpegCodecFourChannels, RoundTripKeepsColourAndFourthChannel) {
    // Opaque pixels come back as they were, within JPEG's loss.
    RefPtr<Dib> image = test::makeImage(48, 32, 4, test::smoothColour);
    uint8_t* bits = image->bits();
    // Colours come back multiplied by the fourth channel, so only 255 lets them be compared
    // directly with the source.
    for (int32_t i = 0; i < 48 * 32; ++i) bits[i * 4 + 3] = 255;
    TempDir dir;
    JpegCodec codec;
    codec.encodeFile(*image, dir.file("four.jpg"));
    DibSize full;
    RefPtr<Dib> back = codec.decodeFile(dir.file("four.jpg"), &full, 0, 0);
    ASSERT_EQ(back->header()->biBitCount, 32);
    ASSERT_EQ(back->size(), (DibSize{48, 32}));
    EXPECT_LE(test::maxChannelDifference(*image, *back), 12);
    int worstAlpha = 0;
    for (int32_t i = 0; i < 48 * 32; ++i)
        worstAlpha = std::max(worstAlpha, std::abs(int(back->bits()[i * 4 + 3]) - 255));
    EXPECT_LE(worstAlpha, 2);
}

TEST(JpegCodecFourChannels, ColoursComeOutMultipliedByTheFourthChannel) {
    // White at half cover decodes to half-bright blue, green and red.
    RefPtr<Dib> image = test::makeImage(16, 16, 4, [](int32_t, int32_t) { return 0xFFFFFFu; });
    // At 128 of 255, white should come back as 255 * 128 / 255 = 128 in the three colour channels,
    // with the fourth channel itself still 128.
    for (int32_t i = 0; i < 16 * 16; ++i) image->bits()[i * 4 + 3] = 128;
    std::vector<uint8_t> buffer(16 * 1024);
    JpegCodec codec;
    const int32_t n = codec.encodeMemory(*image, buffer.data(), int32_t(buffer.size()));
    DibSize full;
    RefPtr<Dib> back = codec.decodeMemory(buffer.data(), size_t(n), &full, 0, 0);
    // The pixel at row 8, column 8, well inside the picture. Rows of 16 four-byte pixels need no
    // padding, so the offset is (8 * 16 + 8) * 4 = 544.
    const uint8_t* p = back->bits() + (8 * 16 + 8) * 4;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], 128, 2) << "channel " << c;
    EXPECT_NEAR(p[3], 128, 2);
}

TEST(JpegCodecEncode, RefusesEightBitImagesAndWritesNothing) {
    TempDir dir;
    RefPtr<Dib> mask(new MemoryDib(8, 8));
    JpegCodec codec;
    EXPECT_EQ(exceptionText([&] { codec.encodeFile(*mask, dir.file("mask.jpg")); }),
              "Unsupported bitcount");
    // The bit count has to be refused before the output file is created, or an empty mask.jpg
    // would be left behind.
    EXPECT_NE(::access(dir.file("mask.jpg").c_str(), F_OK), 0);
    // The fill pattern makes a single written byte show up in the comparison below.
    std::vector<uint8_t> buffer(4096, 0xAB);
    EXPECT_EQ(exceptionText([&] { codec.encodeMemory(*mask, buffer.data(), 4096); }),
              "Unsupported bitcount");
    EXPECT_EQ(buffer, std::vector<uint8_t>(4096, 0xAB));
}

TEST(JpegCodecEncode, TooSmallBufferGivesZeroAndNoThrow) {
    RefPtr<Dib> image = test::makeImage(64, 64, 3, test::pattern);
    JpegCodec codec;
    std::vector<uint8_t> small(100, 0);
    EXPECT_EQ(codec.encodeMemory(*image, small.data(), int32_t(small.size())), 0);
    EXPECT_EQ(codec.encodeMemory(*image, small.data(), 0), 0);
    std::vector<uint8_t> big(64 * 1024);
    const int32_t n = codec.encodeMemory(*image, big.data(), int32_t(big.size()));
    // Proves that the 100-byte buffer above really was too small for this picture.
    ASSERT_GT(n, 100);
    TempDir dir;
    // The file and memory paths must agree byte for byte, not only in length.
    EXPECT_EQ(codec.encodeFile(*image, dir.file("same.jpg")), n);
    big.resize(size_t(n));
    EXPECT_EQ(readBytes(dir.file("same.jpg")), big);
}

TEST(JpegCodecEncode, QualityChangesTheBytes) {
    const std::vector<uint8_t> high = encoded(64, 64, 95);
    const std::vector<uint8_t> low = encoded(64, 64, 20);
    EXPECT_LT(low.size(), high.size());
}

TEST(JpegCodecEncode, UsesTwoByTwoColourSampling) {
    TempDir dir;
    writeBytes(dir.file("s.jpg"), encoded(32, 32));
    std::string out;
    // Runs exiftool, which must be installed where the tests run. With -s3 it prints the bare
    // value, and the search below tolerates the text around it.
    ASSERT_EQ(ChildProcess::run({"exiftool", "-s3", "-YCbCrSubSampling", dir.file("s.jpg")}, &out),
              0);
    EXPECT_NE(out.find("4:2:0 (2 2)"), std::string::npos) << out;
}

// Bytes of a good file with one change made by `damage`.
std::vector<uint8_t> damaged(void (*damage)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> bytes = encoded(160, 120);
    damage(bytes);
    return bytes;
}

// Gives the index of the first a, b pair, or npos when there is none. The callers add offsets to
// the result unchecked, so the marker they look for must be present.
size_t find(const std::vector<uint8_t>& bytes, uint8_t a, uint8_t b) {
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == a && bytes[i + 1] == b) return i;
    return std::string::npos;
}

TEST(JpegCodecDecode, BadInputGivesItsErrorAndNoPicture) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;
    };
    const std::string notJpeg = "This is a text file, not a picture.\n";
    // The text tells how far the decode got: the header error before the scan can start, the data
    // error once pixels are missing, and the memory error when the declared size cannot be held.
    const Case cases[] = {
        {"not a JPEG", {notJpeg.begin(), notJpeg.end()}, "Cannot read JPEG header"},
        {"empty", {}, "Cannot read JPEG header"},
        {"only the start", damaged([](auto& b) { b.resize(300); }), "Cannot read JPEG header"},
        {"truncated scan", damaged([](auto& b) { b.resize(b.size() * 2 / 3); }),
         "Cannot read JPEG data from file\n"},
        {"end of image inside the scan", damaged([](auto& b) {
             // Halfway between the start-of-scan marker and the end of the file, hence within the
             // compressed data. The two bytes written there form an end-of-image marker.
             const size_t mid = (find(b, 0xFF, 0xDA) + b.size()) / 2;
             b[mid] = 0xFF;
             b[mid + 1] = 0xD9;
         }),
         "Cannot read JPEG data from file\n"},
        {"absurd dimensions", damaged([](auto& b) {
             // After the two marker bytes come a two-byte length and one byte of precision, so
             // height starts at offset 5, width at 7 and the component count is at 9. 65488 stays
             // below libjpeg's usual limit of 65500, and full-size 24-bit pixels would need about
             // 12.9 billion bytes.
             const size_t sof = find(b, 0xFF, 0xC0);
             b[sof + 5] = 0xFF, b[sof + 6] = 0xD0;  // height 65488
             b[sof + 7] = 0xFF, b[sof + 8] = 0xD0;  // width 65488
         }),
         "Cannot allocate memory for JPEG\n"},
        {"unknown component count", damaged([](auto& b) { b[find(b, 0xFF, 0xC0) + 9] = 2; }),
         "Cannot read JPEG header"},
    };
    TempDir dir;
    JpegCodec codec;
    for (const Case& c : cases) {
        // A nonzero start value, set again before the file decode, so that each path has to prove
        // it clears the size on failure.
        DibSize full{7, 7};
        EXPECT_EQ(
            exceptionText([&] { codec.decodeMemory(c.bytes.data(), c.bytes.size(), &full, 0, 0); }),
            c.text)
            << c.name << " (memory)";
        EXPECT_EQ(full, (DibSize{0, 0})) << c.name;
        writeBytes(dir.file("bad.jpg"), c.bytes);
        full = {7, 7};
        // The file is decoded with limits and the memory copy without, so the same error is
        // required at reduced and at full size.
        EXPECT_EQ(exceptionText([&] { codec.decodeFile(dir.file("bad.jpg"), &full, 120, 160); }),
                  c.text)
            << c.name << " (file)";
        EXPECT_EQ(full, (DibSize{0, 0})) << c.name;
    }
    DibSize full;
    EXPECT_EQ(exceptionText([&] { codec.decodeFile(dir.file("missing.jpg"), &full, 0, 0); }),
              "Cannot read JPEG header");
    EXPECT_EQ(exceptionText([&] { codec.readInfo(dir.file("missing.jpg")); }),
              "Cannot read JPEG header");
    // A directory exists but cannot be read as a file, and it must give the same error as a
    // missing one.
    EXPECT_EQ(exceptionText([&] { codec.readSizeFile(dir.path(), &full); }),
              "Cannot read JPEG header");
}

TEST(JpegCodecDecode, StrayBytesBeforeTheEndMarkerAreHarmless) {
    // Some cameras leave a few bytes between the scan and the end marker.
    std::vector<uint8_t> bytes = encoded(64, 48);
    // The last two bytes are the end marker, so this puts the stray bytes directly in front of it.
    bytes.insert(bytes.end() - 2, {0x00, 0x11, 0x22});
    JpegCodec codec;
    DibSize full;
    RefPtr<Dib> image = codec.decodeMemory(bytes.data(), bytes.size(), &full, 0, 0);
    EXPECT_EQ(image->size(), (DibSize{64, 48}));
}

TEST(JpegCodecDecode, RefusesWhenMemoryCannotBeHad) {
    const std::vector<uint8_t> bytes = encoded(64, 48);
    // The photo is encoded first, so only the decode meets the failing allocator.
    const BufferDib::Allocator old =
        BufferDib::setAllocator([](size_t, size_t) -> void* { return nullptr; });
    JpegCodec codec;
    DibSize full;
    const std::string text =
        exceptionText([&] { codec.decodeMemory(bytes.data(), bytes.size(), &full, 0, 0); });
    // Restored before the check, since later tests in this process share the allocator. The
    // expected Exception has already become text, so it cannot skip this line.
    BufferDib::setAllocator(old);
    EXPECT_EQ(text, "Cannot allocate memory for JPEG\n");
}

}  // namespace
}  // namespace lh
