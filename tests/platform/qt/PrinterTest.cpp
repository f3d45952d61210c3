/*
 * Exercises printing into PDF files and the choice of a printer. PDF results are checked from
 * outside: the external programs pdfinfo and pdftoppm are spawned on the finished file, and their
 * text or image is compared with what was printed. A Printer goes through beginDocument, then
 * startPage and endPage for each page, then endDocument, and has a canvas only while a page is
 * open. PrinterService is a replaceable global, so a test that installs its own service puts the
 * system's back before that service goes out of scope.
 */
#include "platform/qt/Printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/Canvas.h"
#include "platform/qt/PrinterService.h"
#include "testsupport/TempDir.h"

extern char** environ;

namespace lh {
namespace {

// What an outside tool wrote to its standard output (no shell involved).
std::string toolOutput(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string out = dir.file("tool-output.txt");
    std::vector<char*> argv;
    // posix_spawnp wants non-const pointers. They point into the strings of args, which stay alive
    // and unchanged until the call has returned.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end in a null pointer, since no count is passed.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is standard output. The same file serves each call within a directory, and
    // O_TRUNC drops what the previous tool left in it.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A tool that cannot be started gives an empty string. pageSizes then finds no lines, and the
    // caller's check of the page count fails instead of the helper.
    if (rc != 0) return {};
    // The output is read only after the tool has ended, otherwise the file could still be
    // incomplete. The exit status is collected but does not change the result.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(out);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Width and height in points of each page, as pdfinfo reads them.
std::vector<std::pair<double, double>> pageSizes(const std::string& pdf, const TempDir& dir) {
    // Given a page range, pdfinfo prints a size line for each page instead of one for the
    // document. The range reaches to page 99, and later pages would not be listed.
    const std::string info = toolOutput({"pdfinfo", "-f", "1", "-l", "99", pdf}, dir);
    std::vector<std::pair<double, double>> sizes;
    // Matches lines such as "Page    1 size: 612 x 792 pts" and captures the two numbers. A
    // rotation or paper name elsewhere in the output does not match.
    const std::regex line(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (std::sregex_iterator it(info.begin(), info.end(), line), end; it != end; ++it)
        sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return sizes;
}

// Page `n` (from 1) rendered at `dpi` by pdftoppm.
QImage renderPage(const std::string& pdf, int n, int dpi, const TempDir& dir) {
    // With -singlefile pdftoppm adds only ".png" to this prefix and no page number, so the image
    // is always page.png and a later call in the same directory replaces it.
    const std::string prefix = dir.file("page");
    toolOutput({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(n), "-l",
                std::to_string(n), "-singlefile", "-png", pdf, prefix},
               dir);
    // If the tool wrote nothing, QImage is null, which callers check before reading pixels.
    return QImage(QString::fromStdString(prefix + ".png"));
}

bool isPortrait(const std::pair<double, double>& size) {
    // A square page counts as not portrait.
    return size.first < size.second;
}

// Asks for page geometry without beginning a document, so the sizes must be known before anything
// is printed.
TEST(PdfPrinter, PagesInBothOrientationsAtTheChosenResolution) {
    TempDir dir;
    std::unique_ptr<Printer> printer = Printer::openPdf(dir.file("out.pdf"), 300);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->name(), dir.file("out.pdf"));
    Printer::Page portrait, landscape, standard;
    ASSERT_TRUE(printer->page(Printer::Orientation::kPortrait, &portrait));
    ASSERT_TRUE(printer->page(Printer::Orientation::kLandscape, &landscape));
    ASSERT_TRUE(printer->page(Printer::Orientation::kDefault, &standard));
    EXPECT_EQ(portrait.dpiX, 300);
    EXPECT_EQ(portrait.dpiY, 300);
    EXPECT_LT(portrait.width, portrait.height);
    EXPECT_GT(landscape.width, landscape.height);
    // For a PDF printer the default orientation is portrait.
    EXPECT_EQ(standard.width, portrait.width);
    // A4 at 300 dpi is about 2480 x 3508 pixels (its size in points, rounded
    // to whole pixels); the printable area lies inside it.
    EXPECT_NEAR(portrait.paper.width(), 2480, 2);
    EXPECT_NEAR(portrait.paper.height(), 3508, 2);
    // The paper is measured from the corner of the printable area, which is the origin for
    // drawing. The margins therefore make left and top zero or negative, while right and bottom
    // reach at least to the printable width and height.
    EXPECT_LE(portrait.paper.left, 0);
    EXPECT_LE(portrait.paper.top, 0);
    EXPECT_GE(portrait.paper.right, portrait.width);
    EXPECT_GE(portrait.paper.bottom, portrait.height);
    // Turning the page swaps the paper's sides, so the long one is now the width.
    EXPECT_NEAR(landscape.paper.width(), 3508, 2);
}

TEST(PdfPrinter, EachPageTakesItsOwnOrientationAndShowsWhatWasDrawn) {
    TempDir dir;
    const std::string pdf = dir.file("out.pdf");
    std::unique_ptr<Printer> printer = Printer::openPdf(pdf, 300);
    ASSERT_TRUE(printer->beginDocument("Two pages"));
    // Beginning a document does not open a page, so there is nothing to draw on yet.
    EXPECT_EQ(printer->canvas(), nullptr);
    // The orientation changes in both directions, so a printer that kept the first page's
    // orientation, or the last one's, would fail the checks below.
    const Printer::Orientation order[] = {Printer::Orientation::kLandscape,
                                          Printer::Orientation::kPortrait,
                                          Printer::Orientation::kLandscape};
    for (Printer::Orientation o : order) {
        ASSERT_TRUE(printer->startPage(o));
        ASSERT_NE(printer->canvas(), nullptr);
        // A black square of an inch at the top left of the printable area.
        printer->canvas()->fillRect({0, 0, 300, 300}, rgb(0, 0, 0));
        ASSERT_TRUE(printer->endPage());
        EXPECT_EQ(printer->canvas(), nullptr);
    }
    ASSERT_TRUE(printer->endDocument());

    // The file is examined only after endDocument has completed it.
    const auto sizes = pageSizes(pdf, dir);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_FALSE(isPortrait(sizes[0]));
    EXPECT_TRUE(isPortrait(sizes[1]));
    EXPECT_FALSE(isPortrait(sizes[2]));
    // The margins of a portrait page are needed to find the square on page 2, the only portrait
    // page. They can still be asked for after the document has ended.
    Printer::Page page;
    ASSERT_TRUE(printer->page(Printer::Orientation::kPortrait, &page));
    // 30 dpi is a tenth of the 300 dpi used for drawing, so printer pixels divide by ten to give
    // image pixels.
    const QImage rendered = renderPage(pdf, 2, 30, dir);
    ASSERT_FALSE(rendered.isNull());
    // At a tenth of the resolution the square is 30 pixels, past the margin.
    const int x = -page.paper.left / 10 + 15, y = -page.paper.top / 10 + 15;
    // The point lies 15 pixels into the 30 pixel square, at its middle. The limits of 40 and 215
    // leave room for rendering that is not pure black or white.
    EXPECT_LT(qGray(rendered.pixel(x, y)), 40);
    // 40 pixels further on is 55 from the square's corner, 25 past its edge, where the paper must
    // be blank.
    EXPECT_GT(qGray(rendered.pixel(x + 40, y + 40)), 215);
}

TEST(PdfPrinter, PrintingMayRunOnAnotherThread) {
    TempDir dir;
    const std::string pdf = dir.file("out.pdf");
    std::unique_ptr<Printer> printer = Printer::openPdf(pdf, 150);
    bool ended = false;
    // A step that fails leaves the lambda at once with ended still false, so one check after the
    // join covers the whole sequence.
    std::thread worker([&] {
        if (!printer->beginDocument("Worker")) return;
        for (int i = 0; i < 2; ++i) {
            if (!printer->startPage(Printer::Orientation::kDefault)) return;
            printer->canvas()->fillRect({10, 10, 100, 100}, rgb(0, 0, 0));
            if (!printer->endPage()) return;
        }
        ended = printer->endDocument();
    });
    // The join also makes it correct to read ended here without a lock, since the worker has
    // finished writing it.
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(pageSizes(pdf, dir).size(), 2u);
}

TEST(PdfPrinter, RefusedStepsAnswerFalse) {
    TempDir dir;
    // No folder to write the file into: the first page cannot start.
    std::unique_ptr<Printer> nowhere = Printer::openPdf(dir.file("missing/out.pdf"));
    // Beginning succeeds even though the folder is missing, because the failure shows only when
    // the first page starts.
    ASSERT_TRUE(nowhere->beginDocument("Lost"));
    EXPECT_FALSE(nowhere->startPage(Printer::Orientation::kDefault));
    EXPECT_FALSE(nowhere->endDocument());
    // Out of order.
    std::unique_ptr<Printer> printer = Printer::openPdf(dir.file("out.pdf"));
    // No document has begun, so there is neither a page nor a document to end.
    EXPECT_FALSE(printer->endPage());
    EXPECT_FALSE(printer->endDocument());
    ASSERT_TRUE(printer->beginDocument("Doc"));
    ASSERT_TRUE(printer->startPage(Printer::Orientation::kDefault));
    // A page is still open, so neither a second page nor a second document may start. The refusals
    // leave the open document as it was, ready to be aborted.
    EXPECT_FALSE(printer->startPage(Printer::Orientation::kDefault));
    EXPECT_FALSE(printer->beginDocument("Again"));
    // Aborting with a page open closes both the page and the document: the canvas is gone and a
    // later endDocument has nothing to end.
    printer->abortDocument();
    EXPECT_EQ(printer->canvas(), nullptr);
    EXPECT_FALSE(printer->endDocument());
}

// Stands in for the system's service. It counts the requests for the default printer and answers
// them with a PDF printer on path, which must be set before the first request.
struct RecordingService : PrinterService {
    std::unique_ptr<Printer> openDefaultPrinter() override {
        ++opened;
        return Printer::openPdf(path);
    }
    std::string defaultPrinterName() override { return "Desk printer"; }
    std::string path;
    int opened = 0;
};

// The system's print dialog, answered as a person would: without a printer it
// starts on a PDF file, offers the copies asked for, and hands back the paper
// the user chose with the copies, which the printer then leaves to the caller.
TEST(PrinterServiceTest, ThePrintDialogStartsOnAFileAndGivesBackPaperAndCopies) {
    // With a real default printer the dialog would not start on the PDF file, so the expectations
    // below hold only on a machine without one.
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    TempDir dir;
    const std::string pdf = dir.file("chosen.pdf");
    struct Seen {
        bool pdfOutput = false;
        std::string file;
        int copies = 0;
    } seen;
    // choosePrinter blocks until its dialog closes, so the answers are queued beforehand. The
    // timer fires inside the dialog's own event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QPrinter* printer = dialog->printer();
        seen.pdfOutput = printer->outputFormat() == QPrinter::PdfFormat;
        seen.file = printer->outputFileName().toStdString();
        seen.copies = printer->copyCount();
        // The user picks letter paper and four copies in the dialog.
        printer->setPageSize(QPageSize(QPageSize::Letter));
        // The copies are entered through the dialog's own spin box, found by its object name, so
        // they take the same way as a user's input when the dialog is accepted.
        auto* copiesBox = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        ASSERT_NE(copiesBox, nullptr);
        copiesBox->setValue(4);
        dialog->accept();
    });
    // The count goes both ways: 2 is what the dialog offers at first, and 4 is what it hands back.
    int32_t copies = 2;
    std::unique_ptr<Printer> printer = PrinterService::current().choosePrinter(nullptr, &copies, pdf);
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(seen.pdfOutput);
    EXPECT_EQ(seen.file, pdf);
    EXPECT_EQ(seen.copies, 2);
    EXPECT_EQ(copies, 4);
    EXPECT_EQ(printer->name(), pdf);
    ASSERT_TRUE(printer->beginDocument("Chosen"));
    ASSERT_TRUE(printer->startPage(Printer::Orientation::kPortrait));
    ASSERT_TRUE(printer->endPage());
    ASSERT_TRUE(printer->endDocument());
    const auto sizes = pageSizes(pdf, dir);
    // Four copies were chosen and one page printed. A single page in the file shows that the
    // printer did not multiply it.
    ASSERT_EQ(sizes.size(), 1u) << "one copy printed: the caller lays out the rest";
    // Letter paper is 8.5 by 11 inches, which at 72 points to the inch is 612 by 792.
    EXPECT_NEAR(sizes[0].first, 612, 1) << "letter paper";
    EXPECT_NEAR(sizes[0].second, 792, 1);

    // The second run cancels the dialog, and a cancelled choice gives no printer.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(PrinterService::current().choosePrinter(nullptr, &copies, pdf), nullptr);
}

TEST(PrinterServiceTest, TheInstalledServiceIsAskedAndTheSystemsComesBack) {
    TempDir dir;
    // Kept so that the end of the test can tell that the very same service is back.
    PrinterService& system = PrinterService::current();
    // Whatever this machine has: a name exactly when there is a printer.
    EXPECT_EQ(system.openDefaultPrinter() != nullptr, !system.defaultPrinterName().empty());
    RecordingService recording;
    recording.path = dir.file("service.pdf");
    // The service is held by address, not copied, so recording has to stay alive until it is
    // uninstalled.
    PrinterService::install(&recording);
    EXPECT_EQ(&PrinterService::current(), &recording);
    EXPECT_EQ(PrinterService::current().defaultPrinterName(), "Desk printer");
    std::unique_ptr<Printer> printer = PrinterService::current().openDefaultPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(recording.opened, 1);
    // Installing null brings back the system's service, and has to happen before recording is
    // destroyed.
    PrinterService::install(nullptr);
    EXPECT_EQ(&PrinterService::current(), &system);
}

}  // namespace
}  // namespace lh
