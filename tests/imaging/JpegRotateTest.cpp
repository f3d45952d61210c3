/*
 * Checks turning JPEG files by quarter and half turns without decoding them to pixels, through the
 * codec that replaces the file in place and, at the end, the transformer that works on bytes in
 * memory. The tests write a photo into a fresh temporary folder, capture what they need from it,
 * run the turn and read the result back. Expected results come from an independent model of the
 * coefficients, from turning decoded pixels, or from exiftool. The rest covers what surrounds a
 * turn: markers, file times and mode, leftover or planted files, damaged input, and requests that
 * must be refused with the photo unchanged.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegCompressor.h"
#include "imaging/JpegDecompressor.h"
#include "imaging/JpegTransformer.h"
#include "imaging/ResizeOp.h"
#include "imaging/RotateOp.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"
#include "testsupport/WriteFaults.h"

namespace lh {
namespace {

// Directory iteration has no fixed order, so the names go into a set. Comparing the whole set also
// exposes a stray temporary file, whatever its name.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Marker keeping is switched on before the header is read, since the markers are gathered during
// that read. The check is an EXPECT because gtest's ASSERT macros can't be used in a function that
// returns a value.
std::vector<JpegMarker> markersOf(const std::vector<uint8_t>& bytes) {
    JpegDecompressor reader;
    reader.keepMarkers(true);
    EXPECT_TRUE(reader.readHeader(bytes.data(), bytes.size()));
    return reader.markers();
}

// A JPEG with a comment and an application marker of our own.
void writeMarkedJpeg(const std::string& path, int32_t width, int32_t height) {
    RefPtr<Dib> image = test::makeImage(width, height, 3, test::smoothColour);
    JpegCompressor writer;
    const std::string comment = "taken at the lake";
    // 0xFE is the JPEG comment marker and 0xE9 is APP9. The APP9 payload is arbitrary, so it can
    // survive a turn only by being copied as it is.
    writer.setMarkers({{0xFE, {comment.begin(), comment.end()}}, {0xE9, {1, 2, 3, 4, 5}}});
    ASSERT_TRUE(writer.compress(image->bits(), Dib::rowStride(width, 3), width, height,
                                JpegCompressor::Input::kBgr));
    writeBytes(path, writer.bytes());
}

// With -s3 exiftool prints the bare value, and the loop below drops the line end. The exit status
// is ignored: a missing tag or a failed run shows up as a text that doesn't match.
std::string exifTag(const std::string& path, const std::string& tag) {
    std::string out;
    ChildProcess::run({"exiftool", "-s3", "-" + tag, path}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The quantised DCT coefficients of every component: [component][block row]
// [block column][64 in natural order].
using Coefficients = std::vector<std::vector<std::vector<std::array<int, 64>>>>;

// Reads the stored coefficients without dequantising them or running the inverse DCT, so two
// results are equal only if no rounding took place. The standard libjpeg error handler exits the
// process on a fatal error, so pass only bytes that are a readable JPEG.
Coefficients coefficientsOf(const std::vector<uint8_t>& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before the decompressor is created, because creation
    // itself can report errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    Coefficients result(size_t(info.num_components));
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        // These block counts are the component's size divided by 8 and rounded up, without the
        // dummy blocks that pad the last MCU. A full-resolution component of a 64 x 48 picture has
        // 6 rows of 8 blocks.
        for (JDIMENSION row = 0; row < comp.height_in_blocks; ++row) {
            // Asks for one block row, read-only. The pointer is good only until the next access to
            // the array, so the row is copied out at once.
            JBLOCKARRAY line = (*info.mem->access_virt_barray)(
                reinterpret_cast<j_common_ptr>(&info), arrays[c], row, 1, FALSE);
            result[size_t(c)].emplace_back(comp.width_in_blocks);
            for (JDIMENSION col = 0; col < comp.width_in_blocks; ++col)
                for (int k = 0; k < 64; ++k)
                    result[size_t(c)][row][col][size_t(k)] = line[0][col][k];
        }
    }
    // The coefficient arrays belong to the decompressor's memory pools and go away here, which is
    // why the result holds copies.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

// The coefficients of the picture turned clockwise by `angle`: blocks move,
// and each block is transposed and has the signs of its odd frequencies
// flipped along the mirrored direction.
Coefficients turned(const Coefficients& source, int angle) {
    Coefficients result(source.size());
    for (size_t c = 0; c < source.size(); ++c) {
        const auto& s = source[c];
        // The column count comes from the first row, so each component needs at least one block
        // row.
        const int rows = int(s.size()), cols = int(s[0].size());
        const bool swap = angle != 180;
        // A quarter turn exchanges rows and columns: 6 rows of 8 blocks become 8 rows of 6. A half
        // turn keeps the shape.
        const int outRows = swap ? cols : rows, outCols = swap ? rows : cols;
        result[c].assign(size_t(outRows), std::vector<std::array<int, 64>>(size_t(outCols)));
        for (int y = 0; y < outRows; ++y)
            for (int x = 0; x < outCols; ++x) {
                // Finds the source block that lands at (y, x). With 6 rows and 8 columns, the top
                // left output block comes from s[5][0] (bottom left) at 90, s[5][7] (bottom right)
                // at 180 and s[0][7] (top right) at 270. An angle other than 90 or 180 is treated
                // as 270.
                const auto& from = angle == 90    ? s[size_t(rows - 1 - x)][size_t(y)]
                                   : angle == 180 ? s[size_t(rows - 1 - y)][size_t(cols - 1 - x)]
                                                  : s[size_t(x)][size_t(cols - 1 - y)];
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u) {
                        // v is the vertical and u the horizontal frequency of the output. A
                        // quarter turn is a transpose followed by a mirror, left to right for 90
                        // and top to bottom for 270; mirroring negates the odd frequencies along
                        // its direction. Output entry 1 (v 0, u 1) thus takes source entry 8,
                        // negated at 90 and unchanged at 270.
                        int value, odd;
                        if (angle == 180) {
                            value = from[size_t(v * 8 + u)];
                            // A half turn mirrors both ways, so two odd frequencies cancel out:
                            // entry 1 changes sign, entry 9 (u 1, v 1) does not. The sum's parity
                            // covers both mirrors.
                            odd = u + v;
                        } else {
                            value = from[size_t(u * 8 + v)];
                            odd = angle == 90 ? u : v;
                        }
                        result[c][size_t(y)][size_t(x)][size_t(v * 8 + u)] =
                            odd % 2 ? -value : value;
                    }
            }
    }
    return result;
}

TEST(JpegRotate, TurnsTheCoefficientsExactly) {
    TempDir dir;
    JpegCodec codec;
    for (int angle : {90, 180, 270}) {
        const std::string path = dir.file("photo.jpg");
        // The turn replaces the file, so each angle starts from a newly written photo.
        test::writePhoto(path, 64, 48, 95);  // whole 16 x 16 blocks: nothing trimmed
        const Coefficients before = coefficientsOf(readBytes(path));
        RefPtr<RotateOp> rotate(new RotateOp(angle));
        ASSERT_TRUE(codec.transformLossless(path, rotate.get())) << angle;
        EXPECT_TRUE(coefficientsOf(readBytes(path)) == turned(before, angle)) << angle;
    }
}

TEST(JpegRotate, MatchesTheDecodedPictureTurned) {
    TempDir dir;
    JpegCodec codec;
    for (int angle : {90, 180, 270}) {
        const std::string path = dir.file("photo.jpg");
        test::writePhoto(path, 64, 48, 95);
        DibSize full;
        // Decoded ahead of the turn, because afterwards the path holds the turned picture.
        RefPtr<Dib> before = codec.decodeFile(path, &full, 0, 0);
        RefPtr<RotateOp> rotate(new RotateOp(angle));
        ASSERT_TRUE(codec.canTransformLosslessly(rotate.get()));
        ASSERT_TRUE(codec.transformLossless(path, rotate.get())) << angle;
        // The same operation is applied to the decoded pixels, so this also checks that both
        // routes turn in the same direction.
        RefPtr<Dib> expected = rotate->apply(before.get(), nullptr);
        RefPtr<Dib> after = codec.decodeFile(path, &full, 0, 0);
        ASSERT_EQ(after->size(), expected->size()) << angle;
        // Colour upsampling rounds differently once the picture is turned.
        EXPECT_LE(test::maxChannelDifference(*after, *expected), 3) << angle;
    }
}

// Only an edge that would end up at the left or top must be whole blocks. At 90 the bottom edge
// becomes the left one, so 50 is cut to 48 and the result is 48 x 70. At 270 the right edge
// becomes the top, so 70 is cut to 64, giving 50 x 64. At 180 both are cut.
TEST(JpegRotate, TrimsPartialEdgeBlocks) {
    struct Case {
        int angle;
        DibSize size;
    };
    // 70 x 50 with 16 x 16 blocks: the edges that would move inwards are cut.
    const Case cases[] = {{90, {48, 70}}, {180, {64, 48}}, {270, {50, 64}}};
    TempDir dir;
    JpegCodec codec;
    for (const Case& c : cases) {
        const std::string path = dir.file("odd.jpg");
        test::writePhoto(path, 70, 50);
        RefPtr<RotateOp> rotate(new RotateOp(c.angle));
        ASSERT_TRUE(codec.transformLossless(path, rotate.get()));
        DibSize size;
        codec.readSizeFile(path, &size);
        EXPECT_EQ(size, c.size) << c.angle;
    }
}

TEST(JpegRotate, KeepsEveryMarker) {
    TempDir dir;
    const std::string path = dir.file("marked.jpg");
    writeMarkedJpeg(path, 64, 48);
    ASSERT_EQ(ChildProcess::run({"exiftool", "-q", "-overwrite_original", "-Artist=Lumen Tester",
                                 "-Make=Lighthouse", path}),
              0);
    const std::vector<JpegMarker> before = markersOf(readBytes(path));
    ASSERT_GE(before.size(), 4u);  // JFIF, Exif, comment, ours
    JpegCodec codec;
    RefPtr<RotateOp> rotate(new RotateOp(90));
    ASSERT_TRUE(codec.transformLossless(path, rotate.get()));
    const std::vector<JpegMarker> after = markersOf(readBytes(path));
    // Stops here on a different count, since the loop indexes both lists by the same position.
    // Comparing by position also checks that the order of the markers is kept.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].code, before[i].code) << i;
        EXPECT_EQ(after[i].data, before[i].data) << i;
    }
    EXPECT_EQ(exifTag(path, "Artist"), "Lumen Tester");
    EXPECT_EQ(exifTag(path, "Comment"), "taken at the lake");
}

TEST(JpegRotate, CameraExifGetsTheTurnedSize) {
    // Camera files start with the Exif block: libjpeg then fixes its sizes.
    TempDir dir;
    const std::string path = dir.file("camera.jpg");
    test::writePhoto(path, 64, 48);
    // Deleting the JFIF segment lets the Exif block come first, and the size tags are given the
    // unturned 64 x 48 so that a change can be seen.
    ASSERT_EQ(ChildProcess::run({"exiftool", "-q", "-overwrite_original",
                                 "-JFIF:all=", "-Make=Lighthouse", "-ExifImageWidth=64",
                                 "-ExifImageHeight=48", path}),
              0);
    // Confirms the precondition: the first marker is APP1, the one that carries Exif.
    ASSERT_EQ(markersOf(readBytes(path)).front().code, 0xE1);
    JpegCodec codec;
    RefPtr<RotateOp> rotate(new RotateOp(270));
    ASSERT_TRUE(codec.transformLossless(path, rotate.get()));
    EXPECT_EQ(exifTag(path, "ExifImageWidth"), "48");
    EXPECT_EQ(exifTag(path, "ExifImageHeight"), "64");
    EXPECT_EQ(exifTag(path, "Make"), "Lighthouse");
}

TEST(JpegRotate, KeepsModificationTimeAndPermissions) {
    TempDir dir;
    const std::string path = dir.file("old.jpg");
    test::writePhoto(path, 64, 48);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The first entry is the access time, the second the modification time. They differ so that a
    // mix-up would show, and the odd nanoseconds reveal a copy that keeps whole seconds only. They
    // are set after the write and the chmod, just before the turn.
    const timespec times[2] = {{1100000000, 250}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    JpegCodec codec;
    RefPtr<RotateOp> rotate(new RotateOp(180));
    ASSERT_TRUE(codec.transformLossless(path, rotate.get()));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"old.jpg"});
}

TEST(JpegRotate, DamagedDataLeavesThePhotoAndNoTemporaryFile) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"not a JPEG", [](std::vector<uint8_t>& b) { b.assign(100, 'x'); }},
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() * 2 / 3); }},
        {"end marker in the scan",
         [](std::vector<uint8_t>& b) {
             // FF D9 is the end-of-image marker. Placed among the coded data, it ends the picture
             // early while the file keeps its length and its intact header.
             b[b.size() / 2 + 200] = 0xFF;
             b[b.size() / 2 + 201] = 0xD9;
         }},
    };
    TempDir dir;
    JpegCodec codec;
    RefPtr<RotateOp> rotate(new RotateOp(90));
    for (const Case& c : cases) {
        const std::string path = dir.file("bad.jpg");
        test::writePhoto(path, 160, 120);
        std::vector<uint8_t> bytes = readBytes(path);
        c.damage(bytes);
        writeBytes(path, bytes);
        // Damaged content is answered with false, whereas a file that can't be opened raises an
        // exception, as a later test expects.
        EXPECT_FALSE(codec.transformLossless(path, rotate.get())) << c.name;
        // The comparison is with the damaged bytes, not the original photo: a failed turn must
        // leave the file exactly as it found it.
        EXPECT_EQ(readBytes(path), bytes) << c.name;
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"bad.jpg"}) << c.name;
    }
}

TEST(JpegRotate, FilesLeftBesideThePhotoAreNeverTaken) {
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    test::writePhoto(path, 64, 48);
    // What a crash of an earlier turn may have left under the old fixed name.
    const std::vector<uint8_t> leftover(100000, 0x55);
    writeBytes(path + ".tempForRotate", leftover);
    JpegCodec codec;
    RefPtr<RotateOp> rotate(new RotateOp(90));
    ASSERT_TRUE(codec.transformLossless(path, rotate.get()));
    DibSize size;
    codec.readSizeFile(path, &size);
    EXPECT_EQ(size, (DibSize{48, 64}));
    EXPECT_EQ(readBytes(path + ".tempForRotate"), leftover);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"photo.jpg", "photo.jpg.tempForRotate"}));
}

TEST(JpegRotate, RefusesAndKeepsEverythingOnBadRequests) {
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    test::writePhoto(path, 64, 48);
    const std::vector<uint8_t> original = readBytes(path);
    JpegCodec codec;

    // A link planted where the temporary file goes is never followed.
    writeBytes(dir.file("victim"), {1, 2, 3});
    // The link sits at the name the fault object gives for this photo, so a codec built with that
    // object meets it when it creates its temporary file.
    const std::string planted = test::TemporaryNameTaken::blockedPath(path);
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), planted.c_str()), 0);
    test::TemporaryNameTaken linkInTheWay;
    RefPtr<RotateOp> rotate(new RotateOp(90));
    try {
        JpegCodec(linkInTheWay).transformLossless(path, rotate.get());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Cannot open destination file");
    }
    // Had the output been written through the link, these three bytes would have been replaced.
    EXPECT_EQ(readBytes(dir.file("victim")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(readBytes(path), original);
    // Removes the link itself, not its target, so the folder listings below expect just the photo
    // and the victim.
    ASSERT_EQ(::unlink(planted.c_str()), 0);

    try {
        codec.transformLossless(dir.file("missing.jpg"), rotate.get());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Cannot read src file");
    }
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"photo.jpg", "victim"}));

    RefPtr<RotateOp> slant(new RotateOp(45));
    RefPtr<ResizeOp> resize(new ResizeOp(10, 10, false));
    EXPECT_FALSE(codec.canTransformLosslessly(resize.get()));
    // The casts give both pointers one type, which the braced list needs. An unsupported angle and
    // an operation that is no rotation are refused with the same message.
    for (EditingOp* op :
         {static_cast<EditingOp*>(slant.get()), static_cast<EditingOp*>(resize.get())}) {
        try {
            codec.transformLossless(path, op);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.message(), "Angle not supported");
        }
        EXPECT_EQ(readBytes(path), original);
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"photo.jpg", "victim"}));
    }
}

// A turn is only answered when its bytes decode whole at the turned size, so
// a result the library called good but that would not show in full can never
// replace a photo.
TEST(JpegRotate, OnlyATurnThatDecodesWholeAtTheTurnedSizePasses) {
    TempDir dir;
    // Turns a new photo by 90 in memory and returns the bytes, leaving the source file alone.
    // Inside this test the name hides the coefficient function above.
    auto turned = [&](int32_t width, int32_t height) {
        test::writePhoto(dir.file("source.jpg"), width, height);
        const std::vector<uint8_t> source = readBytes(dir.file("source.jpg"));
        std::vector<uint8_t> out;
        JpegTransformer transformer;
        EXPECT_EQ(transformer.rotate(source.data(), source.size(), 90, &out),
                  JpegTransformer::Result::kDone);
        return out;
    };
    const std::vector<uint8_t> whole = turned(64, 48);
    const std::vector<uint8_t> trimmed = turned(30, 20);  // 4 pixels trimmed off the width
    // Finds the first coded byte of the scan. The search starts after the two-byte start marker
    // and looks for FF DA; the big-endian length that follows counts its own two bytes. With the
    // marker at 600 and a length of 12, scan is 600 + 2 + 12 = 614.
    size_t scan = 0;
    for (size_t i = 2; i + 3 < whole.size() && scan == 0; ++i)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA)
            scan = i + 2 + (whole[i + 2] << 8 | whole[i + 3]);
    ASSERT_GT(scan, 0u);
    // Keeps the headers and half of the coded data, and loses the end marker.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + (scan + whole.size()) / 2);
    std::vector<uint8_t> ended = whole;
    // Puts an end marker after just two bytes of coded data, with the header still announcing the
    // full size.
    ended[scan + 2] = 0xFF;
    ended[scan + 3] = 0xD9;
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        // The size the full turn would have before trimming, which may exceed the size in the
        // bytes.
        int width, height;
        bool whole;
    };
    // The 30 x 20 source comes out 16 x 30, its height of 20 cut to one block of 16. Against a
    // width of 20 it lacks 4 pixels, less than a block, and passes; against 36 it lacks 20, which
    // trimming can't explain, and fails.
    const Case cases[] = {
        {"whole", &whole, 48, 64, true},
        {"trimmed by part of a block", &trimmed, 20, 30, true},
        {"trimmed by a block or more", &trimmed, 36, 30, false},
        {"not turned", &whole, 64, 48, false},
        {"scan cut short", &cut, 48, 64, false},
        {"end marker inside the scan", &ended, 48, 64, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegTransformer::isWholeTurn(c.bytes->data(), c.bytes->size(), c.width, c.height),
                  c.whole)
            << c.what;
    // A start marker followed by junk; the remaining elements are zero-filled. Bytes without a
    // readable header must give false too.
    const uint8_t noise[64] = {0xFF, 0xD8, 1, 2, 3};
    EXPECT_FALSE(JpegTransformer::isWholeTurn(noise, sizeof noise, 8, 8));
}

}  // namespace
}  // namespace lh
