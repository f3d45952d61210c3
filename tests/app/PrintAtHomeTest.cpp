// Printing a tray at home into PDF files through a test printer service:
// page counts read back with pdfinfo, pixels with pdftoppm, printers that
// refuse, a Cancel pressed while the worker prints, and messages of other
// programs that arrive during the print.

#include "app/PrintAtHome.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/PrintOptionsPanel.h"
#include "imaging/Dib.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "testsupport/BusTestSupport.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/EventLoop.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the test printers share with the test.
struct Gate {
    // Sets the flag under the mutex, so a worker cannot miss the wake-up between testing the flag
    // and going to sleep. The gate stays open afterwards, and later calls of pass() return at
    // once.
    void open() {
        std::lock_guard<std::mutex> lock(mutex);
        opened = true;
        changed.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before sleeping and after each wake-up, which covers a gate that
        // is already open as well as spurious wake-ups.
        changed.wait(lock, [this] { return opened; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    // Open from the start, so a print runs straight through unless the test closes the gate
    // beforehand. The tests set these fields before the print begins, when no worker is reading
    // them.
    bool opened = true;
    // Zero-based number of the page start to refuse. The count begins at 0, so -1 never matches.
    int refuseStartAt = -1;
    bool noPageSize = false;
};

// A PDF printer whose first page waits for the test to open its gate, and
// which may refuse a page or give no page size.
class GatedPrinter : public Printer {
public:
    // Takes over the real printer but shares the gate, which the test goes on using while the
    // worker prints.
    GatedPrinter(std::unique_ptr<Printer> inner, std::shared_ptr<Gate> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}
    std::string name() const override { return inner_->name(); }
    bool page(Orientation orientation, Page* page) const override;
    bool beginDocument(const std::string& name) override { return inner_->beginDocument(name); }
    bool startPage(Orientation orientation) override;
    Canvas* canvas() override { return inner_->canvas(); }
    bool endPage() override { return inner_->endPage(); }
    bool endDocument() override { return inner_->endDocument(); }
    void abortDocument() override { inner_->abortDocument(); }

private:
    std::unique_ptr<Printer> inner_;
    std::shared_ptr<Gate> gate_;
    // Counts the page starts of this printer, refused ones included. Each opened printer begins
    // again at 0, although all of them share one gate.
    int started_ = 0;
};

bool GatedPrinter::page(Orientation orientation, Page* page) const {
    // Leaves the caller's page untouched when it refuses.
    if (gate_->noPageSize) return false;
    return inner_->page(orientation, page);
}

bool GatedPrinter::startPage(Orientation orientation) {
    // Holds the worker before anything of the first page is drawn, so the print is certainly still
    // under way until the test opens the gate.
    if (started_ == 0) gate_->pass();
    // Compares the old count and then raises it. With refuseStartAt at 1, the first call compares
    // 0 and goes on, and the second compares 1 and is refused.
    if (started_++ == gate_->refuseStartAt) return false;
    return inner_->startPage(orientation);
}

// Hands out PDF printers in place of real ones and records what was asked of it. Each opening
// writes a new numbered file, print1.pdf, print2.pdf and so on, so files.back() is the latest
// print.
struct TestPrinters : PrinterService {
    std::unique_ptr<Printer> openDefaultPrinter() override {
        ++opened;
        files.push_back(folder + "/print" + std::to_string(opened) + ".pdf");
        return std::make_unique<GatedPrinter>(Printer::openPdf(files.back(), 100), gate);
    }
    std::string defaultPrinterName() override { return name; }
    // The print dialog: notes what it offered and answers as the test says.
    std::unique_ptr<Printer> choosePrinter(Window*, int32_t* copies,
                                           const std::string& pdfFile) override {
        // Noted before anything is changed, so it is the number the caller offered. A missing
        // pointer is noted as 0.
        offeredCopies.push_back(copies ? *copies : 0);
        offeredPdf = pdfFile;
        // Returns before a printer is opened, so a cancelled dialog leaves both the opened count
        // and the file list as they were.
        if (cancelDialog) return nullptr;
        if (copies && chosenCopies > 0) *copies = chosenCopies;
        return openDefaultPrinter();
    }
    std::string folder;
    std::string name = "PDF";
    int opened = 0;
    std::vector<int32_t> offeredCopies;
    std::string offeredPdf;
    bool cancelDialog = false;
    int32_t chosenCopies = 0;  // 0: as offered
    std::vector<std::string> files;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// Reads the count from the "Pages:" line that pdfinfo prints. A tool that fails or a missing line
// gives -1, which equals none of the expected counts.
int pdfPages(const std::string& pdf) {
    std::string info;
    if (ChildProcess::run({"pdfinfo", pdf}, &info) != 0) return -1;
    std::smatch match;
    return std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1])
                                                                           : -1;
}

struct PrintFixture : ::testing::Test {
    PrintFixture() {
        ensureApplication();
        printers.folder = dir.path();
        // The service is installed as a plain pointer to a member of this fixture, so it must be
        // taken out again before the fixture goes.
        PrinterService::install(&printers);
        fs::create_directories(dir.file("photos"));
        // The tray file has to be created before a store can be opened on it.
        ItemStore::create(dir.file("tray.vsq"));
        tray = RefPtr<ItemStore>(new ItemStore(dir.file("tray.vsq")));
    }
    // The body runs before the members are destroyed, so printers is still alive while it is being
    // uninstalled.
    ~PrintFixture() override { PrinterService::install(nullptr); }
    // Photos of one flat colour each, so the printed pages can be probed.
    void add(int count, uint32_t colour = test::rgb(40, 90, 220)) {
        for (int i = 0; i < count; ++i) {
            // The number runs on through the whole test, so a second call of add() does not
            // overwrite earlier photos.
            const std::string path = dir.file("photos/p" + std::to_string(++made) + ".jpg");
            RefPtr<Dib> image =
                test::makeImage(300, 200, 3, [colour](int32_t, int32_t) { return colour; });
            test::writePhoto(path, *image);
            tray->put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path)).get(), false);
        }
    }
    PrintAtHome::Result print(int32_t layoutId, int32_t copies, ItemCollection* collection) {
        // Layout and frame width come from the same id, so a test cannot pair a layout with
        // another one's frame.
        return home.print(collection, PrintOptionsPanel::layoutFor(layoutId), copies,
                          PrintOptionsPanel::frameWidthFor(layoutId), nullptr);
    }
    PrintAtHome::Result print(int32_t layoutId, int32_t copies = 1) {
        return print(layoutId, copies, tray.get());
    }
    // Lists the texts in the order recorded. Comparing the whole list also proves that no further
    // box came up.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    static std::string text(uint32_t id) { return ResourceLibrary::instance().string(id); }

    // Declared first and so destroyed last, after the tray and the printers whose files lie in it.
    TempDir dir;
    TestPrinters printers;
    MessageBoxRecorder boxes;
    RefPtr<ItemStore> tray;
    PrintAtHome home{AppServices::standard()};
    int made = 0;
};

// The result as an int, so that a failed comparison prints a readable number.
constexpr int kPrinted = static_cast<int>(PrintAtHome::Result::kPrinted);

TEST_F(PrintFixture, EachLayoutGivesItsPageCount) {
    add(5);
    struct Case {
        int32_t layout;
        int32_t copies;
        int pages;
    };
    // The copies are laid out in one run: 5 photos twice make 10, and at four a page that is 3
    // pages. Starting a new page for the second set would give 2 + 2 = 4.
    const Case cases[] = {
        {PrintOptionsPanel::kFourPhotos, 2, 3},     // 10 photos, 4 a page
        {PrintOptionsPanel::kOnePhoto, 1, 5},       //
        {PrintOptionsPanel::kFramedPhoto, 2, 10},   //
        {PrintOptionsPanel::kTwoPhotos, 1, 3},      //
        {PrintOptionsPanel::kSixteenPhotos, 4, 2},  // 20 photos, 16 a page
    };
    for (const Case& c : cases) {
        ASSERT_EQ(static_cast<int>(print(c.layout, c.copies)), kPrinted) << c.layout;
        EXPECT_EQ(pdfPages(printers.files.back()), c.pages) << c.layout;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PrintFixture, TheFramedLayoutDrawsABlackFrameAroundThePhoto) {
    add(1, test::rgb(230, 40, 40));
    for (int32_t layout : {PrintOptionsPanel::kOnePhoto, PrintOptionsPanel::kFramedPhoto}) {
        ASSERT_EQ(static_cast<int>(print(layout)), kPrinted);
        const std::string prefix = dir.file("page" + std::to_string(layout));
        // With -singlefile the tool writes exactly prefix.png, without a page number in the name,
        // which is the file loaded next.
        ASSERT_EQ(ChildProcess::run({"pdftoppm", "-r", "50", "-singlefile", "-png",
                                     printers.files.back(), prefix}),
                  0);
        const QImage page(QString::fromStdString(prefix + ".png"));
        ASSERT_FALSE(page.isNull());
        // Walk the middle row from the left edge to the first non-white pixel.
        const int y = page.height() / 2;
        // A default QColor is invalid, so isValid() after the loop tells whether the row held any
        // printed pixel.
        QColor first;
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // One channel below 200 is enough. The red photo qualifies through its green and blue
            // of 40, a black frame through all three, while pale pixels count as paper.
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200) {
                first = c;
                break;
            }
        }
        ASSERT_TRUE(first.isValid()) << layout;
        if (layout == PrintOptionsPanel::kFramedPhoto) {
            // The photo's colour adds up to 230 + 40 + 40 = 310 and black to 0, so 150 separates
            // them and leaves room for rendering differences.
            EXPECT_LT(first.red() + first.green() + first.blue(), 150) << "black frame";
        } else {
            EXPECT_GT(first.red(), 150) << "the photo's own red";
        }
    }
}

TEST_F(PrintFixture, AnEmptyTrayOpensNoPrinter) {
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto), PrintAtHome::Result::kNothingToPrint);
    // A null collection counts as an empty tray. Each of the two calls shows its own message,
    // hence the two equal texts below.
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto, 1, nullptr),
              PrintAtHome::Result::kNothingToPrint);
    EXPECT_EQ(printers.opened, 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(PrintAtHome::kNothingToPrint),
                                                    text(PrintAtHome::kNothingToPrint)}));
}

TEST_F(PrintFixture, ThePrintDialogOffersTheCopiesAndAFileAndMayBeCancelled) {
    add(2);
    printers.cancelDialog = true;
    // Asks for 3 copies so that the number offered in the dialog can be told from the default of
    // 1.
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto, 3), PrintAtHome::Result::kCancelled);
    EXPECT_EQ(printers.offeredCopies, std::vector<int32_t>{3});
    EXPECT_EQ(printers.offeredPdf, PrintAtHome::defaultPdfFile());
    EXPECT_EQ(printers.opened, 0);
    EXPECT_TRUE(boxTexts().empty()) << "a cancel is told nothing";

    // The copies chosen in the dialog are the ones laid out: 2 photos, one a
    // page, 3 copies each.
    printers.cancelDialog = false;
    printers.chosenCopies = 3;
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto, 1), PrintAtHome::Result::kPrinted);
    // The cancelled attempt left no file behind, so the print that went through is the first
    // entry.
    ASSERT_EQ(printers.files.size(), 1u);
    EXPECT_EQ(pdfPages(printers.files[0]), 6);
    EXPECT_EQ(home.printedTo(), printers.files[0]);
}

TEST_F(PrintFixture, APrinterWithoutPageSizeIsReported) {
    add(1);
    printers.gate->noPageSize = true;
    // The printer itself opens; it is its page size that is missing, which has a result and a
    // message of its own, apart from a failed print.
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto), PrintAtHome::Result::kNoSettings);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(PrintAtHome::kNoPrinterSettings)}));
}

TEST_F(PrintFixture, ARefusedPageIsAFailedPrintAndTheUserIsTold) {
    add(3);
    // With one photo a page, the first page starts and the second is refused, so the print fails
    // partway through the document.
    printers.gate->refuseStartAt = 1;
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto), PrintAtHome::Result::kFailed);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(PrintAtHome::kPrintFailed)}));
    EXPECT_FALSE(text(PrintAtHome::kPrintFailed).empty());
    // A failed print takes nothing out of the tray.
    EXPECT_EQ(tray->count(), 3);
}

TEST_F(PrintFixture, CancelStopsThePrint) {
    add(4);
    // Closed before the print starts. Otherwise the worker could finish all four pages before
    // Cancel is pressed.
    printers.gate->opened = false;
    bool cancelOffered = false;
    home.onDialogShown = [&](Dialog& dialog) {
        EXPECT_EQ(dialog.number(), PrintAtHome::kDialog);
        // Read before the click, which may itself change the state of the button.
        cancelOffered = dialog.isControlEnabled(Dialog::kCancel);
        // Cancel comes first and the gate second. The other way round the worker could print to
        // the end before it learns of the cancel, and without opening the gate it would wait for
        // ever.
        dialog.clickControl(Dialog::kCancel);
        printers.gate->open();
    };
    EXPECT_EQ(print(PrintOptionsPanel::kOnePhoto), PrintAtHome::Result::kCancelled);
    EXPECT_TRUE(cancelOffered);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(tray->count(), 4);
}

TEST_F(PrintFixture, OtherProgramsMessagesWaitForTheEndOfThePrint) {
    bustest::RuntimeFolder runtime;
    MessageBus bus;
    BusDelivery delivery(bus);
    bustest::RecordingHandler handler;
    BusEndpoint endpoint(bus, "MainWnd", &handler);
    ASSERT_TRUE(endpoint.isBound());
    // A client in this same process plays the other program and posts to the endpoint by its
    // window name.
    BusClient client(bus);
    add(2);
    printers.gate->opened = false;
    home.onDialogShown = [&](Dialog&) {
        // The post must be accepted even while the print runs; what has to wait is its delivery to
        // the handler.
        ASSERT_EQ(client.post("MainWnd", {"LHOrderCompleteMessage", 4, 1}, 5s).status,
                  BusReply::kPosted);
        // Gives the event loop time to deliver, so a message that was not held back would show up
        // in the next check.
        test::settle();
        EXPECT_TRUE(handler.heard.empty());
        printers.gate->open();
    };
    EXPECT_EQ(static_cast<int>(print(PrintOptionsPanel::kOnePhoto)), kPrinted);
    // The message arrives through the event loop and need not be there when print() returns, so
    // the loop is run until the handler has it.
    ASSERT_TRUE(test::runUntil([&] { return handler.heard.size() == 1; }));
    // The complete list is compared, which shows that the message came once and kept its name and
    // both numbers.
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"message LHOrderCompleteMessage 4 1"}));
}

}  // namespace
}  // namespace lh
