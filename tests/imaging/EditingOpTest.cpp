/*
 * Checks the editing operations one by one, without a session around them. Calling apply leaves
 * the source alone and returns a new image, or none if there is nothing to do, and fills in an
 * undo record when the caller passes a place for one. The tests then feed the result to that
 * record and expect the source back. Three kinds of record appear: an inverse operation for
 * rotation, the whole earlier image for crop and tint, and a saved square for red eye. Expected
 * pixels are worked out by hand or through a DibWalker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Exception.h"
#include "imaging/CropOp.h"
#include "imaging/DibMask.h"
#include "imaging/DibWalker.h"
#include "imaging/RedEyeOp.h"
#include "imaging/ResizeOp.h"
#include "imaging/RotateOp.h"
#include "imaging/TintOp.h"
#include "imaging/UndoOp.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh {
namespace {

using test::rgb;
using Rows = std::vector<std::vector<uint32_t>>;

// Hands the new operation straight to a RefPtr, so a test can create, apply and release it in one
// expression. The arguments are copied, so a mask passed in may be a temporary.
template <class Op, class... Args>
RefPtr<Op> make(Args... args) {
    return RefPtr<Op>(new Op(args...));
}

// A 60 x 40 grey picture with a red pupil of radius 3 about (cx, cy).
RefPtr<Dib> faceWithEye(int32_t cx, int32_t cy, int32_t channels = 3) {
    return test::makeImage(60, 40, channels, [=](int32_t x, int32_t y) {
        bool pupil = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 9;
        // The background is grey but changes with the column, from 90 to 96, so pixels put back in
        // the wrong column would usually be noticed.
        return pupil ? rgb(200, 60, 30) : rgb(90 + x % 7, 90 + x % 7, 90 + x % 7);
    });
}

TEST(RotateOp, TurnsClockwiseAndItsRecordTurnsBack) {
    RefPtr<Dib> source = test::patterned(5, 3);
    for (int32_t angle : {90, 180, 270}) {
        RefPtr<UndoOp> undo;
        RefPtr<Dib> turned = make<RotateOp>(angle)->apply(source.get(), &undo);
        // The walker's own turn gives the expected picture, so this test depends on the clockwise
        // direction checked in DibWalkerTest.
        DibWalker expected(*source);
        expected.rotate(angle);
        EXPECT_EQ(test::rowsOf(*turned), test::rowsOf(expected)) << angle;
        EXPECT_EQ(turned->header()->biBitCount, 24);
        ASSERT_TRUE(undo) << angle;
        EXPECT_EQ(undo->method(), UndoOp::kInverseOp);
        // The operation was a temporary and is gone from the test by now; its kind can still be
        // read because the record holds a reference to it.
        EXPECT_EQ(undo->origin()->kind(), EditingOp::kRotate);
        // The two angles make a full turn, for example 90 and 270, and 180 is its own inverse.
        EXPECT_EQ(static_cast<RotateOp*>(undo->inverse())->angle(), 360 - angle);
        EXPECT_EQ(undo->saved(), nullptr) << "a rotation keeps no pixels";
        RefPtr<Dib> back = undo->apply(turned.get(), nullptr);
        EXPECT_TRUE(back->equals(*source)) << angle;
    }
    EXPECT_TRUE(source->equals(*test::patterned(5, 3))) << "the source is never changed";
}

TEST(RotateOp, FortyFiveDegreesThrowsFromTheWalker) {
    RefPtr<Dib> source = test::patterned(4, 4);
    RefPtr<UndoOp> undo;
    // The operation accepts 45 when it is constructed and fails only when applied, before it has
    // written a record.
    EXPECT_THROW(make<RotateOp>(45)->apply(source.get(), &undo), Exception);
    EXPECT_FALSE(undo);
}

TEST(RotateOp, DeepSourceComesBackTwentyFourBit) {
    RefPtr<Dib> source = test::patterned(3, 2, 4);
    RefPtr<UndoOp> undo;
    RefPtr<Dib> turned = make<RotateOp>(90)->apply(source.get(), &undo);
    RefPtr<Dib> back = undo->apply(turned.get(), nullptr);
    EXPECT_EQ(back->header()->biBitCount, 24);
    EXPECT_EQ(test::rowsOf(*back), test::rowsOf(*source));
}

TEST(ResizeOp, FitsTheBox) {
    struct Case {
        int32_t w, h, maxW, maxH;
        bool enlarge;
        int32_t outW, outH;
    };
    // The smaller of the two scale factors decides. For 50 x 50 in a box of 200 x 100 they are 4
    // and 2, so the result is 100 x 100; for 1 x 1000 in 100 x 100 the factor 0.1 would give a
    // width of 0.1, which is raised to 1.
    const Case cases[] = {
        {4000, 3000, 160, 120, false, 160, 120},
        {1, 1000, 100, 100, false, 1, 100},  // the width never drops below 1
        {50, 50, 200, 100, true, 100, 100},
        {100, 50, 200, 200, false, 100, 50},  // fits: not enlarged
        {100, 50, 200, 200, true, 200, 100},
        {3000, 4000, 160, 160, false, 120, 160},
    };
    for (const auto& c : cases) {
        RefPtr<Dib> source(new DibSection(c.w, c.h, 3));
        // The pointer starts out filled, so the check below proves that apply clears an old record
        // and doesn't merely leave an empty pointer empty.
        RefPtr<UndoOp> undo(new UndoOp(nullptr, source.get(), false));
        auto resize = make<ResizeOp>(c.maxW, c.maxH, c.enlarge);
        RefPtr<Dib> result = resize->apply(source.get(), &undo);
        EXPECT_EQ(result->size(), (DibSize{c.outW, c.outH})) << c.w << "x" << c.h;
        // fittedSize gives the same answer without an image, so a caller can learn the size before
        // resizing.
        EXPECT_EQ(ResizeOp::fittedSize({c.w, c.h}, c.maxW, c.maxH, c.enlarge), result->size());
        EXPECT_EQ(result->header()->biBitCount, 24);
        EXPECT_FALSE(undo) << "resize never records undo";
        EXPECT_FALSE(resize->recordsUndo());
    }
}

TEST(ResizeOp, AveragesTheAreaUnderEachPixel) {
    // 4 x 2 to 2 x 1: each result pixel is a 2 x 2 block, rounded to nearest.
    RefPtr<Dib> source =
        test::imageFromRows({{rgb(10, 0, 255), rgb(20, 0, 255), rgb(0, 0, 0), rgb(1, 1, 1)},
                             {rgb(30, 3, 255), rgb(41, 0, 255), rgb(0, 0, 0), rgb(2, 0, 0)}});
    RefPtr<Dib> half = make<ResizeOp>(2, 1, false)->apply(source.get(), nullptr);
    // The red of the first block is (10 + 20 + 30 + 41) / 4 = 25.25, so 25, and its green is 3 /
    // 4, so 1. In the second block red 3 / 4 becomes 1, while green and blue 1 / 4 become 0.
    EXPECT_EQ(test::rowsOf(*half), (Rows{{rgb(25, 1, 255), rgb(1, 0, 0)}}));

    // 3 x 1 to 2 x 1: the middle pixel is shared half and half.
    RefPtr<Dib> three = test::imageFromRows({{rgb(0, 0, 0), rgb(90, 90, 90), rgb(180, 180, 180)}});
    RefPtr<Dib> two = make<ResizeOp>(2, 1, false)->apply(three.get(), nullptr);
    // Each result pixel covers 1.5 source pixels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5
    // = 150.
    EXPECT_EQ(test::rowsOf(*two), (Rows{{rgb(30, 30, 30), rgb(150, 150, 150)}}));

    // Enlarging repeats pixels.
    RefPtr<Dib> pair = test::imageFromRows({{rgb(1, 2, 3), rgb(4, 5, 6)}});
    RefPtr<Dib> big = make<ResizeOp>(4, 2, true)->apply(pair.get(), nullptr);
    EXPECT_EQ(test::rowsOf(*big), (Rows{{rgb(1, 2, 3), rgb(1, 2, 3), rgb(4, 5, 6), rgb(4, 5, 6)},
                                        {rgb(1, 2, 3), rgb(1, 2, 3), rgb(4, 5, 6), rgb(4, 5, 6)}}));

    // A flat picture stays flat whatever the sizes; a grey mask turns colour.
    RefPtr<Dib> flat = test::makeImage(37, 23, 1, [](int32_t, int32_t) { return 0x6F6F6Fu; });
    // The factor is 10 / 37, so the height is 23 * 10 / 37 = 6.2, cut to 6. Neither direction
    // divides evenly, so the partial weights must still add up to a whole, or the flat value would
    // drift from 0x6F.
    RefPtr<Dib> small = make<ResizeOp>(10, 10, false)->apply(flat.get(), nullptr);
    ASSERT_EQ(small->size(), (DibSize{10, 6}));
    for (const auto& r : test::rowsOf(*small))
        for (uint32_t v : r) EXPECT_EQ(v, 0x6F6F6Fu);
}

TEST(ResizeOp, FourChannelsGiveTheSameColoursAndAnOpaqueFourthByte) {
    RefPtr<Dib> source = test::makeImage(41, 29, 3, [](int32_t x, int32_t y) {
        return uint32_t((x * 7 + y * 3) & 0xFF) | uint32_t((x * y) & 0xFF) << 8 |
               uint32_t((255 - x * 5) & 0xFF) << 16;
    });
    RefPtr<Dib> three = make<ResizeOp>(16, 16, false)->apply(source.get(), nullptr);
    // The optional last argument is the number of bytes a pixel in the result; the call above
    // leaves it out and gets three.
    RefPtr<Dib> four = make<ResizeOp>(16, 16, false, 4)->apply(source.get(), nullptr);
    ASSERT_EQ(four->size(), three->size());
    EXPECT_EQ(four->header()->biBitCount, 32);
    DibWalker a(*three), b(*four);
    for (int32_t y = 0; y < three->size().height; ++y)
        for (int32_t x = 0; x < three->size().width; ++x) {
            // The bytes are read through the plane because the walker's get leaves out the fourth
            // one.
            const uint8_t* p = a.plane().at(x, y);
            const uint8_t* q = b.plane().at(x, y);
            ASSERT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && q[3] == 255)
                << x << "," << y;
        }
}

// The edges are fractions of w and h, and nothing here checks them: the tests below also pass
// empty, reversed and too large rectangles.
DibMask maskOf(double left, double top, double right, double bottom, int32_t w, int32_t h) {
    DibMask mask(0, 0, w, h);
    mask.left = left, mask.top = top, mask.right = right, mask.bottom = bottom;
    return mask;
}

TEST(CropOp, KeepsTheRectangleAndRecordsTheWholeSource) {
    RefPtr<Dib> source = test::patterned(1000, 500);
    RefPtr<UndoOp> undo;
    auto crop = make<CropOp>(maskOf(0.1, 0.1, 0.9, 0.9, 1000, 500));
    RefPtr<Dib> result = crop->apply(source.get(), &undo);
    ASSERT_EQ(result->size(), (DibSize{800, 400}));
    DibWalker cropped(*result);
    // The crop starts at 0.1 * 1000 = 100 and 0.1 * 500 = 50, so a result pixel (x, y) is source
    // pixel (x + 100, y + 50).
    EXPECT_EQ(cropped.getPixel(0, 0), test::pattern(100, 50));
    EXPECT_EQ(cropped.getPixel(799, 399), test::pattern(899, 449));
    EXPECT_EQ(cropped.getPixel(412, 17), test::pattern(512, 67));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->method(), UndoOp::kWholeImage);
    EXPECT_EQ(undo->saved(), source.get()) << "shared, not copied";
    EXPECT_FALSE(undo->supportsInPlaceOp());
    RefPtr<Dib> back = undo->apply(result.get(), nullptr);
    // Undo returns the saved object itself and takes nothing from the cropped image, so whoever
    // changes the source in between changes what undo gives back.
    EXPECT_EQ(back.get(), source.get());
}

TEST(CropOp, EmptyRectangleGivesNoImage) {
    RefPtr<Dib> source = test::patterned(100, 50);
    // In turn: no width at all, a top edge below the bottom edge, and columns 20 to 20.5, which
    // hold no whole pixel.
    const DibMask masks[] = {maskOf(0.5, 0.1, 0.5, 0.9, 100, 50),
                             maskOf(0.1, 0.6, 0.9, 0.3, 100, 50),
                             maskOf(0.2, 0.2, 0.205, 0.8, 100, 50)};  // under one pixel wide
    for (const auto& mask : masks) {
        RefPtr<UndoOp> undo;
        EXPECT_FALSE(make<CropOp>(mask)->apply(source.get(), &undo)) << mask.left;
        EXPECT_FALSE(undo);
    }
    // An empty rectangle is an ordinary result without an image, but one that reaches outside the
    // source, here to 1.5 times its width, is an error.
    EXPECT_THROW(make<CropOp>(maskOf(0.5, 0.5, 1.5, 0.9, 100, 50))->apply(source.get(), nullptr),
                 Exception);
}

TEST(TintOp, MakesAMonochromeCastAndUndoes) {
    RefPtr<Dib> source =
        test::imageFromRows({{rgb(30, 20, 10), rgb(255, 255, 255)}, {0, rgb(1, 2, 3)}});
    RefPtr<UndoOp> undo;
    RefPtr<Dib> tinted = make<TintOp>(0.5, 0.5, 0.5)->apply(source.get(), &undo);
    // With 0.5 for all three values the brightness curve is a straight line. The index is 2 * blue
    // + 5 * green + red, at most 8 * 255 = 2040. The first pixel has 20 + 100 + 30 = 150, and
    // 255.9 * 150 / 2040 = 18.8 is cut to 18; white reaches 255.9 and so stays 255.
    auto linear = [](int index) {
        uint32_t v = static_cast<uint32_t>(255.9 * index / 2040);
        return rgb(v, v, v);
    };
    EXPECT_EQ(test::rowsOf(*tinted), (Rows{{linear(2 * 10 + 5 * 20 + 30), linear(2040)},
                                           {linear(0), linear(2 * 3 + 5 * 2 + 1)}}));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->method(), UndoOp::kWholeImage);
    EXPECT_TRUE(undo->apply(tinted.get(), nullptr)->equals(*source));

    RefPtr<Dib> deep = test::patterned(3, 3, 4);
    EXPECT_EQ(make<TintOp>(0.9, 0.9, 0.92)->apply(deep.get(), nullptr)->header()->biBitCount, 32)
        << "the result keeps the source's format";
}

TEST(TintOp, InPlaceAndUndoneThroughItsRecord) {
    RefPtr<Dib> image = test::patterned(6, 5);
    RefPtr<Dib> original = test::patterned(6, 5);
    auto tint = make<TintOp>(0.9, 0.9, 0.92);
    ASSERT_TRUE(tint->supportsInPlaceOp());
    RefPtr<UndoOp> undo;
    tint->applyInPlace(image.get(), &undo);
    EXPECT_FALSE(image->equals(*original));
    // The copying form runs on a second picture with the same pixels, because the first one has
    // already been changed.
    EXPECT_TRUE(image->equals(*tint->apply(original.get(), nullptr))) << "same as the copying form";
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->supportsInPlaceOp());
    RefPtr<UndoOp> redo;
    // Undoing in place also fills in a record of its own, taken from the tinted state, so the same
    // image can go back and forth.
    undo->applyInPlace(image.get(), &redo);
    EXPECT_TRUE(image->equals(*original));
    ASSERT_TRUE(redo);
    redo->applyInPlace(image.get(), nullptr);
    EXPECT_FALSE(image->equals(*original)) << "the redo record tints again";

    RefPtr<Dib> mask(new MemoryDib(4, 4));
    EXPECT_THROW(tint->applyInPlace(mask.get(), nullptr), Exception);
}

TEST(TintOp, RefusesGreyImagesInBothForms) {
    // The kernel reads three bytes a pixel: on a grey image it would read and
    // write past the last row.
    RefPtr<Dib> grey(new MemoryDib(3, 3));
    auto tint = make<TintOp>(0.9, 0.9, 0.92);
    for (bool inPlace : {false, true}) {
        try {
            if (inPlace)
                tint->applyInPlace(grey.get(), nullptr);
            else
                tint->apply(grey.get(), nullptr);
            // FAIL returns from the test instead of throwing, so the handler below sees only what
            // the operation threw.
            FAIL() << "in place: " << inPlace;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Dib format not supported") << "in place: " << inPlace;
        }
    }
}

TEST(EditingOp, InPlaceIsRefusedWhereUnsupported) {
    RefPtr<Dib> image = test::patterned(2, 2);
    auto rotate = make<RotateOp>(90);
    // The two answers are independent: a rotation can be undone but has no in-place form, so a
    // caller must ask before using applyInPlace.
    EXPECT_FALSE(rotate->supportsInPlaceOp());
    EXPECT_TRUE(rotate->recordsUndo());
    try {
        rotate->applyInPlace(image.get(), nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "EditingOp does not support InPlaceOp");
    }
}

TEST(RedEyeOp, TreatsThePupilAndRecordsOnlyItsSquare) {
    RefPtr<Dib> source = faceWithEye(30, 20);
    RefPtr<UndoOp> undo;
    auto redEye = make<RedEyeOp>(30.5 / 60, 20.5 / 40, 8);
    EXPECT_EQ(redEye->kind(), EditingOp::kRedEye);
    RefPtr<Dib> fixed = redEye->apply(source.get(), &undo);
    ASSERT_TRUE(fixed);
    DibWalker result(*fixed);
    // The centre goes from (200, 60, 30) to a neutral grey, while the corner pixel, outside the
    // square, must keep its value.
    EXPECT_EQ(result.getPixel(30, 20), rgb(30, 30, 30));
    EXPECT_EQ(result.getPixel(0, 0), test::rowsOf(*source)[0][0]);
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->method(), UndoOp::kRegion);
    // The square reaches 8 pixels to each side of (30, 20): it starts at 30 - 8 = 22 and 20 - 8 =
    // 12 and is 2 * 8 + 1 = 17 wide and high.
    EXPECT_EQ((std::pair{undo->x(), undo->y()}), (std::pair{22, 12}));
    EXPECT_EQ(undo->saved()->size(), (DibSize{17, 17}));
    EXPECT_TRUE(undo->apply(fixed.get(), nullptr)->equals(*source));
    EXPECT_TRUE(source->equals(*faceWithEye(30, 20)));
}

TEST(RedEyeOp, SquareIsClippedAtTheCorner) {
    RefPtr<Dib> source = faceWithEye(5, 4);
    RefPtr<UndoOp> undo;
    RefPtr<Dib> fixed = make<RedEyeOp>(5.0 / 60, 4.0 / 40, 50)->apply(source.get(), &undo);
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(undo);
    EXPECT_EQ((std::pair{undo->x(), undo->y()}), (std::pair{0, 0}));
    // Around (5, 4) a reach of 50 would span columns -45 to 55 and rows -46 to 54. Clipped to the
    // 60 x 40 image, columns 0 to 55 and rows 0 to 39 remain.
    EXPECT_EQ(undo->saved()->size(), (DibSize{56, 40}));
    EXPECT_TRUE(undo->apply(fixed.get(), nullptr)->equals(*source));
}

TEST(RedEyeOp, NothingToChangeGivesNoImageAndNoRecord) {
    struct Case {
        const char* what;
        RefPtr<Dib> image;
        double x, y;
    };
    // The last case needs care in any range check: comparisons with a NaN are false, so a test
    // that only asks whether the position is too small or too large would let it through.
    const Case cases[] = {
        {"grey", test::makeImage(30, 30, 3, [](int32_t, int32_t) { return 0x808080u; }), 0.5, 0.5},
        // A red area that fills the square: found, but the kernel writes nothing.
        {"all red", test::makeImage(30, 30, 3, [](int32_t, int32_t) { return rgb(255, 0, 0); }),
         0.5, 0.5},
        {"weak red", test::makeImage(30, 30, 3, [](int32_t, int32_t) { return rgb(40, 0, 0); }),
         0.5, 0.5},
        {"right of the image", faceWithEye(30, 20), 1.5, 0.5},
        {"above the image", faceWithEye(30, 20), 0.5, -0.01},
        {"no number", faceWithEye(30, 20), std::nan(""), 0.5},
    };
    for (const auto& c : cases) {
        // Each case starts with a record already in place, so a leftover one would be seen; a
        // caller may thus trust the pointer after a call that returned no image.
        RefPtr<UndoOp> undo(new UndoOp(nullptr, c.image.get(), false));
        EXPECT_FALSE(make<RedEyeOp>(c.x, c.y, 10)->apply(c.image.get(), &undo)) << c.what;
        EXPECT_FALSE(undo) << c.what;
    }
    // The far edge itself is inside: the last pixel, searched without reading
    // past the image (nothing red there).
    RefPtr<Dib> edge = faceWithEye(30, 20);
    RefPtr<UndoOp> undo;
    EXPECT_FALSE(make<RedEyeOp>(1.0, 1.0, 10)->apply(edge.get(), &undo));
    EXPECT_FALSE(undo);
}

TEST(RedEyeOp, DeepSourceKeepsItsFormat) {
    RefPtr<Dib> source = faceWithEye(30, 20, 4);
    RefPtr<UndoOp> undo;
    RefPtr<Dib> fixed = make<RedEyeOp>(0.5, 0.5, 8)->apply(source.get(), &undo);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->header()->biBitCount, 32);
    // The comparison covers the 32-bit image as a whole, so the saved square has to be in the
    // source's format as well.
    EXPECT_TRUE(undo->apply(fixed.get(), nullptr)->equals(*source));
}

TEST(UndoOp, WholeImageRecordMakesARedoRecord) {
    // The two pictures differ in size, which shows that the record swaps whole images and doesn't
    // write into the one it is given.
    RefPtr<Dib> earlier = test::patterned(2, 2), later = test::patterned(3, 1);
    // This crop is never applied; it only serves as the origin of the record.
    auto crop = make<CropOp>(maskOf(0, 0, 1, 1, 2, 2));
    RefPtr<UndoOp> record(new UndoOp(crop.get(), earlier.get(), false));
    RefPtr<UndoOp> redo;
    RefPtr<Dib> back = record->apply(later.get(), &redo);
    EXPECT_EQ(back.get(), earlier.get());
    ASSERT_TRUE(redo);
    // The redo record names the undo record as its origin, not the crop. That is why the crop's
    // count below stays at 2, one for the test and one for the first record.
    EXPECT_EQ(redo->origin(), record.get());
    EXPECT_EQ(redo->saved(), later.get());
    EXPECT_TRUE(redo->supportsInPlaceOp());
    EXPECT_EQ(record->origin(), crop.get());
    EXPECT_EQ(crop->refCount(), 2) << "the record holds its origin";
}

}  // namespace
}  // namespace lh
