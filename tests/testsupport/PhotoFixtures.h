#pragma once

// Real JPEG photos for the tests of opening, saving and printing photos:
// made by our own encoder, tagged by exiftool, given a colour profile.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/DibSection.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegSegmentIndex.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh::test {

// Colours of the four quadrants of a quadrant photo, top left first, then
// clockwise: where each lands after a turn shows which way it went.
constexpr uint32_t kTopLeft = rgb(220, 30, 30);
constexpr uint32_t kTopRight = rgb(30, 200, 40);
constexpr uint32_t kBottomRight = rgb(30, 40, 210);
constexpr uint32_t kBottomLeft = rgb(230, 220, 40);

// A 24-bit image of four flat quadrants, filled row by row (fast enough for
// photos of twelve million pixels).
inline RefPtr<Dib> quadrantImage(int32_t width, int32_t height) {
    RefPtr<Dib> image(new DibSection(width, height, 3));
    const int64_t stride = Dib::rowStride(width, 3);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image->bits() + y * stride;
        for (int32_t x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const uint32_t c =
                bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
            row[3 * x] = uint8_t(c >> 16);
            row[3 * x + 1] = uint8_t(c >> 8);
            row[3 * x + 2] = uint8_t(c);
        }
    }
    return image;
}

// A 24-bit image of one colour.
inline RefPtr<Dib> solidImage(int32_t width, int32_t height, uint32_t colour) {
    RefPtr<Dib> image(new DibSection(width, height, 3));
    const int64_t stride = Dib::rowStride(width, 3);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image->bits() + y * stride;
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(colour >> 16);
            row[3 * x + 1] = uint8_t(colour >> 8);
            row[3 * x + 2] = uint8_t(colour);
        }
    }
    return image;
}

inline void writeImageJpeg(const std::string& path, Dib& image, int quality = 90) {
    JpegCodec codec;
    codec.setQuality(quality);
    codec.encodeFile(image, path);
}

inline void writeQuadrantJpeg(const std::string& path, int32_t width, int32_t height) {
    writeImageJpeg(path, *quadrantImage(width, height));
}

inline void writeSolidJpeg(const std::string& path, int32_t width, int32_t height,
                           uint32_t colour) {
    writeImageJpeg(path, *solidImage(width, height, colour));
}

// The colour at (x, y) of an image, red in the low byte.
inline uint32_t pixelAt(Dib& image, int32_t x, int32_t y) {
    return DibWalker(image).getPixel(x, y) & 0xFFFFFF;
}

// Whether two colours differ by at most `tolerance` in every channel.
inline bool near(uint32_t a, uint32_t b, int tolerance = 12) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// "<stem><n>.jpg": the file name of photo `n` of a test's set. (Built piece
// by piece: GCC 12 warns falsely about "p" + std::to_string(n) + ".jpg".)
inline std::string numberedPhoto(const char* stem, int n) {
    std::string name = stem;
    name += std::to_string(n);
    name += ".jpg";
    return name;
}

// A small colour profile: a header the way profiles begin, then bytes that
// make it unlike any other. Only its bytes matter to the tests.
inline std::vector<uint8_t> iccProfile() {
    std::vector<uint8_t> profile(300);
    for (size_t i = 0; i < profile.size(); ++i) profile[i] = uint8_t(i * 7 + 3);
    const uint32_t size = uint32_t(profile.size());
    profile[0] = uint8_t(size >> 24), profile[1] = uint8_t(size >> 16);
    profile[2] = uint8_t(size >> 8), profile[3] = uint8_t(size);
    std::memcpy(&profile[12], "mntrRGB XYZ ", 12);
    std::memcpy(&profile[36], "acsp", 4);
    return profile;
}

// The APP2 segment (with its header) that carries a whole profile.
inline std::vector<uint8_t> iccSegment(const std::vector<uint8_t>& profile) {
    static const char kSignature[] = "ICC_PROFILE";
    const size_t length = 2 + sizeof kSignature + 2 + profile.size();
    std::vector<uint8_t> segment;
    segment.reserve(2 + length);
    for (uint8_t byte : {uint8_t(0xFF), uint8_t(0xE2), uint8_t(length >> 8), uint8_t(length)})
        segment.push_back(byte);
    segment.insert(segment.end(), kSignature, kSignature + sizeof kSignature);
    segment.push_back(1);  // chunk 1 of 1
    segment.push_back(1);
    segment.insert(segment.end(), profile.begin(), profile.end());
    return segment;
}

// Puts `segment` into the JPEG file at `path` after its application
// segments, where a camera puts its profile.
inline void insertSegment(const std::string& path, const std::vector<uint8_t>& segment) {
    std::vector<uint8_t> bytes = readBytes(path);
    JpegSegmentIndex index;
    index.build(bytes.data(), bytes.size());
    size_t at = 2;
    for (int i = 0; i < index.segmentCount(); ++i) {
        const JpegSegment& s = index.segmentAt(i);
        if (s.marker < 0xE0 || s.marker > 0xEF) break;
        at = s.offset + s.size;
    }
    bytes.insert(bytes.begin() + ptrdiff_t(at), segment.begin(), segment.end());
    writeBytes(path, bytes);
}

// The segments of one marker (headers included) in file order.
inline std::vector<std::vector<uint8_t>> segmentsOf(const std::string& path, int marker) {
    JpegSegmentIndex index;
    index.build(path);
    std::vector<std::vector<uint8_t>> found;
    const uint8_t* bytes;
    size_t size;
    for (int n = 0; index.markerSegment(marker, n, &bytes, &size, true); ++n)
        found.emplace_back(bytes, bytes + size);
    return found;
}

// Tags a photo as a camera would, with exiftool: date taken, camera, XMP
// title. Throws when the tool fails, so a test never runs on a bare fixture.
inline void tagAsCamera(const std::string& path) {
    const std::vector<std::string> args = {"exiftool",
                                           "-q",
                                           "-overwrite_original",
                                           "-EXIF:DateTimeOriginal=2011:07:04 09:15:00",
                                           "-EXIF:Make=Fieldcam",
                                           "-EXIF:Model=FC-12",
                                           "-XMP-dc:Title=Harbour at dawn",
                                           path};
    if (ChildProcess::run(args) != 0) throw std::runtime_error("exiftool could not tag " + path);
}

// One tag as exiftool reads it; empty when it has none.
inline std::string exiftoolValue(const std::string& path, const std::string& tag) {
    std::string value;
    ChildProcess::run({"exiftool", "-s3", "-" + tag, path}, &value);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

// A camera photo: our encoder's quadrants, EXIF and XMP tags, a profile.
inline void writeCameraPhoto(const std::string& path, int32_t width, int32_t height) {
    writeQuadrantJpeg(path, width, height);
    tagAsCamera(path);
    insertSegment(path, iccSegment(iccProfile()));
}

}  // namespace lh::test
