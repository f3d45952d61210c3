/*
 * Checks how a DibWalker reads, writes, copies and turns the pixels of an image. A walker is a
 * view with a cursor: moves shift the cursor, rotate and flip change only how coordinates map to
 * bytes, while set, fill, invert and copyRegion write straight into the image's buffer. The tests
 * therefore look at results from two sides, through the walker and in the image or its raw bytes.
 * Pictures whose pixels differ by position turn a wrong mapping into a wrong number. Refused calls
 * go through expectThrows, which compares the whole message.
 */
#include "imaging/DibWalker.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "imaging/DibMask.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh {
namespace {

using test::rgb;
using Rows = std::vector<std::vector<uint32_t>>;

// Fails when the action returns normally, since ADD_FAILURE records a failure without leaving the
// function. Only Exception is caught here, so any other type escapes to the test framework.
void expectThrows(const std::function<void()>& action, const char* message) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), message);
    }
}

TEST(DibWalker, PacksColoursWithRedInTheLowByte) {
    RefPtr<Dib> image(new DibSection(2, 1, 3));
    uint8_t* bytes = image->bits();
    bytes[0] = 0x01, bytes[1] = 0x02, bytes[2] = 0x03;  // blue, green, red
    DibWalker walker(*image);
    // The buffer holds blue, green, red, but the packed value has red lowest: 0x03 in bits 0 to 7,
    // 0x02 in bits 8 to 15 and 0x01 in bits 16 to 23.
    EXPECT_EQ(walker.get(), 0x010203u);
    uint8_t r, g, b;
    walker.getRGB(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{3, 2, 1}));

    walker.nextX();
    walker.set(0x112233);
    EXPECT_EQ(bytes[3], 0x11);  // blue
    EXPECT_EQ(bytes[4], 0x22);
    EXPECT_EQ(bytes[5], 0x33);  // red
    walker.setRGB(7, 8, 9);
    EXPECT_EQ(bytes[3], 9);
    EXPECT_EQ(bytes[5], 7);
}

TEST(DibWalker, GreyReadsAsAllThreeColours) {
    RefPtr<Dib> mask(new MemoryDib(3, 1));
    mask->bits()[1] = 64;
    DibWalker walker(*mask);
    // The single byte 64 is 0x40, repeated in the red, green and blue places.
    EXPECT_EQ(walker.getPixel(1, 0), 0x404040u);
    walker.moveTo(1, 0);
    EXPECT_EQ(walker.getGrey(), 64);
    walker.set(rgb(200, 10, 20));  // keeps the red part
    EXPECT_EQ(mask->bits()[1], 200);
}

TEST(DibWalker, NeverTouchesTheFourthByte) {
    RefPtr<Dib> image(new DibSection(1, 1, 4));
    image->bits()[3] = 0xAB;
    DibWalker walker(*image);
    // The top byte of this value is 0xFF, so a write of all 32 bits would replace the 0xAB.
    walker.set(0xFFFFFFFF);
    walker.setRGB(1, 2, 3);
    walker.fill(0x00FFFFFF);
    walker.invert();
    EXPECT_EQ(image->bits()[3], 0xAB);
    EXPECT_EQ(walker.get(), 0u);
}

TEST(DibWalker, CopyConvertsBetweenPixelSizes) {
    RefPtr<Dib> colour = test::imageFromRows({{rgb(10, 20, 30), rgb(40, 50, 60)}});
    RefPtr<Dib> mask(new MemoryDib(2, 1));
    DibWalker maskWalker(*mask);
    DibWalker colourWalker(*colour);
    maskWalker.copyRegion(colourWalker);
    EXPECT_EQ(mask->bits()[0], 10) << "colour into a mask keeps the red byte";
    EXPECT_EQ(mask->bits()[1], 40);

    RefPtr<Dib> deep(new DibSection(2, 1, 4));
    // Bytes 3 and 7 are the fourth bytes of the two pixels. Different marks show that the copy
    // steps over both of them.
    deep->bits()[3] = 0x5A;
    deep->bits()[7] = 0xA5;
    DibWalker deepWalker(*deep);
    deepWalker.copyRegion(maskWalker);
    const uint8_t expected[8] = {10, 10, 10, 0x5A, 40, 40, 40, 0xA5};
    EXPECT_EQ(std::vector<uint8_t>(deep->bits(), deep->bits() + 8),
              std::vector<uint8_t>(expected, expected + 8));

    RefPtr<Dib> back(new DibSection(2, 1, 3));
    DibWalker backWalker(*back);
    backWalker.copyRegion(deepWalker);  // 4 bytes into 3 drops the fourth
    EXPECT_EQ(test::rowsOf(*back), (Rows{{0x0A0A0A, 0x282828}}));
}

TEST(DibWalker, CopyRegionSwapsAndRestoresBothCursors) {
    RefPtr<Dib> a = test::imageFromRows({{1, 2}, {3, 4}});
    RefPtr<Dib> b = test::imageFromRows({{5, 6}, {7, 8}});
    DibWalker wa(*a), wb(*b);
    wa.moveTo(1, 1);
    wb.moveTo(0, 1);
    // With true the two areas exchange pixels instead of the first being overwritten. Both cursors
    // start away from (0, 0), so a copy that moved them and did not put them back would fail the
    // position checks below.
    wa.copyRegion(wb, true);
    EXPECT_EQ(test::rowsOf(*a), (Rows{{5, 6}, {7, 8}}));
    EXPECT_EQ(test::rowsOf(*b), (Rows{{1, 2}, {3, 4}}));
    EXPECT_EQ((std::pair{wa.x(), wa.y()}), (std::pair{1, 1}));
    EXPECT_EQ((std::pair{wb.x(), wb.y()}), (std::pair{0, 1}));

    RefPtr<Dib> c = test::patterned(3, 2);
    DibWalker wc(*c);
    // Sizes must be equal: a 2 x 2 area refuses a 3 x 2 one, with no clipping or scaling.
    expectThrows([&] { wa.copyRegion(wc); },
                 "Cannot copy dib region - source and dest size are different");
}

TEST(DibWalker, MovesWithinTheArea) {
    RefPtr<Dib> image = test::patterned(3, 2);
    DibWalker walker(*image);
    EXPECT_TRUE(walker.moveTo(2, 1));
    // A refused move returns false and leaves the cursor at (2, 1), as the position check below
    // confirms.
    EXPECT_FALSE(walker.moveTo(3, 0)) << "width is outside";
    EXPECT_FALSE(walker.moveTo(0, -1));
    EXPECT_EQ((std::pair{walker.x(), walker.y()}), (std::pair{2, 1}));
    EXPECT_EQ(walker.get(), test::pattern(2, 1));
    EXPECT_FALSE(walker.nextX());
    EXPECT_FALSE(walker.nextY());
    EXPECT_TRUE(walker.prevX());
    EXPECT_TRUE(walker.prevY());
    EXPECT_EQ(walker.get(), test::pattern(1, 0));
    EXPECT_FALSE(walker.prevY());
    // moveToX keeps the row, but moveToY goes back to column 0: from (2, 0) it lands on (0, 1),
    // not (2, 1).
    walker.moveToX(2);
    EXPECT_EQ((std::pair{walker.x(), walker.y()}), (std::pair{2, 0}));
    walker.moveToY(1);
    EXPECT_EQ((std::pair{walker.x(), walker.y()}), (std::pair{0, 1}));
    walker.moveToEnd();
    EXPECT_EQ(walker.get(), test::pattern(2, 1));

    // next walks row by row and stops on the last pixel.
    walker.moveToStart();
    std::vector<uint32_t> seen;
    // The value is read before each step because next returns false on the last pixel; a plain
    // while loop would miss the first pixel.
    do seen.push_back(walker.get());
    while (walker.next());
    EXPECT_EQ(seen, (std::vector<uint32_t>{test::pattern(0, 0), test::pattern(1, 0),
                                           test::pattern(2, 0), test::pattern(0, 1),
                                           test::pattern(1, 1), test::pattern(2, 1)}));
    EXPECT_EQ((std::pair{walker.x(), walker.y()}), (std::pair{2, 1}));
}

TEST(DibWalker, QuarterTurnsAreClockwise) {
    // 4 x 2: old pixel (x, y) holds 10 * y + x.
    RefPtr<Dib> image = test::makeImage(4, 2, 3, [](int32_t x, int32_t y) { return 10u * y + x; });
    struct Case {
        int32_t angle;
        Rows rows;
    };
    // After 90 degrees, new (x, y) is old (y, 1 - x), so the first pixel is old (0, 1), which
    // holds 10. After 270 degrees it is old (3 - y, x), so the first pixel is old (3, 0), which
    // holds 3.
    const Case cases[] = {
        {90, {{10, 0}, {11, 1}, {12, 2}, {13, 3}}},  // first row: old column 0 from the bottom up
        {180, {{13, 12, 11, 10}, {3, 2, 1, 0}}},
        {270, {{3, 13}, {2, 12}, {1, 11}, {0, 10}}},
    };
    for (const auto& c : cases) {
        // Turns add up on one walker, so each case starts from a new one. The image can be shared
        // because a turn moves no pixels.
        DibWalker walker(*image);
        walker.rotate(c.angle);
        EXPECT_EQ(test::rowsOf(walker), c.rows) << c.angle;
    }
}

TEST(DibWalker, TurningKeepsTheCursorOnItsPixel) {
    RefPtr<Dib> image = test::patterned(5, 3);
    for (int32_t angle : {90, 180, 270}) {
        DibWalker walker(*image);
        walker.moveTo(3, 1);
        // The coordinates change so that the pixel can stay the same: at 90 degrees the cursor
        // goes from (3, 1) in the 5 x 3 view to (1, 3) in the 3 x 5 view.
        walker.rotate(angle);
        EXPECT_EQ(walker.get(), test::pattern(3, 1)) << angle;
        EXPECT_EQ(walker.getPixel(walker.x(), walker.y()), test::pattern(3, 1)) << angle;
    }
}

TEST(DibWalker, OtherAnglesThrowAndChangeNothing) {
    RefPtr<Dib> image = test::patterned(4, 2);
    DibWalker walker(*image);
    walker.moveTo(1, 1);
    // Even 0 and 360 are refused, so a caller has to leave out a turn that would change nothing.
    for (int32_t angle : {45, 0, 360, -90}) {
        expectThrows([&] { walker.rotate(angle); },
                     "Cannot rotate a DibWalker by other than 90, 180, or 270 degrees.");
    }
    EXPECT_EQ(walker.width(), 4);
    EXPECT_EQ(walker.get(), test::pattern(1, 1));
    EXPECT_EQ(test::rowsOf(walker), test::rowsOf(*image));
}

TEST(DibWalker, FlipsMirrorTheView) {
    RefPtr<Dib> image = test::imageFromRows({{1, 2, 3}, {4, 5, 6}});
    DibWalker vertical(*image);
    vertical.moveTo(2, 1);
    // Unlike a turn, a flip sends the cursor back to the start. Had it stayed on its pixel, it
    // would now be at (2, 0).
    vertical.flip(true);
    EXPECT_EQ((std::pair{vertical.x(), vertical.y()}), (std::pair{0, 0}));
    EXPECT_EQ(test::rowsOf(vertical), (Rows{{4, 5, 6}, {1, 2, 3}}));
    DibWalker horizontal(*image);
    horizontal.flip(false);
    EXPECT_EQ(test::rowsOf(horizontal), (Rows{{3, 2, 1}, {6, 5, 4}}));
}

TEST(DibWalker, SubAreasOfImagesAndWalkers) {
    RefPtr<Dib> image = test::patterned(6, 4);
    // The numbers are left, top, width and height, so the last pixel of the part is (2 + 2, 1 + 1)
    // = (4, 2) in the image.
    DibWalker part(*image, 2, 1, 3, 2);
    EXPECT_EQ(part.width(), 3);
    EXPECT_EQ(part.getPixel(0, 0), test::pattern(2, 1));
    EXPECT_EQ(part.getPixel(2, 1), test::pattern(4, 2));

    // A sub-walker of a turned walker is addressed in turned coordinates.
    DibWalker turned(*image);
    turned.rotate(90);  // 4 x 6; turned (x, y) is old (y, 3 - x)
    // The sub-walker adds its offset first and the turn is undone afterwards: sub (0, 0) is turned
    // (1, 2), which is old (2, 2).
    DibWalker sub(turned, 1, 2, 2, 3);
    EXPECT_EQ(sub.width(), 2);
    EXPECT_EQ(sub.height(), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(sub.getPixel(x, y), test::pattern(y + 2, 3 - (x + 1))) << x << "," << y;

    DibMask mask(0, 0, 6, 4);
    // The edges are fractions of the image size: columns 0.5 * 6 = 3 up to 6 and rows 0.25 * 4 = 1
    // up to 3, which gives a 3 x 2 area at (3, 1).
    mask.left = 0.5, mask.top = 0.25, mask.right = 1.0, mask.bottom = 0.75;
    DibWalker masked(*image, mask);
    EXPECT_EQ(masked.width(), 3);
    EXPECT_EQ(masked.height(), 2);
    EXPECT_EQ(masked.getPixel(0, 0), test::pattern(3, 1));

    DibWalker copy(part);
    EXPECT_EQ(test::rowsOf(copy), test::rowsOf(part));
    part.moveTo(2, 1);
    // Assignment takes over the area but not the cursor: part stands at (2, 1), yet the copy
    // starts at (0, 0).
    copy = part;
    EXPECT_EQ((std::pair{copy.x(), copy.y()}), (std::pair{0, 0}));
}

TEST(DibWalker, RefusesAreasOutsideTheSource) {
    RefPtr<Dib> image = test::patterned(6, 4);
    const char* subrect = "Cannot construct DibWalker - subrect exceeds source rect.";
    // An area must end within the source: here 4 + 3 = 7 passes the width of 6, and in the next
    // call 2 + 3 = 5 passes the height of 4.
    expectThrows([&] { DibWalker(*image, 4, 0, 3, 1); }, subrect);
    expectThrows([&] { DibWalker(*image, 0, 2, 1, 3); }, subrect);
    expectThrows([&] { DibWalker(*image, -1, 0, 2, 2); }, subrect);
    DibMask mask(0, 0, 6, 4);
    mask.left = 0.5, mask.top = 0, mask.right = 1.2, mask.bottom = 1;
    expectThrows([&] { DibWalker(*image, mask); }, subrect);
    DibWalker whole(*image);
    // Cutting from another walker has a check and a message of its own; 5 + 2 = 7 is again past
    // the width of 6.
    expectThrows([&] { DibWalker(whole, 5, 3, 2, 1); },
                 "Cannot construct DibWalker - specified rect exceeds source rect.");
    uint8_t buffer[8] = {};
    expectThrows([&] { DibWalker(buffer, 2, 2, 2, 4, 2); },
                 "Cannot construct DibWalker - bytesPerPixel must be 1, 3, or 4.");
    BitmapInfo format{};
    format.bmiHeader.biWidth = 2;
    format.bmiHeader.biHeight = -2;
    format.bmiHeader.biBitCount = 16;
    RefPtr<Dib> shallow(new BufferDib(&format, BufferDib::allocatePixels(8)));
    // The braces matter: with parentheses the statement would declare a pointer named shallow, and
    // no walker would be constructed.
    expectThrows([&] { DibWalker{*shallow}; }, "Cannot construct DibWalker from non-RGB Dib.");
}

TEST(DibWalker, PixelCallsCheckExtentsAndSizes) {
    RefPtr<Dib> image = test::patterned(2, 2);
    RefPtr<Dib> mask(new MemoryDib(2, 2));
    DibWalker colour(*image), grey(*mask);
    uint8_t r, g, b;
    expectThrows([&] { colour.getPixel(2, 0); }, "getPixel call is outside of DibWalker extents.");
    // The -1 is refused as a coordinate, which shows that the colour is not the last argument of
    // setPixel.
    expectThrows([&] { colour.setPixel(0, 0, -1); },
                 "setPixel call is outside of DibWalker extents.");
    // The typed calls insist on their pixel size, while get and set, used in the tests above, work
    // on both kinds of image.
    expectThrows([&] { colour.getGrey(); }, "getPixel call expecting dib of pixel size = 1 byte");
    expectThrows([&] { grey.getRGB(r, g, b); }, "getPixel call expecting RGB dib");
    expectThrows([&] { grey.setRGB(1, 2, 3); }, "setPixel call expecting RGB dib");
}

TEST(DibWalker, WholeAreaOperationsKeepTheCursor) {
    RefPtr<Dib> image = test::imageFromRows({{rgb(1, 2, 3), rgb(4, 5, 6)}, {0, 0xFFFFFF}});
    DibWalker walker(*image);
    walker.moveTo(1, 0);
    walker.swapRedBlue();
    EXPECT_EQ(test::rowsOf(*image), (Rows{{rgb(3, 2, 1), rgb(6, 5, 4)}, {0, 0xFFFFFF}}));
    // Each colour byte c becomes 255 - c, so the swapped pixel (3, 2, 1) turns into (252, 253,
    // 254).
    walker.invert();
    EXPECT_EQ(test::rowsOf(*image),
              (Rows{{rgb(252, 253, 254), rgb(249, 250, 251)}, {0xFFFFFF, 0}}));
    walker.fill(rgb(9, 9, 9));
    EXPECT_EQ(test::rowsOf(*image), (Rows{{0x090909, 0x090909}, {0x090909, 0x090909}}));
    EXPECT_EQ((std::pair{walker.x(), walker.y()}), (std::pair{1, 0}));

    // A part: only its pixels change.
    DibWalker part(*image, 1, 1, 1, 1);
    part.fill(0x010203);
    EXPECT_EQ(test::rowsOf(*image), (Rows{{0x090909, 0x090909}, {0x090909, 0x010203}}));
}

TEST(DibWalker, EmptyAreaDoesNothing) {
    RefPtr<Dib> image = test::patterned(3, 3);
    RefPtr<Dib> before = test::patterned(3, 3);
    // Starting at the far corner is allowed because 3 + 0 does not pass the size of 3. No pixel
    // lies under the cursor, so get gives 0 and moves report false.
    DibWalker empty(*image, 3, 3, 0, 0);
    EXPECT_EQ(empty.get(), 0u);
    EXPECT_FALSE(empty.next());
    EXPECT_FALSE(empty.moveToStart());
    empty.set(0xFFFFFF);
    empty.fill(0xFFFFFF);
    empty.invert();
    empty.rotate(90);
    empty.flip(true);
    DibWalker other(*image, 0, 0, 0, 0);
    empty.copyRegion(other);
    EXPECT_TRUE(image->equals(*before));
}

TEST(DibWalker, PlaneDescribesTheArea) {
    RefPtr<Dib> image = test::patterned(5, 3);
    DibWalker walker(*image, 1, 1, 3, 2);
    PixelPlane plane = walker.plane();
    EXPECT_EQ(plane.width, 3);
    EXPECT_EQ(plane.height, 2);
    EXPECT_EQ(plane.pixelStep, 3);
    // Five pixels of 3 bytes take 15 bytes, and rows are padded to a multiple of four, so a row
    // step is 16. The area at (1, 1) therefore starts 16 + 3 bytes into the buffer.
    EXPECT_EQ(plane.rowStep, 16);
    EXPECT_EQ(plane.data, image->bits() + 16 + 3);
    walker.rotate(180);
    // The plane is fetched again because the turn changes where the view begins: its first pixel
    // is now the area's last one, (1 + 2, 1 + 1) = (3, 2) in the image.
    plane = walker.plane();
    const uint8_t* p = plane.at(0, 0);
    EXPECT_EQ((p[2] | p[1] << 8 | p[0] << 16), static_cast<int>(test::pattern(3, 2)));
}

}  // namespace
}  // namespace lh
