// The photo grid as screen readers and the keyboard meet it: a real grid
// window on the offscreen platform, read and driven through Qt's
// accessibility interfaces.

#include <gtest/gtest.h>

#include <QAccessible>

#include "GridTestSupport.h"
#include "UiTestSupport.h"
#include "testsupport/AccessTree.h"
#include "views/ThumbnailGrid.h"

namespace lh {
namespace {

using test::accessOf;
using test::act;
using test::nameOf;

// Each test gets a fresh frame, shelf, log and grid, while the resource library is loaded once for
// the suite. The tests act on the grid either through its accessibility node or by its own
// methods, then compare the two views of the same state.
struct AccessGridFixture : ::testing::Test {
    static void SetUpTestSuite() { test::ResourceLibraryScope::load(); }
    static void TearDownTestSuite() { test::ResourceLibraryScope::unload(); }

    AccessGridFixture() {
        shelf.add(3, 160, 120);
        shelf.add(2, 120, 160);
        grid = makeRef<ThumbnailGrid>(-1, -2, 118, 123, shelf.cache.get(), 0, &log);
        grid->setRect(Rect::fromSize(0, 0, 500, 360));
        frame.root->addChild(grid.get());
        grid->setCollection(shelf.store.get());
        // Every test starts without the keyboard focus, so a focused item or a focus mark can only
        // come from what the test does itself.
        Window::clearFocus();
    }
    // Searches from the frame's node by role on each call, so a caller gets the list as it stands
    // at that moment.
    QAccessibleInterface* list() {
        return test::walk(accessOf(frame.top.get()),
                          [](QAccessibleInterface* n) { return n->role() == QAccessible::List; });
    }

    // The grid is handed plain pointers to the cache, the store and the log. Being declared last,
    // its reference is released first, while all of these still exist.
    test::Frame frame{520, 380};
    test::PhotoShelf shelf;
    test::CommandLog log;
    RefPtr<ThumbnailGrid> grid;
};

TEST_F(AccessGridFixture, PhotosAreListItemsNamedByTitleWithTheirSelection) {
    QAccessibleInterface* node = list();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->state().multiSelectable);
    // Three landscape and two portrait photos from the fixture.
    ASSERT_EQ(node->childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* item = node->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        // shelf.items is in store order, so this also ties child i to the photo at position i.
        EXPECT_EQ(nameOf(item), ThumbnailGrid::titleOf(shelf.items[static_cast<size_t>(i)].get()));
        // Photos of one size share one file, so only two names occur among the five. Either is
        // accepted, as the test does not fix which positions the sizes take.
        EXPECT_TRUE(nameOf(item) == "photo-160x120" || nameOf(item) == "photo-120x160") << i;
        EXPECT_EQ(item->parent(), node);
        EXPECT_EQ(node->indexOfChild(item), i);
        // Accessibility rectangles are in screen coordinates while cellRect counts from the grid's
        // corner, hence the grid's screen origin is added.
        EXPECT_EQ(item->rect().topLeft(),
                  QPoint(grid->getScreenRect().left, grid->getScreenRect().top) +
                      QPoint(grid->cellRect(grid->cellOfIndex(i)).left,
                             grid->cellRect(grid->cellOfIndex(i)).top));
    }

    EXPECT_TRUE(act(node->child(3), QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(grid->selection()->count(), 1);
    EXPECT_TRUE(node->child(3)->state().selected);
    EXPECT_FALSE(node->child(2)->state().selected);
    EXPECT_GE(log.count(ThumbnailGrid::kGridSelectionChanged), 1);

    // Opening photo 1 also moves the selection to it from photo 3, and raises the same command as
    // a double click, exactly once.
    EXPECT_TRUE(act(node->child(1), QStringLiteral("Open")));
    EXPECT_TRUE(node->child(1)->state().selected);
    EXPECT_FALSE(node->child(3)->state().selected);
    EXPECT_EQ(log.count(ThumbnailGrid::kGridItemDoubleClicked), 1);

    // Takes away the last of the five. The node fetched at the start is asked again, so it must
    // read the collection live rather than keep its first count.
    shelf.store->removeItem(shelf.items[4].get(), true);
    EXPECT_EQ(node->childCount(), 4) << "the list follows the collection";
}

TEST_F(AccessGridFixture, TheFocusedPhotoIsTheListsFocusedItem) {
    grid->setFocus();
    ASSERT_TRUE(act(list()->child(0), QAccessibleActionInterface::pressAction()));
    // From photo 0, two steps right lead to index 2; all five cells need not fit in one row, but
    // the first three must.
    grid->moveFocus(ThumbnailGrid::kRight, false);
    grid->moveFocus(ThumbnailGrid::kRight, false);
    const int32_t at = grid->cellIndex(grid->focusCell());
    EXPECT_EQ(at, 2);
    QAccessibleInterface* focused = list()->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->state().focused);
    // The keyboard move carries the selection along with the focus.
    EXPECT_TRUE(focused->state().selected);
    EXPECT_EQ(list()->indexOfChild(focused), at);
    Window::clearFocus();
    EXPECT_FALSE(list()->child(at)->state().focused) << "only while the grid holds the focus";
}

// While the grid holds the focus a dotted mark runs along the top of the
// focus cell, and follows it; without the focus there is none.
TEST_F(AccessGridFixture, TheFocusCellShowsAMarkWhileTheGridHoldsTheFocus) {
    // Counts the pixels that differ between two grabs in a single row, one below the cell's top
    // edge, leaving out the first and last column. A cell 100 wide gives 98 compared pixels. Cell
    // rectangles can index the window's grab directly because the grid lies at 0, 0 in the frame.
    auto changedAlongTop = [&](const PixelImage& a, const PixelImage& b, int32_t index) {
        const Rect cell = grid->cellRect(grid->cellOfIndex(index));
        int changed = 0;
        for (int32_t x = cell.left + 1; x < cell.right - 1; ++x)
            changed += a.pixel(x, cell.top + 1) != b.pixel(x, cell.top + 1);
        return changed;
    };
    test::settle();
    const PixelImage plain = grid->getWindow()->grab();
    grid->setFocus();
    test::settle();
    const PixelImage onFirst = grid->getWindow()->grab();
    const int32_t width = grid->cellRect(grid->cellOfIndex(0)).width();
    // The mark is dotted, so only some of the row changes; a quarter of the width is asked for, 25
    // pixels in a cell 100 wide.
    EXPECT_GT(changedAlongTop(plain, onFirst, 0), width / 4) << "the mark on the first cell";
    EXPECT_EQ(changedAlongTop(plain, onFirst, 1), 0);

    grid->moveFocus(ThumbnailGrid::kRight, false);
    test::settle();
    const PixelImage onSecond = grid->getWindow()->grab();
    // Compared with the grab from before the focus came, not with the previous one: zero means the
    // first cell's row is fully restored, not merely different.
    EXPECT_EQ(changedAlongTop(plain, onSecond, 0), 0) << "the mark left the first cell";
    EXPECT_GT(changedAlongTop(plain, onSecond, 1), width / 4);

    Window::clearFocus();
    test::settle();
    EXPECT_EQ(changedAlongTop(plain, grid->getWindow()->grab(), 1), 0) << "no focus, no mark";
}

}  // namespace
}  // namespace lh
