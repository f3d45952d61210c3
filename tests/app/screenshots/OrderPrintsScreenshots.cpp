// Runs under a real X server (xvfb-run): the price list (dialog 200) and the
// order-prints photos with their order panel, written to screenshots/ in the
// build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderFrontEnd.h"
#include "app/OrderPrintsController.h"
#include "app/OrderPrintsPane.h"
#include "app/OrderPrintsPanel.h"
#include "app/PriceInfoDialog.h"
#include "app/ProgramPanes.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "ordering/CustomerInfo.h"
#include "ordering/EmptyOptions.h"
#include "platform/ManualTimerBackend.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Grabs the price list and the order-prints pane of a running application and checks, by counting
// the pixels that a colour test accepts, that titles, texts and buttons were drawn. Each test
// starts the globals, creates the application, destroys it again and stops the globals, in that
// order; the inner blocks end the objects that rely on the globals before these stop. The colour
// tests take ranges instead of single values, so that smoothed edges of text can count as well.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

void pump() {
    // Handling one event can post others, so several rounds are run before the screen is left to
    // settle.
    for (int i = 0; i < 5; ++i) processEvents();
    test::settleOnScreen();
}

// How many pixels of `area` `pick` accepts.
template <typename Pick>
int countPixels(const PixelImage& shot, const Rect& area, Pick pick) {
    // The right and bottom edges lie outside the area: Rect::fromSize(16, 8, 396, 58) covers
    // columns 16 to 411 and rows 8 to 65. As `pick` is a template parameter, both the plain
    // functions below and a lambda fit.
    int n = 0;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) n += pick(shot.pixel(x, y)) ? 1 : 0;
    return n;
}

// Wants strong red, middling green and little blue: (255, 145, 22) passes, while white fails on
// green and blue, pure yellow on its green of 255 and pure red on its green of 0.
bool orange(Color c) {
    return redOf(c) > 200 && greenOf(c) > 110 && greenOf(c) < 200 && blueOf(c) < 80;
}

// No grey can pass, whatever its brightness, since green must be above 110 and the other two
// channels below it.
bool green(Color c) {
    return greenOf(c) > 110 && redOf(c) < 110 && blueOf(c) < 110;
}

struct Window2 : WindowHandler {
    Window2() : top(Window::createTopLevel(this, "Order prints")) {
        // The pane test relies on this size, both for the size of its shot and for finding the
        // order panel at the right edge.
        top->setRect(Rect::fromSize(40, 40, 760, 560));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        root->show(true);
        top->show(true);
    }
    // The root was made from `top`, so it goes first.
    ~Window2() override { root.reset(); }
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

TEST(OrderPrintsScreenshots, PriceList) {
    ensureApplication();
    startAppGlobals();
    {
        openSettingsStore();
        RecordingUi ui;
        Application* app = createApp(ui, AppServices::standard(), OrderFolder::standard());
        // Stored before the dialog is made, so that the marker is there whenever the options are
        // read.
        SettingsAccess().writeString("OptionsData", kEmptyOptionsMarker);
        PriceInfoDialog prices(app->getAppConfig(), ResourceLibrary::instance());
        ModalRecorder dialogs;
        PixelImage shot;
        dialogs.onDialog([&](Dialog& dialog) {
            pump();
            shot = dialog.window()->grab();
            // run() hands back the value given here, which the test expects to be 1. Without this
            // call the modal loop would go on waiting.
            dialog.end(1);
        });
        EXPECT_EQ(prices.run(nullptr), 1);
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(test::screenshotPath("dialog-200-prices")));
        EXPECT_EQ(shot.width(), 460);
        EXPECT_EQ(shot.height(), 536);
        // The orange title, the green texts, the grey rows, the close button
        // at the top right, and white all round.
        EXPECT_GT(countPixels(shot, Rect::fromSize(16, 8, 396, 58), orange), 30) << "title";
        EXPECT_GT(countPixels(shot, Rect::fromSize(16, 70, 428, 36), green), 30) << "text 577";
        EXPECT_GT(test::darkPixels(shot, Rect::fromSize(32, 110, 412, 88)), 0) << "price rows";
        // Red equal to blue and below 200 is taken as grey; the white around the button has 255
        // and is not counted.
        EXPECT_GT(countPixels(shot, Rect::fromSize(420, 12, 24, 24),
                              [](Color c) { return redOf(c) < 200 && redOf(c) == blueOf(c); }),
                  20)
            << "the grey close button";
        EXPECT_EQ(shot.pixel(4, 4), rgb(255, 255, 255)) << "white background";
        EXPECT_EQ(shot.pixel(450, 300), rgb(255, 255, 255));
        // Called while `ui` still exists, since the application was created with a reference to
        // it.
        destroyApp();
    }
    stopAppGlobals();
}

// The program's pane factory, as the main frame uses it.
class ProgramPaneHost : public NavigatorHost {
public:
    // Reads the services from getApp(), so a navigator may ask for panes only while the
    // application exists.
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        return createProgramPane(type, navigator, getApp()->services());
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

TEST(OrderPrintsScreenshots, ThePaneWithItsOrderPanel) {
    ensureApplication();
    startAppGlobals();
    // Timers wait for the test: the price list stays shut.
    ManualTimerBackend timers;
    {
        TempDir dir;
        openSettingsStore();
        RecordingUi ui;
        Application* app = createApp(ui, AppServices::standard(), OrderFolder::standard());
        PhotoLibrary& library = app->getLibrary();
        fs::create_directories(dir.file("photos"));
        for (int i = 0; i < 4; ++i) {
            const std::string path = dir.file("photos/print" + std::to_string(i) + ".jpg");
            test::writePhoto(path, 640 + 40 * i, 480);
            RefPtr<PhotoItem> photo(new PhotoItem(Uuid::create(), path));
            library.collection(PhotoLibrary::kLibraryId)->put(photo.get(), true);
            // Each photo enters the library first and then the prints tray, whose photos the pane
            // shows.
            library.addToCollection(photo.get(), PhotoLibrary::kPrintsTray);
        }
        {
            // This block ends before destroyApp, because the pane was made with the application's
            // services. Inside it the navigator goes first, then the host and the window it was
            // built on.
            Window2 window;
            ProgramPaneHost host;
            PaneNavigator navigator(window.root.get(), host);
            navigator.switchTo(OrderPrintsPane::kPaneType, false, false);
            auto* pane = dynamic_cast<OrderPrintsPane*>(navigator.currentPane());
            ASSERT_NE(pane, nullptr) << "pane type 3 is the order-prints pane";
            // A timer id other than 0 shows that the pane did schedule its price list; with the
            // manual timers it does not come up over the pane before the grab.
            ASSERT_NE(pane->priceTimer(), 0u);
            // No box is clicked in this test: the check state of 1 expected at the end is the
            // panel's reflection of this call.
            pane->controller().setQuantityForAll(2);
            pane->controller().togglePhotoOnCD();
            pump();

            PixelImage shot = window.top->grab();
            ASSERT_TRUE(shot.save(test::screenshotPath("order-prints-pane")));
            ASSERT_EQ(shot.width(), 760);
            ASSERT_EQ(shot.height(), 560);
            // The panel takes the right edge of the window below the 41 rows of the header: 41 +
            // 519 gives the full height of 560.
            const Rect panelArea = Rect::fromSize(760 - OrderPrintsPanel::kPanelWidth, 41,
                                                  OrderPrintsPanel::kPanelWidth, 519);
            EXPECT_GT(countPixels(shot, panelArea, orange), 200) << "the order button";
            EXPECT_GT(test::darkPixels(shot, panelArea), 50) << "labels and captions";
            EXPECT_GT(countPixels(shot, Rect::fromSize(0, 0, 200, 41), orange), 20) << "the title";
            EXPECT_GT(countPixels(shot, Rect::fromSize(200, 0, 200, 41), green), 20)
                << "the header's title";
            EXPECT_EQ(pane->panel()->twoOfEach()->checkState(), 1);
        }
        destroyApp();
    }
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
