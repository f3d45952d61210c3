// The e-mail and print panes inside the real main frame, whose bus endpoint
// receives the order wizard's completion reports: a report applied to the
// e-mail tray, and a report that arrives while a print runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramTestKit.h"
#include "app/Application.h"
#include "app/EmailPane.h"
#include "app/MainFrame.h"
#include "app/OrderFrontEnd.h"
#include "app/PrintAtHome.h"
#include "app/PrintPane.h"
#include "app/ProgramLibraryUi.h"
#include "app/ProgramPanes.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/EventLoop.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ImageButton.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sends e-mail orders from a real MainFrame, posts their completion reports over its MessageBus
// and watches the order file, the tray and the pane for the effect. An order goes from the pane's
// send() to an order file, which markSent() rewrites as the wizard would, and then report() posts
// the message that makes the frame act on it. Each test creates a BusDelivery first and runs the
// event loop after posting. Printing goes to numbered PDF files in the fixture's temporary folder,
// so it needs no real printer and no printer dialog.
struct PdfPrinters : PrinterService {
    std::unique_ptr<Printer> openDefaultPrinter() override {
        // Counts up before use, so the first file is print1.pdf. A printer got through
        // choosePrinter comes through here too and takes the next number, so no print overwrites
        // another.
        return Printer::openPdf(folder + "/print" + std::to_string(++opened) + ".pdf", 100);
    }
    std::string defaultPrinterName() override { return "PDF"; }
    // The print dialog, left as it opens.
    std::unique_ptr<Printer> choosePrinter(Window*, int32_t*, const std::string&) override {
        return openDefaultPrinter();
    }
    // Has to be set before the first print; SetUp points it at the temporary folder.
    std::string folder;
    int opened = 0;
};

// Builds the whole program around a temporary folder: globals, settings, application, frame, then
// the printer service. TearDown goes back through them in the opposite order, because each step
// uses what the earlier ones made.
struct TrayFrameTest : ::testing::Test {
    void SetUp() override {
        // Set before the globals and the application start, so that they find their data folder
        // inside the temporary one.
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        startAppGlobals();
        openSettingsStore();
        // Empties the stored texts, so that nothing left in the settings can turn up in the e-mail
        // pane.
        for (const char* name : {"EmailAddresses", "LastEmailSubject", "LastEmailMessage"})
            SettingsAccess().writeString(name, "");
        createApp(ui, test::servicesWith(launcher), OrderFolder::standard());
        fs::create_directories(dir.file("program"));
        getApp()->getOrderFrontEnd().context().programFolder = dir.file("program") + "/";
        // Puts a file under the wizard's name into the folder the order front end was just pointed
        // to. The script does nothing: the tests play the wizard's part themselves.
        writeFile(
            dir.file("program/" + ResourceLibrary::instance().string(OrderJob::kWizardFileString)),
            "#!/bin/sh\n");
        frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane);
        // The library's user interface and the printer service are both handed plain pointers to
        // objects of this fixture, so TearDown clears both before the frame goes.
        ui.setFrame(frame.get());
        frame->window()->setRect(Rect::fromSize(0, 0, 1000, 700));
        frame->window()->show(true);
        printers.folder = dir.path();
        PrinterService::install(&printers);
    }
    void TearDown() override {
        PrinterService::install(nullptr);
        ui.setFrame(nullptr);
        frame.reset();
        destroyApp();
        stopAppGlobals();
    }
    PhotoLibrary& library() { return getApp()->getLibrary(); }
    // Each tray gets a folder of its own, such as photos/<trayId>/p0.jpg, so filling two trays
    // never writes the same path twice. The scan then puts the photos into the given tray.
    void add(int32_t trayId, int count) {
        const std::string folder = dir.file("photos/" + std::to_string(trayId));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            test::writePhoto(folder + "/p" + std::to_string(i) + ".jpg", 480, 360);
        library().scanFolders(&folder, false, trayId, nullptr, false);
    }
    // A tray that does not exist counts as empty, so 0 does not prove that the tray is there.
    int32_t trayCount(int32_t trayId) {
        ItemStore* tray = library().collection(trayId);
        return tray ? tray->count() : 0;
    }
    // What the order wizard does with an order it sent: every photo marked sent
    // in the order file.
    void markSent(int32_t number) {
        OrderFolder& folder = getApp()->getOrderFrontEnd().context().folder;
        OrderDefinition order;
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the order file unchanged.
        ASSERT_TRUE(folder.read(number, order));
        for (size_t i = 0; i < order.assetCount(); ++i)
            order.assetAt(i)->assetStatus().setValue(OrderAsset::kSent);
        std::string bytes;
        ASSERT_TRUE(folder.encode(order, bytes));
        writeFile(folder.filePath(number), bytes);
    }
    // Packs two values into one word: kind in the low 16 bits, result above them. report(4, 1, 1)
    // sends 4 | 1 << 16 = 65540, with the order number as the separate second value. kPosted says
    // only that the message was posted, so callers wait for its effect.
    void report(int32_t kind, int32_t result, int32_t number) {
        const uint32_t wParam = uint32_t(kind) | (uint32_t(result) << 16);
        ASSERT_EQ(BusClient(bus)
                      .post(MainFrame::kWindowClass,
                            {MainFrame::kOrderCompleteMessage, wParam, uint32_t(number)}, 2000ms)
                      .status,
                  BusReply::kPosted);
    }

    // Members are destroyed from the last to the first, so the folder outlives everything that
    // keeps files in it, and the bus outlives the frame built on it.
    TempDir dir;
    ScopedEnv env;
    MessageBus bus;
    ProgramLibraryUi ui{AppServices::standard()};
    test::RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    PdfPrinters printers;
    std::unique_ptr<MainFrame> frame;
};

TEST_F(TrayFrameTest, AnEmailReportEmptiesTheTrayClearsTheTextsAndEnablesSend) {
    BusDelivery delivery(bus);
    add(EmailPane::kTray, 2);
    frame->navigator().switchTo(EmailPane::kPaneType, true, false);
    auto* pane = dynamic_cast<EmailPane*>(frame->navigator().currentPane());
    ASSERT_NE(pane, nullptr);
    const OrderFolder& folder = getApp()->getOrderFrontEnd().context().folder;
    // Result 0 has to come first: it leaves the two photos in the tray, and the second round sends
    // them again. After result 1 the tray is empty.
    for (int32_t result : {0, 1}) {
        SCOPED_TRACE(result);
        pane->messagePanel()->setAddresses("ann@example.com");
        pane->messagePanel()->setSubject("Subject");
        pane->messagePanel()->setMessage("Message");
        pane->send();
        // Send stays disabled while the order waits for its report, which is why the test can
        // later take its return as a sign that the report was handled.
        ASSERT_FALSE(pane->isSendEnabled());
        // Both rounds expect number 1, because the first round waits until its order file is gone
        // before the second one sends.
        const int32_t number = 1;
        ASSERT_TRUE(fs::exists(folder.filePath(number)));
        if (result == 1) markSent(number);
        report(4, result, number);
        // The report is handled from the event loop, so the test runs the loop until the file
        // disappears, for at most ten seconds, instead of checking at once.
        ASSERT_TRUE(test::runUntil([&] { return !fs::exists(folder.filePath(number)); }, 10000));
        ASSERT_TRUE(test::runUntil([&] { return pane->isSendEnabled(); }, 10000));
        if (result == 0) {
            EXPECT_EQ(trayCount(EmailPane::kTray), 2);
        } else {
            EXPECT_EQ(trayCount(EmailPane::kTray), 0);
            // The joined text is empty only if all three fields are.
            EXPECT_EQ(pane->messagePanel()->addresses() + pane->messagePanel()->subject() +
                          pane->messagePanel()->message(),
                      "");
        }
    }
}

TEST_F(TrayFrameTest, AReportDuringAPrintIsAppliedAfterIt) {
    BusDelivery delivery(bus);
    add(PrintPane::kTray, 2);
    add(EmailPane::kTray, 1);
    // An e-mail order waiting for its report.
    frame->navigator().switchTo(EmailPane::kPaneType, true, false);
    auto* email = dynamic_cast<EmailPane*>(frame->navigator().currentPane());
    ASSERT_NE(email, nullptr);
    email->messagePanel()->setAddresses("ann@example.com");
    email->messagePanel()->setSubject("Subject");
    email->messagePanel()->setMessage("Message");
    email->send();
    const std::string order = getApp()->getOrderFrontEnd().context().folder.filePath(1);
    ASSERT_TRUE(fs::exists(order));

    frame->navigator().switchTo(PrintPane::kPaneType, true, false);
    auto* pane = dynamic_cast<PrintPane*>(frame->navigator().currentPane());
    ASSERT_NE(pane, nullptr);
    // Starts false, so the test also fails if the print dialog never appears and the callback
    // below never runs.
    bool keptDuringPrint = false;
    // Marked before the print starts, so the report that arrives in the middle already refers to a
    // finished order.
    markSent(1);
    pane->onPrintDialogShown = [&](Dialog&) {
        report(4, 1, 1);
        // Gives the loop a chance to apply the report while the print is still running. The order
        // file and the one photo in the e-mail tray must both survive this, which shows that the
        // report is being held.
        test::settle();
        keptDuringPrint = fs::exists(order) && trayCount(EmailPane::kTray) == 1;
    };
    pane->print();
    EXPECT_TRUE(keptDuringPrint);
    EXPECT_EQ(frame->navigator().currentType(), PrintPane::kOrganisePane);
    // With the print over, running the loop lets the held report through: the order file goes and
    // the e-mail tray is emptied, with no second report posted.
    ASSERT_TRUE(test::runUntil([&] { return !fs::exists(order); }, 10000));
    EXPECT_EQ(trayCount(EmailPane::kTray), 0);
}

}  // namespace
}  // namespace lh
