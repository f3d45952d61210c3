/*
 * Lays the photos of an item collection out in cells, scrolls over them by whole rows or columns
 * and paints their thumbnails with a decoration, a selection ring and a focus rectangle. Indexes,
 * cells and pixels are converted into each other through the row and column counts, the cell pitch
 * and the first visible cell. Store events drop cached items, renew the counts and correct the
 * scroll position, while selection events only mark areas for repainting. Drawing goes from
 * paintContent over paintCells to paintCell, which fetches a thumbnail only when the paint reaches
 * it.
 */
#include "views/ThumbnailGrid.h"

#include <algorithm>

#include "core/Exception.h"
#include "imaging/Picture.h"
#include "library/ImageSource.h"
#include "library/ItemCollection.h"
#include "library/ThumbnailCache.h"
#include "platform/Logger.h"
#include "resources/ResourceBitmap.h"
#include "ui/PictureCanvas.h"
#include "ui/Placement.h"
#include "ui/ResourceBitmaps.h"

namespace lh {

namespace {

// The log's line for a thumbnail the cache could not give.
void logThumbnailFailure(PhotoItem* item, const Throwable& failure) {
    ImageSource* source = item->source();
    Logger::log("thumbnails", (source ? source->path() : item->id().toString()) +
                                  ": no thumbnail: " + failure.message());
}

// A negative amount shrinks the rectangle: paintCells passes -1 to keep the focus rectangle inside
// its cell.
Rect inflate(const Rect& r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

}  // namespace

ThumbnailGrid::ThumbnailGrid(int32_t rowSetting, int32_t columnSetting, int32_t cellHeight,
                             int32_t cellWidth, ThumbnailCache* thumbnailCache,
                             int32_t elementStyle, CommandHandler* commandListener)
    : InputElement(0, elementStyle != 0),
      rowSetting_(rowSetting),
      columnSetting_(columnSetting),
      cellHeight_(cellHeight),
      cellWidth_(cellWidth),
      cache_(thumbnailCache) {
    if (commandListener) addCommandHandler(commandListener);
    setSelectionPen(kDefaultSelectionColor, kDefaultSelectionWidth);
    // The insets are derived from the pen width, so this has to come after the pen is set.
    computeFrameInsets();
}

ThumbnailGrid::~ThumbnailGrid() {
    stopAutoScroll();
    dragImage_.reset();
}

void ThumbnailGrid::SelectionObserver::onEvent(Counted*, const SelectionEvent* event) {
    grid_->onSelectionEvent(*event);
}

void ThumbnailGrid::StoreListener::onEvent(Counted*, const StoreEvent* event) {
    grid->onStoreEvent(*event);
}

// ---- Geometry

int32_t ThumbnailGrid::countOf(int32_t setting, bool rows) {
    // As many whole cells as the client area holds, but at least one, even for a cell size of
    // zero. A height of 500 with cells of 120 gives 4 rows.
    if (setting == kAsFits) {
        const Rect client = getClientRect();
        const int32_t size = rows ? client.height() : client.width();
        const int32_t cell = rows ? cellHeight_ : cellWidth_;
        return std::max(1, cell > 0 ? size / cell : 0);
    }
    if (setting == kAsNeeded) {
        ItemCollection* items = collection();
        const int32_t count = items ? items->count() : 0;
        // The count follows from the cell of the last item: 10 items in 4 columns end at row 2,
        // column 1, which makes 3 rows.
        if (count <= 0) return 0;
        // The last item's cell follows from the count: no item is read.
        const GridCell last = cellOfIndex(count - 1);
        return (rows ? last.row : last.column) + 1;
    }
    return setting;
}

// The count is kept until recount() sets it back to a negative value, which stands for "not
// computed yet".
int32_t ThumbnailGrid::rowCount() {
    if (rowCount_ < 0) rowCount_ = countOf(rowSetting_, true);
    return rowCount_;
}

int32_t ThumbnailGrid::columnCount() {
    columnCount_ = countOf(columnSetting_, false);
    return columnCount_;
}

// Counts whole cells only; a row cut off by the window's edge is not visible in this sense, and a
// window lower than one cell shows none. Rows that grow as needed are not capped by the row count,
// so the visible range may reach past the last item.
int32_t ThumbnailGrid::visibleRowCount() {
    int32_t visible = cellHeight_ > 0 ? getClientRect().height() / cellHeight_ : 0;
    if (rowSetting_ != kAsNeeded) visible = std::min(visible, rowCount());
    return visible;
}

int32_t ThumbnailGrid::visibleColumnCount() {
    int32_t visible = cellWidth_ > 0 ? getClientRect().width() / cellWidth_ : 0;
    if (columnSetting_ != kAsNeeded) visible = std::min(visible, columnCount());
    return visible;
}

// Rows that grow as needed are filled from left to right; under every other row setting the
// columns are filled from top to bottom. Index 7 is row 2, column 1 in a grid of 3 columns, but
// row 1, column 2 in one of 3 rows filled downwards. rawIndex() is the inverse, so both must keep
// the same fill order.
GridCell ThumbnailGrid::cellOfIndex(int32_t index) {
    if (index < 0) return {};
    if (rowSetting_ == kAsNeeded) {
        // Both axes growing would make each count wait for the other: one column then.
        const int32_t columns = columnSetting_ == kAsNeeded ? 1 : columnCount();
        if (columns <= 0) return {};
        return {index / columns, index % columns};
    }
    const int32_t rows = rowCount();
    if (rows <= 0) return {};
    return {index % rows, index / rows};
}

// Only negative cells are refused here; the upper end is checked by cellIndex(). The column must
// lie within the grid: with 3 columns, row 0, column 3 gives index 3, which is the photo at row 1,
// column 0.
int32_t ThumbnailGrid::rawIndex(const GridCell& cell) {
    if (cell.row < 0 || cell.column < 0) return -1;
    if (rowSetting_ == kAsNeeded) {
        const int32_t columns = columnSetting_ == kAsNeeded ? 1 : columnCount();
        return cell.row * columns + cell.column;
    }
    return cell.column * rowCount() + cell.row;
}

// Gives -1 for cells behind the last photo, such as the empty rest of the last row, and without a
// collection.
int32_t ThumbnailGrid::cellIndex(const GridCell& cell) {
    ItemCollection* items = collection();
    if (!items) return -1;
    const int32_t index = rawIndex(cell);
    return index >= 0 && index < items->count() ? index : -1;
}

GridCell ThumbnailGrid::cellOfItem(const Uuid& key) {
    ItemCollection* items = collection();
    if (!items) return {};
    return cellOfIndex(items->indexOf(key));
}

// Relative to the first visible cell, which stands at 0,0. Cells scrolled out above or to the left
// get negative coordinates.
Point ThumbnailGrid::cellOrigin(const GridCell& cell) const {
    return {(cell.column - firstColumn_) * columnPitch(), (cell.row - firstRow_) * rowPitch()};
}

Rect ThumbnailGrid::cellRect(const GridCell& cell) const {
    const Point origin = cellOrigin(cell);
    return Rect::fromSize(origin.x, origin.y, columnPitch(), rowPitch());
}

// Adds the scrolled distance before dividing: with row 5 first and a pitch of 120, y 250 becomes
// 850 and so row 7. Points behind the last row or column count as the last one, so the cell found
// need not hold a photo. With no rows the limit gives row -1, which rawIndex() refuses.
GridCell ThumbnailGrid::cellAtPoint(int32_t x, int32_t y) {
    const int32_t columnStep = columnPitch(), rowStep = rowPitch();
    if (columnStep <= 0 || rowStep <= 0) return {};
    const int32_t sx = x + firstColumn_ * columnStep;
    const int32_t sy = y + firstRow_ * rowStep;
    if (sx < 0 || sy < 0) return {};
    return {std::min(sy / rowStep, rowCount() - 1), std::min(sx / columnStep, columnCount() - 1)};
}

// With a picture its own size counts; without one the cached size is used, so the rectangle is
// known before anything is decoded. A cell without a photo gives the whole cell. The margins keep
// room for the user's margin, the ring and decoration, and the spread spare space.
Rect ThumbnailGrid::thumbnailRect(const GridCell& cell, const Picture* picture) {
    Size size;
    if (picture) {
        const DibSize s = picture->getSize();
        size = {s.width, s.height};
    } else {
        const CachedItem* cached = cachedItem(cell);
        if (!cached) return cellRect(cell);
        size = {cached->width, cached->height};
    }
    const Margins margins = userMargins_.add(frameInsets_).add(extraSpacing_);
    return alignRect(Rect::fromSize(0, 0, size.width, size.height), cellRect(cell),
                     {hAlign_, vAlign_}, margins, true, true);
}

// A cell must lie inside the visible range on both axes. When no whole row or column fits, the
// last visible cell comes before the first and no cell passes.
bool ThumbnailGrid::isCellVisible(const GridCell& cell) {
    const GridCell last = lastVisibleCell();
    return cell.row >= firstRow_ && cell.row <= last.row && cell.column >= firstColumn_ &&
           cell.column <= last.column;
}

GridCell ThumbnailGrid::lastVisibleCell() {
    return {firstRow_ + visibleRowCount() - 1, firstColumn_ + visibleColumnCount() - 1};
}

GridCell ThumbnailGrid::lastItemCell() {
    ItemCollection* items = collection();
    const int32_t count = items ? items->count() : 0;
    return count > 0 ? cellOfIndex(count - 1) : GridCell{};
}

RefPtr<PhotoItem> ThumbnailGrid::firstVisibleItem() {
    return itemAt(firstVisibleCell());
}

RefPtr<PhotoItem> ThumbnailGrid::lastVisibleItem() {
    // The last visible cell is empty when the photos end before the window does; the last photo of
    // the collection is taken instead.
    if (RefPtr<PhotoItem> item = itemAt(lastVisibleCell())) return item;
    return itemAt(lastItemCell());
}

// Reads a photo and its thumbnail size once per index and keeps both. The entries are keyed by
// index, not by photo, so onStoreEvent() has to clear them all when the order may have changed.
// The pointer leads into the cache and must not be used after the entry is erased.
const ThumbnailGrid::CachedItem* ThumbnailGrid::cachedItem(const GridCell& cell) {
    const int32_t index = cellIndex(cell);
    if (index < 0) return nullptr;
    auto it = itemCache_.find(index);
    if (it != itemCache_.end()) return &it->second;
    RefPtr<PhotoItem> item = collection()->getAt(index);
    if (!item) return nullptr;
    const Size size = thumbnailSizeOf(item.get());
    return &itemCache_.insert_or_assign(index, CachedItem{item, size.width, size.height})
                .first->second;
}

// Hands out a counted reference of its own, so the photo stays alive when its cache entry goes.
RefPtr<PhotoItem> ThumbnailGrid::itemAt(const GridCell& cell) {
    const CachedItem* cached = cachedItem(cell);
    return cached ? cached->item : RefPtr<PhotoItem>();
}

Size ThumbnailGrid::thumbnailSizeOf(PhotoItem* item) {
    if (!cache_ || !item) return {};
    try {
        const DibSize size = cache_->thumbnailSize(item, true);
        return {size.width, size.height};
    } catch (const Throwable& failure) {
        // The codec failed on the photo or the record: no thumbnail for now.
        logThumbnailFailure(item, failure);
        discardThumbnail(item);
        return {};
    }
}

RefPtr<Picture> ThumbnailGrid::thumbnailOf(PhotoItem* item) {
    if (!cache_ || !item) return nullptr;
    try {
        return cache_->get(item, true);
    } catch (const Throwable& failure) {
        // A damaged record: the cell stays empty and the next paint makes the
        // thumbnail again from the photo.
        logThumbnailFailure(item, failure);
        discardThumbnail(item);
        return nullptr;
    }
}

void ThumbnailGrid::discardThumbnail(PhotoItem* item) {
    if (cache_ && item) cache_->invalidate(item);
}

// ---- Settings

void ThumbnailGrid::setCellHeight(int32_t height) {
    if (height == cellHeight_) return;
    cellHeight_ = height;
    distributeSpacing();
    invalidate(nullptr);
}

void ThumbnailGrid::setCellWidth(int32_t width) {
    if (width == cellWidth_) return;
    cellWidth_ = width;
    distributeSpacing();
    invalidate(nullptr);
}

void ThumbnailGrid::setAlignment(int32_t horizontal, int32_t vertical) {
    if (horizontal != kAlignKeep) hAlign_ = horizontal;
    if (vertical != kAlignKeep) vAlign_ = vertical;
    invalidate(nullptr);
}

void ThumbnailGrid::setMargin(int32_t value, int32_t sides) {
    userMargins_.set(value, sides);
    invalidate(nullptr);
}

void ThumbnailGrid::setSelectionPen(Color color, int32_t width) {
    penColor_ = color;
    penWidth_ = width;
    invalidate(nullptr);
}

// Any former frame is dropped first, so an id of 0 or a bitmap that does not load leaves the grid
// without a decoration. The insets are computed in each case, because the tile size they include
// has changed.
void ThumbnailGrid::setFrameBitmap(int32_t bitmapId) {
    frameBitmap_ = PixelImage();
    frameLoaded_ = false;
    tileWidth_ = tileHeight_ = 0;
    if (bitmapId > 0) {
        ResourceBitmap bitmap;
        if (ResourceBitmaps::load(bitmapId, bitmap)) {
            frameBitmap_ = toPixelImage(bitmap);
            // The bitmap is a field of three by three tiles: 24 by 24 pixels give tiles of 8 by 8.
            // A side shorter than 3 pixels gives a tile size of 0, which paintDecoration() turns
            // away.
            tileWidth_ = bitmap.width() / 3;
            tileHeight_ = bitmap.height() / 3;
            frameLoaded_ = true;
        }
    }
    computeFrameInsets();
    invalidate(nullptr);
}

// The ring needs its pen width on all four sides, the decoration needs room only at the right and
// bottom. A pen of 2 with tiles of 8 gives 2 at the left and top and 10 at the right and bottom.
void ThumbnailGrid::computeFrameInsets() {
    frameInsets_.set(penWidth_, kSideLeft | kSideTop);
    frameInsets_.set(penWidth_ + tileWidth_, kSideRight);
    frameInsets_.set(penWidth_ + tileHeight_, kSideBottom);
}

// Shares the client area left over by the visible cells among them, as extra space at the right
// and bottom. A height of 500 shows 4 rows of 120 and leaves 20, so each row gets 5; a remainder
// of the division stays unused.
void ThumbnailGrid::distributeSpacing() {
    const int32_t rows = visibleRowCount(), columns = visibleColumnCount();
    // With nothing visible on an axis there is nothing to spread over.
    if (rows == 0 || columns == 0) return;
    extraSpacing_.clear();
    const Rect client = getClientRect();
    const int32_t spareHeight = client.height() - rows * cellHeight_;
    if (spareHeight > 0) extraSpacing_.set(spareHeight / rows, kSideBottom);
    const int32_t spareWidth = client.width() - columns * cellWidth_;
    if (spareWidth > 0) extraSpacing_.set(spareWidth / columns, kSideRight);
}

// ---- Model changes

void ThumbnailGrid::recount() {
    const int32_t oldRows = rowCount_, oldColumns = columnCount_;
    rowCount_ = -1;
    columnCount_ = -1;
    const int32_t rows = rowCount();
    const int32_t columns = columnCount();
    if (rows != oldRows) raiseCommand(kGridRowCountChanged, this);
    if (columns != oldColumns) raiseCommand(kGridColumnCountChanged, this);
}

void ThumbnailGrid::clampScroll() {
    if (!collection()) {
        firstRow_ = firstColumn_ = 0;
        return;
    }
    // Moves the view back only when it reaches past the last photo. With 4 visible rows, row 8
    // first and row 9 the last one, the first row becomes 6, so that rows 6 to 9 are shown. Only
    // the axis along which the grid is filled is corrected.
    const GridCell last = lastItemCell();
    if (rowSetting_ == kAsNeeded) {
        const int32_t visible = visibleRowCount();
        if (last.row < firstRow_ + visible - 1) firstRow_ = std::max(0, last.row - visible + 1);
    } else {
        const int32_t visible = visibleColumnCount();
        if (last.column < firstColumn_ + visible - 1)
            firstColumn_ = std::max(0, last.column - visible + 1);
    }
}

void ThumbnailGrid::onSizeChanged() {
    // The counts come first: the spacing is spread over the visible cells, whose number is limited
    // by the row and column counts.
    recount();
    distributeSpacing();
}

void ThumbnailGrid::onStoreEvent(const StoreEvent& event) {
    // The commands raised further down may make a handler let go of the grid; this reference keeps
    // it alive until the event is dealt with.
    RefPtr<ThumbnailGrid> keep;
    if (refCount() > 0) keep = this;
    ItemCollection* items = collection();
    if (event.code == StoreEvent::kChanged) {
        if (!items) return;
        for (const Uuid& key : event.keys) {
            const int32_t index = items->indexOf(key);
            if (index < 0) continue;
            // Done before the visibility test, so that a photo scrolled out of view is also read
            // afresh when it comes back.
            itemCache_.erase(index);
            const GridCell cell = cellOfIndex(index);
            if (!isCellVisible(cell)) continue;
            const Rect r = cellRect(cell);
            invalidate(&r);
        }
        return;
    }
    if (event.code == StoreEvent::kRetargeted) {
        firstRow_ = firstColumn_ = 0;
        // What the interaction held belongs to the old collection.
        endDrag();
        endRubberBand();
        insertion_ = {};
        anchor_ = focus_ = {0, 0};
        RefPtr<SelectionModel> model;
        if (items) model = makeRef<SelectionModel>(items);
        selectionObserver_.setModel(model.get());
    }
    // Every event other than a plain change gets here, since indexes may now stand for other
    // photos. The counts must be renewed before the scroll position is corrected, which relies on
    // them to find the last cell.
    itemCache_.clear();
    recount();
    clampScroll();
    invalidate(nullptr);
}

// Selecting or deselecting names one photo, so only its ring is repainted. A clear that comes
// while clearingFrames_ is set needs no full repaint here. Listeners are told in all of these
// cases.
void ThumbnailGrid::onSelectionEvent(const SelectionEvent& event) {
    if (!collection() || !selection()) return;
    if (event.code == SelectionEvent::kSelected) {
        drawSelectionFrame(cellOfItem(event.key));
    } else if (event.code == SelectionEvent::kDeselected) {
        eraseSelectionFrame(cellOfItem(event.key));
    } else if (event.code == SelectionEvent::kCleared && !clearingFrames_) {
        // Cleared by someone else: the rings it took away are not known any more.
        invalidate(nullptr);
    }
    selectionChanged_ = true;
    AccessEvents::selectionChanged(getWindow(), -1);
    raiseCommand(kGridSelectionChanged, this);
}

// ---- Scrolling

bool ThumbnailGrid::canScroll(int32_t rows, int32_t columns) {
    // The last page may not be scrolled past: 10 rows with 4 visible allow first rows 0 to 6. With
    // freeFirstLine_ set any line may come first, here up to row 9. If everything fits, only 0 is
    // allowed.
    const int32_t visibleRows = freeFirstLine_ ? 1 : visibleRowCount();
    const int32_t visibleColumns = freeFirstLine_ ? 1 : visibleColumnCount();
    const int32_t row = firstRow_ + rows, column = firstColumn_ + columns;
    return row >= 0 && row <= std::max(0, rowCount() - visibleRows) && column >= 0 &&
           column <= std::max(0, columnCount() - visibleColumns);
}

bool ThumbnailGrid::scrollBy(int32_t rows, int32_t columns) {
    if (!canScroll(rows, columns)) return false;
    // The area to move is taken with the old first cell, so this must happen before firstRow_ and
    // firstColumn_ change. The content moves against the scroll direction, hence the negative
    // distances.
    const GridCell last = lastVisibleCell();
    const Point from = cellOrigin(firstVisibleCell());
    const Rect to = cellRect(last);
    const Rect gridRect{from.x, from.y, to.right, to.bottom};
    getWindow()->scroll(-columns * columnPitch(), -rows * rowPitch(), gridRect);
    firstRow_ += rows;
    firstColumn_ += columns;
    raiseCommand(kGridScrolled, this);
    return true;
}

// A row out of range is ignored, not brought to the nearest allowed one. The repaint flag matters
// only for a jump; a short way goes through scrollBy(), which moves the window's content itself.
void ThumbnailGrid::setFirstVisibleRow(int32_t row, bool repaint) {
    const int32_t delta = row - firstRow_;
    if (delta == 0 || !canScroll(delta, 0)) return;
    if (delta < visibleRowCount()) {
        scrollBy(delta, 0);
        return;
    }
    // A jump this far down leaves no row on the screen that was there before, so there is nothing
    // to move and all is painted anew.
    firstRow_ = row;
    if (repaint) invalidate(nullptr);
    raiseCommand(kGridScrolled, this);
}

void ThumbnailGrid::setFirstVisibleColumn(int32_t column, bool repaint) {
    const int32_t delta = column - firstColumn_;
    if (delta == 0 || !canScroll(0, delta)) return;
    if (delta < visibleColumnCount()) {
        scrollBy(0, delta);
        return;
    }
    firstColumn_ = column;
    if (repaint) invalidate(nullptr);
    raiseCommand(kGridScrolled, this);
}

// Scrolls no further than needed: a cell above the view becomes the first row, one below it the
// last. With 4 visible rows, row 12 makes row 9 the first. A grid whose rows do not grow as needed
// does the same with columns.
void ThumbnailGrid::scrollToCell(const GridCell& cell) {
    const GridCell last = lastVisibleCell();
    if (rowSetting_ == kAsNeeded) {
        if (cell.row < firstRow_)
            setFirstVisibleRow(cell.row, true);
        else if (cell.row > last.row)
            setFirstVisibleRow(cell.row - visibleRowCount() + 1, true);
        return;
    }
    if (cell.column < firstColumn_)
        setFirstVisibleColumn(cell.column, true);
    else if (cell.column > last.column)
        setFirstVisibleColumn(cell.column - visibleColumnCount() + 1, true);
}

void ThumbnailGrid::scrollToItem(PhotoItem* item) {
    ItemCollection* items = collection();
    if (!item || !items || !items->containsItem(item)) return;
    scrollToCell(cellOfItem(item->id()));
}

bool ThumbnailGrid::onMessage(const Message& message) {
    if (message.code == kMsgVScroll) {
        // The message carries the wanted first row itself in wParam, not a distance.
        setFirstVisibleRow(static_cast<int32_t>(message.wParam), true);
        return true;
    }
    return InputElement::onMessage(message);
}

// ---- Painting

void ThumbnailGrid::paintContent(Canvas& canvas) {
    if (!collection()) return;
    const int32_t rowStep = rowPitch(), columnStep = columnPitch();
    const Rect clip = canvas.clipBox().intersect(getClientRect());
    if (rowStep > 0 && columnStep > 0 && !clip.isEmpty()) {
        // Only the visible cells the paint reaches: after a scroll that is the
        // uncovered band, after a change one cell.
        const GridCell first = firstVisibleCell(), last = lastVisibleCell();
        const GridCell from{first.row + clip.top / rowStep, first.column + clip.left / columnStep};
        // The clip's bottom and right edges are exclusive, hence the 1 taken off: a clip from 0 to
        // 240 with a pitch of 120 covers rows 0 and 1 and must not reach row 2.
        const GridCell to{std::min(last.row, first.row + (clip.bottom - 1) / rowStep),
                          std::min(last.column, first.column + (clip.right - 1) / columnStep)};
        paintCells(canvas, from, to);
    }
    // The insertion bar and the rubber band come after the cells, which would otherwise paint over
    // them.
    if (barShown_) canvas.fillRect(insertionBarRect(), rgb(0, 0, 0));
    if (band_.drawn) canvas.invertFrame(band_.rect);
}

void ThumbnailGrid::paintCells(Canvas& canvas, const GridCell& from, const GridCell& to) {
    for (int32_t row = from.row; row <= to.row; ++row)
        for (int32_t column = from.column; column <= to.column; ++column) {
            const GridCell cell{row, column};
            if (!canvas.needsPaint(cellRect(cell))) continue;
            // Derived grids replace paintCell(); the ring and the focus rectangle are drawn here
            // afterwards, so they lie on top of whatever it paints.
            paintCell(canvas, cell);
            if (framesEnabled_ && isCellSelected(cell))
                canvas.frameRect(selectionRingRect(cell), penColor_, penWidth_);
            if (cell == focus_ && hasFocus() && itemAt(cell))
                canvas.drawFocusRect(inflate(cellRect(cell), -1));
        }
}

void ThumbnailGrid::paintCell(Canvas& canvas, const GridCell& cell) {
    if (!isCellVisible(cell)) return;
    RefPtr<PhotoItem> item = itemAt(cell);
    if (!item) return;
    // A thumbnail the paint does not reach is not decoded at all.
    const Rect known = thumbnailRect(cell);
    // The rectangle is widened by one tile at the right and bottom, because the decoration lies
    // outside the thumbnail; otherwise a paint that touches only the decoration would leave it
    // out.
    if (!canvas.needsPaint(
            {known.left, known.top, known.right + tileWidth_, known.bottom + tileHeight_}))
        return;
    RefPtr<Picture> picture = thumbnailOf(item.get());
    if (!picture) return;
    // Computed again from the picture itself, as its size decides where it is drawn and where the
    // decoration is attached.
    const Rect r = thumbnailRect(cell, picture.get());
    PictureCanvas target(canvas);
    picture->draw(target, r.left, r.top, 1.0);
    paintDecoration(canvas, r.left, r.top, r.width(), r.height());
}

void ThumbnailGrid::paintDecoration(Canvas& canvas, int32_t x, int32_t y, int32_t width,
                                    int32_t height) {
    // Tiles of no size would never get the walks below to their end.
    if (!frameLoaded_ || tileWidth_ <= 0 || tileHeight_ <= 0) return;
    const PixelView pixels = frameBitmap_.view();
    const int32_t tw = tileWidth_, th = tileHeight_;
    auto tile = [&](int32_t column, int32_t row) {
        return Rect::fromSize(column * tw, row * th, tw, th);
    };
    const int32_t right = x + width, bottom = y + height;
    // The right edge starts with the top tile and repeats the middle one; the bottom edge does the
    // same from the left. The last tile may overshoot: from 10 to 30 with tiles of 8 they start at
    // 10, 18 and 26 and end at 34. The corner is drawn last and so covers what runs into it.
    for (int32_t y2 = y; y2 < bottom; y2 += th)
        canvas.drawPixels(pixels, tile(2, y2 == y ? 0 : 1), {right, y2});
    for (int32_t x2 = x; x2 < right; x2 += tw)
        canvas.drawPixels(pixels, tile(x2 == x ? 0 : 1, 2), {x2, bottom});
    canvas.drawPixels(pixels, tile(2, 2), {right, bottom});
}

// The ring lies around the thumbnail, in the room computeFrameInsets() reserves for the pen.
Rect ThumbnailGrid::selectionRingRect(const GridCell& cell) {
    return inflate(thumbnailRect(cell), penWidth_);
}

// Draws nothing itself: it marks the ring's area, and paintCells() then draws the ring if the cell
// is selected at that time. That is why erasing can use the same call.
void ThumbnailGrid::drawSelectionFrame(const GridCell& cell) {
    if (!framesEnabled_ || !isCellVisible(cell)) return;
    const Rect r = selectionRingRect(cell);
    invalidate(&r);
}

void ThumbnailGrid::eraseSelectionFrame(const GridCell& cell) {
    drawSelectionFrame(cell);  // the paint leaves out a ring the model no longer holds
}

}  // namespace lh
