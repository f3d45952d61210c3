#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/DibSize.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "imaging/PrintDevice.h"

namespace lh {

// A page layout as the print options hand it over: `count` photos per page
// (1, 2, 4, 6, 8 or 16) with a `gap` in hundredths of an inch between them.
// Only mode 2, a fixed count per page, lays anything out; width and height
// (hundredths of an inch) are kept for layouts of other modes.
struct PrintLayout {
    int32_t id = 0;
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gap = 0;
    int32_t mode = 0;
};

// One photo to print, noted on the user-interface thread when printing
// starts: its file, the rotation the library stores for it and its size as
// shown (after that rotation).
struct PrintPhoto {
    std::string path;
    int32_t rotation = 0;
    DibSize displayed;
};

// Lays photos out on pages: a grid of cells per page, each photo fitted into
// its cell and centred, optionally framed in black, each photo repeated for
// the copies. When both orientations hold one photo per page, each page is
// turned to its photo's orientation; otherwise a photo whose orientation is
// not its cell's is turned a quarter to fill more of it.
//
// Set up and prepared on the user-interface thread; the print worker then
// calls the page operations on its own thread, where the photos are decoded
// from their files with the job's own codec. cancel and isCancelled may be
// called from any thread; a cancel is never taken back.
class PrintJob {
public:
    explicit PrintJob(std::vector<PrintPhoto> photos = {});
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    void setLayout(const PrintLayout& layout) { layout_ = layout; }
    // 0 (or less) gives one copy.
    void setCopies(int32_t copies) { copies_ = copies < 1 ? 1 : copies; }
    // In device pixels; 0 draws no frame.
    void setFrameWidth(int32_t width) { frameWidth_ = width; }

    // Measures portrait and landscape pages, then the default page, which the
    // pages use unless each page takes its photo's orientation. False when
    // the device gives no page size.
    bool prepare(PrintDevice& device);
    // 0 for an empty grid.
    int32_t pageCount() const;
    // The setup of `page`, measuring the device again when the page takes
    // its photo's orientation.
    PageSetup pageSetupForPage(PrintDevice& device, int32_t page);
    void beforePage(PrintDevice& device) { device.saveState(); }
    void afterPage(PrintDevice& device) { device.restoreState(); }
    // Draws the cells of `page` on the started page. A photo that cannot be
    // decoded leaves its cells empty; after a cancel no more cells are drawn.
    void printPage(int32_t page, PrintDevice& device);

    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

    // The last measurement.
    int32_t copies() const { return copies_; }
    int32_t rows() const { return rows_; }
    int32_t columns() const { return columns_; }
    int32_t cellWidth() const { return cellWidth_; }
    int32_t cellHeight() const { return cellHeight_; }
    int32_t gapX() const { return gapX_; }
    int32_t gapY() const { return gapY_; }
    const PageMetrics& metrics() const { return metrics_; }
    bool orientationPerPage() const { return orientationPerPage_; }
    // The grid of a layout on a page: rows and columns (0, 0 for a layout
    // that lays nothing out).
    static void gridFor(const PrintLayout& layout, bool landscape, int32_t* rows, int32_t* columns);

private:
    bool measure(PrintDevice& device, PageSetup setup);
    // The picture of photo `index`, decoded once for all its copies.
    // The photo at `index`, turned a further quarter when `quarterTurn`.
    Picture* photoPicture(int32_t index, bool quarterTurn);

    std::vector<PrintPhoto> photos_;
    PrintLayout layout_;
    int32_t copies_ = 1;
    int32_t frameWidth_ = 0;
    PageMetrics metrics_;
    int32_t gapX_ = 0;
    int32_t gapY_ = 0;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    int32_t cellWidth_ = 0;
    int32_t cellHeight_ = 0;
    bool orientationPerPage_ = false;
    std::atomic<bool> cancelled_{false};

    // Print thread only.
    JpegCodec codec_;
    int32_t loadedIndex_ = -1;
    bool loadedTurned_ = false;
    RefPtr<Picture> loaded_;
};

}  // namespace lh
