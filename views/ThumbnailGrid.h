#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ObserverHolder.h"
#include "library/PhotoItem.h"
#include "library/SelectionEvent.h"
#include "library/SelectionModel.h"
#include "library/StoreObserver.h"
#include "platform/TimerClient.h"
#include "platform/qt/DragImage.h"
#include "platform/qt/PixelImage.h"
#include "ui/DropTarget.h"
#include "ui/InputElement.h"
#include "ui/Margins.h"
#include "ui/ResourceImageList.h"

namespace lh {

class ItemCollection;
class Picture;
class ThumbnailCache;

// A cell of a thumbnail grid by row and column; (-1, -1) is no cell.
struct GridCell {
    int32_t row = -1;
    int32_t column = -1;
    bool operator==(const GridCell&) const = default;
    bool isNone() const { return row == -1 && column == -1; }
};

// The photo items of one collection as a scrolling grid of thumbnails in
// cells of a fixed size. The grid fills row by row when its row setting is
// kAsNeeded (it grows downwards and scrolls by rows), otherwise column by
// column. Each thumbnail comes from the ThumbnailCache on every paint; the
// grid only keeps, per item index, the item and its thumbnail's size, so hit
// tests decode nothing once a thumbnail exists.
//
// Selection: mouse presses and releases (plain, Ctrl and Shift), a rubber
// band dragged over empty space (with auto-scroll while the pointer is held
// outside) and moveFocus for the arrow keys, all through the grid's own
// SelectionModel, made anew for every collection it is given. Dragging the
// selection: onto registered DropTargets, or, with reordering on, to an
// insertion bar inside the grid (command 6). Selection rings, the insertion
// bar and the band are state that paintContent draws; changing one
// invalidates its rectangle. Scrolling moves the pixels and paints only the
// uncovered band of cells.
//
// Listeners hear CommandEvents with the grid as sender (see GridCommand).
// Failures to read or build a thumbnail leave the cell empty: the record is
// marked for rebuilding and nothing is thrown. User-interface thread only.
class ThumbnailGrid : public InputElement {
public:
    enum GridCommand : int32_t {
        kGridSelectionChanged = 1,
        kGridScrolled = 2,  // the first visible row or column changed
        kGridItemDoubleClicked = 3,
        kGridRowCountChanged = 4,
        kGridColumnCountChanged = 5,
        kGridPhotosDropped = 6,  // at insertionIndex()
    };
    // Row and column settings other than a fixed count: as many as the items
    // need (the grid grows and scrolls along that axis), or as many whole
    // cells as the client area holds (at least one).
    static constexpr int32_t kAsNeeded = -1;
    static constexpr int32_t kAsFits = -2;
    enum Direction : int32_t { kLeft = 0, kRight = 1, kDown = 2, kUp = 3 };

    static constexpr Color kDefaultSelectionColor = rgb(255, 255, 0);
    static constexpr int32_t kDefaultSelectionWidth = 3;
    static constexpr uint32_t kAutoScrollMs = 100;
    // A drag starts when the pointer is more than this far from the press.
    static constexpr int32_t kDragDistance = 5;
    // A band this wide or this high is drawn and selects.
    static constexpr int32_t kBandMinimum = 5;
    static constexpr int32_t kBarWidth = 5;

    // `elementStyle` non-zero: a transparent element. A non-null listener is
    // subscribed to the commands. The cache is not owned and must outlive the
    // grid (null: no thumbnails).
    ThumbnailGrid(int32_t rowSetting, int32_t columnSetting, int32_t cellHeight, int32_t cellWidth,
                  ThumbnailCache* thumbnailCache, int32_t elementStyle,
                  CommandHandler* commandListener);
    ~ThumbnailGrid() override;

    // ---- Binding

    // Holds the collection's selection: set anew for every collection.
    class SelectionObserver : public Listener<SelectionEvent> {
    public:
        explicit SelectionObserver(ThumbnailGrid* grid) : grid_(grid), holder_(this) {}
        // Holds `model` in place of the old one (null: none).
        void setModel(SelectionModel* model) { holder_.attach(model); }
        SelectionModel* model() const { return holder_.get(); }
        void onEvent(Counted* source, const SelectionEvent* event) override;

    private:
        ThumbnailGrid* grid_;
        ObserverHolder<SelectionModel, Listener<SelectionEvent>> holder_;
    };

    // Binds `collection` (null: none) through the store observer: the grid
    // scrolls back to its start and makes a new, empty selection model.
    void setCollection(ItemCollection* collection) { storeObserver_.setStore(collection); }
    ItemCollection* collection() const { return storeObserver_.store(); }
    StoreObserver& storeObserver() { return storeObserver_; }
    SelectionObserver& selectionObserver() { return selectionObserver_; }
    // The current selection model; null while no collection is bound.
    SelectionModel* selection() const { return selectionObserver_.model(); }
    ThumbnailCache* thumbnailCache() const { return cache_; }

    // ---- Geometry, in client coordinates

    // Cached until the next recount.
    int32_t rowCount();
    // Computed on every call.
    int32_t columnCount();
    int32_t visibleRowCount();
    int32_t visibleColumnCount();
    int32_t rowPitch() const { return cellHeight_ + extraSpacing_.bottom(); }
    int32_t columnPitch() const { return cellWidth_ + extraSpacing_.right(); }
    // No cell for a negative index.
    GridCell cellOfIndex(int32_t index);
    // -1 for a negative row or column, an index outside the collection, or no collection.
    int32_t cellIndex(const GridCell& cell);
    // No cell when the collection does not hold the key.
    GridCell cellOfItem(const Uuid& key);
    Point cellOrigin(const GridCell& cell) const;
    Rect cellRect(const GridCell& cell) const;
    // Row and column under the point, each lowered to its count - 1; no cell
    // when the point lies before the first row or column.
    GridCell cellAtPoint(int32_t x, int32_t y);
    // Where the thumbnail of `cell` stands: `picture`'s size, else the
    // cached size of the cell's thumbnail, placed in the cell by the
    // alignment codes inside the margins. A cell without item: its whole rectangle.
    Rect thumbnailRect(const GridCell& cell, const Picture* picture = nullptr);
    bool isCellVisible(const GridCell& cell);
    GridCell firstVisibleCell() const { return {firstRow_, firstColumn_}; }
    GridCell lastVisibleCell();
    GridCell lastItemCell();
    RefPtr<PhotoItem> firstVisibleItem();
    RefPtr<PhotoItem> lastVisibleItem();
    // The item of the cell (its thumbnail built when missing or stale); null
    // for no cell or outside the collection.
    RefPtr<PhotoItem> itemAt(const GridCell& cell);
    int32_t firstVisibleRow() const { return firstRow_; }
    int32_t firstVisibleColumn() const { return firstColumn_; }

    // ---- Settings

    int32_t cellHeight() const { return cellHeight_; }
    int32_t cellWidth() const { return cellWidth_; }
    void setCellHeight(int32_t height);
    void setCellWidth(int32_t width);
    // The thumbnail's alignment in its cell (codes as the elements' own; 0
    // keeps a value). Hides the element's own layout alignment, which
    // callers reach as UiElement::setAlignment.
    void setAlignment(int32_t horizontal, int32_t vertical);
    Alignment thumbnailAlignment() const { return {hAlign_, vAlign_}; }
    // Margins inside each cell around the thumbnail (side bits as Side);
    // they hide the element's own layout margins.
    void setMargin(int32_t value, int32_t sides);
    int32_t margin(int32_t side) const { return userMargins_.get(side); }
    void setSelectionColor(Color color) { setSelectionPen(color, penWidth_); }
    void setSelectionWidth(int32_t width) { setSelectionPen(penColor_, width); }
    void setSelectionPen(Color color, int32_t width);
    Color selectionColor() const { return penColor_; }
    int32_t selectionWidth() const { return penWidth_; }
    // The drop shadow: a bitmap of 3 x 3 tiles (id <= 0, a missing bitmap or
    // tiles smaller than a pixel: none). Also recomputes the frame insets
    // from the selection width of the moment.
    virtual void setFrameBitmap(int32_t bitmapId);
    // Any row or column may then be the first visible one.
    void setFreeFirstLine(bool on) { freeFirstLine_ = on; }
    Margins frameInsets() const { return frameInsets_; }
    Margins extraSpacing() const { return extraSpacing_; }
    Size shadowTileSize() const { return {tileWidth_, tileHeight_}; }

    // ---- Scrolling

    // Whether moving the first visible cell by these deltas keeps it in range.
    bool canScroll(int32_t rows, int32_t columns);
    // Refused as a whole (false, nothing changes, no command) when it cannot scroll.
    bool scrollBy(int32_t rows, int32_t columns);
    void setFirstVisibleRow(int32_t row, bool repaint);
    void setFirstVisibleColumn(int32_t column, bool repaint);
    void scrollToCell(const GridCell& cell);
    void scrollToItem(PhotoItem* item);

    // ---- Painting

    void paintContent(Canvas& canvas) override;
    // The thumbnail and its decoration; nothing for an invisible cell, a cell
    // without item or a photo without thumbnail.
    virtual void paintCell(Canvas& canvas, const GridCell& cell);
    // The drop shadow right of and below the thumbnail.
    virtual void paintDecoration(Canvas& canvas, int32_t x, int32_t y, int32_t width,
                                 int32_t height);
    void onSizeChanged() override;
    // A slider's kMsgVScroll makes its value the first visible row.
    bool onMessage(const Message& message) override;

    // ---- Selection

    void onClick(int32_t code) override;
    void onMouseState(int32_t code) override;
    // The cell whose thumbnail holds the point; no cell over the margins.
    GridCell hitTest(int32_t x, int32_t y);
    void selectCell(const GridCell& cell);
    void deselectCell(const GridCell& cell);
    bool isCellSelected(const GridCell& cell);
    // Selects the items from one cell's index to the other's, both included.
    void selectRange(const GridCell& from, const GridCell& to);
    void selectAll();
    // Empties the selection (with its event) and takes the rings off.
    void clearSelectionFrames();
    void clearSelection() { clearSelectionFrames(); }
    // Moves the focus cell one step (the arrow keys); `extend` selects the
    // range from the anchor. A step past the grid's edge changes nothing.
    void moveFocus(int32_t direction, bool extend);
    // Applies a click at the pointer: plain, Ctrl toggles, Shift takes the
    // range from the anchor.
    void clickSelect();
    GridCell anchorCell() const { return anchor_; }
    GridCell focusCell() const { return focus_; }
    bool isBandActive() const { return band_.active; }
    bool isBandDrawn() const { return band_.drawn; }
    Rect bandRect() const { return band_.rect; }
    bool isAutoScrolling() const { return band_.timer != 0; }

    // ---- Keyboard and screen readers

    // The grid takes the focus (the arrow keys then move its focus cell) and
    // reads as a list whose items are its photos, named by their titles,
    // with their selection; an item's press selects it as a click does, and
    // its open does what a double click does.
    bool acceptsFocus() const override { return true; }
    // While it holds the focus a dotted mark shows the focus cell.
    void onFocusChanged(bool gained) override;
    AccessRole accessRole() const override { return AccessRole::kList; }
    uint32_t accessStates() const override;
    // The file name without its extension.
    static std::string titleOf(PhotoItem* item);

    // ---- Drag and drop

    // No drag starts while the id is 0.
    void setDragImage(int32_t bitmapId, Color maskColour);
    void setReorderEnabled(bool on) { reorder_ = on; }
    // Each target once; destroyed targets drop out by themselves.
    void addDropTarget(DropTarget* target);
    void removeDropTarget(DropTarget* target);
    // The item index the photos dropped with command 6 go to (at most the
    // item count); -1 when no insertion bar is set.
    int32_t insertionIndex();
    GridCell insertionCell() const { return insertion_; }
    bool isInsertionBarShown() const { return barShown_; }
    // The bar's rectangle for the current insertion cell; empty for none.
    Rect insertionBarRect();
    // Replaces the drag image strip from the stored bitmap (2 frames); none
    // when the id is 0 or the bitmap cannot be loaded.
    virtual void buildDragImages();
    // Follows the pointer while the mouse is held and no band runs.
    void trackDrag();
    // Ends a drag without dropping; nothing when none runs.
    void endDrag();
    bool isDragging() const { return dragging_; }
    // What follows the pointer while dragging; null otherwise.
    const DragImage* dragImage() const { return dragImage_.get(); }
    // The frame of the strip the drag shows (0 one photo, 1 several); -1 before any drag.
    int32_t dragFrame() const { return dragFrame_; }

protected:
    int32_t accessPartCount() override;
    AccessPart accessPart(int32_t index) override;
    bool accessPerform(int32_t part, uint32_t action) override;
    // Tells screen readers which photo holds the focus now, and moves the
    // focus mark there.
    void announceFocus();

    void drawSelectionFrame(const GridCell& cell);
    void eraseSelectionFrame(const GridCell& cell);
    // The ring around a selected thumbnail.
    Rect selectionRingRect(const GridCell& cell);
    // The thumbnail of `item` from the cache, built when missing or stale;
    // null when there is none or it cannot be read (the record is then
    // marked to be built again).
    RefPtr<Picture> thumbnailOf(PhotoItem* item);

private:
    struct CachedItem {
        RefPtr<PhotoItem> item;
        int32_t width = 0;
        int32_t height = 0;
    };
    struct StoreListener : StoreObserver {
        explicit StoreListener(ThumbnailGrid* grid) : grid(grid) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        ThumbnailGrid* grid;
    };
    struct AutoScrollClock : TimerClient {
        explicit AutoScrollClock(ThumbnailGrid* grid) : grid(grid) {}
        void onTimer(uint32_t id) override;
        ThumbnailGrid* grid;
    };
    struct Band {
        bool active = false;
        bool drawn = false;
        Rect rect;
        Point offset;  // added to the press point as the grid scrolls under the band
        uint32_t timer = 0;
    };

    void onStoreEvent(const StoreEvent& event);
    void onSelectionEvent(const SelectionEvent& event);
    int32_t countOf(int32_t setting, bool rows);
    // The index of a cell by the fill order alone; -1 for a negative row or column.
    int32_t rawIndex(const GridCell& cell);
    const CachedItem* cachedItem(const GridCell& cell);
    Size thumbnailSizeOf(PhotoItem* item);
    void discardThumbnail(PhotoItem* item);
    void recount();
    void clampScroll();
    void distributeSpacing();
    void computeFrameInsets();
    void paintCells(Canvas& canvas, const GridCell& from, const GridCell& to);

    void leftPress();
    void leftRelease();
    void doubleClick();
    void trackRubberBand();
    void drawRubberBand(bool show);
    void invalidateOutline(const Rect& rect);
    GridCell bandCell(int32_t x, int32_t y);
    void endRubberBand();
    void updateAutoScroll();
    void stopAutoScroll();
    void onAutoScrollTimer(uint32_t id);

    void dropSelection();
    void updateDropTarget(Point screen);
    void leaveDropTarget();
    void showInsertionMarker(bool show);

    int32_t rowSetting_;
    int32_t columnSetting_;
    int32_t cellHeight_;
    int32_t cellWidth_;
    ThumbnailCache* cache_;
    int32_t hAlign_ = 7;
    int32_t vAlign_ = 7;
    int32_t firstRow_ = 0;
    int32_t firstColumn_ = 0;
    Color penColor_ = kDefaultSelectionColor;
    int32_t penWidth_ = kDefaultSelectionWidth;
    Margins userMargins_;
    Margins frameInsets_;
    Margins extraSpacing_;
    PixelImage frameBitmap_;
    bool frameLoaded_ = false;
    int32_t tileWidth_ = 0;
    int32_t tileHeight_ = 0;
    bool framesEnabled_ = true;
    int32_t rowCount_ = -1;
    int32_t columnCount_ = -1;
    bool freeFirstLine_ = false;
    std::map<int32_t, CachedItem> itemCache_;

    GridCell anchor_{0, 0};
    GridCell focus_{0, 0};
    GridCell markedCell_{0, 0};  // where the focus mark was last drawn
    bool selectionChanged_ = false;
    bool pressedSelected_ = false;
    bool clearingFrames_ = false;
    Band band_;
    AutoScrollClock autoScroll_{this};

    std::vector<WeakPtr<DropTarget>> targets_;
    WeakPtr<DropTarget> currentTarget_;
    WeakPtr<UiElement> currentElement_;
    bool dragging_ = false;
    bool reorder_ = false;
    GridCell insertion_;
    bool barShown_ = false;
    int32_t dragBitmapId_ = 0;
    Color dragMask_ = kColorNone;
    std::unique_ptr<ResourceImageList> dragImages_;
    std::unique_ptr<DragImage> dragImage_;
    int32_t dragFrame_ = -1;

    // Last, so they let go of their models before anything else goes.
    SelectionObserver selectionObserver_{this};
    StoreListener storeObserver_{this};
};

}  // namespace lh
