/*
 * Checks the plain value types behind element layout: margins, borders, the placing of a rectangle
 * in an area, and font sizes and styles. No window or frame is needed; a test sets values and
 * reads back the results, with most cases at an edge such as an unknown side, an area too small,
 * or a missing id.
 */
#include <gtest/gtest.h>

#include "ui/Borders.h"
#include "ui/FontTable.h"
#include "ui/Margins.h"
#include "ui/Placement.h"

namespace lh {
namespace {

TEST(Margins, SideCodesFindTheirValues) {
    Margins m;
    // Sides are bits, so one call can set several; reading takes one side at a time.
    m.set(4, kSideLeft);
    m.set(2, kSideTop | kSideBottom);
    m.set(-3, kSideRight);
    struct Case {
        int32_t side;
        int32_t value;
    };
    const Case cases[] = {{kSideLeft, 4},
                          {kSideTop, 2},
                          {kSideRight, -3},
                          {kSideBottom, 2},
                          // No side named: guarded, reads 0 instead of an undefined bit scan.
                          {0, 0},
                          {kSideRowGap, 0}};
    for (const auto& c : cases) EXPECT_EQ(m.get(c.side), c.value) << "side " << c.side;
}

TEST(Margins, DeflateNeverTurnsTheRectangleInsideOut) {
    Margins m;
    m.set(10, kSidesAll);
    EXPECT_EQ(m.deflate({0, 0, 100, 50}), (Rect{10, 10, 90, 40}));
    // Margins of 10 on both sides do not fit into 15: the right edge would land at 5, left of the
    // left edge at 10. It is held at 10, which gives an empty rectangle and not one of negative
    // width.
    EXPECT_EQ(m.deflate({0, 0, 15, 15}), (Rect{10, 10, 10, 10}));
    Margins n;
    n.set(1, kSideLeft);
    EXPECT_EQ(m.add(n).left(), 11);
}

TEST(Borders, UnknownSideReadsLeftAndGapsComeColumnsFirst) {
    Borders b;
    b.set(3, rgb(1, 2, 3), kSideLeft);
    b.setWidth(5, kSideColumnGap);
    b.setWidth(7, kSideRowGap);
    // Codes that name no single side fall back to the left side's width and colour.
    EXPECT_EQ(b.getWidth(64), 3);
    EXPECT_EQ(b.getColor(3), rgb(1, 2, 3));
    // The column gap is a width and the row gap a height, so they fill the Size in that order.
    EXPECT_EQ(b.gapWidths(), (Size{5, 7}));
    b.reset();
    EXPECT_EQ(b.outerWidths(), (Rect{0, 0, 0, 0}));
}

TEST(AlignRect, PlacesByAlignmentAndMargins) {
    struct Case {
        const char* name;
        Rect start;
        Alignment align;
        int32_t marginLeft, marginTop;
        Rect area;
        Rect expected;
    };
    // Worked numbers: right-bottom gives 110 - 20 = 90 and 60 - 10 = 50; centre gives (101 - 20) /
    // 2 = 40 and (51 - 10) / 2 = 20, both rounded down. The last case pairs the unset value with
    // 9, an alignment that is not known, and both leave the rectangle where it was.
    const Case cases[] = {
        {"left-top with margins",
         {0, 0, 20, 10},
         {kAlignLeft, kAlignTop},
         4,
         2,
         {10, 10, 110, 60},
         {14, 12, 34, 22}},
        {"right-bottom",
         {0, 0, 20, 10},
         {kAlignRight, kAlignBottom},
         0,
         0,
         {10, 10, 110, 60},
         {90, 50, 110, 60}},
        {"stretch",
         {0, 0, 20, 10},
         {kAlignStretch, kAlignStretch},
         0,
         0,
         {10, 10, 110, 60},
         {10, 10, 110, 60}},
        {"centre",
         {0, 0, 20, 10},
         {kAlignCenter, kAlignCenter},
         0,
         0,
         {0, 0, 101, 51},
         {40, 20, 60, 30}},
        // (25 - 30) / 2 truncates to -2; the clamp then cuts the child to the area.
        {"centre wider than area",
         {0, 0, 30, 10},
         {kAlignCenter, kAlignUnset},
         0,
         0,
         {0, 0, 25, 10},
         {0, 0, 25, 10}},
        {"unset keeps", {5, 6, 25, 16}, {kAlignUnset, 9}, 0, 0, {0, 0, 100, 100}, {5, 6, 25, 16}},
    };
    for (const auto& c : cases) {
        Margins m;
        m.set(c.marginLeft, kSideLeft);
        m.set(c.marginTop, kSideTop);
        EXPECT_EQ(alignRect(c.start, c.area, c.align, m, true, true), c.expected) << c.name;
    }
}

TEST(AlignRect, CentringWithoutClampKeepsTheTruncatedOffset) {
    // Half of 25 - 30 is -2.5, which integer division cuts to -2 and not to -3. Unclamped, the
    // child keeps its width of 30 and hangs over both sides.
    Rect r = alignRect({0, 0, 30, 10}, {0, 0, 25, 10}, {kAlignCenter, kAlignUnset}, Margins(),
                       false, false);
    EXPECT_EQ(r, (Rect{-2, 0, 28, 10}));
}

TEST(FontTable, SizesArePointsAt96DpiOrCellHeights) {
    struct Case {
        int32_t size;
        int32_t height;
    };
    // Points become pixels at 96 / 72: 8 gives 10.67, rounded to 11. The sign follows the Windows
    // font convention, where a negative height is that of the characters and a positive one that
    // of the cell, so -20 asks for a cell of 20.
    const Case cases[] = {{8, -11}, {9, -12}, {12, -16}, {0, 0}, {-20, 20}};
    for (const auto& c : cases) EXPECT_EQ(FontTable::heightForSize(c.size), c.height) << c.size;
}

TEST(FontTable, KeepsStylesByIdWithTheirExtraValue) {
    FontTable table;
    table.add(3, "Liberation Sans", 10, false, true, 0x123456);
    table.add(3, "Liberation Serif", 12, true, false, 7);  // replaces
    table.add(4, std::string(40, 'x'), 8, false, false, 0);
    auto [font, extra] = table.get(3);
    ASSERT_FALSE(font.isNull());
    EXPECT_EQ(font.spec().face, "Liberation Serif");
    // The first flag is italic: the replacing call passes true, false and gets an italic font of
    // normal weight.
    EXPECT_EQ(font.spec().weight, 400);
    EXPECT_TRUE(font.spec().italic);
    EXPECT_EQ(extra, 7u);
    // A face name is cut to 31 characters, the most a Windows font record holds beside its
    // terminator.
    EXPECT_EQ(table.get(4).first.spec().face.size(), 31u);
    // An unknown id gives a null font and an extra value of 0, so callers can ask without checking
    // first.
    EXPECT_TRUE(table.get(99).first.isNull());
    EXPECT_EQ(table.get(99).second, 0u);
}

}  // namespace
}  // namespace lh
