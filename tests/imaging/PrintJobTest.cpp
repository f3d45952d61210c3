#include "imaging/PrintJob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/PrintTestSupport.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace lh::test;

PrintLayout layout(int32_t count, int32_t gap = 10) {
    return {431, count, 0, 0, gap, 2};
}

// Flat photos of the given sizes, photo i in colour i.
std::vector<PrintPhoto> photos(const TempDir& dir, const std::vector<DibSize>& sizes) {
    std::vector<PrintPhoto> list;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string path = dir.file("photo" + std::to_string(i) + ".jpg");
        writeSolidJpeg(path, sizes[i].width, sizes[i].height, photoColours()[i]);
        list.push_back({path, 0, sizes[i]});
    }
    return list;
}

std::vector<int> photosOnPage(const PrintedPage& page) {
    std::vector<int> list;
    for (const DrawnPicture& p : page.pictures) list.push_back(photoOf(p.colour));
    return list;
}

// Prints every page straight through the job, without a worker.
void printAll(PrintJob& job, RecordingPrintDevice& device) {
    for (int32_t page = 0; page < job.pageCount(); ++page) {
        device.startPage(job.pageSetupForPage(device, page));
        job.printPage(page, device);
    }
}

TEST(PrintJobGrid, FollowsTheCountAndThePagesOrientation) {
    struct Case {
        int32_t count;
        int32_t portraitRows, portraitColumns;
        int32_t landscapeRows, landscapeColumns;
    };
    const Case cases[] = {{1, 1, 1, 1, 1}, {2, 2, 1, 1, 2}, {4, 2, 2, 2, 2},
                          {6, 3, 2, 2, 3}, {8, 4, 2, 2, 4}, {16, 4, 4, 4, 4},
                          {3, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {32, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        int32_t rows = -1, columns = -1;
        PrintJob::gridFor(layout(c.count), false, &rows, &columns);
        EXPECT_EQ(rows, c.portraitRows) << c.count;
        EXPECT_EQ(columns, c.portraitColumns) << c.count;
        PrintJob::gridFor(layout(c.count), true, &rows, &columns);
        EXPECT_EQ(rows, c.landscapeRows) << c.count;
        EXPECT_EQ(columns, c.landscapeColumns) << c.count;
    }
    // Only the fixed-count mode lays anything out.
    int32_t rows = -1, columns = -1;
    PrintJob::gridFor({431, 4, 0, 0, 10, 0}, false, &rows, &columns);
    EXPECT_EQ(rows * columns, 0);
}

TEST(PrintJobGrid, CellsAndMarginsShareThePageAfterTheGaps) {
    struct Case {
        PageMetrics page;
        int32_t count, gap;
        int32_t gapX, gapY, cellWidth, cellHeight;
    };
    const Case cases[] = {
        // 6 up portrait at 300 dpi with a tenth of an inch between cells.
        {{700, 1000, {}, 300, 300}, 6, 10, 30, 30, 335, 313},
        // 2 up landscape: side by side; different resolutions across and down.
        {{1001, 600, {}, 200, 100}, 2, 10, 20, 10, 490, 600},
        {{800, 600, {}, 100, 100}, 16, 5, 5, 5, 196, 146},
        {{600, 800, {}, 100, 100}, 1, 10, 10, 10, 600, 800},
    };
    for (const Case& c : cases) {
        RecordingPrintDevice device;
        for (auto setup : {PageSetup::kDefault, PageSetup::kPortrait, PageSetup::kLandscape})
            device.metrics[setup] = c.page;
        PrintJob job;
        job.setLayout(layout(c.count, c.gap));
        ASSERT_TRUE(job.prepare(device));
        EXPECT_EQ(job.gapX(), c.gapX) << c.count;
        EXPECT_EQ(job.gapY(), c.gapY) << c.count;
        EXPECT_EQ(job.cellWidth(), c.cellWidth) << c.count;
        EXPECT_EQ(job.cellHeight(), c.cellHeight) << c.count;
    }
}

TEST(PrintJobLayout, PlacesEachPhotoFittedAndCentredInItsCell) {
    TempDir dir;
    RecordingPrintDevice device;
    device.metrics[PageSetup::kDefault] = {703, 1001, {}, 300, 300};
    // 6 up: 3 rows of 2, gap 30; cells 336 x 313; margins 0 across, 1 down.
    PrintJob job(photos(dir, {{40, 30}, {30, 40}, {50, 50}}));
    job.setLayout(layout(6));
    ASSERT_TRUE(job.prepare(device));
    ASSERT_EQ(job.cellWidth(), 336);
    ASSERT_EQ(job.cellHeight(), 313);
    printAll(job, device);
    ASSERT_EQ(device.pages.size(), 1u);
    const auto& drawn = device.pages[0].pictures;
    ASSERT_EQ(drawn.size(), 3u);
    // 40 x 30 fills the width: 336 x 252, 30 down from the top of cell (0, 0).
    EXPECT_EQ(drawn[0].target, (DibRect{0, 31, 336, 283}));
    // 30 x 40 is turned to fill the wide cell (0, 1) as the first does.
    EXPECT_EQ(drawn[1].target, (DibRect{366, 31, 366 + 336, 283}));
    EXPECT_EQ(drawn[1].imageSize, (DibSize{40, 30}));
    // A square photo in the next row, centred across.
    EXPECT_EQ(drawn[2].target, (DibRect{11, 344, 11 + 313, 344 + 313}));
    EXPECT_EQ(photosOnPage(device.pages[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(device.pages[0].frames.empty());
}

TEST(PrintJobLayout, CopiesRepeatEachPhotoAcrossThePages) {
    TempDir dir;
    RecordingPrintDevice device;
    PrintJob job(photos(dir, {{40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}}));
    job.setLayout(layout(4));
    job.setCopies(2);
    ASSERT_TRUE(job.prepare(device));
    ASSERT_EQ(job.pageCount(), 3);
    printAll(job, device);
    ASSERT_EQ(device.pages.size(), 3u);
    EXPECT_EQ(photosOnPage(device.pages[0]), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(photosOnPage(device.pages[1]), (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(photosOnPage(device.pages[2]), (std::vector<int>{4, 4}));
    // The second copy of a photo goes in the next cell.
    EXPECT_EQ(device.pages[0].pictures[1].target.left,
              device.pages[0].pictures[0].target.left + job.cellWidth() + job.gapX());
}

TEST(PrintJobLayout, PageCountFollowsPhotosCopiesAndCells) {
    struct Case {
        int32_t photos, copies, count, pages;
    };
    const Case cases[] = {{5, 2, 4, 3}, {4, 1, 4, 1},  {5, 1, 4, 2}, {1, 0, 1, 1},
                          {3, 3, 1, 9}, {2, 1, 16, 1}, {0, 1, 4, 0}, {3, 1, 5, 0}};
    TempDir dir;
    const std::vector<PrintPhoto> all = photos(dir, std::vector<DibSize>(5, {20, 10}));
    for (const Case& c : cases) {
        RecordingPrintDevice device;
        PrintJob job(std::vector<PrintPhoto>(all.begin(), all.begin() + c.photos));
        job.setLayout(layout(c.count));
        job.setCopies(c.copies);
        job.prepare(device);
        EXPECT_EQ(job.pageCount(), c.pages)
            << c.photos << " photos, " << c.copies << " copies, " << c.count << " up";
    }
    PrintJob job;
    job.setCopies(0);
    EXPECT_EQ(job.copies(), 1);
}

TEST(PrintJobLayout, AFrameGoesAroundThePhotoFittedIntoTheCellLessTwiceItsWidth) {
    TempDir dir;
    RecordingPrintDevice device;
    PrintJob job(photos(dir, {{40, 30}}));
    job.setLayout(layout(1));
    job.setFrameWidth(10);
    ASSERT_TRUE(job.prepare(device));
    printAll(job, device);
    ASSERT_EQ(device.pages.size(), 1u);
    const PrintedPage& page = device.pages[0];
    // The single photo is landscape: its page is 800 x 600; inside the frame
    // 780 x 580 remain, and 40 x 30 grows to 774 x 580.
    ASSERT_EQ(page.setup, PageSetup::kLandscape);
    ASSERT_EQ(page.frames.size(), 1u);
    ASSERT_EQ(page.pictures.size(), 1u);
    const DibRect picture = page.pictures[0].target;
    EXPECT_EQ(picture.height(), 580);
    EXPECT_EQ(picture.width(), 774);
    EXPECT_EQ(page.frames[0].width, 10);
    EXPECT_EQ(page.frames[0].rect, (DibRect{picture.left - 10, picture.top - 10, picture.right + 10,
                                            picture.bottom + 10}));
    EXPECT_EQ(page.frames[0].rect.left, (780 - 774) / 2);
    EXPECT_EQ(page.frames[0].rect.top, 0);
}

TEST(PrintJobLayout, ASquarePhotoIsCentredAcrossALandscapeCell) {
    TempDir dir;
    RecordingPrintDevice device;
    device.metrics[PageSetup::kDefault] = device.metrics[PageSetup::kLandscape];
    PrintJob job(photos(dir, {{50, 50}}));
    job.setLayout(layout(4));
    ASSERT_TRUE(job.prepare(device));
    // Cells of 395 x 295 with a gap of 10.
    ASSERT_EQ(job.cellWidth(), 395);
    ASSERT_EQ(job.cellHeight(), 295);
    printAll(job, device);
    const DibRect target = device.pages.at(0).pictures.at(0).target;
    EXPECT_EQ(target, (DibRect{50, 0, 345, 295}));
    EXPECT_EQ(target.left, 395 - target.right);
}

TEST(PrintJobOrientation, OnePhotoPerPageTurnsEachPageToItsPhoto) {
    TempDir dir;
    // A landscape photo, a portrait one, a square one.
    const std::vector<PrintPhoto> list = photos(dir, {{40, 30}, {30, 40}, {30, 30}});
    RecordingPrintDevice device;
    PrintJob job(list);
    job.setLayout(layout(1));
    ASSERT_TRUE(job.prepare(device));
    EXPECT_TRUE(job.orientationPerPage());
    printAll(job, device);
    ASSERT_EQ(device.pages.size(), 3u);
    EXPECT_EQ(device.pages[0].setup, PageSetup::kLandscape);
    EXPECT_EQ(device.pages[1].setup, PageSetup::kPortrait);
    EXPECT_EQ(device.pages[2].setup, PageSetup::kPortrait);
    // Each page is laid out on its own measurement.
    EXPECT_EQ(device.pages[0].pictures.at(0).target, (DibRect{0, 0, 800, 600}));
    EXPECT_EQ(device.pages[1].pictures.at(0).target, (DibRect{0, 0, 600, 800}));

    // Two per page: every page in the printer's default setup.
    RecordingPrintDevice twoUp;
    PrintJob job2(list);
    job2.setLayout(layout(2));
    ASSERT_TRUE(job2.prepare(twoUp));
    EXPECT_FALSE(job2.orientationPerPage());
    printAll(job2, twoUp);
    ASSERT_EQ(twoUp.pages.size(), 2u);
    for (const PrintedPage& page : twoUp.pages) EXPECT_EQ(page.setup, PageSetup::kDefault);
}

// Where the pages keep one orientation, a photo turns to its cell's.
TEST(PrintJobOrientation, APhotoTurnsToTheOrientationOfItsCell) {
    TempDir dir;
    struct Case {
        int32_t count;      // photos a page; the page is the default portrait one
        DibSize photo;      // as displayed
        DibSize drawnSize;  // the picture drawn into the cell
    };
    const Case cases[] = {
        {4, {40, 30}, {30, 40}},  // tall cells: a wide photo turns
        {4, {30, 40}, {30, 40}},  // a tall photo stays
        {2, {30, 40}, {40, 30}},  // wide cells: a tall photo turns
        {4, {30, 30}, {30, 30}},  // a square photo has nothing to gain
        {1, {40, 30}, {40, 30}},  // one a page: the page turns instead
    };
    for (const Case& c : cases) {
        RecordingPrintDevice device;
        PrintJob job(photos(dir, {c.photo}));
        job.setLayout(layout(c.count));
        ASSERT_TRUE(job.prepare(device));
        printAll(job, device);
        EXPECT_EQ(device.pages.at(0).pictures.at(0).imageSize, c.drawnSize)
            << c.count << " up, " << c.photo.width << " x " << c.photo.height;
    }
}

TEST(PrintJobOrientation, RotationIsAppliedAsTheLibraryStoresIt) {
    TempDir dir;
    std::vector<PrintPhoto> list = photos(dir, {{40, 30}});
    list[0].rotation = 90;
    list[0].displayed = {30, 40};
    RecordingPrintDevice device;
    PrintJob job(list);
    job.setLayout(layout(1));
    ASSERT_TRUE(job.prepare(device));
    printAll(job, device);
    EXPECT_EQ(device.pages.at(0).setup, PageSetup::kPortrait);
    EXPECT_EQ(device.pages.at(0).pictures.at(0).imageSize, (DibSize{30, 40}));
}

TEST(PrintJobPrepare, NoPageSizeMeansNoPrint) {
    TempDir dir;
    RecordingPrintDevice device;
    device.metrics.erase(PageSetup::kLandscape);
    PrintJob job(photos(dir, {{40, 30}}));
    job.setLayout(layout(4));
    EXPECT_FALSE(job.prepare(device));
    RecordingPrintDevice empty;
    empty.metrics.clear();
    EXPECT_FALSE(job.prepare(empty));
    EXPECT_EQ(job.pageCount(), 0);
    RecordingPrintDevice zero;
    zero.metrics[PageSetup::kDefault] = {0, 0, {}, 300, 300};
    EXPECT_FALSE(job.prepare(zero));
    // Measured portrait, landscape, then the default.
    RecordingPrintDevice sized;
    EXPECT_TRUE(job.prepare(sized));
    EXPECT_EQ(sized.calls, (std::vector<std::string>{"measure portrait", "measure landscape",
                                                     "measure default"}));
}

TEST(PrintJobLayout, AnUndecodablePhotoLeavesItsCellsEmpty) {
    TempDir dir;
    std::vector<PrintPhoto> list = photos(dir, {{40, 30}, {40, 30}, {40, 30}});
    writeBytes(list[1].path, std::vector<uint8_t>(200, 'x'));
    list.push_back({dir.file("missing.jpg"), 0, {40, 30}});
    RecordingPrintDevice device;
    PrintJob job(list);
    job.setLayout(layout(4));
    job.setCopies(2);
    ASSERT_TRUE(job.prepare(device));
    printAll(job, device);
    ASSERT_EQ(device.pages.size(), 2u);
    EXPECT_EQ(photosOnPage(device.pages[0]), (std::vector<int>{0, 0}));
    EXPECT_EQ(photosOnPage(device.pages[1]), (std::vector<int>{2, 2}));
    // Photo 2 sits in the first cell of the second page, as its place says.
    EXPECT_EQ(device.pages[1].pictures[0].target.top, device.pages[0].pictures[0].target.top);
}

}  // namespace
}  // namespace lh
