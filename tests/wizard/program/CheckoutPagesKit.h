/*
 * Runs the checkout sheet in-process against a temporary folder, so a test can drive its pages and
 * then inspect what was stored. A test saves an order, stores any addresses, card or logon it
 * needs, registers a sheet handler with the modal recorder, and then runs the controller, which
 * calls back to build and show the sheet. Settings and the credential file are the state shared
 * between the helpers and the pages, so they must be filled after SetUp, which blanks the
 * settings, and before the sheet opens. Message boxes end up in the recorder, where the test reads
 * them.
 */
#pragma once

// What the checkout pages' tests share: a controller for a new order of one
// kind whose sheet is the real checkout sheet, the wizard's windows as a
// checkout uses them (message boxes through the message-box service, a
// recorder in tests), stored addresses and cards, and a fixed clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "../PricingConfigKit.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/ManualClock.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Sheet.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/CheckoutPages.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh::test {

// Stands in for the wizard's windows without any waiting: blocking work runs inline, and pauses
// and wait dialogs do nothing.
class PagesUi : public WizardUi {
public:
    int32_t messageBox(const std::string& text, uint32_t flags) override {
        return showMessageBox(nullptr, text, wizardString(1121), flags);
    }
    // Runs the call on the caller's thread, so its results are ready when this returns.
    void runBlocking(const std::function<void()>& call) override { call(); }
    void showWaitDialog(const std::string&) override {}
    void closeWaitDialog() override {}
    void pause(uint32_t) override {}
    void showMaintenance(const std::string&) override {}
    // Transfers nothing and reports the order as unfinished, so tests using this class end at the
    // checkout itself.
    RunResult runTransaction(QueuedOrder&) override { return RunResult::kNotFinished; }
    void setProgressReceiver(ProgressTarget* target) override { receiver = target; }
    ProgressTarget* receiver = nullptr;
};

// A local OLE date: 9 December 2025, noon.
constexpr double kPagesNow = 46000.5;

// Turns an OLE date, counted in days, into clock time by measuring from a fresh ManualClock, which
// is taken to stand at WallTime{}. Going through nowAsOleDate() means the same conversion is used
// in both directions. If zero is 25569, then 46000.5 lies 20431.5 days later, or 1765281600
// seconds.
inline Clock::WallTime wallTimeOfOle(double ole) {
    ManualClock probe;
    const double zero = nowAsOleDate(probe);
    const auto seconds = std::chrono::duration<double>((ole - zero) * 86400.0);
    return Clock::WallTime{} + std::chrono::duration_cast<Clock::WallTime::duration>(seconds);
}

// The Luhn check digit appended to `digits`.
inline std::string withCheckDigit(const std::string& digits) {
    int sum = 0;
    // The rightmost given digit is doubled first, because the check digit will stand to its right.
    bool twice = true;
    // Testing before decrementing lets the unsigned index reach 0 without wrapping. Empty input
    // skips the loop and gives "0".
    for (size_t i = digits.size(); i-- > 0;) {
        int d = (digits[i] - '0') * (twice ? 2 : 1);
        // Taking 9 from a two-digit product equals adding its digits: 8 doubled is 16, which
        // counts as 7.
        sum += d > 9 ? d - 9 : d;
        twice = !twice;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten. For
    // 411111111111111 the doubled digits give 22 and the others 7, so the sum is 29 and the digit
    // is 1.
    return digits + char('0' + (10 - sum % 10) % 10);
}

class CheckoutPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
        properties.loadFromResource();
        // The services hold pointers to the fixture's own members, so later changes to the
        // configuration or the clock reach controllers that use them.
        services.config = &config;
        services.clock = &clock;
        services.credentialPath = folder.file("UserConfig.dat");
        services.cipher.passphrase = [] { return std::string(kTestPassphrase); };
        clock.set(wallTimeOfOle(kPagesNow));
        for (const char* name :
             {"OptionsData", "UploadPref", "ScheduleUploadTime", "ShipSameAsBill", "LastShipCode",
              "StoreUserInfo", "StoreCCInfo", "LastCreditCardType", "ShowLogin", "CustEmail"})
            settings.writeString(name, "");
        // Saving empty customers wipes addresses left in the settings by an earlier test.
        CustomerInfo().saveBilling();
        CustomerInfo().saveShipping();
        // Suppresses the send-now question, so a finished sheet does not wait for a dialog the
        // test has not answered.
        settings.writeBool("NoUploadPrefDlg", true);
        setWizardHelpFolder(std::string(LH_BINARY_DIR) + "/bin");
    }
    // The help folder is set through a free function and would otherwise carry over into later
    // tests.
    void TearDown() override { setWizardHelpFolder(""); }

    // Prices from a configuration written for the test.
    void usePricing(const PricingConfig& pricing) {
        // Drops the configuration parsed in SetUp and refills the same object, so the pointer in
        // services stays valid.
        config.release();
        ASSERT_TRUE(config.createEmpty());
        pricing.load(config);
    }

    // A new order of `type`: one photo with `lines` (sku code, quantity).
    RefPtr<QueuedOrder> newOrder(const std::string& type,
                                 std::vector<std::pair<std::string, std::string>> lines = {
                                     {"2", "1"}}) {
        // The order gets the fixture's clock, so its times follow the fixed date. The path is the
        // same on each call, so a second order in one test replaces the file of the first.
        auto order = makeRef<QueuedOrder>(testOrderSetup(&clock));
        order->document().header().setOrderType(type);
        const std::string path = folder.file("IMG_1.JPG");
        writeFile(path, "photo");
        OrderAsset& asset = addSkuAsset(order->document(), lines);
        asset.setImageFile(path);
        asset.clientId().setValue(1);
        order->setPath(orderPath());
        order->setStatus(QueuedOrder::kNew);
        EXPECT_TRUE(order->save());
        return order;
    }
    std::string orderPath() const { return folder.file("order1.xml"); }
    bool orderFileExists() const { return std::filesystem::exists(orderPath()); }

    // The controller shows the real sheet; `sheet` points at it while it runs.
    std::unique_ptr<OrderCompletionController> controllerFor(QueuedOrder& order) {
        // The callback captures the fixture, so the controller must not be run after the fixture
        // is gone.
        return std::make_unique<OrderCompletionController>(order, properties, ui, services,
                                                           [this](OrderCompletionController& c) {
                                                               CheckoutSheet shown(c, nullptr);
                                                               sheet = &shown;
                                                               sheetResult = shown.run();
                                                               // Cleared before the local sheet is destroyed, so
                                                               // the pointer does not dangle.
                                                               sheet = nullptr;
                                                           });
    }

    // A complete billing address in Washington with e-mail and phone, and a
    // shipping address (the same place) in the settings.
    void storeAddresses(const std::string& email = "ann@example.com") {
        CustomerInfo billing = address("WA", "United States");
        billing.setEmail(email);
        billing.setPhone("360-555-0101");
        billing.saveBilling();
        CustomerInfo shipping = address("WA", "United States");
        // A different first name lets a test tell the shipping address from the billing one.
        shipping.setFirstName("Bo");
        shipping.saveShipping(nullptr, false);
    }
    // The default number passes the Luhn check, and July 2031 lies after the fixed clock's
    // December 2025.
    void storeCard(const std::string& type = "VISA", const std::string& number = "4111111111111111",
                   const std::string& month = "07", const std::string& year = "2031") {
        PaymentCard card;
        card.setTypeCode(type);
        card.setNumber(number);
        card.setExpiryMonth(month);
        card.setExpiryYear(year);
        ASSERT_TRUE(card.save(services.credentialPath, services.cipher));
    }
    void storeLogon(const std::string& name, const std::string& password,
                    const std::string& key = "K-stored") {
        UserConfig stored(services.credentialPath, services.cipher);
        // Loads first so that saving the logon keeps card data which storeCard() may have put in
        // the same file. The result is ignored, since the file may not exist yet.
        stored.load();
        stored.logonName = name;
        stored.logonPassword = password;
        stored.authenticationKey = key;
        ASSERT_TRUE(stored.save());
    }
    // What the credential file holds now.
    struct Stored {
        std::string logonName, logonPassword, authenticationKey, cardNumber, cardExpiry, cardType;
    };
    // Reads the file afresh with the same cipher, so a test sees what was really saved and not a
    // value held in memory.
    Stored storedRecord() const {
        UserConfig stored(services.credentialPath, services.cipher);
        stored.load();
        return {stored.logonName,  stored.logonPassword, stored.authenticationKey,
                stored.cardNumber, stored.cardExpiry,    stored.cardType};
    }
    // Gives the page showing at the time of the call, so call it again after the sheet moves to
    // another page.
    static Dialog& page(Sheet& s) { return *s.pageDialog(s.currentPage()); }
    // Replaces what the edit holds with typed text.
    static void retype(Dialog& d, int32_t control, const std::string& text) {
        d.setControlText(control, "");
        d.typeText(control, text);
    }
    static int32_t comboIndex(const Dialog& d, int32_t control, const std::string& text) {
        for (int32_t i = 0; i < d.comboCount(control); ++i)
            if (d.comboText(control, i) == text) return i;
        return -1;
    }
    static std::string comboCurrent(const Dialog& d, int32_t control) {
        return d.comboText(control, d.comboSelection(control));
    }
    static std::vector<std::string> comboItems(const Dialog& d, int32_t control) {
        std::vector<std::string> items;
        for (int32_t i = 0; i < d.comboCount(control); ++i)
            items.push_back(d.comboText(control, i));
        return items;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes.boxes()) out.push_back(b.text);
        return out;
    }
    // Empty when no box has been shown, so a test can compare without checking first.
    std::string lastBox() const { return boxes.boxes().empty() ? "" : boxes.boxes().back().text; }

    // Declared first and so destroyed last, after the members that may still use files in it.
    TempDir folder;
    ApplicationConfig config;
    ApplicationProperties properties;
    ManualClock clock;
    PagesUi ui;
    WizardServices services;
    SettingsAccess settings;
    MessageBoxRecorder boxes;
    ModalRecorder modals;
    // Set only while a sheet is running and null otherwise.
    CheckoutSheet* sheet = nullptr;
    // Stays -1 until a sheet has run and returned.
    int32_t sheetResult = -1;
};

}  // namespace lh::test
