/*
 * Spreads photos and their copies over page grids and draws one page at a time. Preparing measures
 * the printer page and fixes the grid, cell and gap sizes, which the page count and the drawing
 * then read. When each page takes its photo's orientation, the setup of a page must be asked for
 * before that page is printed, as this measures again and replaces those shared sizes. Drawing
 * works out from the page number alone which photo and copy come first, and keeps one decoded
 * photo for consecutive copies.
 */
#include "imaging/PrintJob.h"

#include <utility>

#include "imaging/OpenPhotoPicture.h"

namespace lh {

namespace {

// The mode whose layouts put a fixed count of photos on every page.
constexpr int32_t kFixedCountMode = 2;

}  // namespace

PrintJob::PrintJob(std::vector<PrintPhoto> photos) : photos_(std::move(photos)) {}

// A count outside the list leaves 0 x 0, which later means no pages. Six photos give 3 rows of 2
// on a portrait page and 2 rows of 3 on a landscape one.
void PrintJob::gridFor(const PrintLayout& layout, bool landscape, int32_t* rows, int32_t* columns) {
    int32_t r = 0, c = 0;
    if (layout.mode == kFixedCountMode) {
        switch (layout.count) {
            case 1:
                r = 1, c = 1;
                break;
            case 2:
                r = 2, c = 1;
                break;
            case 4:
                r = 2, c = 2;
                break;
            case 6:
                r = 3, c = 2;
                break;
            case 8:
                r = 4, c = 2;
                break;
            case 16:
                r = 4, c = 4;
                break;
            default:
                break;
        }
    }
    // A landscape page takes the grid across.
    if (landscape) std::swap(r, c);
    *rows = r;
    *columns = c;
}

// Each call overwrites the page metrics, grid, gaps and cells, so the last setup measured is the
// one that printPage lays out for.
bool PrintJob::measure(PrintDevice& device, PageSetup setup) {
    PageMetrics metrics;
    const bool sized =
        device.pageMetrics(setup, &metrics) && metrics.width > 0 && metrics.height > 0;
    metrics_ = sized ? metrics : PageMetrics{};
    // Multiplying before dividing keeps the precision: a gap of 25 at 300 dpi gives 75 pixels.
    gapX_ = metrics_.dpiX * layout_.gap / 100;
    gapY_ = metrics_.dpiY * layout_.gap / 100;
    gridFor(layout_, metrics_.height < metrics_.width, &rows_, &columns_);
    // A page without a size holds nothing.
    if (!sized) rows_ = columns_ = 0;
    if (rows_ > 0 && columns_ > 0) {
        // Gaps lie only between cells: 3 rows on 3000 pixels with gaps of 75 leave (3000 - 150) /
        // 3 = 950 for each.
        cellHeight_ = (metrics_.height - (rows_ - 1) * gapY_) / rows_;
        cellWidth_ = (metrics_.width - (columns_ - 1) * gapX_) / columns_;
    } else {
        cellHeight_ = cellWidth_ = 0;
    }
    return sized;
}

// The grid is read straight after each measurement, before the next replaces it. The default page
// comes last so that its sizes stay in force.
bool PrintJob::prepare(PrintDevice& device) {
    bool sized = measure(device, PageSetup::kPortrait);
    const bool portraitSingle = rows_ * columns_ == 1;
    sized = measure(device, PageSetup::kLandscape) && sized;
    const bool landscapeSingle = rows_ * columns_ == 1;
    orientationPerPage_ = portraitSingle && landscapeSingle;
    return measure(device, PageSetup::kDefault) && sized;
}

int32_t PrintJob::pageCount() const {
    // An empty job has no pages at all: nothing would come out but a blank
    // page.
    if (rows_ == 0 || columns_ == 0 || photos_.empty()) return 0;
    const int64_t cells = int64_t{static_cast<int32_t>(photos_.size())} * copies_;
    // Rounds up: 3 photos in 3 copies fill 9 cells, and at 4 per page (9 - 1) / 4 + 1 gives 3
    // pages.
    return static_cast<int32_t>((cells - 1) / (rows_ * columns_) + 1);
}

PageSetup PrintJob::pageSetupForPage(PrintDevice& device, int32_t page) {
    if (!orientationPerPage_) return PageSetup::kDefault;
    // With one cell per page, each photo takes as many pages in a row as there are copies: at 3
    // copies, page 3 is the first of photo 1.
    const int64_t index = page / copies_;
    if (page < 0 || index >= static_cast<int64_t>(photos_.size())) return PageSetup::kDefault;
    const DibSize size = photos_[static_cast<size_t>(index)].displayed;
    // A square photo counts as portrait.
    const PageSetup setup = size.height < size.width ? PageSetup::kLandscape : PageSetup::kPortrait;
    measure(device, setup);
    return setup;
}

// The index and turn are noted before decoding, so a photo that failed is not tried again for its
// next copy; null is answered from the cache.
Picture* PrintJob::photoPicture(int32_t index, bool quarterTurn) {
    if (index != loadedIndex_ || quarterTurn != loadedTurned_) {
        // Only the current photo stays decoded: the last one goes first.
        loaded_ = nullptr;
        loadedIndex_ = index;
        loadedTurned_ = quarterTurn;
        const PrintPhoto& photo = photos_[static_cast<size_t>(index)];
        DibSize shown = photo.displayed;
        // The size handed over must match the full rotation, quarter included, because the zero
        // limits below are taken from it.
        if (quarterTurn) std::swap(shown.width, shown.height);
        loaded_ = openPhotoPicture(codec_, photo.path, shown, photo.rotation + (quarterTurn ? 90 : 0),
                                   0, 0, false, nullptr);
    }
    return loaded_.get();
}

void PrintJob::printPage(int32_t page, PrintDevice& device) {
    const int32_t count = static_cast<int32_t>(photos_.size());
    if (count == 0 || rows_ == 0 || columns_ == 0 || page < 0) return;
    const int32_t frame = frameWidth_ > 0 ? frameWidth_ : 0;
    // Margins that centre the grid on the page.
    const int32_t top = (metrics_.height + gapY_ - (gapY_ + cellHeight_) * rows_) / 2;
    // The added gap offsets the one counted after the last column, leaving only the division's
    // remainder to centre: width 2402, 3 columns and gaps of 75 give cells of 750 and a margin of
    // 1.
    const int32_t left = (metrics_.width + gapX_ - (gapX_ + cellWidth_) * columns_) / 2;
    const int64_t first = int64_t{page} * rows_ * columns_;
    // On page 1 with 4 cells and 3 copies, the first cell is number 4: photo 1, copy 1, both
    // counted from 0.
    int64_t item = first / copies_;
    int32_t copy = static_cast<int32_t>(first % copies_);
    const int32_t innerWidth = cellWidth_ - 2 * frame;
    const int32_t innerHeight = cellHeight_ - 2 * frame;

    for (int32_t row = 0; row < rows_; ++row) {
        for (int32_t column = 0; column < columns_; ++column) {
            if (isCancelled() || item >= count) return;
            // Pages that take their photo's orientation fit it already.
            const DibSize shown = photos_[static_cast<size_t>(item)].displayed;
            // Square photos and square cells are never turned, as a quarter turn would gain
            // nothing.
            const bool turn = !orientationPerPage_ && shown.width != shown.height &&
                              innerWidth != innerHeight &&
                              (shown.width > shown.height) != (innerWidth > innerHeight);
            if (Picture* picture = photoPicture(static_cast<int32_t>(item), turn)) {
                const double scale = picture->fitScale(innerWidth, innerHeight, true);
                const DibSize scaled = picture->scaledSize(scale);
                const int32_t dx = (innerWidth - scaled.width) / 2;
                const int32_t dy = (innerHeight - scaled.height) / 2;
                int32_t x = left + (cellWidth_ + gapX_) * column;
                int32_t y = top + (cellHeight_ + gapY_) * row;
                if (frame > 0) {
                    // The frame hugs the scaled photo rather than the cell; its thickness was
                    // already taken off the inner size on both sides.
                    device.frameRect({x + dx, y + dy, x + dx + 2 * frame + scaled.width,
                                      y + dy + 2 * frame + scaled.height},
                                     frame);
                    x += frame;
                    y += frame;
                }
                picture->draw(device.canvas(), x + dx, y + dy, scale);
            }
            // The count moves on even when a photo could not be decoded, which keeps later cells
            // in step with the start computed for the next page.
            if (++copy == copies_) {
                copy = 0;
                ++item;
            }
        }
    }
}

}  // namespace lh
