/*
 * Checks the instant-fix operation mostly by comparison: a photo is decoded, corrected through the
 * operation and compared with what the engine gives when run by hand on a 24-bit copy. Where the
 * photo is too small or the engine runs out of memory, the expected image is a plain 24-bit copy
 * instead. A pinned pixel guards against the operation and the engine drifting together, which
 * comparison alone would not show. One test goes through an edit session to reach undo; the others
 * use the operation or its worker function directly.
 */
#include "imaging/correction/InstantFixOp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/EditSession.h"
#include "imaging/UndoOp.h"
#include "imaging/correction/CorrectionEngine.h"
#include "imaging/correction/EngineMemory.h"

namespace lh {
namespace {

// A photo decoded straight with libjpeg into a top-down image of `channels`.
RefPtr<Dib> loadPhoto(const std::string& path, int channels) {
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    // The expectation above records a failure but lets the function go on, so this return keeps
    // libjpeg from reading a null file. The caller then gets an empty reference.
    if (!file) return {};
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal decoding error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, which fills in the defaults, and before decompression starts,
    // which fixes them. The row buffer's three bytes per pixel rely on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    RefPtr<Dib> image(new DibSection(info.output_width, info.output_height, channels));
    DibWalker walker(*image);
    std::vector<uint8_t> row(info.output_width * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline: the first
        // row belongs at y = 0, not 1.
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        // Red goes into the low byte, then green, then blue: the bytes F5 2E 35 become 0x352EF5,
        // the form in which pixels are pinned below.
        for (uint32_t x = 0; x < info.output_width; ++x)
            walker.setPixel(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16, x, y);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return image;
}

RefPtr<Dib> rose(int channels = 3) {
    return loadPhoto(std::string(LH_TEST_DATA) + "/correction/rose.jpg", channels);
}

// The engine run by hand on a 24-bit copy, as the operation should do it.
RefPtr<Dib> correctedByEngine(Dib& source) {
    const DibSize size = source.size();
    RefPtr<Dib> copy(new DibSection(size.width, size.height, 3));
    DibWalker to(*copy), from(source);
    to.copyRegion(from);
    CorrectionHandle* handle = correctionCreate();
    AnalysisBlock block;
    block.kind = 1;
    EngineImage image;
    image.kind = 1;
    image.width = size.width;
    image.height = size.height;
    image.stride = static_cast<int32_t>(to.rowStep());
    image.pixels = to.data();
    // The same image is input and output, so the engine overwrites the copy and the source stays
    // as it was for later comparisons.
    EXPECT_EQ(correctionRun(handle, &block, &image, &image, nullptr), 0);
    correctionDestroy(handle);
    return copy;
}

// Serves as a snapshot as well as a conversion: the new image has its own pixels, and its three
// channels let a 32-bit source be compared with a 24-bit result.
RefPtr<Dib> copy24(Dib& source) {
    const DibSize size = source.size();
    RefPtr<Dib> copy(new DibSection(size.width, size.height, 3));
    DibWalker to(*copy), from(source);
    to.copyRegion(from);
    return copy;
}

uint32_t pixel(Dib& image, int x, int y) {
    return DibWalker(image).getPixel(x, y);
}

TEST(InstantFixOp, IsKindThreeWithoutAnInPlaceForm) {
    RefPtr<InstantFixOp> op(new InstantFixOp);
    EXPECT_EQ(op->kind(), 3);
    EXPECT_FALSE(op->supportsInPlaceOp());
    EXPECT_TRUE(op->recordsUndo());
    RefPtr<Dib> photo = rose();
    try {
        op->applyInPlace(photo.get(), nullptr);
        FAIL() << "no in-place form";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "EditingOp does not support InPlaceOp");
    }
}

TEST(InstantFixOp, CorrectsARealPhotoAndUndoRestoresIt) {
    RefPtr<Dib> photo = rose();
    ASSERT_TRUE(photo);
    // Taken before the session runs, so the check after undo does not lean on the image the
    // session was given.
    const RefPtr<Dib> original = copy24(*photo);
    RefPtr<EditSession> session(new EditSession(photo.get()));
    RefPtr<InstantFixOp> op(new InstantFixOp);

    ASSERT_TRUE(session->apply(op.get()));
    EXPECT_TRUE(session->hasInstantFix());
    EXPECT_EQ(session->lastOpKind(), 3);
    Dib* fixed = session->current();
    EXPECT_EQ(fixed->header()->biBitCount, 24);
    EXPECT_FALSE(fixed->equals(*original)) << "the photo was corrected";
    EXPECT_TRUE(fixed->equals(*correctedByEngine(*original)))
        << "exactly the engine's one-image pass";
    // Pinned once the engine matched every table: the 70 x 46 photo is
    // accepted with the small-image warning; a petal keeps its red while its
    // green and blue are pulled down by the black point.
    EXPECT_EQ(pixel(*original, 35, 23), 0x352EF5u);
    // From the high byte down, blue goes from 53 to 40, green from 46 to 27 and red from 245 to
    // 241.
    EXPECT_EQ(pixel(*fixed, 35, 23), 0x281BF1u);

    ASSERT_TRUE(session->undo());
    EXPECT_TRUE(session->current()->equals(*original));
    EXPECT_FALSE(session->canUndo());
}

TEST(InstantFixOp, ASecondRunCorrectsTheCorrectedPhotoAgain) {
    RefPtr<Dib> photo = rose();
    RefPtr<InstantFixOp> op(new InstantFixOp);
    RefPtr<Dib> once = op->apply(photo.get(), nullptr);
    RefPtr<Dib> twice = op->apply(once.get(), nullptr);
    EXPECT_TRUE(twice->equals(*correctedByEngine(*once)));
    // By now the operation has corrected two different images. Repeating the first result also
    // requires that apply left the photo itself untouched.
    RefPtr<Dib> again = op->apply(photo.get(), nullptr);
    EXPECT_TRUE(again->equals(*once)) << "no state is kept between runs";
}

TEST(InstantFixOp, AThirtyTwoBitSourceGivesTheSameTwentyFourBitResult) {
    RefPtr<Dib> photo24 = rose(3), photo32 = rose(4);
    RefPtr<InstantFixOp> op(new InstantFixOp);
    RefPtr<UndoOp> undo;
    RefPtr<Dib> from24 = op->apply(photo24.get(), nullptr);
    RefPtr<Dib> from32 = op->apply(photo32.get(), &undo);
    EXPECT_EQ(from32->header()->biBitCount, 24);
    EXPECT_TRUE(from32->equals(*from24));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->method(), UndoOp::kWholeImage);
    // Compares pointers, not pixels: the undo record must hold the very image passed in, so
    // undoing brings back the 32-bit original rather than its 24-bit conversion.
    EXPECT_EQ(undo->saved(), photo32.get());
}

TEST(InstantFixOp, ATooSmallPhotoYieldsAnUnchangedCopy) {
    for (int channels : {3, 4}) {
        RefPtr<Dib> small(new DibSection(30, 30, channels));
        DibWalker walker(*small);
        // A gradient rather than a flat colour, so a changed or misplaced pixel shows up. The
        // largest value, 29 * 8 = 232, still fits its byte.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                walker.setPixel(static_cast<uint32_t>(x * 8 | y * 8 << 8 | 0x40 << 16), x, y);
        RefPtr<InstantFixOp> op(new InstantFixOp);
        RefPtr<Dib> result = op->apply(small.get(), nullptr);
        EXPECT_EQ(result->header()->biBitCount, 24) << channels << " channels";
        EXPECT_TRUE(result->equals(*copy24(*small))) << channels << " channels";
    }
}

TEST(InstantFixOp, AnEngineOutOfMemoryLeavesTheSourceNotABlackPhoto) {
    RefPtr<Dib> photo = rose();
    RefPtr<InstantFixOp> op(new InstantFixOp);
    // 0: no handle at all; 4: handle and its parts, then the image record.
    for (int allowed : {0, 4}) {
        EngineMemory::failAfter(allowed);
        RefPtr<Dib> result = op->apply(photo.get(), nullptr);
        // The limit belongs to EngineMemory, not to the operation, so it is put back at once,
        // before the next pass or another test allocates.
        EngineMemory::failAfter(-1);
        EXPECT_TRUE(result->equals(*copy24(*photo))) << "allowed " << allowed;
    }
}

TEST(InstantFixOp, AFourByteDestinationGetsTheMarkerPattern) {
    RefPtr<Dib> photo = rose();
    RefPtr<Dib> target(new DibSection(5, 4, 4));
    DibWalker from(*photo, 0, 0, 5, 4), to(*target);
    // Called directly because the operation's own results are 24-bit, so going through apply would
    // not reach the four-byte case.
    runInstantFix(from, to);
    const uint32_t white = 0xFFFFFF;
    struct Case {
        int x, y;
        uint32_t value;
    };
    // In these samples white falls where x and y differ by at most 1 and black where they differ
    // by more: (4, 3) is white, (4, 1) is black.
    const Case cases[] = {{0, 0, white}, {1, 1, white}, {2, 0, 0}, {0, 2, 0},
                          {2, 2, white}, {4, 3, white}, {1, 3, 0}, {4, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(pixel(*target, c.x, c.y), c.value) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace lh
