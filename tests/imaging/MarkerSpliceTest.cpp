#include "imaging/MarkerSplice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoFixtures.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace lh::test;

std::vector<int> markersOf(const std::vector<uint8_t>& bytes) {
    JpegSegmentIndex index;
    index.build(bytes.data(), bytes.size());
    std::vector<int> list;
    for (int i = 0; i < index.segmentCount(); ++i) list.push_back(index.segmentAt(i).marker);
    return list;
}

std::vector<uint8_t> plain(Dib& image, int quality) {
    JpegCodec codec;
    codec.setQuality(quality);
    return codec.encodeBytes(image);
}

TEST(MarkerSplice, KeepsExifXmpAndTheColourProfileOfACameraPhoto) {
    TempDir dir;
    const std::string camera = dir.file("camera.jpg");
    writeCameraPhoto(camera, 64, 48);
    const std::vector<uint8_t> profile = iccSegment(iccProfile());

    RefPtr<Dib> edited = solidImage(40, 30, rgb(90, 120, 150));
    const std::string out = dir.file("out.jpg");
    writeBytes(out, encodeKeepingMarkers(*edited, 90, camera));

    EXPECT_EQ(exiftoolValue(out, "EXIF:DateTimeOriginal"), "2011:07:04 09:15:00");
    EXPECT_EQ(exiftoolValue(out, "EXIF:Make"), "Fieldcam");
    EXPECT_EQ(exiftoolValue(out, "EXIF:Model"), "FC-12");
    EXPECT_EQ(exiftoolValue(out, "XMP-dc:Title"), "Harbour at dawn");
    const auto icc = segmentsOf(out, 0xE2);
    ASSERT_EQ(icc.size(), 1u);
    EXPECT_EQ(icc[0], profile);
    // The EXIF block opens the file; the encoder's JFIF segment is gone.
    const std::vector<int> list = markersOf(readBytes(out));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], 0xE1);
    EXPECT_EQ(std::count(list.begin(), list.end(), 0xE0), 0);
    // The pixels are the edited ones.
    JpegCodec codec;
    DibSize size;
    RefPtr<Dib> decoded = codec.decodeFile(out, &size, 0, 0);
    EXPECT_EQ(size, (DibSize{40, 30}));
    EXPECT_TRUE(near(pixelAt(*decoded, 20, 15), rgb(90, 120, 150), 4));
}

TEST(MarkerSplice, CarriesSeveralProfileChunksInOrderAndOnlyProfiles) {
    TempDir dir;
    const std::string source = dir.file("source.jpg");
    writeQuadrantJpeg(source, 32, 32);
    std::vector<uint8_t> first = iccSegment(iccProfile());
    std::vector<uint8_t> second = first;
    second[4 + 12] = 2;  // chunk 2 of 2
    first[4 + 13] = second[4 + 13] = 2;
    second.back() ^= 0xFF;
    // A multi-picture index is also APP2, and points into its own file.
    const std::vector<uint8_t> index = {0xFF, 0xE2, 0, 8, 'M', 'P', 'F', 0, 1, 2};
    insertSegment(source, second);
    insertSegment(source, index);
    // Inserted after the application segments: put the first chunk before both.
    std::vector<uint8_t> bytes = readBytes(source);
    bytes.insert(bytes.begin() + 2 + 18, first.begin(), first.end());  // after the JFIF segment
    writeBytes(source, bytes);

    RefPtr<Dib> image = solidImage(16, 16, rgb(10, 200, 30));
    const std::string out = dir.file("out.jpg");
    writeBytes(out, encodeKeepingMarkers(*image, 80, source));
    const auto icc = segmentsOf(out, 0xE2);
    ASSERT_EQ(icc.size(), 2u);
    EXPECT_EQ(icc[0], first);
    EXPECT_EQ(icc[1], second);
    // Only profiles: the encoder's JFIF segment leads, as without EXIF.
    EXPECT_EQ(markersOf(readBytes(out))[0], 0xE0);
}

TEST(MarkerSplice, ASourceWithoutMetadataGivesThePlainEncode) {
    TempDir dir;
    const std::string bare = dir.file("bare.jpg");
    writeQuadrantJpeg(bare, 32, 24);
    RefPtr<Dib> image = quadrantImage(20, 10);
    EXPECT_EQ(encodeKeepingMarkers(*image, 75, bare), plain(*image, 75));
    EXPECT_EQ(encodeKeepingMarkers(*image, 75, ""), plain(*image, 75));
    EXPECT_NE(plain(*image, 75), plain(*image, 90));  // the quality is the one asked for
}

// Luminance factors of each component of the first frame header, "HxV,...".
std::string samplingOf(const std::vector<uint8_t>& bytes) {
    JpegSegmentIndex index;
    index.build(bytes.data(), bytes.size());
    for (int i = 0; i < index.segmentCount(); ++i) {
        const JpegSegment& s = index.segmentAt(i);
        if (s.marker != 0xC0 && s.marker != 0xC2) continue;
        const uint8_t* p = index.data() + s.offset;
        std::string text;
        for (int c = 0; c < p[5]; ++c) {
            const uint8_t factors = p[6 + 3 * c + 1];
            if (c) text += ",";
            text += std::to_string(factors >> 4) + "x" + std::to_string(factors & 15);
        }
        return text;
    }
    return "none";
}

// A photo whose colour the camera kept at full size is not halved on save.
TEST(MarkerSplice, KeepsTheSourcesColourSampling) {
    TempDir dir;
    // The source pixels as a PPM for cjpeg, which picks the sampling.
    const std::string ppm = dir.file("source.ppm");
    {
        std::string bytes = "P6\n32 24\n255\n";
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) bytes += {char(x * 8), char(y * 10), char(100)};
        writeFile(ppm, bytes);
    }
    struct Case {
        const char* sample;  // cjpeg's luminance factors
        bool camera;         // with metadata to carry, or a bare file
        const char* kept;    // the factors of the saved photo
    };
    const Case cases[] = {
        {"1x1", true, "1x1,1x1,1x1"}, {"1x1", false, "1x1,1x1,1x1"},
        {"2x1", true, "2x1,1x1,1x1"}, {"1x2", false, "1x2,1x1,1x1"},
        {"2x2", true, "2x2,1x1,1x1"},
    };
    RefPtr<Dib> image = quadrantImage(32, 24);
    for (const Case& c : cases) {
        const std::string source =
            dir.file(std::string("s") + c.sample + (c.camera ? "-camera" : "") + ".jpg");
        ASSERT_EQ(ChildProcess::run({"cjpeg", "-quality", "99", "-sample", c.sample, "-outfile",
                                     source, ppm}),
                  0);
        if (c.camera) tagAsCamera(source);
        EXPECT_EQ(samplingOf(encodeKeepingMarkers(*image, 90, source)), c.kept)
            << c.sample << (c.camera ? " camera" : " bare");
    }
    // A grey source has no colour to keep: the usual sampling.
    const std::string grey = dir.file("grey.jpg");
    ASSERT_EQ(ChildProcess::run({"cjpeg", "-grayscale", "-outfile", grey, ppm}), 0);
    EXPECT_EQ(samplingOf(encodeKeepingMarkers(*image, 90, grey)), "2x2,1x1,1x1");
}

TEST(MarkerSplice, ADamagedOrMissingSourceFailsWithoutBytes) {
    TempDir dir;
    const std::string source = dir.file("source.jpg");
    writeCameraPhoto(source, 32, 24);
    std::vector<uint8_t> bytes = readBytes(source);
    const std::string damaged = dir.file("damaged.jpg");
    writeBytes(damaged, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60));
    RefPtr<Dib> image = quadrantImage(8, 8);
    for (const std::string& path : {damaged, dir.file("missing.jpg")}) {
        try {
            encodeKeepingMarkers(*image, 90, path);
            ADD_FAILURE() << path << " gave bytes";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Cannot load JPEG file") << path;
        }
    }
}

// A segment of `marker` filling `size` bytes after its header, every byte
// telling its place.
std::vector<uint8_t> bigSegment(int marker, size_t size, uint8_t seed) {
    const size_t length = size + 2;
    std::vector<uint8_t> segment = {0xFF, uint8_t(marker), uint8_t(length >> 8), uint8_t(length)};
    for (size_t i = 0; i < size; ++i) segment.push_back(uint8_t(i * 13 + seed));
    return segment;
}

TEST(MarkerSplice, MarkersFarIntoTheFileAreCarriedWhole) {
    // Several hundred kilobytes of profile chunks and comments, with fill
    // bytes before one marker: only the start of a source is read, so the
    // markers end up spread over many reads at uneven places.
    TempDir dir;
    const std::string source = dir.file("source.jpg");
    writeQuadrantJpeg(source, 48, 32);
    std::vector<std::vector<uint8_t>> profiles, comments;
    for (uint8_t n = 0; n < 5; ++n) {
        std::vector<uint8_t> chunk = iccSegment(std::vector<uint8_t>(65000 - 17 * n, uint8_t(n)));
        chunk[4 + 12] = uint8_t(n + 1);  // chunk n + 1 of 5
        chunk[4 + 13] = 5;
        profiles.push_back(chunk);
        comments.push_back(bigSegment(0xFE, 40000 + 1111 * n, n));
    }
    std::vector<uint8_t> bytes = readBytes(source);
    std::vector<uint8_t> inserted;
    for (size_t i = 0; i < profiles.size(); ++i) {
        inserted.insert(inserted.end(), profiles[i].begin(), profiles[i].end());
        if (i == 2) inserted.insert(inserted.end(), 3, 0xFF);  // fill bytes
        inserted.insert(inserted.end(), comments[i].begin(), comments[i].end());
    }
    bytes.insert(bytes.begin() + 2 + 18, inserted.begin(), inserted.end());  // after JFIF
    writeBytes(source, bytes);
    ASSERT_GT(bytes.size(), 500000u);

    RefPtr<Dib> image = solidImage(24, 16, rgb(200, 100, 50));
    const std::string out = dir.file("out.jpg");
    writeBytes(out, encodeKeepingMarkers(*image, 85, source));
    EXPECT_EQ(segmentsOf(out, 0xE2), profiles);
    EXPECT_EQ(segmentsOf(out, 0xFE), comments);
    JpegCodec codec;
    DibSize size;
    RefPtr<Dib> decoded = codec.decodeFile(out, &size, 0, 0);
    EXPECT_EQ(size, (DibSize{24, 16}));

    // Cut inside the markers, past the first read: damaged, no bytes.
    const std::string cut = dir.file("cut.jpg");
    writeBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300000));
    EXPECT_THROW(encodeKeepingMarkers(*image, 85, cut), Exception);
}

TEST(MarkerSplice, APipeInTheSourcesPlaceIsRefusedNotWaitedOn) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.jpg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    RefPtr<Dib> image = quadrantImage(8, 8);
    EXPECT_THROW(encodeKeepingMarkers(*image, 90, pipe), Exception);
    EXPECT_THROW(encodeKeepingMarkers(*image, 90, dir.path()), Exception);
}

}  // namespace
}  // namespace lh
