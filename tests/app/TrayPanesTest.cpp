// The e-mail, web-album and print panes on a navigator in a real window, with
// the real application object on a home of the test's own: photos scanned
// into the library's trays, order files read back from the order folder,
// prints into PDF files through a test printer service, and message boxes
// and dialogs answered by recorders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AlbumCaptionsDialog.h"
#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/EmailPane.h"
#include "app/OrderFrontEnd.h"
#include "app/PrintAtHome.h"
#include "app/PrintPane.h"
#include "app/ProgramPanes.h"
#include "app/WebAlbumPane.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "library/SelectionModel.h"
#include "library/Task.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/EditBox.h"
#include "ui/ImageButton.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

using test::RecordingLauncher;

namespace fs = std::filesystem;

// Follows the tray tasks from scanned photos through a pane to their outcome: a saved order with a
// started wizard, an edited caption, or a printed PDF. The fixture builds a temporary home,
// settings, the application, a printer service and finally the navigator, and takes them down in
// reverse dependency order. Tests fill a tray with add(), open a pane with show() and press its
// buttons or call its actions. Results are read from the order folder, the settings, the library
// and the recorders. Order completion is simulated by calling the navigator's hooks, as no wizard
// process reports back.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// The program's panes for the tray tasks, plain panes for the others.
struct TrayPaneHost : NavigatorHost {
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        // The type is noted before it is decided which kind of pane it gets.
        made.push_back(type);
        if (RefPtr<PaneBase> pane = createProgramPane(type, navigator, getApp()->services())) {
            // The factory may also know other types. Its pane for those is let go here and a plain
            // one is used, which keeps these tests free of the other panes' behaviour.
            if (type == EmailPane::kPaneType || type == WebAlbumPane::kPaneType ||
                type == PrintPane::kPaneType)
                return pane;
        }
        return RefPtr<PaneBase>(new PaneBase(&navigator));
    }
    // Nothing is passed on here, so the tests call the navigator's completion hooks themselves.
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t topic) override { help.push_back(topic); }
    void showPreferences() override {}
    std::vector<int32_t> made;
    std::vector<int32_t> help;
};

// Prints into numbered PDF files and counts how often a printer was opened, which lets a test
// prove that none was.
struct PdfPrinters : PrinterService {
    std::unique_ptr<Printer> openDefaultPrinter() override {
        // Counted before the name is built, so the first file is print1.pdf.
        ++opened;
        return Printer::openPdf(folder + "/print" + std::to_string(opened) + ".pdf", 100);
    }
    std::string defaultPrinterName() override { return "PDF"; }
    // The print dialog, left as it opens.
    std::unique_ptr<Printer> choosePrinter(Window*, int32_t*, const std::string&) override {
        // Takes the same route as the default printer, so opened and the file numbers cover both
        // ways of getting a printer.
        return openDefaultPrinter();
    }
    std::string folder;
    int opened = 0;
};

// Setup and cleanup live in SetUp() and TearDown() because the navigator, the application and the
// printer service must go in a fixed order while the other members still exist.
struct PaneFixture : ::testing::Test {
    void SetUp() override {
        ensureApplication();
        // Must come before the settings store is opened and the order folder is asked for, so that
        // both can land in the temporary home.
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        openSettingsStore();
        // Emptied so that texts remembered by an earlier test do not turn up in the panes' fields.
        for (const char* name : {"EmailAddresses", "LastEmailSubject", "LastEmailMessage",
                                 "LastAlbumName", "ImageAutoDownsize"})
            SettingsAccess().writeString(name, "");
        // The application is given the fixture's own recorders, so it has to be destroyed before
        // them; TearDown() sees to that.
        createApp(libraryUi, test::servicesWith(launcher), OrderFolder::standard());
        fs::create_directories(dir.file("program"));
        // The folder ends in a slash, ready for a file name to be put straight after it.
        getApp()->getOrderFrontEnd().context().programFolder = dir.file("program") + "/";
        // Puts a file under the wizard's resource name into the program folder. Starts are noted
        // by the recording launcher, and the tests read them there.
        writeFile(dir.file("program/" + text(OrderJob::kWizardFileString)), "#!/bin/sh\n");
        printers.folder = dir.path();
        // Only the address is handed over, so the service must be uninstalled before the fixture's
        // member goes.
        PrinterService::install(&printers);
        // Comes last, because creating a pane asks the host, and the host needs the application's
        // services.
        navigator = std::make_unique<PaneNavigator>(frame.root.get(), host);
    }
    void TearDown() override {
        // The panes go first, while the application and library they work on are still there.
        navigator.reset();
        PrinterService::install(nullptr);
        destroyApp();
    }
    PhotoLibrary& library() { return getApp()->getLibrary(); }
    // Scanned into the library and the tray, each from a folder of its own.
    void add(int32_t trayId, int count = 1, int width = 480, int height = 360) {
        // The running number gives photos/1, photos/2 and so on, so the p0.jpg of one call never
        // replaces that of another.
        const std::string folder = dir.file("photos/" + std::to_string(++made));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            test::writePhoto(folder + "/p" + std::to_string(i) + ".jpg", width, height);
        // The tray id makes the scan put the photos into that tray as well as into the library.
        library().scanFolders(&folder, false, trayId, nullptr, false);
        processEvents();
    }
    // A tray that does not exist counts as 0, the same as an empty one.
    int32_t trayCount(int32_t trayId) {
        ItemStore* tray = library().collection(trayId);
        return tray ? tray->count() : 0;
    }
    template <class Pane>
    Pane* show(int32_t type) {
        navigator->switchTo(type, true, false);
        processEvents();
        // Gives null when the current pane is of another class, which is why the tests assert on
        // the result before using it.
        return dynamic_cast<Pane*>(navigator->currentPane());
    }
    // False means that no order could be read under that number; the caller then must not rely on
    // the contents of order.
    bool orderFile(int32_t number, OrderDefinition& order) {
        return OrderFolder::standard().read(number, order);
    }
    // The box texts in the order shown, ready to be compared with a whole list, so an unexpected
    // extra box fails the test too.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    ScopedEnv env;
    RecordingUi libraryUi;
    RecordingLauncher launcher;
    PdfPrinters printers;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    test::Frame frame{900, 640};
    TrayPaneHost host;
    // Held by pointer so that a test can replace it in mid-run and get fresh panes on the same
    // frame and host.
    std::unique_ptr<PaneNavigator> navigator;
    int made = 0;
};

// ---- E-mail

TEST_F(PaneFixture, TheEmailPaneShowsItsTrayWithEveryPhotoSelected) {
    add(EmailPane::kTray, 3);
    EmailPane* pane = show<EmailPane>(EmailPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->view()->collectionId(), EmailPane::kTray);
    EXPECT_EQ(pane->view()->getViewMode(), TrayTaskPane::kGridMode);
    ASSERT_NE(pane->view()->shownView(), nullptr);
    EXPECT_EQ(pane->view()->shownView()->count(), 3);
    // The test selects nothing itself, so the full selection is the pane's own doing.
    EXPECT_EQ(pane->view()->getSelection()->count(), 3);
}

TEST_F(PaneFixture, EmailTextsSurviveASwitchAndANewPane) {
    EmailPane* pane = show<EmailPane>(EmailPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    pane->messagePanel()->setAddresses("ann@example.com");
    pane->messagePanel()->setSubject("Lake");
    pane->messagePanel()->setMessage("Two lines\nof text");
    // Leaving the pane is what stores the texts; nothing else in the test asks for a save.
    navigator->switchTo(0, true, false);
    processEvents();
    EXPECT_EQ(SettingsAccess().readString(EmailPane::kAddressesSetting), "ann@example.com");
    EXPECT_EQ(SettingsAccess().readString(EmailPane::kMessageSetting), "Two lines\nof text");
    // A new navigator makes a new pane, as a new run of the program would.
    navigator = std::make_unique<PaneNavigator>(frame.root.get(), host);
    pane = show<EmailPane>(EmailPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    // The new pane has never seen the typed texts, so they can only have come from the settings.
    // The line break in the message has to survive the trip as well.
    EXPECT_EQ(pane->messagePanel()->addresses(), "ann@example.com");
    EXPECT_EQ(pane->messagePanel()->subject(), "Lake");
    EXPECT_EQ(pane->messagePanel()->message(), "Two lines\nof text");
}

// Tab goes from the addresses through the subject and the message, then on
// over the pane's other controls, each once, and back to the addresses;
// Shift+Tab walks the same round backwards.
TEST_F(PaneFixture, TabAndShiftTabCycleTheEmailFieldsThenThePane) {
    EmailPane* pane = show<EmailPane>(EmailPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    EmailMessagePanel* panel = pane->messagePanel();
    // Sends one Tab through the navigator, which must report the key as handled, and gives the
    // window that then has the focus.
    auto tab = [&](bool shift) {
        EXPECT_TRUE(navigator->keyDown(kVkTab, shift, false, false, true));
        processEvents();
        return Window::focusWindow();
    };
    // With no focus to start from, the first Tab must enter the round at the addresses.
    Window::clearFocus();
    Window* const start = tab(false);
    ASSERT_NE(start, nullptr);
    std::vector<Window*> forward{start};
    // Runs until the first stop comes round again. The limit of 100 ends the loop if the focus
    // never returns there.
    for (Window* w = tab(false); w != start && forward.size() < 100; w = tab(false))
        forward.push_back(w);
    ASSERT_GE(forward.size(), 5u) << "the three fields and more of the pane";
    // Climbs from the focused window through its parents, so focus on a child window inside the
    // edit counts as the edit having it.
    auto holds = [](EditBox* edit, Window* w) {
        for (Window* at = w; at; at = at->parent())
            if (at == edit->getWindow()) return true;
        return false;
    };
    EXPECT_TRUE(holds(panel->addressesEdit(), forward[0]));
    EXPECT_TRUE(holds(panel->subjectEdit(), forward[1]));
    EXPECT_TRUE(holds(panel->messageEdit(), forward[2]));
    std::vector<Window*> distinct = forward;
    std::sort(distinct.begin(), distinct.end());
    // Sorting brings equal windows together, and unique() returns the end only when it found no
    // duplicate.
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "each stop once";
    std::vector<Window*> backward{start};
    // As many steps back as there were forward leave one to go, and the check below takes it to
    // arrive at the start again.
    for (size_t i = 1; i < forward.size(); ++i) backward.push_back(tab(true));
    EXPECT_EQ(tab(true), start);
    // Only the part after the start is turned round. Forward A, B, C gives backward A, C, B, and
    // reversing the tail makes it A, B, C again.
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward);
    // F1 has to be taken by the navigator too while a field of the pane has the focus.
    EXPECT_TRUE(navigator->keyDown(kVkF1, false, false, false, true));
}

TEST_F(PaneFixture, SendSavesTheOrderStartsTheWizardAndWaitsForTheReport) {
    add(EmailPane::kTray, 2);
    EmailPane* pane = show<EmailPane>(EmailPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    pane->messagePanel()->setAddresses("ann@example.com; ben@example.org");
    pane->messagePanel()->setSubject("Our holiday");
    pane->messagePanel()->setMessage("Here they are.");
    pane->messagePanel()->sendButton()->fireCommand();
    processEvents();
    EXPECT_TRUE(boxes.boxes().empty());
    OrderDefinition order;
    // The home is new for each test, so the first order saved gets number 1.
    ASSERT_TRUE(orderFile(1, order));
    EXPECT_EQ(order.email().subject().value(), "Our holiday");
    EXPECT_EQ(order.email().addresses().value(), "ann@example.com; ben@example.org");
    EXPECT_EQ(order.email().message().value(), "Here they are.");
    EXPECT_EQ(launcher.started.size(), 1u);
    // The expected value is a list with one empty list in it: a single start without arguments.
    EXPECT_EQ(launcher.startArguments, (std::vector<std::vector<std::string>>{{}}));
    // Sending stays off while the order is under way, so a second press cannot send the same
    // photos again.
    EXPECT_FALSE(pane->isSendEnabled());
    // The completion report: the navigator's order hook, then the frame's call.
    navigator->notifyOrderPane(1);
    EXPECT_TRUE(pane->isSendEnabled());
    navigator->orderCompleted();
    // Empty only if all three texts are. The fields are compared after orderCompleted(), the
    // second half of the report.
    EXPECT_EQ(pane->messagePanel()->addresses() + pane->messagePanel()->subject() +
                  pane->messagePanel()->message(),
              "");
}

TEST_F(PaneFixture, AFailedPhotoCheckEnablesSendAgain) {
    add(EmailPane::kTray, 1, 120, 90);  // below the minimum size
    EmailPane* pane = show<EmailPane>(EmailPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    // Switched off by hand, so that finding it on at the end proves that the failed check turned
    // it back on.
    pane->setSendEnabled(false);
    pane->messagePanel()->setAddresses("ann@example.com");
    pane->messagePanel()->setSubject("S");
    pane->messagePanel()->setMessage("M");
    // Called directly, because the button has just been disabled.
    pane->send();
    EXPECT_TRUE(pane->isSendEnabled());
    // The check fails before anything is saved: there is no file for order 1 and the wizard is not
    // started.
    EXPECT_FALSE(fs::exists(OrderFolder::standard().filePath(1)));
    EXPECT_TRUE(launcher.started.empty());
}

// ---- Web album

TEST_F(PaneFixture, PublishCarriesTheTitleAndTheTitleIsRemembered) {
    add(WebAlbumPane::kTray, 2);
    WebAlbumPane* pane = show<WebAlbumPane>(WebAlbumPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->view()->collectionId(), WebAlbumPane::kTray);
    pane->titlePanel()->setTitle("Lake trip");
    pane->titlePanel()->publishButton()->fireCommand();
    processEvents();
    OrderDefinition order;
    ASSERT_TRUE(orderFile(1, order));
    EXPECT_EQ(order.header().collectionTitle(), "Lake trip");
    // Publishing is held back in the same way as sending, until the report for the order arrives.
    EXPECT_FALSE(pane->isPublishEnabled());
    navigator->notifyOrderPane(1);
    EXPECT_TRUE(pane->isPublishEnabled());
    navigator->switchTo(0, true, false);
    processEvents();
    // The title reaches the settings once the pane has been left, and it is shown again on the
    // return below.
    EXPECT_EQ(SettingsAccess().readString(WebAlbumPane::kTitleSetting), "Lake trip");
    pane = show<WebAlbumPane>(WebAlbumPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->titlePanel()->title(), "Lake trip");
    navigator->orderCompleted();
    // Completion clears the title, so the next album does not start with the old name.
    EXPECT_EQ(pane->titlePanel()->title(), "");
    // An empty title is published as empty.
    pane->publish();
    // The second order gets number 2. The order object still held "Lake trip" from the first read,
    // so an empty title shows that reading replaced it.
    ASSERT_TRUE(orderFile(2, order));
    EXPECT_EQ(order.header().collectionTitle(), "");
}

TEST_F(PaneFixture, TheTitleCannotBeTypedLongerThanTheLimit) {
    const int32_t limit = getApp()->getAppConfig().albumTitleMaxLength();
    // A limit of zero or less would make the string lengths below meaningless, so the test stops
    // here.
    ASSERT_GT(limit, 0);
    WebAlbumPane* pane = show<WebAlbumPane>(WebAlbumPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    EditBox* title = pane->titlePanel()->titleEdit();
    title->focusEdit();
    // Five characters too many are typed as real input, since the limit concerns typing. With a
    // limit of 10, 15 go in and 10 must remain.
    title->control().typeText(std::string(size_t(limit) + 5, 'x'));
    EXPECT_EQ(pane->titlePanel()->title(), std::string(size_t(limit), 'x'));
}

TEST_F(PaneFixture, CaptionsOfAnEmptyTrayAreRefused) {
    WebAlbumPane* pane = show<WebAlbumPane>(WebAlbumPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    pane->titlePanel()->captionsButton()->fireCommand();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(WebAlbumPane::kEmptyTrayString)}));
    // The message takes the place of the dialog; the dialog must not open behind it.
    EXPECT_TRUE(dialogs.seen().empty());
    // The photo arrives while the pane is already showing, so the pane must look at the tray
    // afresh when captions are asked for again.
    add(WebAlbumPane::kTray, 1);
    pane->editCaptions();
    // No script is queued for this dialog, yet the recorder still notes it. The count is asserted
    // before the first entry is read.
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, AlbumCaptionsDialog::kDialog);
}

// ---- Print at home

TEST_F(PaneFixture, APrintThatComesOutEndsTheTaskAndLeavesNoWayBack) {
    add(PrintPane::kTray, 3);
    // Scanning into the print tray has started a task for it, which is what the successful print
    // must end.
    ASSERT_NE(library().activeTask(PrintPane::kTray), nullptr);
    PrintPane* pane = show<PrintPane>(PrintPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    pane->optionsPanel()->printButton()->fireCommand();
    processEvents();
    // The user is told where the photos went, and that the tray is empty now.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{formatText(text(PrintAtHome::kPrintedString),
                                                               {dir.file("print1.pdf")})}));
    // Three photos, one print job: the printer is opened once, not once per photo.
    EXPECT_EQ(printers.opened, 1);
    // After this point the test asks only the library and the navigator, because the print pane is
    // no longer the current one.
    EXPECT_EQ(library().activeTask(PrintPane::kTray), nullptr);
    EXPECT_EQ(trayCount(PrintPane::kTray), 0);
    EXPECT_EQ(navigator->currentType(), PrintPane::kOrganisePane);
    // The history must not hold the print pane, or going back would lead to a finished task with
    // an empty tray.
    for (int32_t type : navigator->history()) EXPECT_NE(type, PrintPane::kPaneType);
}

TEST_F(PaneFixture, ACancelledOrRefusedPrintKeepsTrayTaskAndPane) {
    add(PrintPane::kTray, 2);
    // The pointer is kept so that the check after the cancel can demand the very same task, not
    // just some active one.
    Task* task = library().activeTask(PrintPane::kTray);
    ASSERT_NE(task, nullptr);
    PrintPane* pane = show<PrintPane>(PrintPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    // The print dialog cancelled: nothing is printed or told.
    struct Cancelling : PrinterService {
        // Both ways of getting a printer answer null, so the outcome does not depend on which one
        // the pane uses.
        std::unique_ptr<Printer> openDefaultPrinter() override { return nullptr; }
        std::string defaultPrinterName() override { return ""; }
        std::unique_ptr<Printer> choosePrinter(Window*, int32_t*, const std::string&) override {
            return nullptr;
        }
    } cancelling;
    PrinterService::install(&cancelling);
    pane->print();
    // The local service is replaced before the checks, as its address must not stay installed once
    // this test function ends.
    PrinterService::install(&printers);
    EXPECT_TRUE(boxTexts().empty());
    // A cancelled print leaves the task, the two photos and the current pane as they were, so the
    // user can try again.
    EXPECT_EQ(library().activeTask(PrintPane::kTray), task);
    EXPECT_EQ(trayCount(PrintPane::kTray), 2);
    EXPECT_EQ(navigator->currentType(), PrintPane::kPaneType);
}

TEST_F(PaneFixture, AnEmptyPrintTrayOpensNoPrinter) {
    PrintPane* pane = show<PrintPane>(PrintPane::kPaneType);
    ASSERT_NE(pane, nullptr);
    pane->print();
    // The tray is looked at before a printer is asked for, so an empty one costs the user a
    // message and no print dialog.
    EXPECT_EQ(printers.opened, 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(PrintAtHome::kNothingToPrint)}));
    EXPECT_EQ(navigator->currentType(), PrintPane::kPaneType);
}

}  // namespace
}  // namespace lh
