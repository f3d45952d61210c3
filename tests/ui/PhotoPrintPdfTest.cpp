/*
 * Photos are printed to PDF files through the same service, job and worker classes the program
 * uses, and the resulting files are then examined with the command-line tools pdfinfo and
 * pdftoppm. Each test installs a printer service, calls print(), and gets back the outcome, the
 * file path and the page measurements. Those measurements let the tests work out where a photo,
 * frame or gap must lie in printer pixels, and probe() turns such a point into a pixel of the
 * rendered page. Two further tests cover a missing printer and one that cannot write its file.
 */
#include "ui/PrinterDevice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "imaging/PrintJob.h"
#include "imaging/PrintWorker.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/QtDispatcher.h"
#include "testsupport/PhotoFixtures.h"
#include "testsupport/TempDir.h"

// Handed to posix_spawnp so that the tools inherit this process's environment; POSIX leaves its
// declaration to the program.
extern char** environ;

namespace lh {
namespace {

using namespace lh::test;

const std::string kPages = std::string(LH_BINARY_DIR) + "/screenshots";
constexpr int kDpi = 300;
// One rendered pixel covers three printer pixels in each direction, so thin features are only a
// few pixels wide in the image.
constexpr int kRenderDpi = 100;

// Runs a tool found on the PATH and returns its standard output, or an empty string if it cannot
// be started. Every call with the same `dir` overwrites the same file, so the text is read back
// before returning.
std::string toolOutput(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string out = dir.file("tool-output.txt");
    std::vector<char*> argv;
    // The spawn call wants non-const pointers. They point into `args`, which outlives the call,
    // and the list must end with a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Warnings are discarded so that they cannot mix with the text being parsed.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child has ended by now, so the file holds its whole output.
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Printers that write PDF files into a folder, one file per printer opened.
struct PdfPrinters : PrinterService {
    std::unique_ptr<Printer> openDefaultPrinter() override {
        // Numbering follows the count of printers opened so far: the first writes print1.pdf, the
        // second print2.pdf.
        files.push_back(folder + "/print" + std::to_string(files.size() + 1) + ".pdf");
        return Printer::openPdf(files.back(), kDpi);
    }
    std::string defaultPrinterName() override { return "PDF"; }
    std::string folder;
    std::vector<std::string> files;
};

// Prints `photos` as the print pane does: default printer from the service,
// prepared job, worker reporting through the program's dispatcher.
struct Printed {
    std::string pdf;
    PageMetrics portrait, landscape;
    std::vector<PageSetup> setups;
    // Starts as failed, so each early return from print() reports a failure without setting it. An
    // empty `pdf` means that no printer was opened.
    PrintWorker::Outcome outcome = PrintWorker::Outcome::kFailed;
};

Printed print(std::vector<PrintPhoto> photos, PrintLayout layout, int32_t copies, int32_t frame) {
    Printed result;
    std::unique_ptr<Printer> printer = PrinterService::current().openDefaultPrinter();
    if (!printer) return result;
    // For a PDF printer the name serves as the path of its file, which the tests then open.
    result.pdf = printer->name();
    PrinterDevice device(*printer);
    // Both orientations are measured while the device is open, since the tests need them after it
    // is gone.
    device.pageMetrics(PageSetup::kPortrait, &result.portrait);
    device.pageMetrics(PageSetup::kLandscape, &result.landscape);
    PrintJob job(std::move(photos));
    job.setLayout(layout);
    job.setCopies(copies);
    job.setFrameWidth(frame);
    if (!job.prepare(device)) return result;
    QtDispatcher dispatcher;
    // Empty while the worker is running, which keeps "not finished" apart from every real outcome.
    std::optional<PrintWorker::Outcome> outcome;
    PrintWorker worker(job, device, dispatcher, "Photos",
                       [&](PrintWorker::Outcome o) { outcome = o; });
    // The user-interface thread only waits, handling its events.
    QTimer watchdog;
    // processEvents blocks until an event arrives. The timeout is such an event, so the loop wakes
    // and ends after 120 seconds even if the worker never reports.
    watchdog.setSingleShot(true);
    bool expired = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] { expired = true; });
    watchdog.start(120000);
    while (!outcome && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The worker uses the job, device and dispatcher by reference, so it must be finished before
    // these locals are destroyed.
    worker.wait();
    result.outcome = outcome.value_or(PrintWorker::Outcome::kFailed);
    return result;
}

// One entry per page, true where the width is below the height: "Page 1 size: 595 x 842 pts" gives
// true. The page range makes pdfinfo list each page's size rather than only the first.
std::vector<bool> pageIsPortrait(const std::string& pdf, const TempDir& dir) {
    const std::string info = toolOutput({"pdfinfo", "-f", "1", "-l", "99", pdf}, dir);
    std::vector<bool> pages;
    const std::regex line(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (std::sregex_iterator it(info.begin(), info.end(), line), end; it != end; ++it)
        pages.push_back(std::stod((*it)[1]) < std::stod((*it)[2]));
    return pages;
}

// Returns -1 if the output has no page count, for example because the tool did not run.
int pageCount(const std::string& pdf, const TempDir& dir) {
    std::smatch match;
    const std::string info = toolOutput({"pdfinfo", pdf}, dir);
    return std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1])
                                                                           : -1;
}

// Page `n` (from 1) rendered by pdftoppm, kept in the build tree as `name`.
QImage renderPage(const std::string& pdf, int n, const std::string& name) {
    // pdftoppm does not create folders. With -singlefile it adds no page number, so the image is
    // exactly the prefix plus ".png".
    std::filesystem::create_directories(kPages);
    const std::string prefix = kPages + "/" + name;
    TempDir scratch;
    toolOutput({"pdftoppm", "-r", std::to_string(kRenderDpi), "-f", std::to_string(n), "-l",
                std::to_string(n), "-singlefile", "-png", pdf, prefix},
               scratch);
    // The image is null if no readable file is there, so callers assert on that before probing.
    return QImage(QString::fromStdString(prefix + ".png"));
}

// The colour, red in the low byte, at a point given in printer pixels of the
// printable area of a page measured as `page`.
uint32_t probe(const QImage& image, const PageMetrics& page, int32_t x, int32_t y) {
    // Subtracting the paper's left edge moves the origin from the printable area to the sheet,
    // which is what gets rendered. With a left edge of -60, x = 90 becomes 150 * 100 / 300 = 50.
    // Multiplying first matters: 100 / 300 alone is 0 in integers.
    const int px = (x - page.paper.left) * kRenderDpi / kDpi;
    const int py = (y - page.paper.top) * kRenderDpi / kDpi;
    const QRgb c = image.pixel(px, py);
    return rgb(qRed(c), qGreen(c), qBlue(c));
}

struct PhotoPrintPdfTest : ::testing::Test {
    void SetUp() override {
        printers.folder = dir.path();
        PrinterService::install(&printers);
    }
    // Clears the global pointer before the fixture's printers are destroyed.
    void TearDown() override { PrinterService::install(nullptr); }
    TempDir dir;
    PdfPrinters printers;
};

TEST_F(PhotoPrintPdfTest, OnePerPageTurnsEachPageToItsPhotoAndFramesIt) {
    writeQuadrantJpeg(dir.file("wide.jpg"), 400, 300);
    writeQuadrantJpeg(dir.file("tall.jpg"), 300, 400);
    // The tall one is the wide file stored at a quarter turn.
    const Printed printed = print({{dir.file("wide.jpg"), 0, {400, 300}},
                                   {dir.file("wide.jpg"), 90, {300, 400}},
                                   {dir.file("tall.jpg"), 0, {300, 400}}},
                                  {429, 1, 0, 0, 10, 2}, 1, 10);
    ASSERT_EQ(printed.outcome, PrintWorker::Outcome::kPrinted);
    EXPECT_EQ(pageCount(printed.pdf, dir), 3);
    // Only the first photo is wider than tall as displayed; the second counts as tall because of
    // its stored turn.
    EXPECT_EQ(pageIsPortrait(printed.pdf, dir), (std::vector<bool>{false, true, true}));

    // Page 1, landscape: the photo fills the page's height inside its frame.
    const PageMetrics& page = printed.landscape;
    const QImage first = renderPage(printed.pdf, 1, "print-one-up-landscape");
    ASSERT_FALSE(first.isNull());
    // The frame takes 10 pixels at the top and 10 at the bottom.
    const int32_t innerHeight = page.height - 20;
    // Height is the limit here, so the width follows from it. For an inner height of 2400 the
    // scale is 2400.5 / 300, giving 3200.67, truncated to 3200.
    const int32_t scaledWidth = static_cast<int32_t>(400 * ((innerHeight + 0.5) / 300));
    const int32_t left = (page.width - 20 - scaledWidth) / 2 + 10;
    const int32_t right = left + scaledWidth;
    // A quarter of the way in is about the middle of a quadrant, far from blended edges. The
    // tolerance absorbs JPEG and scaling differences.
    EXPECT_TRUE(near(probe(first, page, left + scaledWidth / 4, innerHeight / 4), kTopLeft, 24));
    EXPECT_TRUE(near(probe(first, page, right - scaledWidth / 4, page.height - innerHeight / 4),
                     kBottomRight, 24));
    // The frame lies just outside the photo, the paper beyond it.
    EXPECT_TRUE(near(probe(first, page, left - 5, page.height / 2), rgb(0, 0, 0), 40));
    EXPECT_TRUE(near(probe(first, page, right + 5, page.height / 2), rgb(0, 0, 0), 40));
    EXPECT_TRUE(near(probe(first, page, left - 40, page.height / 2), rgb(255, 255, 255), 8));

    // Page 2: the stored quarter turn, on a portrait page: the file's
    // bottom-left quadrant at the top left.
    const QImage second = renderPage(printed.pdf, 2, "print-one-up-turned");
    ASSERT_FALSE(second.isNull());
    const PageMetrics& tall = printed.portrait;
    // On the portrait page the width is the limit, so both sides scale by it and the spare height
    // is split above and below.
    const int32_t w = static_cast<int32_t>(300 * ((tall.width - 20 + 0.5) / 300));
    const int32_t h = static_cast<int32_t>(400 * ((tall.width - 20 + 0.5) / 300));
    const int32_t top = (tall.height - 20 - h) / 2 + 10;
    EXPECT_TRUE(near(probe(second, tall, 10 + w / 4, top + h / 4), kBottomLeft, 24));
    EXPECT_TRUE(near(probe(second, tall, 10 + 3 * w / 4, top + h / 4), kTopLeft, 24));
    EXPECT_TRUE(near(probe(second, tall, tall.width / 2, top - 40), rgb(255, 255, 255), 8));
}

// Three photos with two copies each need six cells, so at four to a page they fill one page and
// half of a second.
TEST_F(PhotoPrintPdfTest, FourPerPageInTheDefaultOrientationWithCopiesSideBySide) {
    for (int i = 0; i < 3; ++i)
        writeSolidJpeg(
            dir.file(numberedPhoto("p", i)), 400, 300,
            std::vector<uint32_t>{rgb(200, 40, 40), rgb(40, 160, 40), rgb(40, 60, 200)}[i]);
    std::vector<PrintPhoto> photos;
    for (int i = 0; i < 3; ++i) photos.push_back({dir.file(numberedPhoto("p", i)), 0, {400, 300}});
    const Printed printed = print(photos, {431, 4, 0, 0, 10, 2}, 2, 0);
    ASSERT_EQ(printed.outcome, PrintWorker::Outcome::kPrinted);
    // The photos are wider than tall, yet the pages stay portrait: unlike the one-per-page layout,
    // this one does not turn pages to suit them.
    EXPECT_EQ(pageIsPortrait(printed.pdf, dir), (std::vector<bool>{true, true}));

    const PageMetrics& page = printed.portrait;
    // At 300 dots per inch this gives 30 printer pixels.
    const int32_t gap = kDpi * 10 / 100;
    const int32_t cellWidth = (page.width - gap) / 2, cellHeight = (page.height - gap) / 2;
    const QImage first = renderPage(printed.pdf, 1, "print-four-up-page1");
    const QImage second = renderPage(printed.pdf, 2, "print-four-up-page2");
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Steps by a cell plus a gap, then half a cell in. With cells 1185 wide, the centre of column
    // 1 is at 1185 + 30 + 592 = 1807.
    auto cellCentre = [&](const QImage& image, int row, int column) {
        return probe(image, page, column * (cellWidth + gap) + cellWidth / 2,
                     row * (cellHeight + gap) + cellHeight / 2);
    };
    // Page 1: photo 0 twice, photo 1 twice; page 2: photo 2 twice, then paper.
    EXPECT_TRUE(near(cellCentre(first, 0, 0), rgb(200, 40, 40), 24));
    EXPECT_TRUE(near(cellCentre(first, 0, 1), rgb(200, 40, 40), 24));
    EXPECT_TRUE(near(cellCentre(first, 1, 0), rgb(40, 160, 40), 24));
    EXPECT_TRUE(near(cellCentre(first, 1, 1), rgb(40, 160, 40), 24));
    EXPECT_TRUE(near(cellCentre(second, 0, 0), rgb(40, 60, 200), 24));
    EXPECT_TRUE(near(cellCentre(second, 0, 1), rgb(40, 60, 200), 24));
    EXPECT_TRUE(near(cellCentre(second, 1, 0), rgb(255, 255, 255), 8));
    // The gap between the cells stays paper.
    EXPECT_TRUE(
        near(probe(first, page, cellWidth + gap / 2, cellHeight / 2), rgb(255, 255, 255), 8));
}

TEST_F(PhotoPrintPdfTest, NoDefaultPrinterMeansNoPrint) {
    struct NoPrinters : PrinterService {
        std::unique_ptr<Printer> openDefaultPrinter() override { return nullptr; }
        std::string defaultPrinterName() override { return {}; }
    } none;
    PrinterService::install(&none);
    EXPECT_EQ(PrinterService::current().defaultPrinterName(), "");
    // The printer is looked up before anything else, so the empty photo list plays no part and the
    // path stays empty.
    EXPECT_EQ(print({}, {428, 1, 0, 0, 10, 2}, 1, 0).pdf, "");
}

TEST_F(PhotoPrintPdfTest, APrinterThatCannotWriteFailsThePrint) {
    struct Unwritable : PrinterService {
        std::unique_ptr<Printer> openDefaultPrinter() override {
            // The "missing" folder is not created anywhere in the test, so the file cannot be
            // opened for writing.
            return Printer::openPdf(folder + "/missing/out.pdf", kDpi);
        }
        std::string defaultPrinterName() override { return "Broken"; }
        std::string folder;
    } broken;
    broken.folder = dir.path();
    PrinterService::install(&broken);
    writeQuadrantJpeg(dir.file("a.jpg"), 40, 30);
    const Printed printed = print({{dir.file("a.jpg"), 0, {40, 30}}}, {428, 1, 0, 0, 10, 2}, 1, 0);
    EXPECT_EQ(printed.outcome, PrintWorker::Outcome::kFailed);
    // The failed print must not have created the folder or left a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing/out.pdf")));
}

}  // namespace
}  // namespace lh
