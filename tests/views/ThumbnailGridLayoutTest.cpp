/*
 * Checks how the thumbnail grid divides its client area into cells, finds them by point and index
 * and places thumbnails in them, and what it repaints or reports when its collection, size or
 * first row changes. Most tests get their grid from make(), which puts it in a frame and sends its
 * commands to `log`; `painted` collects the cells it paints. Where repaints or events are counted,
 * the setup's records are usually cleared first, so that only the change under test shows.
 * Painting is compared after settle().
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "ArtFixtures.h"
#include "GridTestSupport.h"
#include "ui/Slider.h"

namespace lh {
namespace {

using test::CommandLog;
using test::Frame;
using test::PaintCounting;
using test::PhotoShelf;
using test::settle;
using Grid = PaintCounting<ThumbnailGrid>;
using CellSet = std::set<std::pair<int32_t, int32_t>>;

// A set drops order and repeats, so the tests compare which cells were painted and not how often.
CellSet cellsOf(const std::vector<GridCell>& cells) {
    CellSet out;
    for (const GridCell& c : cells) out.insert({c.row, c.column});
    return out;
}

// A plain grid of 118 x 123 cells (the photo area's), 500 x 360 in a frame:
// four columns of 125 pixels and three rows of 120 with the spare pixels
// spread over them.
struct LayoutFixture : ::testing::Test {
    static void SetUpTestSuite() { test::ResourceLibraryScope::load(); }
    static void TearDownTestSuite() { test::ResourceLibraryScope::unload(); }

    // The defaults give four columns and three rows in view: 500 / 123 is 4 with 8 pixels over,
    // 360 / 118 is 3 with 6 over, and each cell gets 2 more pixels both ways.
    RefPtr<Grid> make(int32_t rowSetting, int32_t columnSetting, Size client = {500, 360}) {
        RefPtr<Grid> g =
            makeRef<Grid>(rowSetting, columnSetting, 118, 123, shelf.cache.get(), 0, &log);
        // Names the base class because the grid's own setAlignment, used further down, places the
        // thumbnails inside their cells and not the grid in its parent.
        g->UiElement::setAlignment(kAlignLeft, kAlignTop);
        g->setRect(Rect::fromSize(0, 0, client.width, client.height));
        frame.root->addChild(g.get());
        return g;
    }

    Frame frame{640, 480};
    PhotoShelf shelf;
    CommandLog log;
};

TEST_F(LayoutFixture, CountsFollowTheSettings) {
    struct Case {
        int32_t rowSetting, columnSetting;
        Size client;
        int photos;
        int32_t rows, columns, visibleRows, visibleColumns;
    };
    // With -1 a count grows with the photos, with -2 it follows the client size. Ten photos in
    // four columns need three rows; filled by columns of three, index 9 lands in column 9 / 3 = 3.
    // The last case keeps three visible rows without any photo, since that number comes from the
    // height.
    const Case cases[] = {
        {-1, -2, {500, 360}, 10, 3, 4, 3, 4},
        {-1, -2, {100, 360}, 10, 10, 1, 3, 0},  // narrower than a cell: still one column
        {-2, -1, {500, 360}, 10, 3, 4, 3, 4},   // column by column: index 9 is in column 3
        {2, 3, {500, 360}, 10, 2, 3, 2, 3},     // fixed counts bound the visible ones
        {-1, 5, {500, 360}, 12, 3, 5, 3, 4},
        {-1, -2, {500, 360}, 0, 0, 4, 3, 4},
    };
    for (const auto& c : cases) {
        PhotoShelf photos;
        photos.add(c.photos);
        RefPtr<Grid> g =
            makeRef<Grid>(c.rowSetting, c.columnSetting, 118, 123, photos.cache.get(), 0, nullptr);
        g->setRect(Rect::fromSize(0, 0, c.client.width, c.client.height));
        g->setCollection(photos.store.get());
        const std::string name = std::to_string(c.rowSetting) + "/" +
                                 std::to_string(c.columnSetting) + " " +
                                 std::to_string(c.client.width) + " wide";
        EXPECT_EQ(g->rowCount(), c.rows) << name;
        EXPECT_EQ(g->columnCount(), c.columns) << name;
        EXPECT_EQ(g->visibleRowCount(), c.visibleRows) << name;
        EXPECT_EQ(g->visibleColumnCount(), c.visibleColumns) << name;
        // An empty collection has no last item, so there is no cell to convert back and forth.
        if (c.photos > 0) {
            EXPECT_EQ(g->cellOfIndex(c.photos - 1), g->lastItemCell()) << name;
            EXPECT_EQ(g->cellIndex(g->lastItemCell()), c.photos - 1) << name;
        }
    }
}

TEST_F(LayoutFixture, CellsAreFoundByPointAndByIndex) {
    shelf.add(10);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    ASSERT_EQ(g->columnPitch(), 125);
    ASSERT_EQ(g->rowPitch(), 120);
    struct Case {
        Point p;
        GridCell cell;
    };
    // Points are x, y but cells are row, column. (2000, 900) would be row 7, column 16 and is
    // lowered to (2, 3), whereas one negative coordinate is enough to give no cell at all.
    const Case cases[] = {{{0, 0}, {0, 0}},     {{124, 119}, {0, 0}},  {{125, 120}, {1, 1}},
                          {{499, 359}, {2, 3}}, {{2000, 900}, {2, 3}},  // lowered to the counts
                          {{-1, 5}, {-1, -1}},  {{5, -1}, {-1, -1}}};
    for (const auto& c : cases)
        EXPECT_EQ(g->cellAtPoint(c.p.x, c.p.y), c.cell) << c.p.x << "," << c.p.y;

    EXPECT_EQ(g->cellOfIndex(6), (GridCell{1, 2}));
    EXPECT_EQ(g->cellIndex({1, 2}), 6);
    // Column 2 * 125 gives x and row 1 * 120 gives y.
    EXPECT_EQ(g->cellOrigin({1, 2}), (Point{250, 120}));
    EXPECT_EQ(g->cellRect({1, 2}), (Rect{250, 120, 375, 240}));
    EXPECT_EQ(g->cellOfItem(shelf.items[6]->id()), (GridCell{1, 2}));
    // A new id belongs to no photo in the collection, so the lookup ends with the empty cell.
    EXPECT_EQ(g->cellOfItem(Uuid::create()), GridCell{});
    EXPECT_EQ(g->itemAt({1, 2}), shelf.items[6]);
    EXPECT_EQ(g->firstVisibleItem(), shelf.items[0]);
    // The last visible cell (2, 3) is empty: the last item stands for it.
    EXPECT_EQ(g->lastVisibleItem(), shelf.items[9]);
}

TEST_F(LayoutFixture, NoCellOutsideTheCollectionOrBeforeTheGrid) {
    shelf.add(10);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    // (-1, 2) would be index -2; (0, 5) and (2, 2) lie past the items.
    for (GridCell cell : {GridCell{-1, 2}, GridCell{1, -1}, GridCell{2, 2}, GridCell{}}) {
        // Checking the resulting index alone would not do: (1, -1) works out as 1 * 4 - 1 = 3, the
        // index of a real photo. Row and column have to be tested before they are combined.
        EXPECT_EQ(g->cellIndex(cell), -1) << cell.row << "," << cell.column;
        EXPECT_FALSE(g->itemAt(cell)) << cell.row << "," << cell.column;
    }
}

TEST_F(LayoutFixture, ThumbnailsArePlacedByTheAlignmentCodes) {
    shelf.add(8);  // 160 x 120 photos: 100 x 75 thumbnails
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    // Cell (0, 0) is 125 x 120; pen insets 3 on every side and the spare
    // pixels (2 right, 2 bottom) leave the box (3, 3)-(120, 115).
    struct Case {
        int32_t h, v;
        Rect rect;
    };
    // The box is 117 x 112. Centring a 100 x 75 thumbnail leaves 17 and 37 pixels, halved to 8 and
    // 18, hence (11, 21). Stretching fills the box and ignores the photo's proportions.
    const Case cases[] = {{kAlignCenter, kAlignCenter, {11, 21, 111, 96}},
                          {kAlignLeft, kAlignTop, {3, 3, 103, 78}},
                          {kAlignRight, kAlignBottom, {20, 40, 120, 115}},
                          {kAlignStretch, kAlignStretch, {3, 3, 120, 115}}};
    for (const auto& c : cases) {
        g->setAlignment(c.h, c.v);
        EXPECT_EQ(g->thumbnailRect({0, 0}), c.rect) << c.h << "," << c.v;
        EXPECT_EQ(g->thumbnailRect({1, 2}), c.rect.offset(250, 120)) << c.h << "," << c.v;
    }
    g->setAlignment(kAlignCenter, kAlignCenter);
    // The height left is 92, so 17 spare pixels put the top at 3 + 8 = 11; the horizontal position
    // does not change.
    g->setMargin(20, kSideBottom);  // the box ends at 95
    EXPECT_EQ(g->thumbnailRect({0, 0}), (Rect{11, 11, 111, 86}));
    // A cell without item is its whole rectangle.
    EXPECT_EQ(g->thumbnailRect({2, 3}), g->cellRect({2, 3}));
}

TEST_F(LayoutFixture, FrameInsetsFollowThePenOnlyWhenTheShadowIsSet) {
    RefPtr<Grid> g = make(-1, -2);
    auto insets = [&] {
        const Margins m = g->frameInsets();
        // The Rect only carries four inset widths for easy comparison; it is not an area.
        return Rect{m.left(), m.top(), m.right(), m.bottom()};
    };
    EXPECT_EQ(insets(), (Rect{3, 3, 3, 3}));
    g->setFrameBitmap(QuantityThumbnailGrid::kShadowBitmap);  // 3 x 3 tiles of 5 x 5
    EXPECT_EQ(g->shadowTileSize(), (Size{5, 5}));
    // The shadow adds its tile size on the right and bottom only: 3 + 5 = 8.
    EXPECT_EQ(insets(), (Rect{3, 3, 8, 8}));
    g->setSelectionWidth(4);
    EXPECT_EQ(insets(), (Rect{3, 3, 8, 8})) << "a new pen alone moves nothing";
    // Setting the same bitmap again is what takes up the new pen width, so a caller changing both
    // has to set the width first.
    g->setFrameBitmap(QuantityThumbnailGrid::kShadowBitmap);
    EXPECT_EQ(insets(), (Rect{4, 4, 9, 9}));
    g->setFrameBitmap(0);
    EXPECT_EQ(insets(), (Rect{4, 4, 4, 4}));
}

TEST_F(LayoutFixture, SpareClientPixelsAreSpreadOverTheVisibleCells) {
    shelf.add(3);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    struct Case {
        Size client;
        int32_t right, bottom;
    };
    // The cases run on one grid, in this order. 520 leaves 28 pixels for four columns, 7 each, and
    // 400 leaves 46 for three rows, 15 each with one unused. The last case would have 15 at the
    // bottom too, but without a visible column both values stay at the 0 of the case before.
    const Case cases[] = {{{500, 360}, 2, 2},
                          {{520, 400}, 7, 15},
                          {{492, 354}, 0, 0},
                          {{100, 400}, 0, 0}};  // no visible column: the spacing stays
    for (const auto& c : cases) {
        g->setSize(c.client.width, c.client.height);
        EXPECT_EQ(g->extraSpacing().right(), c.right) << c.client.width;
        EXPECT_EQ(g->extraSpacing().bottom(), c.bottom) << c.client.width;
    }
    g->setSize(500, 360);
    g->setSize(100, 400);
    EXPECT_EQ(g->extraSpacing().right(), 2) << "kept from before";
}

TEST_F(LayoutFixture, OneMoreColumnRaisesOnlyTheColumnEvent) {
    shelf.add(3);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    // Setting the collection changes the counts as well, so its events are dropped before the
    // resize.
    log.codes.clear();
    g->setSize(620, 360);  // five columns; the three photos still fill one row
    EXPECT_EQ(g->columnCount(), 5);
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(log.count(ThumbnailGrid::kGridColumnCountChanged), 1);
    EXPECT_EQ(log.count(ThumbnailGrid::kGridRowCountChanged), 0);
    log.codes.clear();
    // 250 holds two columns of 123, and three photos then need a second row.
    g->setSize(250, 360);  // two columns: two rows
    EXPECT_EQ(log.count(ThumbnailGrid::kGridColumnCountChanged), 1);
    EXPECT_EQ(log.count(ThumbnailGrid::kGridRowCountChanged), 1);
}

TEST_F(LayoutFixture, WithoutCollectionOnlyTheBackgroundIsPainted) {
    RefPtr<Grid> g = make(-1, -2);
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_FALSE(g->itemAt({0, 0}));
    EXPECT_FALSE(g->selection());
    settle();
    PixelImage shot = g->getWindow()->grab();
    // The picture is as wide as the grid and not as the frame, so every sampled pixel is the
    // grid's own.
    ASSERT_EQ(shot.width(), 500);
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            ASSERT_EQ(shot.pixel(x, y), rgb(255, 255, 255)) << x << "," << y;
    EXPECT_TRUE(g->painted.empty());
}

// ---- Model changes and scrolling

TEST_F(LayoutFixture, OneChangedPhotoRepaintsItsCellAlone) {
    shelf.add(10);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    settle();
    EXPECT_EQ(cellsOf(g->painted).size(), 12u) << "the first paint reaches every visible cell";
    // The first paint covers all twelve visible cells, the two without a photo included; left in
    // the list, it would hide which cell the change repaints.
    g->painted.clear();
    // Only the photo is changed and the grid is not called, so the repaint shows that the change
    // reached it through the collection. Index 6 is cell (1, 2).
    PhotoShelf::setQuantity(*shelf.items[6], "4x6Quantity", 2);
    settle();
    EXPECT_EQ(cellsOf(g->painted), (CellSet{{1, 2}}));
}

TEST_F(LayoutFixture, ReplacingTheCollectionStartsOverWithAnEmptySelection) {
    shelf.add(40);
    PhotoShelf other;
    other.add(5);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    ASSERT_TRUE(g->scrollBy(4, 0));
    g->selectCell({5, 1});
    // Holding a reference keeps the old model alive, so the new one cannot get the same address
    // and the comparison below means something.
    RefPtr<SelectionModel> before(g->selection());
    ASSERT_EQ(before->count(), 1);
    g->setCollection(other.store.get());
    EXPECT_EQ(g->firstVisibleRow(), 0);
    ASSERT_TRUE(g->selection());
    EXPECT_NE(g->selection(), before.get());
    EXPECT_EQ(g->selection()->count(), 0);
    EXPECT_EQ(g->selection()->collection(), other.store.get());
    EXPECT_EQ(g->rowCount(), 2);
    // Without a collection there is no selection model at all, unlike an empty collection, which
    // still has one.
    g->setCollection(nullptr);
    EXPECT_FALSE(g->selection());
    EXPECT_EQ(g->rowCount(), 0);
}

TEST_F(LayoutFixture, AShrunkCollectionScrollsBack) {
    shelf.add(40);  // ten rows of four
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    g->setFirstVisibleRow(7, true);
    ASSERT_EQ(g->firstVisibleRow(), 7);
    struct Case {
        int keep;
        int32_t firstRow;
    };
    // 18 photos make five rows, and with three in view the highest first row is 5 - 3 = 2. The
    // second case goes on from there down to two rows.
    const Case cases[] = {{18, 2},  // the last photo in row 4 ends the view
                          {8, 0}};  // everything fits
    for (const auto& c : cases) {
        while (shelf.store->count() > c.keep)
            shelf.store->remove(shelf.store->getAt(shelf.store->count() - 1)->id(), true);
        EXPECT_EQ(g->firstVisibleRow(), c.firstRow) << c.keep << " photos";
    }
}

TEST_F(LayoutFixture, ScrollingIsRefusedAsAWhole) {
    shelf.add(40);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    log.codes.clear();
    struct Case {
        int32_t rows, columns;
        bool done;
        int32_t firstRow;
    };
    // Ten rows with three in view allow first rows 0 to 7. A step beyond that is refused and not
    // shortened: 8 leaves the view at 0. In (1, 1) the row could move, but all four columns are
    // visible already, so nothing moves.
    const Case cases[] = {{-1, 0, false, 0}, {1, 1, false, 0},  // the columns cannot move
                          {8, 0, false, 0},  {7, 0, true, 7},  {1, 0, false, 7}, {-7, 0, true, 0}};
    int moves = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(g->scrollBy(c.rows, c.columns), c.done) << c.rows << "," << c.columns;
        EXPECT_EQ(g->firstVisibleRow(), c.firstRow) << c.rows << "," << c.columns;
        // Only accepted scrolls count, so a refused one must not raise the event either.
        moves += c.done;
        EXPECT_EQ(log.count(ThumbnailGrid::kGridScrolled), moves);
    }
    // The limit rises from 7 to 9, the last row, which may then stand alone at the top.
    g->setFreeFirstLine(true);
    EXPECT_TRUE(g->canScroll(9, 0)) << "any row may then come first";
    EXPECT_FALSE(g->canScroll(10, 0));
}

TEST_F(LayoutFixture, AfterAScrollOnlyTheUncoveredCellsArePainted) {
    shelf.add(40);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    settle();
    g->painted.clear();
    ASSERT_TRUE(g->scrollBy(1, 0));
    settle();
    // Painted cells are named by their place in the grid and not in the view: after one step rows
    // 1 to 3 are visible, and only row 3 is new.
    EXPECT_EQ(cellsOf(g->painted), (CellSet{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
    g->painted.clear();
    g->setFirstVisibleRow(0, true);  // back by one: a scroll too
    settle();
    EXPECT_EQ(cellsOf(g->painted), (CellSet{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    g->painted.clear();
    // Five rows are more than the three in view, so no painted cell stays visible and rows 5 to 7
    // are all drawn.
    g->setFirstVisibleRow(5, true);  // a page or more: painted anew
    settle();
    EXPECT_EQ(cellsOf(g->painted).size(), 12u);
    EXPECT_EQ(g->firstVisibleRow(), 5);
}

TEST_F(LayoutFixture, TheSlidersValueBecomesTheFirstRow) {
    test::LibraryBitmaps art;
    // The bitmaps have to be in the library before the slider is created with their ids.
    art.add(700, test::colourStrip(12, 10, {1, 2, 3}));
    art.add(701, test::colourStrip(12, 6, {4}));
    shelf.add(40);
    RefPtr<Grid> g = make(-1, -2);
    g->setCollection(shelf.store.get());
    auto slider = makeRef<Slider>(56, 700, 700, 700, 701, nullptr, -1, false);
    slider->UiElement::setAlignment(kAlignRight, kAlignTop);
    slider->setSize(12, 300);
    frame.root->addChild(slider.get());
    slider->setRange(0, 8);
    slider->setScrollTarget(g.get());
    // 5 and later 4 lie within the grid's range of 0 to 7, so neither scroll is refused.
    slider->setValue(5);
    settle();
    EXPECT_EQ(g->firstVisibleRow(), 5);
    slider->setValue(4);
    settle();
    EXPECT_EQ(g->firstVisibleRow(), 4);
    // The log was not cleared in this test, so a count of 2 also shows that attaching the slider
    // scrolled nothing.
    EXPECT_EQ(log.count(ThumbnailGrid::kGridScrolled), 2);
}

}  // namespace
}  // namespace lh
