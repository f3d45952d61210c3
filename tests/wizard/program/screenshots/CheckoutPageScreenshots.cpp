// The checkout sheet's pages and the wizard's price information on a real X
// server (run under xvfb-run): each page of a print order and the sender's
// page of an e-mail are shown with stored values, grabbed and written to the
// build tree's screenshots/ folder for a person to look at, and their size
// and a few pixels are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../OrderFileKit.h"
#include "../../PricingConfigKit.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/TempFolder.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Sheet.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/Files.h"
#include "testsupport/Screenshots.h"
#include "ui/AppGlobals.h"
#include "ui/ImageButton.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/CheckoutPages.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardPriceDialog.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

using namespace test;

// Lets the controller run with nobody at the screen: questions are answered at once, blocking work
// runs directly on the calling thread, and no wait or maintenance window covers the pages being
// grabbed.
class QuietUi : public WizardUi {
public:
    int32_t messageBox(const std::string&, uint32_t) override { return 1; }
    void runBlocking(const std::function<void()>& call) override { call(); }
    void showWaitDialog(const std::string&) override {}
    void closeWaitDialog() override {}
    void pause(uint32_t) override {}
    void showMaintenance(const std::string&) override {}
    // No order is sent from here; a transaction is simply reported as not finished.
    RunResult runTransaction(QueuedOrder&) override { return RunResult::kNotFinished; }
};

// Pixels of the headings' orange.
int orangePixels(const PixelImage& image, const Rect& area) {
    // The bounds are wide enough for the softened edges of drawn letters. A full orange of (255,
    // 154, 0) counts, while white fails on its blue and black on its red. The area's right and
    // bottom edges are left out.
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = image.pixel(x, y);
            n += redOf(c) > 200 && greenOf(c) > 110 && greenOf(c) < 190 && blueOf(c) < 80;
        }
    return n;
}

// Pixels of the OK button's blue.
int bluePixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = image.pixel(x, y);
            n += blueOf(c) > 150 && redOf(c) < 110;
        }
    return n;
}

// Pixels of any text, the grey of the price rows included.
int inkPixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = image.pixel(x, y);
            // All three channels have to be below 180, so grey text counts but the orange, with
            // its red near 255, does not.
            n += redOf(c) < 180 && greenOf(c) < 180 && blueOf(c) < 180;
        }
    return n;
}

// Leaves a little room below 255 so that a slightly tinted ground still passes as white.
bool isWhite(Color c) {
    return redOf(c) > 245 && greenOf(c) > 245 && blueOf(c) > 245;
}

// Builds a customer with stored addresses and a payment card, so the pages come up filled. The
// resources and globals are set up once for the suite, the stored values and the order folder anew
// for each test.
class CheckoutPageScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder outlives this function and stays there for the whole process,
        // whose environment points into it.
        static TempFolder home;
        for (const char* sub : {"/config", "/data", "/run"})
            std::filesystem::create_directories(home.path() + sub);
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
        // Comes after the environment variables, so that the application and the settings find the
        // temporary home and not the user's own.
        ensureApplication();
        // The globals are started after the library is loaded, since dialogs take their layouts
        // and texts from it. TearDownTestSuite goes the opposite way.
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
        startAppGlobals();
    }
    static void TearDownTestSuite() {
        stopAppGlobals();
        ResourceLibrary::instance().unload();
    }
    void SetUp() override {
        ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
        properties.loadFromResource();
        services.config = &config;
        services.credentialPath = folder.path() + "/UserConfig.dat";
        services.cipher.passphrase = [] { return std::string(kTestPassphrase); };
        // The billing and shipping addresses differ in name, street, city and state, so a person
        // looking at the picture can tell the two columns apart.
        CustomerInfo billing = address("WA", "United States");
        billing.setEmail("ann@example.com");
        billing.setPhone("360-555-0101");
        billing.setAddress2("Apartment 4");
        billing.saveBilling();
        CustomerInfo shipping = address("OR", "United States");
        shipping.setFirstName("Bo");
        shipping.setAddress1("22 River Rd");
        shipping.setCity("Portland");
        shipping.setZip("97201");
        shipping.saveShipping(nullptr, false);
        PaymentCard card;
        card.setTypeCode("VISA");
        card.setNumber("4111111111111111");
        card.setExpiryMonth("07");
        card.setExpiryYear("2031");
        // Saved with the same path and cipher the controller gets through the services; with
        // another passphrase the payment page could not read the card back.
        ASSERT_TRUE(card.save(services.credentialPath, services.cipher));
        SettingsAccess settings;
        // Keeps the shipping address above in use instead of having it follow the billing address.
        settings.writeBool("ShipSameAsBill", false);
    }
    RefPtr<QueuedOrder> newOrder(const std::string& type,
                                 std::vector<std::pair<std::string, std::string>> lines) {
        auto order = makeRef<QueuedOrder>(testOrderSetup());
        order->document().header().setOrderType(type);
        const std::string path = folder.path() + "/IMG_1.JPG";
        // The content is no real picture. The order just needs a file at the path it names.
        writeFile(path, "photo");
        OrderAsset& asset = addSkuAsset(order->document(), lines);
        asset.setImageFile(path);
        order->setPath(folder.path() + "/order1.xml");
        order->setStatus(QueuedOrder::kNew);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void and this one
        // returns the order.
        EXPECT_TRUE(order->save());
        return order;
    }
    // The sheet's page `index` grabbed as it is on the screen.
    static PixelImage grabPage(Sheet& s, const std::string& name) {
        // Lets pending layout and painting finish first; otherwise the grab could catch a
        // half-drawn page.
        settleOnScreen();
        PixelImage shot = s.window()->grab();
        EXPECT_FALSE(shot.isNull()) << name;
        EXPECT_TRUE(shot.save(screenshotPath(name))) << name;
        return shot;
    }
    // Checks common to every page: the sheet's size, the white ground, the
    // orange heading and the text of the fields.
    static void checkPage(const PixelImage& shot, Sheet& s, Dialog& page, const std::string& name) {
        EXPECT_GE(shot.width(), 640) << name;
        EXPECT_GE(shot.height(), 430) << name;
        // Where the page lies in the sheet's window.
        const Point pageAt = page.window()->mapToScreen({0, 0});
        const Point sheetAt = s.window()->mapToScreen({0, 0});
        // Control rectangles are relative to the page but the picture covers the whole sheet
        // window. With the page at (110, 130) on the screen and the sheet at (100, 100), controls
        // are moved by (10, 30).
        const Point offset{pageAt.x - sheetAt.x, pageAt.y - sheetAt.y};
        const Rect heading = page.controlRect(CheckoutPage::kHeading).offset(offset);
        EXPECT_GT(orangePixels(shot, heading), 40) << name << ": the heading";
        // Samples a single point in the gap just above the fields, whose area starts at y 48.
        EXPECT_TRUE(isWhite(shot.pixel(offset.x + 320, offset.y + 44))) << name << ": white ground";
        EXPECT_GT(darkPixels(shot, Rect::fromSize(offset.x, offset.y + 48, 640, 300)), 800)
            << name << ": the fields and their labels";
        const Rect buttons = page.controlRect(PageHeader::kHost).offset(offset);
        EXPECT_GT(orangePixels(shot, buttons), 100) << name << ": the prices button";
    }

    TempFolder folder;
    ApplicationConfig config;
    ApplicationProperties properties;
    QuietUi ui;
    WizardServices services;
    MessageBoxRecorder boxes;
    // Set while a CheckoutSheet is running and null otherwise. The recorder's callback gets the
    // general Sheet, and this pointer gives it the checkout's own pages and their headers.
    CheckoutSheet* sheetShown = nullptr;
};

TEST_F(CheckoutPageScreens, ThePagesOfAPrintOrderAndThePrices) {
    auto order = newOrder("UPLOAD", {{"2", "12"}, {"3", "2"}});
    ModalRecorder modals;
    PixelImage prices;
    // The price information, opened from the first page's prices button.
    modals.onDialog([&](Dialog& d) {
        // This runs nested, while the first page's button command is still waiting for the dialog.
        // Ending the dialog with OK is what lets that command return to the sheet callback.
        settleOnScreen();
        prices = d.window()->grab();
        d.end(Dialog::kOk);
    });
    modals.onSheet([&](Sheet& s) {
        Dialog& first = *s.pageDialog(0);
        checkPage(grabPage(s, "checkout-823-addresses"), s, first, "823");
        // The header's buttons stand in their strip, the help label beside them.
        const Rect moved = first.controlRect(1041);
        EXPECT_EQ(moved.left, 560);
        EXPECT_EQ(moved.top, 7);
        // Opens the price dialog modally, so the dialog callback has run and prices is filled
        // before the next line turns the page.
        sheetShown->page(0)->header()->pricesButton()->fireCommand();
        s.clickButton(SheetButton::Next);
        // Next may be refused when a page's fields do not pass. Stopping here keeps a picture of
        // the wrong page from being saved under this name.
        ASSERT_EQ(s.currentPage(), 1);
        checkPage(grabPage(s, "checkout-836-review"), s, *s.pageDialog(1), "836");
        s.clickButton(SheetButton::Next);
        ASSERT_EQ(s.currentPage(), 2);
        checkPage(grabPage(s, "checkout-879-payment"), s, *s.pageDialog(2), "879");
        // Left running: the recorder ends the sheet as a Cancel that was answered yes.
    });
    // The controller takes the function that shows the sheet as an argument. This one does it by
    // hand to publish the sheet's address while it runs, and clears it before the sheet goes out
    // of scope.
    OrderCompletionController controller(*order, properties, ui, services,
                                         [&](OrderCompletionController& c) {
                                             CheckoutSheet shown(c, nullptr);
                                             sheetShown = &shown;
                                             shown.run();
                                             sheetShown = nullptr;
                                         });
    // 2 is the answer for a cancelled checkout, which is how the recorder ends the sheet after the
    // callback.
    EXPECT_EQ(controller.runWizard(), 2);
    EXPECT_TRUE(boxes.boxes().empty());
    // Still null if the prices button opened nothing, and then the checks on its picture would
    // have nothing to look at.
    ASSERT_FALSE(prices.isNull());
    EXPECT_TRUE(prices.save(screenshotPath("wizard-prices-841")));
    EXPECT_EQ(prices.width(), 460);
    EXPECT_EQ(prices.height(), 470);
    EXPECT_GT(orangePixels(prices, Rect::fromSize(16, 12, 428, 28)), 40) << "the title";
    // Counts ink instead of dark pixels because the price rows are drawn in grey.
    EXPECT_GT(inkPixels(prices, Rect::fromSize(16, 68, 428, 84)), 200) << "the prices";
    EXPECT_GT(inkPixels(prices, Rect::fromSize(16, 180, 428, 44)), 100) << "the ship methods";
    EXPECT_GT(bluePixels(prices, Rect::fromSize(180, 420, 100, 28)), 600) << "the OK button";
}

// An e-mail order starts on the sender's page, so the first page of the sheet is a different one
// here. No page is turned, and the controller gets the ordinary sheet function because the test
// needs nothing beyond the general Sheet.
TEST_F(CheckoutPageScreens, TheSendersPageOfAnEmail) {
    auto order = newOrder("EMAIL", {{"10", "1"}});
    ModalRecorder modals;
    modals.onSheet([&](Sheet& s) {
        checkPage(grabPage(s, "checkout-889-sender"), s, *s.pageDialog(0), "889");
    });
    OrderCompletionController controller(*order, properties, ui, services, &CheckoutSheet::runFor);
    EXPECT_EQ(controller.runWizard(), 2);
}

}  // namespace
}  // namespace lh
