#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "ui/GridLayout.h"
#include "ui/StackPanel.h"

namespace lh {
namespace {

using test::Frame;
using test::Swatch;

RefPtr<Swatch> swatch(int32_t width, int32_t height) {
    auto s = makeRef<Swatch>(0, rgb(200, 100, 0));
    s->setRect({0, 0, width, height});
    return s;
}

// A grid placed at the frame's top-left corner, left to its own size.
struct GridFixture : ::testing::Test {
    RefPtr<GridLayout> makeGrid(int32_t rows, int32_t columns) {
        auto g = makeRef<GridLayout>(rows, columns);
        g->setAlignment(kAlignLeft, kAlignTop);
        frame.root->addChild(g.get());
        return g;
    }
    Frame frame{400, 300};
};

TEST_F(GridFixture, ColumnWidthsFromSizeValues) {
    struct Case {
        std::vector<float> sizes;
        int32_t available;
        std::vector<int32_t> widths;
        int32_t gridWidth;
    };
    const Case cases[] = {
        {{0.5f, -1, -1}, 300, {150, 75, 75}, 300},
        {{100, -1, -1}, 205, {100, 52, 53}, 205},
        {{250, -1}, 200, {250, 0}, 250},    // no remainder for the automatic column
        {{40.9f, -1}, 100, {40, 60}, 100},  // fixed lengths are truncated
    };
    for (const auto& c : cases) {
        auto g = makeGrid(1, static_cast<int32_t>(c.sizes.size()));
        g->setSize(c.available, 20);
        for (size_t i = 0; i < c.sizes.size(); ++i)
            g->setColumnSize(static_cast<int32_t>(i), c.sizes[i]);
        // Fit once more from the width under test: the earlier fits shrank it.
        g->setSize(c.available, 20);
        std::vector<int32_t> widths;
        for (int32_t i = 0; i < g->columnCount(); ++i) widths.push_back(g->columnWidth(i));
        EXPECT_EQ(widths, c.widths) << "available " << c.available;
        EXPECT_EQ(g->getSize().width, c.gridWidth) << "available " << c.available;
        frame.root->removeChild(g.get());
    }
}

TEST_F(GridFixture, FixedColumnWiderThanTheRoomWidensTheGrid) {
    auto g = makeGrid(1, 2);
    g->setColumnSize(0, 250);
    g->setSize(200, 20);
    EXPECT_EQ(g->columnWidth(0), 250);
    EXPECT_EQ(g->columnWidth(1), 0);
    EXPECT_EQ(g->getSize().width, 250);
}

TEST_F(GridFixture, RowOfTheLargestChildCountsMargins) {
    auto g = makeGrid(1, 2);
    g->setRowSize(0, GridLayout::kFitChild);
    auto a = swatch(10, 20);
    auto b = swatch(10, 30);
    b->setMargin(4, kSideTop);
    g->addChild(a.get());
    g->addChild(b.get());
    EXPECT_EQ(g->rowHeight(0), 34);
    EXPECT_EQ(g->getSize().height, 34);
}

// A cell too narrow cuts its child; once the cell has room again the child is
// whole, unless its owner gave it another size meanwhile.
TEST_F(GridFixture, AChildCutByANarrowCellIsWholeOnceItHasRoom) {
    struct Case {
        const char* name;
        int32_t resizedTo;  // by its owner while cut; 0: untouched
        Size after;
    };
    const Case cases[] = {
        {"untouched", 0, {120, 30}},
        {"resized by its owner", 90, {90, 30}},
    };
    for (const Case& c : cases) {
        auto g = makeGrid(1, 2);
        g->setAllColumnSizes(GridLayout::kAuto);
        g->setRowSize(0, 40);
        auto left = swatch(120, 30);
        left->setAlignment(kAlignCenter, kAlignCenter);
        auto right = swatch(120, 30);
        right->setAlignment(kAlignLeft, kAlignCenter);
        g->addChildAt(left.get(), 0, 0);
        g->addChildAt(right.get(), 0, 1);
        g->setSize(200, 40);
        ASSERT_EQ(left->getSize(), (Size{100, 30})) << c.name << ": cut to its cell";
        ASSERT_EQ(right->getSize(), (Size{100, 30})) << c.name;
        if (c.resizedTo) left->setSize(c.resizedTo, 30);
        g->setSize(300, 40);
        EXPECT_EQ(left->getSize(), c.after) << c.name;
        EXPECT_EQ(left->getRect().left, (150 - c.after.width) / 2) << c.name << ": centred";
        EXPECT_EQ(right->getRect(), Rect::fromSize(150, 5, 120, 30)) << c.name;
        g->setSize(200, 40);
        g->setSize(300, 40);
        EXPECT_EQ(right->getSize(), (Size{120, 30})) << c.name << ": cut and whole again";
        frame.root->removeChild(g.get());
    }
}

TEST_F(GridFixture, AddChildFillsCellsInOrder) {
    auto g = makeGrid(2, 2);
    g->setAllColumnSizes(50);
    g->setAllRowSizes(40);
    std::vector<RefPtr<Swatch>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(swatch(10, 10));
        children.back()->setAlignment(kAlignUnset, kAlignUnset);
        g->addChild(children.back().get());
    }
    const Point cells[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->childInCell(cells[i].x, cells[i].y), children[i].get()) << "child " << i;
        // Children of unset alignment are centred in their cell.
        Rect r = children[i]->getRect();
        EXPECT_EQ(r, Rect::fromSize(cells[i].y * 50 + 20, cells[i].x * 40 + 15, 10, 10))
            << "child " << i;
    }
    EXPECT_EQ(g->getSize(), (Size{100, 80}));
}

TEST_F(GridFixture, GapsArePaintedBetweenColumns) {
    auto g = makeGrid(1, 3);
    g->setBackgroundColor(rgb(255, 255, 255));
    g->setBorder(1, rgb(128, 128, 128), kSideColumnGap);
    g->setAllColumnSizes(30);
    g->setRowSize(0, 20);
    EXPECT_EQ(g->getSize(), (Size{92, 20}));
    PixelImage shot = frame.top->grab();
    std::vector<int> lines;
    for (int x = 0; x < 92; ++x)
        if (shot.pixel(x, 10) == rgb(128, 128, 128)) lines.push_back(x);
    EXPECT_EQ(lines, (std::vector<int>{30, 61}));
}

TEST_F(GridFixture, ShrinkingDropsStaleEntriesAndChildren) {
    auto g = makeGrid(3, 3);
    g->setAllColumnSizes(20);
    g->setAllRowSizes(20);
    auto corner = swatch(5, 5);
    g->addChildAt(corner.get(), 2, 2);
    g->setRowCount(2);
    EXPECT_EQ(g->childCount(), 0) << "the child of a removed row leaves the grid";
    EXPECT_EQ(corner->getHost(), nullptr);
    EXPECT_EQ(g->rowHeight(2), 0) << "read outside the counts";
    g->setRowSize(7, 99);  // outside: changes nothing
    g->setRowCount(3);
    EXPECT_EQ(g->rowHeight(2), 0)
        << "a new row starts automatic (nothing left), not with the old 20";
    EXPECT_EQ(g->getSize(), (Size{60, 40}));
    g->setRowSize(2, 20);
    EXPECT_EQ(g->getSize(), (Size{60, 60}));
}

TEST_F(GridFixture, ChildOfACellOutsideTheCountsIsKeptButNotPlaced) {
    auto g = makeGrid(1, 1);
    auto outside = swatch(5, 5);
    outside->setRect({3, 3, 8, 8});
    g->addChildAt(outside.get(), 4, 0);
    EXPECT_EQ(outside->getHost(), g.get());
    EXPECT_EQ(outside->getRect(), (Rect{3, 3, 8, 8}));
}

TEST_F(GridFixture, FractionsBelowOneWithoutAutomaticEntryStayBounded) {
    auto g = makeRef<GridLayout>(2, 2);
    g->setAllColumnSizes(0.4f);
    g->setAllRowSizes(0.4f);
    // Stretched over the frame: every fit makes each length int(0.4 x L) and
    // the grid twice that, so it shrinks on every fit. The frame, free to lay
    // out while the grid is added, hears each shrink and stretches the grid
    // back; that stretch comes inside the grid's deepest nested fit, where the
    // bound stops further fits. So the grid keeps the frame's size, with the
    // lengths its last fit took from that size.
    frame.root->addChild(g.get());
    EXPECT_EQ(g->getSize(), (Size{400, 300}));
    EXPECT_EQ(g->columnWidth(0), 160) << "0.4 x 400";
    EXPECT_EQ(g->rowHeight(0), 120) << "0.4 x 300";

    // A resized frame lays out with its own layout busy, so only the grid's
    // fits run. Each nesting level fits once more on the way out (depth 4 at
    // most), so the fits go on down 390 x 290, 312 x 232, 248 x 184, ... until
    // the height reaches 0 (8 x 4, 6 x 2, 4 x 0, then 2 x 0 set at the bound):
    // a grid of no height lays nothing out, and the chain ends.
    frame.root->setRect({0, 0, 390, 290});
    const Size settled = g->getSize();
    EXPECT_EQ(settled, (Size{2, 0}));
    EXPECT_EQ(g->columnWidth(0), 1) << "int(0.4 x 4)";
    EXPECT_EQ(g->rowHeight(0), 0) << "int(0.4 x 0)";

    // The frame laying out again stretches the grid to 390 x 290 once more,
    // and the same fits bring it back to the same place.
    frame.root->onSizeChanged();
    EXPECT_EQ(g->getSize(), settled) << "laying out again changes nothing";
    EXPECT_EQ(g->columnWidth(0), 1);
    EXPECT_EQ(g->rowHeight(0), 0);
}

TEST_F(GridFixture, StretchedPanelRowReachesAFixedPoint) {
    // A heading row as the panels build it: title as wide as itself, the rest
    // shared, the button as wide as itself, stretched across its host.
    auto g = makeRef<GridLayout>(1, 3);
    g->setAlignment(kAlignStretch, kAlignTop);
    g->setColumnSize(0, GridLayout::kFitChild);
    g->setColumnSize(2, GridLayout::kFitChild);
    g->setRowSize(0, GridLayout::kFitChild);
    auto title = swatch(80, 24);
    auto button = swatch(20, 20);
    g->addChildAt(title.get(), 0, 0);
    g->addChildAt(button.get(), 0, 2);
    frame.root->addChild(g.get());
    Rect settled = g->getRect();
    EXPECT_EQ(settled, (Rect{0, 0, 400, 24}));
    g->layoutAll();
    frame.root->layoutAll();
    EXPECT_EQ(g->getRect(), settled) << "laying out again changes nothing";
    EXPECT_EQ(button->getRect().right, 400);
    frame.root->setRect({0, 0, 300, 300});
    EXPECT_EQ(g->getRect(), (Rect{0, 0, 300, 24}));
    EXPECT_EQ(button->getRect().right, 300);
}

struct StackFixture : ::testing::Test {
    Frame frame{300, 300};
};

TEST_F(StackFixture, VerticalPanelAddsHeightsAndMargins) {
    struct Case {
        int32_t vAlign;
        int32_t firstTop;
        int32_t secondTop;
    };
    // Against the bottom the children run upward from the panel's bottom.
    const Case cases[] = {{kAlignTop, 0, 25}, {kAlignBottom, 30, 0}};
    for (const auto& c : cases) {
        auto panel = makeRef<StackPanel>();
        panel->setVertical(true);
        panel->setAlignment(kAlignLeft, c.vAlign);
        frame.root->addChild(panel.get());
        auto a = swatch(40, 20);
        a->setMargin(5, kSideBottom);
        auto b = swatch(60, 30);
        a->setAlignment(kAlignLeft, kAlignKeep);
        b->setAlignment(kAlignLeft, kAlignKeep);
        panel->addChild(a.get());
        panel->addChild(b.get());
        EXPECT_EQ(panel->getSize().height, 55) << "align " << c.vAlign;
        EXPECT_EQ(panel->getSize().width, 60) << "grows across to the widest child";
        EXPECT_EQ(a->getRect().top, c.firstTop) << "align " << c.vAlign;
        EXPECT_EQ(b->getRect().top, c.secondTop) << "align " << c.vAlign;
        frame.root->removeChild(panel.get());
    }
}

TEST_F(StackFixture, HorizontalDirectionFollowsAlignment) {
    struct Case {
        bool vertical;
        int32_t h, v, direction;
    };
    const Case cases[] = {{false, kAlignLeft, kAlignTop, kAlignLeft},
                          {false, kAlignRight, kAlignTop, kAlignRight},
                          {true, kAlignLeft, kAlignTop, kAlignTop},
                          {true, kAlignLeft, kAlignBottom, kAlignBottom},
                          {false, kAlignCenter, kAlignBottom, kAlignLeft}};
    for (const auto& c : cases) {
        StackPanel panel;
        panel.setVertical(c.vertical);
        panel.setAlignment(c.h, c.v);
        EXPECT_EQ(panel.direction(), c.direction);
    }
}

TEST_F(StackFixture, RightToLeftRowGrowsUpwardAtTheBottom) {
    auto panel = makeRef<StackPanel>();
    panel->setAlignment(kAlignRight, kAlignBottom);
    panel->setRect({0, 0, 10, 10});
    frame.root->addChild(panel.get());
    auto a = swatch(30, 20);
    auto b = swatch(40, 50);
    b->setMargin(3, kSideLeft);
    a->setAlignment(kAlignKeep, kAlignBottom);
    b->setAlignment(kAlignKeep, kAlignBottom);
    panel->addChild(a.get());
    panel->addChild(b.get());
    EXPECT_EQ(panel->getRect(), (Rect{227, 250, 300, 300}));
    EXPECT_EQ(a->getRect().right, 73) << "the first child at the right edge";
    EXPECT_EQ(b->getRect().right, 43);
}

}  // namespace
}  // namespace lh
