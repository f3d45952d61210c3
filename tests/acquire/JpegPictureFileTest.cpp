/*
 * Exercises the picture class from loading to saving: decoding at a reduced size, reading headers,
 * rotating the file, encoding, and carrying a source's metadata into a new file. The inputs are
 * mostly one-colour JPEGs made by cjpeg, so a pixel can be checked anywhere with a small tolerance
 * for the lossy compression, and exiftool reads the tags back independently. A picture holds its
 * pixels, its path and the size last asked for; rotation needs them, so it works only after a
 * load.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcquireTestSupport.h"
#include "acquire/JpegPictureFile.h"
#include "acquire/PictureFile.h"
#include "acquire/TiffPictureFile.h"
#include "core/Exception.h"
#include "imaging/JpegSegmentIndex.h"
#include "testsupport/PhotoFixtures.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// A binary PPM of one colour (red, green, blue).
std::vector<uint8_t> flatPpm(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // The text header gives format, size and highest sample value; the samples follow directly in
    // rows without padding.
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    for (int i = 0; i < width * height; ++i) {
        bytes.push_back(r);
        bytes.push_back(g);
        bytes.push_back(b);
    }
    return bytes;
}

// A JPEG of one colour made by cjpeg, optionally tagged by exiftool.
std::string makeJpeg(const TempDir& dir, const std::string& name, int width, int height,
                     std::vector<std::string> exiftoolArgs = {}) {
    std::string ppm = dir.file(name + ".ppm");
    // These are the values the pixel tests look for, in the opposite order: a loaded pixel starts
    // with blue, 220.
    writeBytes(ppm, flatPpm(width, height, 30, 120, 220));
    std::string jpeg = dir.file(name);
    runToolOrThrow({"cjpeg", "-quality", "95", "-outfile", jpeg, ppm});
    // Removed at once so that the rotation test, which counts the files in the folder, sees the
    // JPEG alone.
    std::filesystem::remove(ppm);
    if (!exiftoolArgs.empty()) {
        std::vector<std::string> args = {"exiftool", "-q", "-overwrite_original"};
        args.insert(args.end(), exiftoolArgs.begin(), exiftoolArgs.end());
        args.push_back(jpeg);
        runToolOrThrow(args);
    }
    return jpeg;
}

std::string exiftoolTag(const std::string& tag, const std::string& file) {
    std::string value = toolOutput({"exiftool", "-s3", "-" + tag, file});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// The segment markers in index order, with the scan data as an entry of its own, so a test can
// check which segments a saved file has and which comes first.
std::vector<int> markers(const std::string& file) {
    JpegSegmentIndex index;
    index.build(file);
    std::vector<int> list;
    for (int i = 0; i < index.segmentCount(); ++i) list.push_back(index.segmentAt(i).marker);
    return list;
}

// Turns an exception into its message so that it can be compared as text. The placeholder makes a
// call that did not throw fail with a readable difference; exceptions outside Throwable pass
// through and fail the test.
std::string thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const Throwable& e) {
        return e.message();
    }
    return "(nothing)";
}

size_t filesIn(const std::string& folder) {
    size_t n = 0;
    // Adds one for each regular file; subfolders are neither counted nor entered.
    for (auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file();
    return n;
}

TEST(JpegPicture, ReductionFollowsTheFitRatio) {
    struct Case {
        double ratio;
        int reduction;
    };
    // The reduction is the largest of 1, 2, 4 and 8 that does not shrink below the ratio: 0.26
    // allows 1/2 but not 1/4, while exactly 0.25 allows 1/4. Below 1/8 it stays at 8.
    const Case cases[] = {{1.0, 1},   {0.51, 1},  {0.5, 2},  {0.26, 2}, {0.25, 4},
                          {0.126, 4}, {0.125, 8}, {0.01, 8}, {0.0, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(JpegPictureFile::reductionForRatio(c.ratio), c.reduction) << c.ratio;
}

TEST(JpegPicture, LargePicturesAreDecodedSmallerInsideTheDecoder) {
    TempDir dir;
    std::string big = makeJpeg(dir, "big.jpg", 2560, 1920);
    std::string odd = makeJpeg(dir, "odd.jpg", 2401, 1801);
    struct Case {
        // A reference to one of the two paths above, which outlive the table.
        const std::string& file;
        int32_t tw, th, w, h;
    };
    // The ratio is the smaller of target over source for the two sides. For 641 x 480 these are
    // about 0.2504 and exactly 0.25, so 1/4 is used and the result is one pixel narrower than
    // asked. For the odd file 640 / 2401 is about 0.267, which gives 1/2, and 1200.5 x 900.5
    // rounds up to 1201 x 901.
    const Case cases[] = {
        {big, 640, 480, 640, 480},      // ratio exactly 1/4
        {big, 0, 0, 2560, 1920},        // no target: full size
        {big, 320, 240, 320, 240},      // 1/8
        {big, 641, 480, 640, 480},      // the smaller ratio counts
        {big, 4000, 4000, 2560, 1920},  // never enlarged
        {odd, 640, 480, 1201, 901},     // ratio above 1/4: 1/2, sides rounded up
        {odd, 0, 100, 301, 226},        // one side 0: ratio 0, 1/8
    };
    for (const Case& c : cases) {
        JpegPictureFile picture;
        picture.load(c.file, c.tw, c.th);
        int32_t w, h;
        picture.loadedSize(&w, &h);
        EXPECT_EQ(w, c.w) << c.file << " " << c.tw << "x" << c.th;
        EXPECT_EQ(h, c.h) << c.file << " " << c.tw << "x" << c.th;
        picture.requestedSize(&w, &h);
        EXPECT_EQ(w, c.tw);
        EXPECT_EQ(h, c.th);
        // The image size stays that of the file, however small the decoded pixels are.
        picture.imageSize(&w, &h);
        EXPECT_EQ(w, c.file == big ? 2560 : 2401);
        EXPECT_EQ(picture.path(), c.file);
        const BitmapInfoHeader& header = picture.dibInfo().info->bmiHeader;
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biWidth, c.w);
        // A negative height in the bitmap header means that the rows run from top to bottom.
        EXPECT_EQ(header.biHeight, -c.h);
        EXPECT_EQ(header.biBitCount, 24);
    }
}

TEST(JpegPicture, LoadsBgrRowsPaddedToFourBytes) {
    TempDir dir;
    std::string file = makeJpeg(dir, "flat.jpg", 15, 9);
    JpegPictureFile picture(file);
    picture.load(file, 0, 0);
    PictureDibInfo info = picture.dibInfo();
    // 15 pixels of 3 bytes make 45, and the next multiple of four is 48, so each row ends in 3
    // unused bytes.
    EXPECT_EQ(info.rowPadding, 3);
    EXPECT_FALSE(info.hasAlpha);
    PixelView view = picture.pixelView();
    EXPECT_EQ(view.rowStep, 48);
    for (int y : {0, 8}) {
        // The last pixel of the first and of the last row, the ones next to the padding.
        const uint8_t* p = view.row(y) + 14 * 3;
        EXPECT_NEAR(p[0], 220, 3);
        EXPECT_NEAR(p[1], 120, 3);
        EXPECT_NEAR(p[2], 30, 3);
    }
}

TEST(JpegPicture, LoadsFromMemoryAndReadsHeadersAlone) {
    TempDir dir;
    std::string file = makeJpeg(dir, "m.jpg", 64, 48);
    std::vector<uint8_t> bytes = readBytes(file);
    JpegPictureFile picture(file);
    picture.load(bytes.data(), bytes.size(), 16, 16);
    // Loading from memory clears the path given to the constructor, since the pixels no longer
    // come from that file.
    EXPECT_EQ(picture.path(), "");
    int32_t w, h;
    picture.loadedSize(&w, &h);
    // 16 / 64 is the smaller ratio, as 16 / 48 is about a third, so both sides are divided by 4.
    EXPECT_EQ(w, 16);  // the ratio is exactly 1/4
    EXPECT_EQ(h, 12);

    JpegPictureFile header;
    header.readHeader(file);
    header.imageSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    header.loadedSize(&w, &h);
    EXPECT_EQ(w, 0);  // nothing decoded
    JpegPictureFile fromMemory;
    fromMemory.readHeader(bytes.data(), bytes.size());
    fromMemory.imageSize(&w, &h);
    EXPECT_EQ(w, 64);
}

// A failed load must be without effect: the picture loaded first keeps its size and path through
// all the failures.
TEST(JpegPicture, DamagedFilesGiveTheirErrorsAndKeepEarlierPixels) {
    TempDir dir;
    std::string good = makeJpeg(dir, "good.jpg", 64, 48);
    std::vector<uint8_t> bytes = readBytes(good);
    // Cut in the middle of the picture data.
    JpegSegmentIndex index;
    index.build(good);
    const JpegSegment& scan = index.segmentAt(index.segmentCount() - 1);
    ASSERT_EQ(scan.marker, JpegSegmentIndex::kScanData);
    // Half of the scan data is kept, so the header reads well and the error comes only while the
    // pixels are decoded.
    size_t cut = scan.offset + scan.size / 2;
    index.close();
    std::string truncated = dir.file("truncated.jpg");
    writeBytes(truncated, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    std::string text = dir.file("text.jpg");
    writeBytes(text, std::vector<uint8_t>(200, 'x'));
    struct Case {
        std::string file;
        const char* error;
    };
    // A file that is no JPEG and one that does not exist share a message, because both fail at the
    // header. The line break at the end of the first message is part of it.
    const Case cases[] = {{truncated, "Cannot read JPEG data from file\n"},
                          {text, "Cannot read JPEG header"},
                          {dir.file("missing.jpg"), "Cannot read JPEG header"}};
    JpegPictureFile picture;
    picture.load(good, 0, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(thrown([&] { picture.load(c.file, 0, 0); }), c.error) << c.file;
        int32_t w, h;
        picture.loadedSize(&w, &h);
        EXPECT_EQ(w, 64) << c.file;
        EXPECT_EQ(picture.path(), good);
        // openAndLoadPicture gives no picture where load throws, so its callers test the result
        // instead of catching.
        EXPECT_FALSE(openAndLoadPicture(c.file, 0, 0)) << c.file;
    }
    auto loaded = openAndLoadPicture(good, 32, 24);
    ASSERT_TRUE(loaded);
    int32_t w, h;
    loaded->loadedSize(&w, &h);
    EXPECT_EQ(w, 32);
    // The extension is not a supported one, so there is no picture type to load it with.
    EXPECT_FALSE(openAndLoadPicture(dir.file("picture.bmp"), 0, 0));
}

TEST(JpegPicture, FileSizeComesFromTheHeaderOrTheTags) {
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "s.jpg", 40, 30);
    std::string ppm = dir.file("t.ppm");
    writeBytes(ppm, flatPpm(7, 5, 1, 2, 3));
    std::string tiff = dir.file("t.tif");
    ASSERT_TRUE(runTool({"ppm2tiff", ppm, tiff}));
    std::string broken = dir.file("broken.jpg");
    writeBytes(broken, std::vector<uint8_t>(100, 0));

    EXPECT_EQ(pictureFileSize(jpeg), (DibSize{40, 30}));
    // A size that cannot be read is answered with a default DibSize and not with an exception,
    // whether the file is damaged, missing or of a type that is switched off.
    EXPECT_EQ(pictureFileSize(broken), DibSize{});
    EXPECT_EQ(pictureFileSize(dir.file("none.jpg")), DibSize{});
    EXPECT_EQ(pictureFileSize(tiff), DibSize{});  // TIFF is off
    // The switch is shared by the whole process; it is turned off again below so that later tests
    // find it as before.
    tiffEnabled = true;
    EXPECT_EQ(pictureFileSize(tiff), (DibSize{7, 5}));
    EXPECT_EQ(pictureFileSize(dir.file("none.tif")), DibSize{});
    auto loaded = openAndLoadPicture(tiff, 0, 0);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(openAndLoadPicture(dir.file("none.tif"), 0, 0));
    tiffEnabled = false;
}

TEST(JpegPicture, RotationTurnsTheFileKeepsItsExifAndReloads) {
    TempDir dir;
    std::string file =
        makeJpeg(dir, "turn.jpg", 64, 48,
                 {"-IFD0:ModifyDate=2004:05:17 14:03:59", "-IFD0:Artist=Field Team"});
    JpegPictureFile picture(file);
    // The constructor only stores the path. Without a load the turn is refused, and the file keeps
    // its 64 x 48.
    EXPECT_FALSE(picture.rotatePictureFile(90));  // nothing loaded
    EXPECT_EQ(pictureFileSize(file), (DibSize{64, 48}));

    // The target of 32 x 32 is remembered: it gives 32 x 24 now and, once the file is 48 x 64, the
    // smaller ratio 32 / 64 gives 24 x 32.
    picture.load(file, 32, 32);
    ASSERT_TRUE(picture.rotatePictureFile(90));
    int32_t w, h;
    picture.imageSize(&w, &h);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 64);
    picture.loadedSize(&w, &h);  // reloaded at the requested 32 x 32
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(pictureFileSize(file), (DibSize{48, 64}));
    EXPECT_EQ(exiftoolTag("IFD0:ModifyDate", file), "2004:05:17 14:03:59");
    EXPECT_EQ(exiftoolTag("IFD0:Artist", file), "Field Team");
    EXPECT_EQ(filesIn(dir.path()), 1u);  // only the picture: no temporary left

    // An angle that is not supported is an exception, unlike the plain false for a picture that
    // was not loaded, and the file stays as it was turned before.
    EXPECT_EQ(thrown([&] { picture.rotatePictureFile(45); }), "Angle not supported");
    EXPECT_EQ(pictureFileSize(file), (DibSize{48, 64}));
}

// A wrong angle, an unreadable source and a target that cannot be opened each throw their own
// message, while a source whose picture data is damaged gives false.
TEST(JpegPicture, RotateJpegFileReportsEachFailure) {
    TempDir dir;
    std::string file = makeJpeg(dir, "r.jpg", 64, 48);
    std::vector<uint8_t> bytes = readBytes(file);
    std::string damaged = dir.file("damaged.jpg");
    writeBytes(damaged, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    std::string out = dir.file("out.jpg");

    EXPECT_EQ(thrown([&] { rotateJpegFile(file, out, 45); }), "Angle not supported");
    EXPECT_EQ(thrown([&] { rotateJpegFile(dir.file("none.jpg"), out, 90); }),
              "Cannot read src file");
    EXPECT_EQ(thrown([&] { rotateJpegFile(file, dir.file("no/such/out.jpg"), 90); }),
              "Cannot open destination file");
    EXPECT_FALSE(rotateJpegFile(damaged, out, 90));
    EXPECT_FALSE(std::filesystem::exists(out));  // a failed turn writes nothing
    EXPECT_TRUE(rotateJpegFile(file, out, 270));
    EXPECT_EQ(pictureFileSize(out), (DibSize{48, 64}));
    // The turned picture goes to the other file alone; the source keeps every byte.
    EXPECT_EQ(readBytes(file), bytes);
}

TEST(JpegPicture, EncodesIntoMemoryAndFiles) {
    TempDir dir;
    std::string file = makeJpeg(dir, "e.jpg", 33, 17);
    JpegPictureFile picture;
    // An empty picture has no bit count the encoder knows, so it is refused like a 16-bit one.
    EXPECT_EQ(thrown([&] { picture.encodeJpeg(90); }), "Unsupported bitcount");
    picture.load(file, 0, 0);
    std::vector<uint8_t> bytes = picture.encodeJpeg(80);
    JpegPictureFile back;
    back.load(bytes.data(), bytes.size(), 0, 0);
    int32_t w, h;
    back.loadedSize(&w, &h);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 17);
    // The first byte is blue. The tolerance is a little wider than for a plain load because the
    // picture has been compressed twice.
    EXPECT_NEAR(back.pixelView().pixels[0], 220, 4);

    std::string out = dir.file("out.jpg");
    picture.encodeJpeg(out, 80);
    // Encoding to a file and to memory with the same pixels and quality must give the same bytes.
    EXPECT_EQ(readBytes(out), bytes);
    EXPECT_EQ(thrown([&] { picture.encodeJpeg(dir.file("no/such/x.jpg"), 80); }),
              "Cannot write JPEG data to file\n");

    // A picture smaller than any JPEG still encodes into memory.
    uint8_t pixel[4] = {1, 2, 3, 0};
    BitmapInfo info{};
    // A header of 40 bytes for one pixel, top row first, one plane, 24 bits. The row is three
    // colour bytes and one of padding, which is why the pixel array has four.
    info.bmiHeader = {40, 1, -1, 1, 24, 0, 0, 0, 0, 0, 0};
    // The stream is far longer than the four bytes of pixel data, so the output buffer must not be
    // sized by the pixels alone.
    EXPECT_GT(JpegPictureFile(pixel, info, false).encodeJpeg(90).size(), 100u);
    info.bmiHeader.biBitCount = 16;
    EXPECT_EQ(thrown([&] { JpegPictureFile(pixel, info, false).encodeJpeg(90); }),
              "Unsupported bitcount");
}

TEST(JpegPicture, FourComponentFilesLoadAsPremultipliedBgra) {
    // Four bytes per pixel need no row padding, so the rows lie directly behind each other.
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;  // blue
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = 128;  // alpha
    }
    BitmapInfo info{};
    info.bmiHeader = {40, 8, -8, 1, 32, 0, 0, 0, 0, 0, 0};
    // The pixels go in with colours not yet multiplied by alpha. Quality 100 keeps the compression
    // error inside the tolerances below.
    std::vector<uint8_t> bytes = JpegPictureFile(pixels.data(), info, false).encodeJpeg(100);
    JpegPictureFile picture;
    picture.load(bytes.data(), bytes.size(), 0, 0);
    PixelView view = picture.pixelView();
    EXPECT_EQ(view.pixelStep, 4);
    EXPECT_TRUE(view.hasAlpha);
    EXPECT_NEAR(view.pixels[3], 128, 2);
    EXPECT_NEAR(view.pixels[0], 100, 3);  // 200 x 128 / 256
    // Red takes the same way: 50 x 128 / 256 = 25.
    EXPECT_NEAR(view.pixels[2], 25, 3);
}

TEST(JpegPicture, SavingKeepsTheSourcesMetadataInPlaceOfTheEncodersOwn) {
    TempDir dir;
    std::string camera = makeJpeg(dir, "camera.jpg", 64, 48,
                                  {"-IFD0:ModifyDate=2004:05:17 14:03:59", "-XMP-dc:Title=Harbour",
                                   "-Comment=kept note", "-IPTC:Keywords=pier"});
    std::string plain = makeJpeg(dir, "plain.jpg", 64, 48, {"-Comment=only a note"});
    std::string bare = makeJpeg(dir, "bare.jpg", 64, 48);

    JpegPictureFile picture;
    picture.load(camera, 32, 24);
    std::string out = dir.file("small.jpg");
    // The pixels are the loaded 32 x 24 ones; the second path gives nothing but metadata, and the
    // last argument is the quality.
    picture.save(out, camera, 85);
    std::vector<int> list = markers(out);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], 0xE1);  // the EXIF block comes first; no JFIF segment
    EXPECT_EQ(std::count(list.begin(), list.end(), 0xE0), 0);
    // EXIF and XMP both use APP1, so two segments are expected. 0xED holds the IPTC data and 0xFE
    // is the comment.
    EXPECT_EQ(std::count(list.begin(), list.end(), 0xE1), 2);
    EXPECT_EQ(std::count(list.begin(), list.end(), 0xED), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), 0xFE), 1);
    EXPECT_EQ(exiftoolTag("IFD0:ModifyDate", out), "2004:05:17 14:03:59");
    EXPECT_EQ(exiftoolTag("Title", out), "Harbour");
    EXPECT_EQ(exiftoolTag("Comment", out), "kept note");
    EXPECT_EQ(exiftoolTag("Keywords", out), "pier");
    EXPECT_EQ(pictureFileSize(out), (DibSize{32, 24}));
    int64_t date = 0;
    std::string xmp;
    JpegPictureFile(out).readPictureMetadata(&date, &xmp);
    // No time zone is set here, so the test asks only that a date is found and not which moment it
    // is.
    EXPECT_NE(date, 0);
    EXPECT_NE(xmp.find("Harbour"), std::string::npos);

    // Without EXIF the encoder's JFIF segment opens the file.
    picture.save(out, plain, 85);
    list = markers(out);
    EXPECT_EQ(list[0], 0xE0);
    EXPECT_EQ(list[1], 0xFE);
    EXPECT_EQ(exiftoolTag("Comment", out), "only a note");

    // Without metadata to keep the encoder's stream is written as it is.
    std::vector<uint8_t> encoded = picture.encodeJpeg(85);
    picture.save(out, bare, 85);
    EXPECT_EQ(readBytes(out), encoded);
    picture.save(out, "", 85);
    EXPECT_EQ(readBytes(out), encoded);

    // The source itself may be the target.
    picture.save(camera, camera, 85);
    // The tags survive although the file was overwritten, so the metadata has to be read before
    // the target is replaced.
    EXPECT_EQ(exiftoolTag("IFD0:ModifyDate", camera), "2004:05:17 14:03:59");
    EXPECT_EQ(pictureFileSize(camera), (DibSize{32, 24}));

    std::string damaged = dir.file("damaged.jpg");
    std::vector<uint8_t> bytes = readBytes(plain);
    // The first 60 bytes end before any scan data, so the source cannot be indexed. Saving reports
    // that instead of writing a picture without its metadata.
    writeBytes(damaged, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60));
    EXPECT_EQ(thrown([&] { picture.save(out, damaged, 85); }), "Cannot load JPEG file");
}

TEST(JpegPicture, SavingKeepsTheSourcesColourProfileByteForByte) {
    TempDir dir;
    // One profile segment is put into both sources, so the copies can be compared with it byte for
    // byte, marker and length included.
    const std::vector<uint8_t> profile = lh::test::iccSegment(lh::test::iccProfile());
    std::string camera =
        makeJpeg(dir, "camera.jpg", 64, 48, {"-IFD0:ModifyDate=2004:05:17 14:03:59"});
    lh::test::insertSegment(camera, profile);
    std::string profiled = makeJpeg(dir, "profiled.jpg", 64, 48);
    lh::test::insertSegment(profiled, profile);

    JpegPictureFile picture;
    picture.load(camera, 32, 24);
    std::string out = dir.file("small.jpg");
    picture.save(out, camera, 85);
    // Comparing the whole list also shows that the profile was neither doubled nor split.
    EXPECT_EQ(lh::test::segmentsOf(out, 0xE2), (std::vector<std::vector<uint8_t>>{profile}));
    EXPECT_EQ(exiftoolTag("IFD0:ModifyDate", out), "2004:05:17 14:03:59");
    EXPECT_EQ(markers(out)[0], 0xE1);

    // A profile alone is kept too, after the encoder's JFIF segment.
    picture.save(out, profiled, 85);
    EXPECT_EQ(lh::test::segmentsOf(out, 0xE2), (std::vector<std::vector<uint8_t>>{profile}));
    // This source has no EXIF, so the encoder's JFIF segment stays in first place, where the
    // camera file had its EXIF block.
    EXPECT_EQ(markers(out)[0], 0xE0);
    EXPECT_EQ(pictureFileSize(out), (DibSize{32, 24}));
}

}  // namespace
}  // namespace lh
