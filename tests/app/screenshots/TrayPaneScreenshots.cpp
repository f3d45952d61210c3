// Runs under a real X server (xvfb-run): the panels of the e-mail, web-album
// and print panes, the captions dialog, the print progress dialog and the
// address-book picker, written to screenshots/ in the build tree for a person
// to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AddressBookPicker.h"
#include "app/AlbumCaptionsDialog.h"
#include "app/AlbumTitlePanel.h"
#include "app/Application.h"
#include "app/EmailMessagePanel.h"
#include "app/EmailPane.h"
#include "app/PrintAtHome.h"
#include "app/PrintOptionsPanel.h"
#include "app/ProgramPanes.h"
#include "app/WebAlbumPane.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/Launcher.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/EditBox.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Registered during static initialisation, so the environment is in place before the first test.
// GoogleTest takes ownership of the object.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

// A white window that one panel or a whole pane navigator fills. The default height of 90 suits a
// single panel; the test of the full panes asks for 600.
struct PanelWindow : WindowHandler {
    explicit PanelWindow(int height = 90) : top(Window::createTopLevel(this, "Panel")) {
        top->setRect(Rect::fromSize(40, 40, 780, height));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->setBackgroundColor(rgb(255, 255, 255));
        root->show(true);
        top->show(true);
    }
    // The root holds on to the window it was made for, so it goes before the window does.
    ~PanelWindow() override { root.reset(); }
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
    // Stretches the panel over the whole root and waits until it is drawn, so a caller can grab
    // the window straight afterwards. Text set on the panel before this call is in the picture.
    void place(UiElement* panel) {
        panel->setBounds(0, 0, root->getRect().width(), root->getRect().height());
        root->addChild(panel);
        test::settleOnScreen();
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// Grabs the dialog the next modal run shows, then ends it with Cancel.
PixelImage grabNextDialog(ModalRecorder& dialogs, const std::function<void()>& run,
                          const std::function<void(Dialog&)>& prepare = {}) {
    // Filled from inside the handler while run() is still waiting on the dialog. If run() shows no
    // dialog, the image stays as constructed and a later save check is what notices.
    PixelImage shot;
    // The handler has to be registered before run() is called, since a modal run does not return
    // until its dialog ends. It captures locals by reference, which holds because run() finishes
    // inside this function.
    dialogs.onDialog([&](Dialog& dialog) {
        // Calling an empty std::function throws, and the default argument is an empty one. The
        // preparation comes before the settling so that its clicks and typing are drawn by the
        // time of the grab.
        if (prepare) prepare(dialog);
        test::settleOnScreen();
        shot = dialog.window()->grab();
        // This lets the modal run return, so the grab has to come first.
        dialog.end(Dialog::kCancel);
    });
    run();
    return shot;
}

// Pixels of strong colour: the artwork and photos, not white, grey or text.
int colouredPixels(const PixelImage& shot, const Rect& area) {
    // The right and bottom edges are exclusive, so an area of 100 by 90 looks at 9000 pixels.
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = shot.pixel(x, y);
            // The distance between the strongest and weakest channel is 0 for white, black and any
            // grey. The blue sky (120, 170, 230) gives 110 and the pink one (200, 120, 180) gives
            // 80, so both pass the limit of 60.
            const int spread = std::max({redOf(c), greenOf(c), blueOf(c)}) -
                               std::min({redOf(c), greenOf(c), blueOf(c)});
            n += spread > 60;
        }
    return n;
}

// The application and its globals start once for the whole suite, while GoogleTest builds a new
// fixture object, and with it a new temporary folder, for each test.
struct Screens : ::testing::Test {
    static void SetUpTestSuite() {
        ensureApplication();
        startAppGlobals();
    }
    static void TearDownTestSuite() { stopAppGlobals(); }

    // A tray of `count` landscapes.
    RefPtr<ItemStore> tray(int count) {
        // The store and photo names are fixed within the test's folder, so a second call in the
        // same test would meet the files of the first.
        fs::create_directories(dir.file("photos"));
        ItemStore::create(dir.file("tray.vsq"));
        RefPtr<ItemStore> store(new ItemStore(dir.file("tray.vsq")));
        const uint32_t skies[] = {test::rgb(120, 170, 230), test::rgb(250, 180, 90),
                                  test::rgb(200, 120, 180)};
        // The three sky colours repeat in turn, so neighbouring photos can be told apart in the
        // picture.
        for (int i = 0; i < count; ++i) {
            const std::string path = dir.file("photos/Beach " + std::to_string(i + 1) + ".jpg");
            test::writeHillsPhoto(path, 480, 360, skies[i % 3]);
            store->put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path)).get(), false);
        }
        return store;
    }
    TempDir dir;
};

TEST_F(Screens, TheThreePanels) {
    // The panels need a command handler to be built with. A plain one is enough, as no button is
    // pressed here.
    CommandHandler pane;
    {
        PanelWindow window;
        auto panel = makeRef<EmailMessagePanel>(&pane, AppServices::standard());
        panel->setAddresses("anna@example.com, ben@example.org");
        panel->setSubject("Photos from the beach");
        panel->setMessage("Hello both,\nhere are the best ones from Saturday.");
        window.place(panel.get());
        const PixelImage shot = window.top->grab();
        ASSERT_TRUE(shot.save(test::screenshotPath("email-message-panel")));
        EXPECT_EQ(shot.width(), 780);
        // The send button's blue face at the right end, the typed text in the edits.
        EXPECT_GT(colouredPixels(shot, Rect::fromSize(680, 0, 100, 90)), 200);
        // Checks a different part of the panel from the line above: x from 100 to 600, where the
        // typed text stands, against the last 100 pixels for the button.
        EXPECT_GT(test::darkPixels(shot, Rect::fromSize(100, 0, 500, 90)), 100);
    }
    {
        PanelWindow window;
        auto panel = makeRef<AlbumTitlePanel>(&pane);
        panel->setTitle("Summer at the lake");
        window.place(panel.get());
        const PixelImage shot = window.top->grab();
        ASSERT_TRUE(shot.save(test::screenshotPath("album-title-panel")));
        EXPECT_GT(colouredPixels(shot, Rect::fromSize(680, 0, 100, 90)), 200);
        EXPECT_GT(test::darkPixels(shot, Rect::fromSize(60, 0, 420, 90)), 80);
    }
    {
        PanelWindow window;
        auto panel = makeRef<PrintOptionsPanel>(&pane);
        // The layout is chosen before the panel is placed, so the picture shows the button as
        // selected.
        panel->selectLayout(PrintOptionsPanel::kFourPhotos);
        window.place(panel.get());
        const PixelImage shot = window.top->grab();
        ASSERT_TRUE(shot.save(test::screenshotPath("print-options-panel")));
        // Five layout buttons, one of them on its orange ground.
        EXPECT_GT(colouredPixels(shot, Rect::fromSize(40, 0, 300, 90)), 1000);
        // The test does not touch the number of copies, so this checks the value the panel starts
        // with.
        EXPECT_EQ(panel->copiesEdit()->getText(), "1");
    }
}

TEST_F(Screens, TheCaptionsDialog) {
    RefPtr<ItemStore> photos = tray(3);
    ModalRecorder dialogs;
    AlbumCaptionsDialog captions(*photos, 60);
    const PixelImage shot = grabNextDialog(
        dialogs, [&] { captions.run(nullptr); },
        [](Dialog& dialog) {
            // The step to the next photo comes before the typing, so the picture shows the dialog
            // after the move with the new text in its edit.
            dialog.clickControl(AlbumCaptionsDialog::kNextButton);
            dialog.typeText(AlbumCaptionsDialog::kCaptionEdit, "Sunset over the dunes");
        });
    ASSERT_TRUE(shot.save(test::screenshotPath("album-captions")));
    EXPECT_GT(colouredPixels(shot, Rect::fromSize(20, 20, 380, 250)), 5000);
}

TEST_F(Screens, TheAddressBookPicker) {
    // Three cards, one of them in vCard 4.0 and with two EMAIL lines, give the list both versions
    // and a person with more than one address.
    writeFile(dir.file("contacts.vcf"),
              "BEGIN:VCARD\nVERSION:3.0\nFN:Anna Berg\nEMAIL:anna@example.com\nEND:VCARD\n"
              "BEGIN:VCARD\nVERSION:3.0\nFN:Ben Olsen\nEMAIL:ben@example.org\nEND:VCARD\n"
              "BEGIN:VCARD\nVERSION:4.0\nFN:Carla Dias\nEMAIL:carla@example.net\n"
              "EMAIL:carla.dias@work.example\nEND:VCARD\n");
    // The file has to be written before this, because isOpen() is asked right after construction.
    AddressBookPicker picker(dir.file("contacts.vcf"));
    ASSERT_TRUE(picker.isOpen());
    ModalRecorder dialogs;
    // Only receives the result the call requires. The dialog ends with Cancel, so the test does
    // not look at it.
    std::string picked;
    const PixelImage shot = grabNextDialog(
        dialogs, [&] { picker.pick(nullptr, picked); },
        [](Dialog& dialog) { dialog.clickListRow(AddressBookPicker::kList, 1); });
    ASSERT_TRUE(shot.save(test::screenshotPath("address-book-picker")));
    EXPECT_GT(test::darkPixels(shot, Rect::fromSize(16, 36, 368, 60)), 100);
}

TEST_F(Screens, ThePrintProgressDialog) {
    // Sends every print to a PDF file, so the test needs no real printer. Choosing a printer opens
    // no dialog either and gives the same PDF printer.
    struct PdfPrinters : PrinterService {
        std::unique_ptr<Printer> openDefaultPrinter() override { return Printer::openPdf(path); }
        std::string defaultPrinterName() override { return "PDF"; }
        std::unique_ptr<Printer> choosePrinter(Window*, int32_t*, const std::string&) override {
            return openDefaultPrinter();
        }
        std::string path;
    } printers;
    // The path is read only when a printer is opened, so it must be set before print() runs.
    printers.path = dir.file("print.pdf");
    PrinterService::install(&printers);
    RefPtr<ItemStore> photos = tray(2);
    PrintAtHome print{AppServices::standard()};
    PixelImage shot;
    // Unlike grabNextDialog, this hook only takes the picture and does not end the dialog. The
    // print goes on to its end, which is why the result below is kPrinted and not a cancel.
    print.onDialogShown = [&](Dialog& dialog) {
        test::settleOnScreen();
        shot = dialog.window()->grab();
    };
    const PrintAtHome::Result result = print.print(
        photos.get(), PrintOptionsPanel::layoutFor(PrintOptionsPanel::kOnePhoto), 1, 0, nullptr);
    // The service is a local object, so it is taken out before the ASSERT below can leave the test
    // early.
    PrinterService::install(nullptr);
    // The casts make a failure print plain numbers, since a scoped enum has no readable output of
    // its own.
    EXPECT_EQ(static_cast<int>(result), static_cast<int>(PrintAtHome::Result::kPrinted));
    ASSERT_TRUE(shot.save(test::screenshotPath("print-progress")));
    EXPECT_GT(test::darkPixels(shot, Rect::fromSize(16, 14, 288, 36)), 50);
}

// The three panes over trays of a few photos, as the main window shows them.
TEST_F(Screens, TheThreePanes) {
    // Reports 0 for every call without starting a program or opening a page.
    struct QuietLaunch : Launcher {
        int start(const std::string&, const std::vector<std::string>&, const std::string&,
                  pid_t*) override {
            return 0;
        }
        int openUrl(const std::string&, pid_t*) override { return 0; }
    } launcher;
    // Types 4 to 6 get the real program panes, built with the running application's services; any
    // other type gets a bare pane. The application must therefore exist before the navigator asks
    // for one of those three.
    struct Panes : NavigatorHost {
        RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
            if (type >= 4 && type <= 6)
                return createProgramPane(type, navigator, getApp()->services());
            return RefPtr<PaneBase>(new PaneBase(&navigator));
        }
        void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
        void showHelp(int32_t) override {}
        void showPreferences() override {}
    } panes;
    RecordingUi ui;
    openSettingsStore();
    // Comes after the settings store is opened and before the block below, which uses the
    // application's library for the scans and its services for the panes.
    createApp(ui, test::servicesWith(launcher), OrderFolder::standard());
    {
        PanelWindow window(600);
        PaneNavigator navigator(window.root.get(), panes);
        const uint32_t skies[] = {test::rgb(120, 170, 230), test::rgb(250, 180, 90),
                                  test::rgb(200, 120, 180)};
        int n = 0;
        for (int32_t tray : {103, 105, 112}) {
            const std::string folder = dir.file("trays/" + std::to_string(tray));
            fs::create_directories(folder);
            for (int i = 0; i < 4; ++i) {
                // Runs on across the trays, so the twelve files are named Photo 1 to Photo 12. It
                // is raised before use, so the first photo takes the second sky colour.
                ++n;
                test::writeHillsPhoto(folder + "/Photo " + std::to_string(n) + ".jpg", 480, 360,
                                      skies[n % 3]);
            }
            // Each tray has a folder of its own, and its four photos are on disk before the scan
            // looks for them.
            getApp()->getLibrary().scanFolders(&folder, false, tray, nullptr, false);
        }
        const std::pair<int32_t, const char*> shots[] = {
            {5, "email-pane"}, {4, "web-album-pane"}, {6, "print-pane"}};
        for (const auto& [type, name] : shots) {
            navigator.switchTo(type, true, false);
            // The cast gives null for a pane of another type, so each pane gets only its own
            // texts. For the print pane both casts fail and nothing is filled in.
            if (auto* email = dynamic_cast<EmailPane*>(navigator.currentPane())) {
                email->messagePanel()->setAddresses("anna@example.com");
                email->messagePanel()->setSubject("Photos from the beach");
            }
            if (auto* album = dynamic_cast<WebAlbumPane*>(navigator.currentPane()))
                album->titlePanel()->setTitle("Summer at the lake");
            // The texts were set after the switch, so the window has to settle once more before
            // the grab.
            test::settleOnScreen();
            const PixelImage shot = window.top->grab();
            ASSERT_TRUE(shot.save(test::screenshotPath(name)));
            // The photos in the grid, and the panel's artwork at the bottom.
            EXPECT_GT(colouredPixels(shot, Rect::fromSize(0, 60, 780, 400)), 5000) << name;
            // The window is 600 high, so this area is its last 90 rows, the height of one panel.
            // The grid area above ends at 460, so the two do not overlap.
            EXPECT_GT(colouredPixels(shot, Rect::fromSize(0, 510, 780, 90)), 300) << name;
        }
    }
    // The navigator and its panes were using the application's services and library, and they went
    // with the block above.
    destroyApp();
}

}  // namespace
}  // namespace lh
