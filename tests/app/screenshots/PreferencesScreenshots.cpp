// Runs under a real X server (xvfb-run): the preferences sheet's four pages
// and its dialogs, filled with a sample customer, written to screenshots/ in
// the build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/AccountDialogs.h"
#include "app/AccountPage.h"
#include "app/GeneralPage.h"
#include "app/PreferencesSheet.h"
#include "core/StringList.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/Launcher.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

// The settings store and everything saved by the fixture are opened after this environment's
// set-up has run, because GoogleTest runs it before any test. GoogleTest also deletes the object.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

// Reports 0 for every request without starting a program or opening a page. The pid argument is
// left untouched.
struct NoLauncher : Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
};

// Calls pick once for each pixel of the whole picture, so an empty picture gives 0.
int countPixels(const PixelImage& shot, const std::function<bool(Color)>& pick) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += pick(shot.pixel(x, y)) ? 1 : 0;
    return n;
}

// The application and its globals are started once for all the tests, while the folder,
// configuration and stored customer are made afresh for each one. Tests open a dialog through
// grabDialog() and pass the result to save().
struct PreferencesShots : ::testing::Test {
    static void SetUpTestSuite() {
        ensureApplication();
        startAppGlobals();
    }
    static void TearDownTestSuite() { stopAppGlobals(); }
    void SetUp() override {
        openSettingsStore();
        // The path has to be set before saving, and lies in this test's own temporary folder.
        config.setPath(dir.file("config.xml"));
        config.save(ResourceLibrary::instance().appConfig());
        std::vector<std::string> countries;
        config.listCountryNames(countries);
        // Looks the name up by its code, so no spelling of the country is fixed here. If several
        // names had the code US the last would be kept; if none has it, us stays empty.
        for (const std::string& name : countries)
            if (config.countryCodeForName(name) == "US") us = name;
        CustomerInfo customer;
        customer.setFirstName("Ann");
        customer.setLastName("Lee");
        customer.setAddress1("1200 Harbor Avenue");
        customer.setAddress2("Apartment 4B");
        customer.setCity("Seattle");
        customer.setState("WA");
        customer.setZip("98101");
        customer.setCountry(us);
        customer.setPhone("206-555-0100");
        customer.setEmail("ann.lee@example.org");
        // One record is stored twice, so shipping and billing hold the same address and the two
        // address dialogs can be compared side by side.
        customer.saveShipping();
        customer.saveBilling();
        // The card keeps to this configuration, so it is declared first and outlives the card.
        AppOrderConfig orderConfig(config);
        PaymentCard card(&orderConfig);
        card.setTypeCode("VISA");
        card.setTypeName("Visa");
        card.setNumber("4111111111111111");
        card.setExpiryMonth("07");
        card.setExpiryYear("2028");
        // A fatal failure here ends SetUp() before the settings are written, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(card.save());
        SettingsAccess settings;
        // Written before any test body builds the sheet, so the values are in place when its pages
        // are made.
        settings.writeString("DefaultImportFolder",
                             "/home/ann/Pictures/Imported from the camera/2026/Summer holiday");
        settings.writeBool("ScanForNewImages", true);
        settings.writeBool("AutoCopyImages", true);
        settings.writeBool("WatchIgnoreFolders", true);
        settings.writeBool("AutoStartWithCamera", true);
        settings.writeDword("OrderSets", 1);
        settings.writeString("LastShipCode", "FIRST");
    }
    // Shows a dialog through `show`, grabs it and ends it.
    PixelImage grabDialog(const std::function<void()>& show) {
        PixelImage shot;
        // Set before show() is called, as show() does not return until the dialog has ended.
        // Ending with kCancel closes the dialog without accepting its contents. If no dialog
        // opens, the picture stays null, which save() reports.
        dialogs.onDialog([&](Dialog& d) {
            test::settleOnScreen();
            shot = d.window()->grab();
            d.end(Dialog::kCancel);
        });
        show();
        return shot;
    }
    // Returns void because the fatal assertions need it. A failed ASSERT leaves only this
    // function, so the calling test goes on to its next picture. More than 300 dark pixels are
    // asked for over the whole picture, which an empty or blank window would not have.
    void save(const PixelImage& shot, const std::string& name) {
        ASSERT_FALSE(shot.isNull()) << name;
        ASSERT_TRUE(shot.save(test::screenshotPath(name))) << name;
        EXPECT_GT(test::darkPixels(shot, Rect::fromSize(0, 0, shot.width(), shot.height())), 300)
            << name << ": its texts";
    }

    // Declared first and so destroyed last, after the configuration whose file lies in it.
    TempDir dir;
    ApplicationConfig config;
    std::string us;
    NoLauncher launcher;
    ModalRecorder dialogs;
};

TEST_F(PreferencesShots, TheFourPages) {
    PreferencesServices services;
    // Passed as a pointer to the fixture's member, which outlives the sheet.
    services.config = &config;
    services.app = test::servicesWith(launcher);
    PreferencesSheet sheet(services);
    // In page order: names[i] goes with choosePage(i), so a new or moved page has to be matched
    // here.
    const char* names[] = {"preferences-general", "preferences-account", "preferences-editing",
                           "preferences-information"};
    PixelImage shots[4];
    // One sheet is walked through all its pages while it is open. The cancel at the end closes it
    // and lets run() return; the checks wait until then, when all four pictures have been taken.
    dialogs.onSheet([&](Sheet& shown) {
        for (int32_t i = 0; i < 4; ++i) {
            shown.choosePage(i);
            test::settleOnScreen();
            shots[i] = shown.window()->grab();
        }
        shown.clickButton(SheetButton::Cancel);
    });
    sheet.run(nullptr, 0);
    for (int i = 0; i < 4; ++i) {
        save(shots[i], names[i]);
        EXPECT_GE(shots[i].width(), 440) << names[i];
        EXPECT_GE(shots[i].height(), 426) << names[i];
    }
    // The information page is the page 758 text in its blue on white.
    auto blue = [](Color c) {
        // A mid-blue window: rgb(0, 102, 204) would pass, pure blue fails for its green of 0, and
        // white fails at once on red. The two green limits keep out both darker and lighter blues.
        return redOf(c) < 90 && greenOf(c) > 80 && greenOf(c) < 130 && blueOf(c) > 130;
    };
    auto white = [](Color c) { return c == rgb(255, 255, 255); };
    EXPECT_GT(countPixels(shots[3], blue), 500);
    // White has to be exact here, and cover more than half: at 440 by 426 that is more than 93,720
    // pixels.
    EXPECT_GT(countPixels(shots[3], white), shots[3].width() * shots[3].height() / 2);
}

TEST_F(PreferencesShots, AddressDialogs) {
    // Both rounds read back what SetUp() stored, shipping first, and show it with the same dialog
    // class.
    for (bool billing : {false, true}) {
        CustomerInfo record;
        if (billing)
            record.loadBilling();
        else
            record.loadShipping();
        AddressDialog dialog(record, billing, &config, ResourceLibrary::instance());
        PixelImage shot = grabDialog([&] { dialog.run(nullptr); });
        save(shot, billing ? "address-billing-300" : "address-shipping-300");
        EXPECT_EQ(shot.width(), 400);
    }
}

TEST_F(PreferencesShots, CardExpressAndIgnoredFolders) {
    AppOrderConfig orderConfig(config);
    // Built by hand and not saved, with the same values that SetUp() stores. The dialog works on
    // this object, so it has to outlive the run.
    PaymentCard card(&orderConfig);
    card.setTypeCode("VISA");
    card.setTypeName("Visa");
    card.setNumber("4111111111111111");
    card.setExpiryMonth("07");
    card.setExpiryYear("2028");
    CustomerInfo billing;
    billing.loadBilling();
    PaymentCardDialog cardDialog(card, billing, &config, nullptr, ResourceLibrary::instance());
    save(grabDialog([&] { cardDialog.run(nullptr); }), "payment-card-303");

    CustomerInfo shipping;
    shipping.loadShipping();
    // Repeats the 1 and "FIRST" that SetUp() writes to the settings, so the options agree with the
    // stored ones.
    ExpressOptions express{1, false, "FIRST"};
    ExpressOptionsDialog expressDialog(express, shipping, &config);
    save(grabDialog([&] { expressDialog.run(nullptr); }), "express-options-305");

    // The first folder's name contains a comma, which does not clash with the semicolon given to
    // the list.
    StringList folders(";");
    folders.add("/home/ann/Pictures/Scans from the old albums of the family, 1970 to 1990");
    folders.add("/home/ann/Pictures/Screenshots");
    folders.add("/media/backup/Pictures");
    IgnoredFoldersDialog ignored(folders, ResourceLibrary::instance());
    save(grabDialog([&] { ignored.run(nullptr); }), "ignored-folders-307");
}

}  // namespace
}  // namespace lh
