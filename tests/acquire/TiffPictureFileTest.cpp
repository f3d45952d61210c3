/*
 * Checks loading, saving and turning of TIFF pictures on real files in a temporary folder. A small
 * ramp image is written as PPM and converted by ppm2tiff, so the input does not come from the code
 * under test; TiffPictureFile then loads it and pixel() is compared with ramp(). Saved files are
 * read back both through libtiff and through a fresh TiffPictureFile. The tests need ppm2tiff and
 * exiftool to be runnable.
 */
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "AcquireTestSupport.h"
#include "acquire/PictureFile.h"
#include "acquire/TiffPictureFile.h"
#include "core/Exception.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// The sides differ so that swapping width and height, or turning the wrong way, shows up.
constexpr int kWidth = 4;
constexpr int kHeight = 3;

// A TIFF of the ramp picture made by libtiff's own converter.
std::string makeTiff(const TempDir& dir, const std::string& name) {
    // The PPM stays beside the TIFF; the rotation test counts on finding it in its folder listing.
    std::string ppm = dir.file(name + ".ppm");
    writeBytes(ppm, rampPpm(kWidth, kHeight));
    std::string tiff = dir.file(name);
    runToolOrThrow({"ppm2tiff", ppm, tiff});
    return tiff;
}

// The BGRA bytes at (x, y) of a loaded picture.
std::vector<int> pixel(const TiffPictureFile& p, int x, int y) {
    // Needs a loaded picture. Rows of 4-byte pixels carry no padding, so the index is simply (y *
    // w + x) * 4.
    int w, h;
    p.loadedSize(&w, &h);
    const uint8_t* q = p.pixels() + (size_t(y) * w + x) * 4;
    return {q[0], q[1], q[2], q[3]};
}

// Expected BGRA bytes: red grows with x, green with y, blue is constant and alpha opaque, so (3,
// 2) is {200, 120, 120, 255}. It has to stay in step with what rampPpm writes.
std::vector<int> ramp(int x, int y) {
    return {200, y * 60, x * 40, 255};
}

TEST(TiffPicture, OpensOnlyWhileEnabled) {
    tiffEnabled = true;
    // The test creates no such file, so the picture type must follow from the name alone.
    auto picture = openPictureFile("/cards/scan.tif");
    tiffEnabled = false;
    ASSERT_TRUE(picture);
    EXPECT_STREQ(picture->mimeType(), "image/tiff");
    EXPECT_FALSE(picture->rotatesLosslessly());
    EXPECT_TRUE(picture->xmpNeedsSave());
}

TEST(TiffPicture, LoadsTopDownBgraWithTheToolsXmp) {
    TempDir dir;
    std::string tiff = makeTiff(dir, "scan.tif");
    // With -overwrite_original exiftool leaves no backup copy of the TIFF behind.
    ASSERT_TRUE(runTool({"exiftool", "-q", "-overwrite_original", "-XMP-dc:Title=Quay", tiff}));
    TiffPictureFile picture;
    // The requested 640x480 is only remembered; the picture keeps its real size of 4x3, as the
    // checks below show.
    picture.load(tiff, 640, 480);
    ASSERT_TRUE(picture.loaded());
    int w, h;
    picture.imageSize(&w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    picture.requestedSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(pixel(picture, x, y), ramp(x, y)) << x << "," << y;
    const BitmapInfoHeader& header = picture.bitmapInfo().bmiHeader;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, kWidth);
    EXPECT_EQ(header.biHeight, -kHeight);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    std::string xmp;
    int64_t date = 77;
    EXPECT_TRUE(picture.readPictureMetadata(&date, &xmp));
    EXPECT_EQ(date, 77);  // TIFF pictures have no date
    EXPECT_NE(xmp.find("Quay"), std::string::npos) << xmp;
}

TEST(TiffPicture, UnreadableFilesLeaveThePictureUnloaded) {
    TempDir dir;
    std::string good = makeTiff(dir, "good.tif");
    std::vector<uint8_t> bytes = readBytes(good);
    // Twelve bytes keep the 8-byte TIFF header and cut off what it points to, while the second
    // case lacks the TIFF signature. In both, load reports failure through loaded() instead of
    // throwing.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 12);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"truncated", truncated}, {"not a TIFF", std::vector<uint8_t>(64, 'x')}};
    for (const Case& c : cases) {
        std::string path = dir.file("bad.tif");
        writeBytes(path, c.bytes);
        TiffPictureFile picture;
        picture.load(path, 0, 0);
        EXPECT_FALSE(picture.loaded()) << c.what;
    }
    TiffPictureFile missing;
    missing.load(dir.file("none.tif"), 0, 0);
    EXPECT_FALSE(missing.loaded());
}

TEST(TiffPicture, SavesTurnedAndReadsBack) {
    TempDir dir;
    TiffPictureFile source;
    source.load(makeTiff(dir, "src.tif"), 0, 0);
    ASSERT_TRUE(source.loaded());
    // Set in memory only, so finding it again after each save shows that saveTiff writes the
    // packet.
    ASSERT_TRUE(source.setXmpPacket("<x:xmpmeta>kept</x:xmpmeta>", -1));
    struct Case {
        int angle;
        int width, height;
    };
    const Case cases[] = {{0, kWidth, kHeight}, {90, kHeight, kWidth}, {270, kHeight, kWidth}};
    for (const Case& c : cases) {
        std::string out = dir.file("out.tif");
        source.saveTiff(out, c.angle);
        // Read with libtiff directly, so that the tags are judged independently of the class's own
        // loader.
        TIFF* tif = TIFFOpen(out.c_str(), "r");
        ASSERT_TRUE(tif);
        uint16_t compression = 0, photometric = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFClose(tif);
        EXPECT_EQ(compression, COMPRESSION_PACKBITS);
        EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
        TiffPictureFile back;
        back.load(out, 0, 0);
        ASSERT_TRUE(back.loaded()) << c.angle;
        int w, h;
        back.imageSize(&w, &h);
        EXPECT_EQ(w, c.width) << c.angle;
        EXPECT_EQ(h, c.height) << c.angle;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Where the turned pixel came from in the source.
                int sx = c.angle == 0 ? x : c.angle == 90 ? y : kWidth - 1 - y;
                int sy = c.angle == 0 ? y : c.angle == 90 ? kHeight - 1 - x : x;
                EXPECT_EQ(pixel(back, x, y), ramp(sx, sy)) << c.angle << " at " << x << "," << y;
            }
        std::string xmp;
        back.readPictureMetadata(nullptr, &xmp);
        EXPECT_EQ(xmp, "<x:xmpmeta>kept</x:xmpmeta>");
    }
}

TEST(TiffPicture, WriteFailuresCarryTheirText) {
    TempDir dir;
    TiffPictureFile picture;
    picture.load(makeTiff(dir, "turn.tif"), 0, 0);
    std::vector<uint8_t> before = readBytes(dir.file("turn.tif"));
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // A half turn is refused both when saving and when rotating, with the same text as a real
    // write failure.
    const Case cases[] = {
        {"save by 180", [&] { picture.saveTiff(dir.file("x.tif"), 180); }},
        {"rotate by 180", [&] { picture.rotatePictureFile(180); }},
        {"missing folder", [&] { picture.saveTiff(dir.file("no/such/x.tif"), 0); }},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << " did not throw";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Cannot write TIFF data to file\n") << c.what;
        }
    }
    // A refused rotation must leave the picture's file as it was, byte for byte.
    EXPECT_EQ(readBytes(dir.file("turn.tif")), before);
}

TEST(TiffPicture, RotatingReplacesTheFileAndReloads) {
    TempDir dir;
    std::string tiff = makeTiff(dir, "turn.tif");
    TiffPictureFile picture;
    picture.rotatePictureFile(90);  // nothing loaded: nothing happens
    // The odd request of 10x20 is there to show that the reload after rotating keeps the requested
    // size.
    picture.load(tiff, 10, 20);
    try {
        picture.rotatePictureFile(90);
    } catch (const Exception& e) {
        FAIL() << e.message();
    }
    int w, h;
    picture.imageSize(&w, &h);
    EXPECT_EQ(w, kHeight);
    EXPECT_EQ(h, kWidth);
    // After the clockwise turn the old bottom left pixel, {200, 120, 0, 255}, is at the top left.
    EXPECT_EQ(pixel(picture, 0, 0), ramp(0, kHeight - 1));
    picture.requestedSize(&w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    // A second object reads the file afresh, which proves that the turn reached the disk and not
    // just the loaded pixels.
    TiffPictureFile fromDisk;
    fromDisk.load(tiff, 0, 0);
    fromDisk.imageSize(&w, &h);
    EXPECT_EQ(w, kHeight);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename());
    // Directory order is unspecified, hence the sort. The exact list also shows that rotating
    // leaves no temporary file behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"turn.tif", "turn.tif.ppm"}));
}

TEST(TiffPicture, FewBytesDeclaringAHugePictureAreNotRead) {
    // 508 bytes declaring 23821 x 1536 pixels: reading them meant a raster of
    // 146 MB, a second copy, and seconds of work on nothing.
    const std::string path = std::string(LH_TEST_DATA) +
                             "/fuzz/tiff_load/regressions/few-bytes-declaring-36-megapixels.tif";
    // Checked first because a missing file would also leave the picture unloaded.
    ASSERT_TRUE(std::filesystem::exists(path));
    // The declared size can still be read; only loading the pixels is refused. 23821 * 1536 * 4
    // bytes gives the 146 MB above.
    EXPECT_EQ(TiffPictureFile::readFileSize(path), (DibSize{23821, 1536}));
    TiffPictureFile picture;
    picture.load(path, 0, 0);
    EXPECT_FALSE(picture.loaded());
}

}  // namespace
}  // namespace lh
