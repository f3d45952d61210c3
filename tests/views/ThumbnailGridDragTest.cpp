/*
 * Exercises dragging photos with the mouse, either onto elements of another window or to a new
 * place within the grid. DragFixture builds a grid over ten photos and turns photo indices into
 * mouse messages, while TwoSlots is a drop target that writes down what it is told. A drag runs
 * from a press through a first move that only starts it and later moves that enter elements or
 * place the insertion bar, to a release or a right press that ends it. The expectations compare
 * the two logs, droppedAt and the grid's own state after these steps, so the order of messages
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "ui/ContainerElement.h"

namespace lh {
namespace {

using test::CommandLog;
using test::Frame;
using test::mouse;
using test::PhotoShelf;
using Log = std::vector<std::string>;

// A panel of another top-level window with two elements that take photos.
struct TwoSlots : DropTarget, WindowHandler {
    TwoSlots() : top(Window::createTopLevel(this, "panel")) {
        top->setRect(Rect::fromSize(640, 100, 150, 150));
        root = makeRef<ContainerElement>(top.get());
        root->setRect({0, 0, 150, 150});
        for (int i = 0; i < 2; ++i) {
            places[i] = makeRef<ContainerElement>(700 + i, false);
            places[i]->UiElement::setAlignment(kAlignLeft, kAlignTop);
            places[i]->UiElement::setMargin(10, kSideLeft);
            // Slot 0 covers y 10 to 70 of the panel and slot 1 covers 80 to 140, so a strip of ten
            // pixels between them belongs to neither.
            places[i]->UiElement::setMargin(10 + 70 * i, kSideTop);
            places[i]->setRect(Rect::fromSize(0, 0, 130, 60));
            root->addChild(places[i].get());
        }
        root->show(true);
        top->show(true);
    }
    // Elements go first, then their container. The window goes last, because `top` is declared
    // first and members are destroyed in reverse order.
    ~TwoSlots() override {
        for (auto& slot : places) slot.reset();
        root.reset();
    }
    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), 0); }
    void dragEnter(UiElement* e) override { log.push_back("enter " + name(e)); }
    void dragLeave(UiElement* e) override { log.push_back("leave " + name(e)); }
    void drop(UiElement* e, SelectionModel* selection) override {
        log.push_back("drop " + name(e) + " of " + std::to_string(selection->count()));
    }
    // Takes screen coordinates, as the panel and the grid have different windows. The result is
    // null in the gap and outside the slots, and stays owned by `places`.
    UiElement* targetAt(Point screen) override {
        for (const auto& slot : places)
            if (slot->getScreenRect().contains(screen)) return slot.get();
        return nullptr;
    }
    static std::string name(UiElement* e) { return e ? std::to_string(e->getId()) : "none"; }
    Point middle(int i) const {
        const Rect r = places[i]->getScreenRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
    RefPtr<ContainerElement> places[2];
    Log log;
};

// The photo area's grid as the collection view sets it up, over ten photos:
// rows 0 and 1 full, photos 8 and 9 in row 2.
struct DragFixture : ::testing::Test {
    // The library is loaded once for the whole suite, before the first fixture, because the drag
    // image comes from one of its bitmaps.
    static void SetUpTestSuite() { test::ResourceLibraryScope::load(); }
    static void TearDownTestSuite() { test::ResourceLibraryScope::unload(); }

    DragFixture() {
        shelf.add(10);
        grid = makeRef<QuantityThumbnailGrid>(-1, -2, 118, 123, shelf.cache.get(), 1);
        grid->setSelectionColor(rgb(255, 145, 22));
        grid->setSelectionWidth(4);
        grid->setId(445);
        grid->setReorderEnabled(true);
        grid->setDragImage(331, kMaskKey);
        grid->addCommandHandler(&log);
        grid->UiElement::setAlignment(kAlignLeft, kAlignTop);
        grid->setRect(Rect::fromSize(0, 0, 500, 360));
        frame.root->addChild(grid.get());
        grid->setCollection(shelf.store.get());
        // The index is read while the command is being delivered. Afterwards the grid has
        // forgotten the place, so a test could no longer ask for it.
        log.onCommand = [this](int32_t code) {
            if (code == ThumbnailGrid::kGridPhotosDropped)
                droppedAt.push_back(grid->insertionIndex());
        };
    }
    Window* w() const { return grid->getWindow(); }
    // The middle of the thumbnail in client coordinates of the grid's window. The index has to
    // belong to a photo, since a cell without one has no thumbnail to hit.
    Point photo(int32_t index) {
        const Rect r = grid->thumbnailRect(grid->cellOfIndex(index));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Presses on photo `index` and moves far enough to start dragging.
    void startDrag(int32_t index, uint32_t keys = 0) {
        // `keys` goes with the press only. The button is left down, so ending the drag is up to
        // the caller.
        mouse(kMsgLButtonDown, w(), photo(index), kMkLButton | keys);
        mouse(kMsgMouseMove, w(), photo(index) + Point{10, 0}, kMkLButton);
    }
    void moveTo(Point client) { mouse(kMsgMouseMove, w(), client, kMkLButton); }
    // For points outside the grid's window, such as those of a TwoSlots panel, which are already
    // in screen coordinates.
    void moveToScreen(Point screen) { MouseInput::send(kMsgMouseMove, screen, kMkLButton); }

    Frame frame{520, 380};
    PhotoShelf shelf;
    CommandLog log;
    std::vector<int32_t> droppedAt;
    RefPtr<QuantityThumbnailGrid> grid;
};

TEST_F(DragFixture, ADragStartsOnlyBeyondFivePixels) {
    struct Case {
        Point move;
        bool drags;
    };
    // Each axis is measured on its own: (5, 5) is about seven pixels away and starts nothing,
    // while six pixels along one axis are enough in either direction.
    const Case cases[] = {{{5, 0}, false}, {{0, -5}, false}, {{5, 5}, false},
                          {{6, 0}, true},  {{0, -6}, true},  {{-6, 3}, true}};
    for (const auto& c : cases) {
        const Point from = photo(1);
        mouse(kMsgLButtonDown, w(), from, kMkLButton);
        moveTo(from + c.move);
        EXPECT_EQ(grid->isDragging(), c.drags) << c.move.x << "," << c.move.y;
        EXPECT_EQ(grid->dragImage() != nullptr, c.drags);
        // The right press cancels whatever was started and the release lets the button go, so the
        // next case begins without a drag.
        mouse(kMsgRButtonDown, w(), from + c.move, kMkLButton | kMkRButton);
        mouse(kMsgLButtonUp, w(), from + c.move);
        EXPECT_FALSE(grid->isDragging());
    }
}

TEST_F(DragFixture, OnePhotoShowsFrameZeroAndSeveralFrameOne) {
    // Opened with the same bitmap and mask as the grid's drag image, so the expected size and
    // pixels come from the resource itself.
    const ResourceImageList strip(331, 2, static_cast<int32_t>(kMaskKey));
    const Size frameSize = strip.frameSize();
    // The first non-masked pixel of each frame, to tell them apart.
    auto probe = [&](int32_t frame) {
        for (int32_t y = 0; y < frameSize.height; ++y)
            for (int32_t x = 0; x < frameSize.width; ++x)
                if (strip.pixel(frame, x, y) != kColorNone &&
                    strip.pixel(0, x, y) != strip.pixel(1, x, y))
                    return Point{x, y};
        // Reached when no opaque pixel differs; the assertion on p.x then stops the test before p
        // is used as a pixel position.
        return Point{-1, -1};
    };
    const Point p = probe(1);
    ASSERT_GE(p.x, 0) << "the two frames differ somewhere";

    startDrag(1);
    ASSERT_TRUE(grid->dragImage());
    EXPECT_EQ(grid->dragFrame(), 0);
    const DragImage& image = *grid->dragImage();
    EXPECT_EQ(image.size(), frameSize);
    EXPECT_EQ(image.pixel(p.x, p.y), strip.pixel(0, p.x, p.y));
    EXPECT_TRUE(image.isShown());
    const Point pointer = w()->mapToScreen(photo(1) + Point{10, 0});
    const Point hotspot{frameSize.width / 2, frameSize.height / 2};
    // The image is centred on the pointer, which is ten pixels right of the press.
    EXPECT_EQ(image.position(), pointer - hotspot);
    mouse(kMsgLButtonUp, w(), photo(1) + Point{10, 0});
    EXPECT_FALSE(grid->dragImage());

    // Photo 1 is still selected from the first drag, so adding photos 2 and 3 with Ctrl makes
    // three.
    mouse(kMsgLButtonDown, w(), photo(2), kMkLButton | kMkControl);
    mouse(kMsgLButtonUp, w(), photo(2), kMkControl);
    mouse(kMsgLButtonDown, w(), photo(3), kMkLButton | kMkControl);
    mouse(kMsgLButtonUp, w(), photo(3), kMkControl);
    ASSERT_EQ(grid->selection()->count(), 3);
    // This press comes without Ctrl but on a selected photo, so it must not reduce the selection
    // to that photo; a count of 1 would bring frame 0 back.
    startDrag(2);
    ASSERT_TRUE(grid->dragImage());
    EXPECT_EQ(grid->dragFrame(), 1);
    EXPECT_EQ(grid->dragImage()->pixel(p.x, p.y), strip.pixel(1, p.x, p.y));
    EXPECT_EQ(grid->selection()->count(), 3) << "the whole selection is dragged";
}

TEST_F(DragFixture, ElementsOfATargetAreEnteredAndLeftInPairs) {
    TwoSlots panel;
    grid->addDropTarget(&panel);
    grid->addDropTarget(&panel);  // once only
    startDrag(4);
    moveToScreen(panel.middle(0));
    // A move inside the same slot logs nothing; only the change to slot 1 does, with the leave
    // ahead of the enter.
    moveToScreen(panel.middle(0) + Point{3, 2});
    moveToScreen(panel.middle(1));
    EXPECT_EQ(panel.log, (Log{"enter 700", "leave 700", "enter 701"}));
    // The element is left before it receives the drop. The grid's own command stays silent,
    // because the photos went to a target and not to a place in the grid.
    MouseInput::send(kMsgLButtonUp, panel.middle(1), 0);
    EXPECT_EQ(panel.log,
              (Log{"enter 700", "leave 700", "enter 701", "leave 701", "drop 701 of 1"}));
    EXPECT_EQ(log.count(ThumbnailGrid::kGridPhotosDropped), 0);
    EXPECT_FALSE(grid->isDragging());

    // Back over the grid the target is left.
    panel.log.clear();
    startDrag(5);
    moveToScreen(panel.middle(0));
    moveTo(photo(7));
    EXPECT_EQ(panel.log, (Log{"enter 700", "leave 700"}));
    // Cancelled and not released, as a release here would be a drop before photo 7.
    mouse(kMsgRButtonDown, w(), photo(7), kMkLButton | kMkRButton);
}

TEST_F(DragFixture, ADestroyedTargetDropsOut) {
    auto panel = std::make_unique<TwoSlots>();
    grid->addDropTarget(panel.get());
    startDrag(4);
    // Computed while the panel still exists, because middle() asks the slot for its rectangle.
    const Point over = panel->middle(0);
    moveToScreen(over);
    ASSERT_EQ(panel->log, Log{"enter 700"});
    // Destroyed while slot 700 is entered. The next move and the release fall where it stood, so
    // the grid must have let go of both the target and its element.
    panel.reset();
    moveToScreen(over + Point{0, 5});
    MouseInput::send(kMsgLButtonUp, over + Point{0, 5}, 0);
    EXPECT_FALSE(grid->isDragging());
    EXPECT_EQ(log.count(ThumbnailGrid::kGridPhotosDropped), 0);
}

TEST_F(DragFixture, TheBarStandsBeforeAPhotoOrAfterTheLast) {
    startDrag(0);
    struct Case {
        Point at;
        GridCell cell;
        int32_t index;
        const char* name;
    };
    const Rect last = grid->thumbnailRect({2, 1});  // photo 9 in a partly filled row
    // The index is row * 4 + column: (1, 2) gives 6, and (2, 2) gives 10, which equals the number
    // of photos and so means behind the last one.
    const Case cases[] = {
        {photo(6), {1, 2}, 6, "on a photo: before it"},
        {photo(0), {}, -1, "on the dragged photo: no bar"},
        {{last.right - 5, last.top + 5}, {2, 1}, 9, "on the last photo"},
        {{last.right + 3, last.top + 5}, {2, 2}, 10, "right of it: the next cell"},
    };
    for (const auto& c : cases) {
        moveTo(c.at);
        EXPECT_EQ(grid->insertionCell(), c.cell) << c.name;
        EXPECT_EQ(grid->insertionIndex(), c.index) << c.name;
        EXPECT_EQ(grid->isInsertionBarShown(), !c.cell.isNone()) << c.name;
        if (c.cell.isNone()) continue;
        const Rect cell = grid->cellRect(c.cell);
        EXPECT_EQ(grid->insertionBarRect(), (Rect{cell.left, cell.top, cell.left + 5, cell.bottom}))
            << c.name;
    }
    // Released over the dragged photo: nothing is moved.
    moveTo(photo(0));
    mouse(kMsgLButtonUp, w(), photo(0));
    EXPECT_EQ(log.count(ThumbnailGrid::kGridPhotosDropped), 0);

    // With the last row full the bar stands against the right edge of the last cell.
    shelf.add(2);
    // Twelve photos fill rows 0 to 2. The place behind the last is then (2, 4), index 2 * 4 + 4 =
    // 12, in a column the grid does not have, so the bar is measured from (2, 3).
    const Rect full = grid->thumbnailRect({2, 3});
    startDrag(0);
    moveTo({full.right + 3, full.top + 5});
    EXPECT_EQ(grid->insertionCell(), (GridCell{2, 4}));
    const Rect cell = grid->cellRect({2, 3});
    EXPECT_EQ(grid->insertionBarRect(), (Rect{cell.right - 5, cell.top, cell.right, cell.bottom}));
    mouse(kMsgLButtonUp, w(), {full.right + 3, full.top + 5});
    EXPECT_EQ(droppedAt, std::vector<int32_t>{12});
}

TEST_F(DragFixture, LeavingTheWindowTakesTheBarAway) {
    startDrag(0);
    moveTo(photo(5));
    ASSERT_TRUE(grid->isInsertionBarShown());
    // 510 is past the grid's width of 500 but within the frame's 520. Only the place is cleared;
    // the drag and its image go on.
    moveTo({510, 100});  // over the frame beside the grid
    EXPECT_FALSE(grid->isInsertionBarShown());
    EXPECT_EQ(grid->insertionCell(), GridCell{});
    EXPECT_TRUE(grid->dragImage()->isShown());
    moveTo(photo(7));
    EXPECT_TRUE(grid->isInsertionBarShown());
    EXPECT_EQ(grid->insertionCell(), grid->cellOfIndex(7));
    mouse(kMsgLButtonUp, w(), photo(7));
    EXPECT_EQ(droppedAt, std::vector<int32_t>{7});
}

TEST_F(DragFixture, ARightPressCancels) {
    TwoSlots panel;
    grid->addDropTarget(&panel);
    startDrag(4);
    moveToScreen(panel.middle(1));
    MouseInput::send(kMsgRButtonDown, panel.middle(1), kMkLButton | kMkRButton);
    EXPECT_FALSE(grid->isDragging());
    EXPECT_FALSE(grid->dragImage());
    EXPECT_EQ(panel.log, (Log{"enter 701", "leave 701"}));
    // The left button was still down when the drag was cancelled; letting it go now must not count
    // as a drop.
    MouseInput::send(kMsgLButtonUp, panel.middle(1), 0);

    startDrag(4);
    moveTo(photo(6));
    ASSERT_TRUE(grid->isInsertionBarShown());
    mouse(kMsgRButtonDown, w(), photo(6), kMkLButton | kMkRButton);
    EXPECT_FALSE(grid->isInsertionBarShown());
    mouse(kMsgLButtonUp, w(), photo(6));
    EXPECT_EQ(log.count(ThumbnailGrid::kGridPhotosDropped), 0);
    // The second drag stayed over the grid, so the panel heard nothing new.
    EXPECT_EQ(panel.log, (Log{"enter 701", "leave 701"}));
}

TEST_F(DragFixture, ADropLeavesNoPlaceForTheNextDrag) {
    startDrag(0);
    moveTo(photo(5));
    mouse(kMsgLButtonUp, w(), photo(5));
    // Had the place been cleared before the command went out, -1 would be recorded here.
    EXPECT_EQ(droppedAt, std::vector<int32_t>{5}) << "the listeners read the place";
    EXPECT_EQ(grid->insertionCell(), GridCell{});
    // A drag whose first move only starts it, released at once, drops nowhere.
    startDrag(2);
    ASSERT_TRUE(grid->isDragging());
    // A place left over from the first drop would turn the list into {5, 5}.
    mouse(kMsgLButtonUp, w(), photo(2) + Point{10, 0});
    EXPECT_EQ(droppedAt, std::vector<int32_t>{5});
}

TEST_F(DragFixture, WithoutItsBitmapNoDragStarts) {
    grid->setDragImage(9999, kMaskKey);  // no such bitmap in the library
    startDrag(1);
    // Both moves go beyond five pixels, so the missing bitmap alone keeps the drag from starting.
    moveTo(photo(6));
    EXPECT_FALSE(grid->isDragging());
    EXPECT_FALSE(grid->dragImage());
    mouse(kMsgLButtonUp, w(), photo(6));
    EXPECT_EQ(log.count(ThumbnailGrid::kGridPhotosDropped), 0);
    // Id 0 counts as having no drag image, with the same result.
    grid->setDragImage(0, kMaskKey);
    startDrag(1);
    EXPECT_FALSE(grid->isDragging());
}

}  // namespace
}  // namespace lh
