/*
 * Drives a ThumbnailGrid with mouse messages and focus moves and checks which photos end up
 * selected, where the anchor and focus stand and whether the grid reports a change. The fixture
 * builds the grid over a shelf of photos; its helpers turn a photo's position into a point, send
 * messages to the grid's window and turn the selected keys back into positions. The log collects
 * the grid's commands, so a test that counts them clears it after its own setup clicks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/ManualTimerBackend.h"

namespace lh {
namespace {

using test::CommandLog;
using test::Frame;
using test::mouse;
using test::PhotoShelf;
using Indexes = std::set<int32_t>;

// An item store that notes every position it is asked for.
struct WatchedStore : ItemStore {
    using ItemStore::ItemStore;
    // Notes the position before the base class looks it up, so a request outside the collection is
    // recorded as well.
    RefPtr<PhotoItem> getAt(int32_t position) override {
        asked.push_back(position);
        return ItemStore::getAt(position);
    }
    std::vector<int32_t> asked;
};

// A grid of four columns of 125 x 120 cells over ten photos: rows 0 and 1
// full, row 2 holding photos 8 and 9. Each thumbnail is 100 x 75 in the
// middle of its cell, so (5, 5) of a cell is margin.
struct SelectionFixture : ::testing::Test {
    static void SetUpTestSuite() { test::ResourceLibraryScope::load(); }
    static void TearDownTestSuite() { test::ResourceLibraryScope::unload(); }

    // The 500 x 360 area gives 500 / 125 = 4 columns and 360 / 120 = 3 visible rows, on which the
    // points and rows in the tests rely. The grid starts at (0, 0), so mouse points need no
    // shifting.
    SelectionFixture() {
        shelf.add(10);
        grid = makeRef<ThumbnailGrid>(-1, -2, 118, 123, shelf.cache.get(), 0, &log);
        grid->UiElement::setAlignment(kAlignLeft, kAlignTop);
        grid->setRect(Rect::fromSize(0, 0, 500, 360));
        frame.root->addChild(grid.get());
        grid->setCollection(shelf.store.get());
    }
    Window* w() const { return grid->getWindow(); }
    GridCell cellOf(int32_t index) { return grid->cellOfIndex(index); }
    // The middle of photo `index`'s thumbnail.
    Point photo(int32_t index) {
        const Rect r = grid->thumbnailRect(cellOf(index));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // For photo 6 in cell (1, 2) this is (250 + 5, 120 + 5) = (255, 125).
    Point margin(int32_t index) { return grid->cellOrigin(cellOf(index)) + Point{5, 5}; }
    // The press carries the button flag and the release does not, since the flags of a mouse
    // message tell the state after the event. The modifier keys stay down throughout.
    void click(Point p, uint32_t keys = 0) {
        mouse(kMsgMouseMove, w(), p, keys);
        mouse(kMsgLButtonDown, w(), p, kMkLButton | keys);
        mouse(kMsgLButtonUp, w(), p, keys);
    }
    // The selection holds keys, so each is looked up in the store. The set shows which photos are
    // selected but not in what order, so the anchor is checked on its own.
    Indexes selected() {
        Indexes out;
        for (const Uuid& key : grid->selection()->keys()) out.insert(shelf.store->indexOf(key));
        return out;
    }

    Frame frame{520, 380};
    PhotoShelf shelf;
    CommandLog log;
    RefPtr<ThumbnailGrid> grid;
};

TEST_F(SelectionFixture, ClicksFollowTheModifiers) {
    enum Target { kUnselected, kSelected, kMargin };
    struct Case {
        uint32_t keys;
        Target target;
        Indexes after;
        bool told;  // whether the grid raised a selection change
        const char* name;
    };
    // Before each click photos 1 and 2 are selected, 2 last (the anchor).
    const Case cases[] = {
        {0, kUnselected, {5}, true, "plain on another photo"},
        {0, kSelected, {1}, true, "plain on a selected photo"},
        {0, kMargin, {}, true, "plain between thumbnails"},
        {kMkControl, kUnselected, {1, 2, 5}, true, "Ctrl adds"},
        {kMkControl, kSelected, {2}, true, "Ctrl takes away"},
        {kMkControl, kMargin, {1, 2}, false, "Ctrl between thumbnails"},
        {kMkShift, kUnselected, {2, 3, 4, 5}, true, "Shift takes the range"},
        {kMkShift, kSelected, {1, 2}, true, "Shift back to a selected photo"},
        {kMkShift, kMargin, {}, true, "Shift between thumbnails"},
        {kMkShift | kMkControl, kUnselected, {1, 2, 3, 4, 5}, true, "Ctrl+Shift adds the range"},
        {kMkShift | kMkControl, kMargin, {1, 2}, false, "Ctrl+Shift between thumbnails"},
    };
    // The plain click drops what the case before left. With photo 2 as the anchor, Shift on photo
    // 5 gives 2 to 5 and loses photo 1, while Ctrl+Shift adds the same range to {1, 2}.
    for (const auto& c : cases) {
        click(photo(1));
        click(photo(2), kMkControl);
        ASSERT_EQ(selected(), (Indexes{1, 2}));
        ASSERT_EQ(grid->anchorCell(), cellOf(2));
        // Without this the setup clicks would count as the case's own change. Shift on photo 1
        // leaves the set {1, 2} as it was, yet it is expected to be told.
        log.codes.clear();
        const Point at = c.target == kUnselected ? photo(5)
                         : c.target == kSelected ? photo(1)
                                                 : margin(6);
        click(at, c.keys);
        EXPECT_EQ(selected(), c.after) << c.name;
        EXPECT_EQ(log.count(ThumbnailGrid::kGridSelectionChanged) > 0, c.told) << c.name;
    }
}

TEST_F(SelectionFixture, APressOnASelectedPhotoWaitsForTheRelease) {
    click(photo(1));
    click(photo(2), kMkControl);
    click(photo(3), kMkControl);
    // Narrowing the selection on the press would make it impossible to drag several photos, so
    // only the release, with no move in between, leaves photo 2 alone.
    mouse(kMsgLButtonDown, w(), photo(2), kMkLButton);
    EXPECT_EQ(selected(), (Indexes{1, 2, 3})) << "the press keeps the selection for a drag";
    mouse(kMsgLButtonUp, w(), photo(2));
    EXPECT_EQ(selected(), (Indexes{2}));
    EXPECT_EQ(grid->anchorCell(), cellOf(2));
    EXPECT_EQ(grid->focusCell(), cellOf(2));

    // A press on an unselected photo selects it at once, unless Ctrl is held.
    mouse(kMsgLButtonDown, w(), photo(6), kMkLButton);
    EXPECT_EQ(selected(), (Indexes{6}));
    mouse(kMsgLButtonUp, w(), photo(6));
    mouse(kMsgLButtonDown, w(), photo(7), kMkLButton | kMkControl);
    EXPECT_EQ(selected(), (Indexes{6}));
    mouse(kMsgLButtonUp, w(), photo(7), kMkControl);
    EXPECT_EQ(selected(), (Indexes{6, 7}));
}

TEST_F(SelectionFixture, ATinyBandIsAClickOnEmptySpace) {
    click(photo(1));
    const Point from = margin(0);
    // The band goes from (5, 5) to (9, 9). Four pixels each way are too few to draw it, so the
    // release counts as a plain click between thumbnails and clears the selection.
    mouse(kMsgLButtonDown, w(), from, kMkLButton);
    EXPECT_TRUE(grid->isBandActive());
    mouse(kMsgMouseMove, w(), from + Point{4, 4}, kMkLButton);
    EXPECT_FALSE(grid->isBandDrawn());
    EXPECT_EQ(selected(), (Indexes{1})) << "nothing happens before the band is drawn";
    mouse(kMsgLButtonUp, w(), from + Point{4, 4});
    EXPECT_FALSE(grid->isBandActive());
    EXPECT_EQ(selected(), Indexes{});
}

TEST_F(SelectionFixture, ABandSelectsTheThumbnailsItTouches) {
    struct Case {
        uint32_t keys;
        Indexes after;
    };
    // Photo 0 is selected first; the band runs from the margin of cell (1, 1)
    // over photos 5 and 6.
    const Case cases[] = {{0, {5, 6}}, {kMkShift, {0, 5, 6}}, {kMkControl, {0, 5, 6}}};
    for (const auto& c : cases) {
        click(photo(0));
        log.codes.clear();
        const Point from = margin(5);
        // Forty pixels left of the middle is still about ten pixels inside the thumbnail, so the
        // band touches photo 6 without enclosing it.
        const Point to = photo(6) + Point{-40, 0};
        mouse(kMsgLButtonDown, w(), from, kMkLButton | c.keys);
        // The moves carry the button flag only, so the Shift or Ctrl given with the press is what
        // keeps photo 0. Width alone is enough here, as the band has no height yet.
        mouse(kMsgMouseMove, w(), from + Point{5, 0}, kMkLButton);
        EXPECT_TRUE(grid->isBandDrawn()) << "five pixels wide";
        mouse(kMsgMouseMove, w(), to, kMkLButton);
        EXPECT_EQ(grid->bandRect(), (Rect{from.x, from.y, to.x, to.y}));
        EXPECT_EQ(selected(), c.after) << c.keys;
        // Drawn back, still in photo 6's cell: it leaves the band again.
        const Point back{grid->cellOrigin(cellOf(6)).x + 5, to.y};
        // Cell 6 starts at x = 250 and its thumbnail about 12 pixels later, so a band ending at
        // 255 covers only margin there.
        mouse(kMsgMouseMove, w(), back, kMkLButton);
        EXPECT_FALSE(selected().count(6)) << c.keys;
        mouse(kMsgLButtonUp, w(), back);
        EXPECT_FALSE(grid->isBandActive());
        EXPECT_GE(log.count(ThumbnailGrid::kGridSelectionChanged), 1);
    }
}

TEST_F(SelectionFixture, ABandHeldBelowTheGridScrollsOneRowATick) {
    // The grid already shows the collection and has to take up the added photos. Its first visible
    // row can go up to 10 - 3 = 7, so a stop at 4 is not the end of the list.
    shelf.add(30);  // forty photos: ten rows, three visible
    ManualTimerBackend clock;
    const Point from = margin(0);
    mouse(kMsgLButtonDown, w(), from, kMkLButton);
    mouse(kMsgMouseMove, w(), {60, 400}, kMkLButton);  // below the grid
    ASSERT_TRUE(grid->isAutoScrolling());
    // One millisecond short of a tick nothing scrolls. The next one completes it, and three more
    // ticks make 1 + 3 = 4 rows.
    clock.advance(ThumbnailGrid::kAutoScrollMs - 1);
    EXPECT_EQ(grid->firstVisibleRow(), 0);
    clock.advance(1);
    EXPECT_EQ(grid->firstVisibleRow(), 1);
    clock.advance(3 * ThumbnailGrid::kAutoScrollMs);
    EXPECT_EQ(grid->firstVisibleRow(), 4);
    // The band kept its start on photo 0, now above the view, and reaches the
    // pointer in row 7: column 0 of rows 0 to 7.
    EXPECT_EQ(grid->bandRect().top, from.y - 4 * 120);
    // Four rows down, the pointer at y = 400 stands at 400 + 480 = 880 in the content. Row 7
    // starts at 840 and its thumbnail about 22 pixels later, so photo 28 is just reached.
    EXPECT_EQ(selected(), (Indexes{0, 4, 8, 12, 16, 20, 24, 28}));
    mouse(kMsgMouseMove, w(), {60, 300}, kMkLButton);  // back inside: no more scrolling
    EXPECT_FALSE(grid->isAutoScrolling());
    clock.advance(5 * ThumbnailGrid::kAutoScrollMs);
    EXPECT_EQ(grid->firstVisibleRow(), 4);
    mouse(kMsgMouseMove, w(), {60, 400}, kMkLButton);
    mouse(kMsgLButtonUp, w(), {60, 400});
    EXPECT_FALSE(grid->isAutoScrolling()) << "the release stops the timer";
    clock.advance(5 * ThumbnailGrid::kAutoScrollMs);
    EXPECT_EQ(grid->firstVisibleRow(), 4);
}

TEST_F(SelectionFixture, ArrowKeysWrapAlongRowsAndStopAtTheEdges) {
    struct Case {
        int32_t start;  // photo clicked first
        int32_t direction;
        GridCell focus;  // afterwards
        const char* name;
    };
    const Case cases[] = {
        {0, ThumbnailGrid::kLeft, {0, 0}, "left of the first photo: stop"},
        {0, ThumbnailGrid::kUp, {0, 0}, "up from the first row: stop"},
        {3, ThumbnailGrid::kRight, {1, 0}, "right wraps to the next row"},
        {4, ThumbnailGrid::kLeft, {0, 3}, "left wraps to the row before"},
        {9, ThumbnailGrid::kRight, {2, 1}, "right of the last photo: no photo there"},
        {9, ThumbnailGrid::kDown, {2, 1}, "down from the last row: stop"},
        {7, ThumbnailGrid::kDown, {1, 3}, "down onto an empty cell"},
        {5, ThumbnailGrid::kDown, {2, 1}, "down onto a photo"},
        {9, ThumbnailGrid::kLeft, {2, 0}, "left"},
    };
    // Photo 9 at (2, 1) is the last one, so (2, 2) and (2, 3) are empty and a move onto them
    // leaves the focus in place.
    for (const auto& c : cases) {
        click(photo(c.start));
        log.codes.clear();
        grid->moveFocus(c.direction, false);
        EXPECT_EQ(grid->focusCell(), c.focus) << c.name;
        const int32_t index = grid->cellIndex(c.focus);
        EXPECT_EQ(selected(), (Indexes{index})) << c.name;
        EXPECT_EQ(log.count(ThumbnailGrid::kGridSelectionChanged) > 0, index != c.start) << c.name;
    }
    // Extending keeps the anchor and selects the range.
    click(photo(1));
    // From photo 1 right to 2, then down to 6. The range runs through the positions, not over a
    // rectangle of cells, so photos 3 and 4 are in it.
    grid->moveFocus(ThumbnailGrid::kRight, true);
    grid->moveFocus(ThumbnailGrid::kDown, true);
    EXPECT_EQ(selected(), (Indexes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(grid->anchorCell(), cellOf(1));
}

TEST_F(SelectionFixture, ArrowKeysWrapAlongColumnsInAGridThatGrowsSideways) {
    // Three rows that fit, columns as needed: photo i stands in row i % 3.
    auto sideways = makeRef<ThumbnailGrid>(-2, -1, 118, 123, shelf.cache.get(), 0, nullptr);
    sideways->UiElement::setAlignment(kAlignLeft, kAlignTop);
    sideways->setRect(Rect::fromSize(0, 0, 500, 360));
    frame.root->removeChild(grid.get());
    frame.root->addChild(sideways.get());
    sideways->setCollection(shelf.store.get());
    struct Case {
        GridCell start;
        int32_t direction;
        GridCell focus;
    };
    // Ten photos in threes leave photo 9 alone in column 3. Down from photo 2 at (2, 0) goes on to
    // photo 3 at (0, 1), and up goes back.
    const Case cases[] = {{{2, 0}, ThumbnailGrid::kDown, {0, 1}},
                          {{0, 1}, ThumbnailGrid::kUp, {2, 0}},
                          {{0, 0}, ThumbnailGrid::kLeft, {0, 0}},
                          {{0, 3}, ThumbnailGrid::kRight, {0, 3}},  // no column 4
                          {{0, 3}, ThumbnailGrid::kDown, {0, 3}}};  // (1, 3) is empty
    for (const auto& c : cases) {
        const Rect r = sideways->thumbnailRect(c.start);
        mouse(kMsgLButtonDown, sideways->getWindow(), {r.left + 5, r.top + 5}, kMkLButton);
        mouse(kMsgLButtonUp, sideways->getWindow(), {r.left + 5, r.top + 5});
        ASSERT_EQ(sideways->focusCell(), c.start);
        sideways->moveFocus(c.direction, false);
        EXPECT_EQ(sideways->focusCell(), c.focus) << c.start.row << "," << c.start.column;
    }
}

TEST_F(SelectionFixture, SelectAllTellsOncePerNewPhoto) {
    click(photo(3));
    log.codes.clear();
    // Photo 3 is already selected, so only nine of the ten photos are new.
    grid->selectAll();
    EXPECT_EQ(selected().size(), 10u);
    EXPECT_EQ(log.count(ThumbnailGrid::kGridSelectionChanged), 9);
}

TEST_F(SelectionFixture, ABandOverAnEmptyCollectionAsksForNoPosition) {
    TempDir dir;
    ASSERT_TRUE(ItemStore::create(dir.file("empty.db")));
    RefPtr<WatchedStore> empty = makeRef<WatchedStore>(dir.file("empty.db"));
    grid->setCollection(empty.get());
    // The band crosses cells that would hold photos in a filled grid, so a lookup by cell alone
    // would show up in the list.
    mouse(kMsgLButtonDown, w(), {50, 50}, kMkLButton);
    mouse(kMsgMouseMove, w(), {300, 250}, kMkLButton);
    EXPECT_TRUE(grid->isBandDrawn());
    mouse(kMsgLButtonUp, w(), {300, 250});
    EXPECT_EQ(grid->selection()->count(), 0);
    for (int32_t asked : empty->asked) ADD_FAILURE() << "position " << asked << " asked";

    // Over photos, only positions inside the collection are asked for.
    RefPtr<PhotoItem> only(new PhotoItem(Uuid::create(), shelf.photoFile(160, 120)));
    empty->put(only.get(), true);
    // Drops what was asked while the photo was added, so that the list shows what the band asks
    // for.
    empty->asked.clear();
    mouse(kMsgLButtonDown, w(), margin(0), kMkLButton);
    mouse(kMsgMouseMove, w(), {480, 350}, kMkLButton);
    mouse(kMsgLButtonUp, w(), {480, 350});
    EXPECT_EQ(grid->selection()->count(), 1);
    for (int32_t asked : empty->asked) EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace lh
