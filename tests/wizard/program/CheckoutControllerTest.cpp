// The order-completion controller on the offscreen platform: its quantity
// check, Finish for each kind of order with the dialogs answered through the
// modal-dialog hook, the key it leaves in the order, and what it writes back
// when it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "../PricingConfigKit.h"
#include "../WizardTestKit.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/EmptyOptions.h"
#include "ordering/PaymentCard.h"
#include "platform/ManualClock.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "testsupport/Files.h"
#include "testsupport/StandInService.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/OrderService.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/CheckoutDialogs.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

using namespace test;

// The wizard's windows as a checkout uses them: message boxes go to the
// message-box service (a recorder in these tests), wait windows and pauses
// are noted.
class CheckoutUi : public WizardUi {
public:
    int32_t messageBox(const std::string& text, uint32_t flags) override {
        return showMessageBox(nullptr, text, wizardString(1121), flags);
    }
    // Runs the call at once on the test's own thread, so its effects are complete when this
    // returns and no test needs to wait.
    void runBlocking(const std::function<void()>& call) override { call(); }
    void showWaitDialog(const std::string& text) override { waits.push_back(text); }
    void closeWaitDialog() override { ++closed; }
    void pause(uint32_t ms) override { pauses.push_back(ms); }
    void showMaintenance(const std::string&) override {}
    // No upload takes place in these tests; the controller is told that the transaction has not
    // finished.
    RunResult runTransaction(QueuedOrder&) override { return RunResult::kNotFinished; }
    std::vector<std::string> waits;
    int closed = 0;
    std::vector<uint32_t> pauses;
};

constexpr double kNow = 46000.5;  // a fixed local OLE date

class Checkout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
        properties.loadFromResource();
        services.config = &config;
        services.clock = &clock;
        services.credentialPath = folder.file("UserConfig.dat");
        services.cipher.passphrase = [] { return std::string(kTestPassphrase); };
        // Settings outlast a single test within the program, so the values a checkout reads or
        // writes are blanked before each one.
        for (const char* name : {"OptionsData", "UploadPref", "ScheduleUploadTime", "CDWriters",
                                 "ShipSameAsBill", "LastShipCode"})
            settings.writeString(name, "");
        // With scanning off, the writer tests see the drives listed in CDWriters and do not depend
        // on the machine's hardware.
        settings.writeBool("CDScanDrives", false);
        // Starts as true so that a test can see Finish turn it to false.
        settings.writeBool("NoUploadPrefDlg", true);
        clock.set(oleToWall(kNow));
    }
    static Clock::WallTime oleToWall(double ole) {
        // nowAsOleDate reads local time; find the wall time whose local OLE date is `ole`.
        ManualClock probe;
        // Reads the local OLE date at the probe's starting time, which is taken as wall time zero.
        // The difference in days times 86400 gives the seconds to add. In UTC that start is 25569,
        // so 46000.5 becomes 20431.5 days or 1765281600 seconds.
        const double zero = nowAsOleDate(probe);
        const auto seconds = std::chrono::duration<double>((ole - zero) * 86400.0);
        return Clock::WallTime{} + std::chrono::duration_cast<Clock::WallTime::duration>(seconds);
    }
    // A new order of `type` with `photos` assets of one 4x6 print each
    // (`quantity` on the first), written to its file.
    RefPtr<QueuedOrder> newOrder(const std::string& type, int photos = 1, int quantity = 1) {
        auto order = makeRef<QueuedOrder>(testOrderSetup(&clock));
        order->document().header().setOrderType(type);
        for (int i = 1; i <= photos; ++i) {
            const std::string path = folder.file("IMG_" + std::to_string(i) + ".JPG");
            writeFile(path, "photo " + std::to_string(i));
            // The first photo carries the given quantity and the others one print each, so the
            // order holds quantity + photos - 1 prints.
            OrderAsset& asset =
                addSkuAsset(order->document(), {{"2", std::to_string(i == 1 ? quantity : 1)}});
            asset.setImageFile(path);
            asset.clientId().setValue(i);
        }
        // Each order of a test goes to this one file. A later order overwrites an earlier one, and
        // fileExists() speaks for the latest.
        order->setPath(folder.file("order1.xml"));
        order->setStatus(QueuedOrder::kNew);
        EXPECT_TRUE(order->save());
        return order;
    }
    // The controller works on the order, properties, ui and services by reference, so they must
    // outlive it. It is returned by pointer because some tests end it early to see what it writes
    // back on destruction.
    std::unique_ptr<OrderCompletionController> controllerFor(QueuedOrder& order) {
        auto controller =
            std::make_unique<OrderCompletionController>(order, properties, ui, services);
        controller->billingInfo() = address("WA", "United States");
        controller->billingInfo().setEmail("ann@example.com");
        controller->shippingInfo() = address("WA", "United States");
        PaymentCard& card = controller->paymentCard();
        card.setTypeCode("VISA");
        // A test number that passes the Luhn check: 8 for the doubled 4, 14 for seven doubled ones
        // and 8 for the other ones make 30, a multiple of ten.
        card.setNumber("4111111111111111");
        card.setExpiryMonth("07");
        card.setExpiryYear("2031");
        return controller;
    }
    // The pricing the review page leaves before Finish.
    static void review(OrderCompletionController& c) {
        // The steps are kept in this order, with the reset first so that a second call starts
        // afresh. The UPLOAD and ALBUM tests call this before completeCheckout(); the CDBURN tests
        // go without. Changes to the addresses must come earlier, as shipping options and
        // adjustments are worked out from them.
        c.pricing().resetPricing();
        c.pricing().computeAmounts();
        c.pricing().computeShippingOptions(c.shippingInfo());
        c.pricing().recomputeAdjustments(c.billingInfo(), c.shippingInfo());
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes.boxes()) out.push_back(b.text);
        return out;
    }
    bool fileExists() const { return std::filesystem::exists(folder.file("order1.xml")); }
    // Lists each writer as a stdio: path on its own line, so a disc is a plain file. With n = 0
    // the setting becomes an empty string, which means no writer.
    void configureWriters(int n) {
        std::string lines;
        for (int i = 0; i < n; ++i)
            lines += "stdio:" + folder.file("disc" + std::to_string(i) + ".iso") + "\n";
        settings.writeString("CDWriters", lines);
    }

    TempDir folder;
    ApplicationConfig config;
    ApplicationProperties properties;
    ManualClock clock;
    CheckoutUi ui;
    WizardServices services;
    SettingsAccess settings;
    MessageBoxRecorder boxes;
    ModalRecorder modals;
};

TEST_F(Checkout, ThePrecheckShowsItsWaitWindowAboveFiftyPhotos) {
    struct Case {
        int photos;
        size_t waits;
    };
    // The two sides of the limit: 50 photos open no wait window, 51 open one.
    for (const Case& c : {Case{50, 0}, Case{51, 1}}) {
        // The recorder is shared by both cases, so the first must not count towards the second.
        ui.waits.clear();
        auto order = newOrder("UPLOAD", c.photos);
        auto controller = controllerFor(*order);
        EXPECT_EQ(controller->runWizard(), 1) << c.photos;
        EXPECT_EQ(ui.waits.size(), c.waits) << c.photos;
        if (c.waits) {
            EXPECT_EQ(ui.waits[0], wizardString(1142));
        }
        EXPECT_TRUE(fileExists());
    }
}

TEST_F(Checkout, ThePrecheckRefusesMoreThanTheMaximumOrderQuantity) {
    // Taken from the configuration, so the test still sits on the limit if that number changes.
    const int maximum = config.maxOrderQuantity("2");
    ASSERT_GT(maximum, 0);
    auto order = newOrder("UPLOAD", 2, maximum - 1);  // with the second photo: the maximum
    auto controller = controllerFor(*order);
    EXPECT_EQ(controller->runWizard(), 1);
    EXPECT_TRUE(boxes.boxes().empty());

    // One print over: maximum on the first photo and one on the second. This order replaces the
    // file of the accepted one, so the missing file below is the result of the refusal.
    auto over = newOrder("UPLOAD", 2, maximum);
    auto refused = controllerFor(*over);
    // The refusal comes out of the precheck itself, and result() keeps the same value for the
    // caller to ask later.
    EXPECT_EQ(refused->runWizard(), OrderCheckout::kDiscarded);
    EXPECT_EQ(refused->result(), OrderCheckout::kDiscarded);
    EXPECT_FALSE(fileExists());
    ASSERT_EQ(boxTexts(), std::vector<std::string>{wizardString(1143)});
    EXPECT_EQ(boxes.boxes()[0].caption, wizardString(1121));
    EXPECT_TRUE(boxes.boxes()[0].flags & kMbTaskModal);
}

TEST_F(Checkout, APhotoCdFinishNeedsAWriter) {
    struct Case {
        int writers;
        bool dialog;
        int32_t finish;
        std::string activeDrive;
    };
    // No writer refuses Finish, one is taken without a question, and two open the choice. The
    // drive is stored as a position counted from zero: "0" for the single writer, "1" for the
    // second row.
    const Case cases[] = {{0, false, 0, ""}, {1, false, 1, "0"}, {2, true, 1, "1"}};
    for (const Case& c : cases) {
        configureWriters(c.writers);
        // Dialogs from earlier cases stay in the recorder, so the difference is compared and not
        // the total.
        const size_t seenBefore = modals.seen().size();
        std::vector<std::string> lines;
        // A handler is registered just where a dialog is expected; an unused one would be left
        // over for the next dialog.
        if (c.dialog)
            modals.onDialog([&](Dialog& d) {
                for (int32_t row = 0; row < d.listCount(WriterChoiceDialog::kWriterList); ++row)
                    lines.push_back(d.listText(WriterChoiceDialog::kWriterList, row));
                // The first row is preselected, so clicking the second proves that the choice
                // counts and not the default.
                EXPECT_EQ(d.listSelection(WriterChoiceDialog::kWriterList), 0);
                d.clickListRow(WriterChoiceDialog::kWriterList, 1);
                d.clickControl(Dialog::kOk);
            });
        auto order = newOrder("CDBURN");
        auto controller = controllerFor(*order);
        ASSERT_EQ(controller->runWizard(), 1);
        EXPECT_EQ(controller->completeCheckout(), c.finish) << c.writers;
        EXPECT_EQ(modals.seen().size() - seenBefore, c.dialog ? 1u : 0u) << c.writers;
        EXPECT_EQ(order->document().header().cdDevice().getAttribute("activeDrive"), c.activeDrive);
        if (c.dialog) {
            ASSERT_EQ(lines.size(), 2u);
            // rfind with position 0 tests for a prefix. The row may carry more text after the
            // path.
            EXPECT_EQ(lines[1].rfind("stdio:" + folder.file("disc1.iso"), 0), 0u) << lines[1];
            // Maker and model follow the path after a dash. With both empty the dash goes too, as
            // the next check shows.
            EXPECT_EQ(WriterChoiceDialog::lineOf({2, "/dev/sr1", "Generic", "CD-RW"}),
                      "/dev/sr1 - Generic CD-RW");
            EXPECT_EQ(WriterChoiceDialog::lineOf({3, "stdio:/d.iso", "", ""}), "stdio:/d.iso");
        }
        if (c.writers == 0) {
            EXPECT_EQ(boxTexts().back(), wizardString(1073));
            EXPECT_TRUE(boxes.boxes().back().flags & kMbSystemModal);
        } else {
            EXPECT_EQ(order->status(), QueuedOrder::kScheduled);
        }
    }
}

TEST_F(Checkout, CancelOfTheWriterChoiceLeavesFinishUndone) {
    configureWriters(2);
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kCancel); });
    auto order = newOrder("CDBURN");
    auto controller = controllerFor(*order);
    controller->runWizard();
    // Finish reports 0, but nothing is discarded: the order file stays, the result is still 1 and
    // the transaction is not cancelled, so the user can press Finish again.
    EXPECT_EQ(controller->completeCheckout(), 0);
    EXPECT_EQ(order->document().header().cdDevice().getAttribute("activeDrive"), "");
    EXPECT_FALSE(order->transaction().isCancelRequested());
    EXPECT_EQ(controller->result(), 1);
    EXPECT_TRUE(fileExists());
}

TEST_F(Checkout, SendLaterSchedulesTheOrderAtTheChosenDelay) {
    struct Case {
        double stored;  // "ScheduleUploadTime" before
        int32_t preselected;
        int32_t chosen;
    };
    // A stored delay selects its own entry: 1/8 of a day is three hours, entry 2, and a whole day
    // is entry 4. A delay that fits no entry, such as 0 or 0.3, falls back to entry 0. From the
    // second case on, the chosen entry differs from the preselected one.
    const Case cases[] = {{0, 0, 0}, {1.0 / 8, 2, 1}, {1.0, 4, 3}, {0.3, 0, 4}};
    for (const Case& c : cases) {
        setScheduleUploadOffset(settings, c.stored);
        setUploadPref(settings, true);
        int32_t preselected = -1;
        std::vector<std::string> choices;
        // Handlers answer dialogs in the order they are registered: this one takes the question
        // now or later, the next one the delay.
        modals.onDialog([](Dialog& d) {
            EXPECT_EQ(d.number(), UploadTimingDialog::kDialogId);
            EXPECT_TRUE(d.isChecked(UploadTimingDialog::kSendLater)) << "the last choice";
            EXPECT_TRUE(d.window()->isTopmost());
            d.clickControl(Dialog::kOk);
        });
        modals.onDialog([&](Dialog& d) {
            EXPECT_EQ(d.number(), ScheduleTimeDialog::kDialogId);
            // Read before the test makes its own choice, which would overwrite it.
            preselected = d.comboSelection(ScheduleTimeDialog::kDelayCombo);
            for (int32_t i = 0; i < d.comboCount(ScheduleTimeDialog::kDelayCombo); ++i)
                choices.push_back(d.comboText(ScheduleTimeDialog::kDelayCombo, i));
            d.chooseComboItem(ScheduleTimeDialog::kDelayCombo, c.chosen);
            d.clickControl(Dialog::kOk);
        });
        auto order = newOrder("UPLOAD");
        auto controller = controllerFor(*order);
        controller->runWizard();
        review(*controller);
        ASSERT_EQ(controller->completeCheckout(), 1) << c.stored;
        EXPECT_EQ(preselected, c.preselected) << c.stored;
        ASSERT_EQ(choices.size(), 5u);
        EXPECT_EQ(choices[4], wizardString(1092));
        // Entry 1 is an hour, so the order is due at 46000.5 + 1/24, about 46000.5417. The
        // tolerance is less than a tenth of a second.
        EXPECT_NEAR(order->scheduledTime(), kNow + scheduleOffsetDays(c.chosen), 1e-6);
        EXPECT_EQ(scheduleUploadOffset(settings), scheduleOffsetDays(c.chosen));
        EXPECT_EQ(boxTexts().back(), wizardString(1146));
        EXPECT_EQ(order->status(), QueuedOrder::kScheduled);
        EXPECT_TRUE(uploadLaterPreferred(settings));
        // An absent value could also read as false, so its presence is checked first. SetUp had
        // stored true.
        EXPECT_TRUE(settings.exists("NoUploadPrefDlg"));
        EXPECT_FALSE(settings.readBool("NoUploadPrefDlg"));
    }
}

TEST_F(Checkout, ScheduleOffsetsByChoice) {
    // Half an hour, one, three and six hours, then a day. An index outside the list, 5 or -1 here,
    // gives a day as well.
    const double expected[] = {1.0 / 48, 1.0 / 24, 1.0 / 8, 1.0 / 4, 1.0, 1.0, 1.0};
    const int32_t indexes[] = {0, 1, 2, 3, 4, 5, -1};
    for (size_t i = 0; i < std::size(indexes); ++i)
        EXPECT_EQ(scheduleOffsetDays(indexes[i]), expected[i]) << indexes[i];
}

TEST_F(Checkout, SendLaterReusesTheStoredKeyOnlyForTheSameLogon) {
    struct Case {
        const char* password;
        const char* storedKey;
        bool reused;
    };
    // A key is reused when the logon matches and the key is not empty; the second and third case
    // each break one of these conditions.
    const Case cases[] = {
        {"secret", "K-stored", true}, {"changed", "K-stored", false}, {"secret", "", false}};
    for (const Case& c : cases) {
        {
            UserConfig stored(services.credentialPath, services.cipher);
            // Loads what an earlier case left before changing the three logon fields. In the first
            // case there may be no file yet, so the result is not checked.
            stored.load();
            stored.logonName = "ann";
            stored.logonPassword = "secret";
            stored.authenticationKey = c.storedKey;
            ASSERT_TRUE(stored.save());
        }
        setUploadPref(settings, true);
        // The two handlers accept the timing and the delay dialog as they open.
        modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
        modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
        auto order = newOrder("UPLOAD");
        auto controller = controllerFor(*order);
        controller->logon().logonName = "ann";
        controller->logon().logonPassword = c.password;
        controller->runWizard();
        review(*controller);
        ASSERT_EQ(controller->completeCheckout(), 1);
        OrderAuthentication& a = order->document().header().authentication();
        // A reused key makes the order complete in itself: it is marked verified and carries no
        // name or password. Otherwise the order takes the default key, unverified, together with
        // the logon, so that a real key can still be requested at upload.
        if (c.reused) {
            EXPECT_EQ(a.authenticationKey().value(), "K-stored");
            EXPECT_TRUE(a.verified().value());
            EXPECT_EQ(a.login().value(), "");
            EXPECT_EQ(a.password().value(), "");
        } else {
            EXPECT_EQ(a.authenticationKey().value(), properties.defaultAuthenticationKey())
                << c.password;
            EXPECT_FALSE(a.verified().value());
            EXPECT_EQ(a.login().value(), "ann");
            EXPECT_EQ(a.password().value(), c.password);
        }
        controller->setStoreUserInfo(true);  // keep the store for the next case
    }
}

TEST_F(Checkout, CancelOfTheTimingDialogDiscardsAndCancels) {
    modals.onDialog([](Dialog& d) {
        // SetUp blanked the preference, and without one the dialog opens on sending now.
        EXPECT_TRUE(d.isChecked(UploadTimingDialog::kSendNow));
        d.clickControl(Dialog::kCancel);
    });
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    controller->runWizard();
    review(*controller);
    EXPECT_EQ(controller->completeCheckout(), 0);
    EXPECT_EQ(controller->result(), OrderCheckout::kDiscarded);
    // Cancel at this question ends the order for good: its file is removed and the transaction is
    // told to stop. Cancel at the delay dialog, tested next, removes the file but leaves the
    // transaction usable.
    EXPECT_TRUE(order->transaction().isCancelRequested());
    EXPECT_FALSE(fileExists());
    EXPECT_FALSE(settings.readBool("UploadPref")) << "Cancel stores no choice";
}

TEST_F(Checkout, CancelOfTheScheduleDiscardsButLetsFinishComeAgain) {
    setUploadPref(settings, true);
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kCancel); });
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    controller->runWizard();
    review(*controller);
    EXPECT_EQ(controller->completeCheckout(), 0);
    EXPECT_EQ(controller->result(), OrderCheckout::kDiscarded);
    // A cancel request here would stand in the way of the second Finish below.
    EXPECT_FALSE(order->transaction().isCancelRequested());
    EXPECT_FALSE(fileExists());

    // A second Finish writes the file again and schedules the order.
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    // The same controller goes on without another precheck or review, so order content and pricing
    // must have survived the discard. The result then changes from discarded back to 1.
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    EXPECT_EQ(controller->completeCheckout(), 1);
    EXPECT_EQ(controller->result(), 1);
    EXPECT_TRUE(fileExists());
}

TEST_F(Checkout, NoShipOptionForTheAddressRefusesFinish) {
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    // Set before review(), which works out the shipping options from this address. An unknown
    // country leaves none.
    controller->shippingInfo().setCountry("Atlantis");
    controller->runWizard();
    review(*controller);
    EXPECT_EQ(controller->completeCheckout(), 0);
    EXPECT_TRUE(modals.seen().empty()) << "no timing question for an order that cannot ship";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{wizardString(1160)});
}

TEST_F(Checkout, AZeroTotalFinishPaysWithoutACard) {
    setUploadPref(settings, true);
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    auto order = newOrder("ALBUM");
    // The print is swapped for an article that the test counts on costing nothing. This has to
    // happen before the review computes the amounts.
    order->document().assetAt(0)->skuArray().skuAt(0)->setSku("9");
    auto controller = controllerFor(*order);
    controller->runWizard();
    review(*controller);
    ASSERT_EQ(controller->completeCheckout(), 1);
    MessageElement& payment = order->transaction().payment();
    EXPECT_EQ(payment.text("PaymentMethod").value(), "NONE");
    // controllerFor() did fill in a card, so its absence shows that a free order drops the card
    // data and does not merely lack it.
    EXPECT_FALSE(payment.element("CreditCardInfo").isSet());
    EXPECT_EQ(ui.waits.back(), wizardString(1142)) << "the content is built behind the wait window";
    EXPECT_EQ(ui.closed, 1);
}

TEST_F(Checkout, TheEndWritesTheUsageOfAppliedDiscountsBack) {
    // An order discount of 1.00 on every order, and one that never applies.
    std::string text = ResourceLibrary::instance().appConfig();
    const std::string discounts =
        PricingConfig::discount("EVERY", "ORDER", PricingConfig::priceRule(0, 1000, 0, 1.0)) +
        PricingConfig::discount("HUGE", "ORDER", PricingConfig::priceRule(5000, 9000, 0, 1.0));
    // Replacing zero characters inserts the two discounts before the closing tag. If the tag were
    // missing, find would return npos and replace would throw.
    text.replace(text.find("</DiscountItems>"), 0, discounts);
    // Parses into the same object that services.config points to, so controllers created from here
    // on see the added discounts.
    ASSERT_TRUE(config.parse(text));
    settings.writeString("OptionsData", DiscountUsageList::encodeStored("EVERY:2:5:ORDER;"));

    struct Case {
        int32_t status;
        bool written;
    };
    for (const Case& c : {Case{QueuedOrder::kNew, false}, Case{QueuedOrder::kScheduled, true},
                          Case{QueuedOrder::kComplete, true}}) {
        // Each case starts from a count of 2, whatever the case before it wrote back.
        settings.writeString("OptionsData", DiscountUsageList::encodeStored("EVERY:2:5:ORDER;"));
        auto order = newOrder("UPLOAD", 1, 10);
        {
            // The inner block ends the controller, and the usage is written at that moment. The
            // status therefore has to be set before the closing brace.
            auto controller = controllerFor(*order);
            review(*controller);
            review(*controller);  // computing twice counts nothing
            // The discount stays at 1.00 after two reviews, because each review resets the pricing
            // first.
            EXPECT_NEAR(controller->pricing().orderDiscount(), 1.0, 1e-9);
            order->setStatus(c.status);
        }
        const std::string plain =
            DiscountUsageList::decodeStored(settings.readString("OptionsData"));
        // For a scheduled or complete order the applied discount goes from 2 to 3, and the other
        // discounts of the configuration are listed with 0. A new order leaves the stored text as
        // it was.
        EXPECT_EQ(plain, c.written ? "EVERY:3:5:ORDER;FIRST20:0:0:PRODUCT;BULK100:0:0:PRODUCT;"
                                     "CD2FREE:0:0:PRODUCT;HUGE:0:0:ORDER;"
                                   : "EVERY:2:5:ORDER;")
            << c.status;
    }
}

TEST_F(Checkout, TheEndKeepsOrBlanksTheStoredLogon) {
    struct Case {
        bool store;
        int32_t status;
        const char* name;
    };
    // A finished order stores the new logon if the user wants that and blanks the old one if not.
    // A cancelled order changes nothing, so "old" remains.
    const Case cases[] = {{true, QueuedOrder::kScheduled, "ann"},
                          {false, QueuedOrder::kScheduled, ""},
                          {false, QueuedOrder::kCancelled, "old"}};
    for (const Case& c : cases) {
        {
            UserConfig stored(services.credentialPath, services.cipher);
            stored.logonName = "old";
            stored.logonPassword = "old-secret";
            stored.authenticationKey = "K-old";
            stored.cardNumber = "4111111111111111";
            ASSERT_TRUE(stored.save());
        }
        {
            // Declared before the controller and so released after it, since the controller still
            // uses the order while it ends.
            auto order = newOrder("UPLOAD");
            auto controller = controllerFor(*order);
            controller->logon().logonName = "ann";
            controller->logon().logonPassword = "pw";
            controller->logon().authenticationKey = "K-new";
            controller->setStoreUserInfo(c.store);
            order->setStatus(c.status);
        }
        // A fresh object reads the file again, so the checks see what was really saved.
        UserConfig after(services.credentialPath, services.cipher);
        ASSERT_TRUE(after.load());
        EXPECT_EQ(after.logonName, c.name) << c.store << " " << c.status;
        EXPECT_EQ(after.authenticationKey, std::string(c.name) == "ann" ? "K-new"
                                           : std::string(c.name) == ""  ? ""
                                                                        : "K-old");
        EXPECT_EQ(after.cardNumber, "4111111111111111") << "the card stays";
    }
}

// Send now logs in with the account on the stand-in service.
class SendNow : public Checkout {
protected:
    // The base goes first because it blanks the upload preference that is set here. The endpoint
    // has to stay in force during the test, as orders and their transactions are created in the
    // test body.
    void SetUp() override {
        Checkout::SetUp();
        OrderService::setEndpoint(service.url("/ovra02/vraservice.asmx"));
        services.internet.webSiteUrl = service.url("/");
        services.probe = &online;
        setUploadPref(settings, false);
    }
    // The endpoint belongs to the whole process and would otherwise carry over into later tests,
    // after this service has gone.
    void TearDown() override { OrderService::setEndpoint(""); }
    StandInService service{
        {"--ordering", std::string(LH_SOURCE_DIR) + "/resources/appconfig/builtin.xml"}};
    Online online;
};

TEST_F(SendNow, TheKeyOfTheLoginGoesIntoTheOrder) {
    // One handler is enough: sending now asks for no delay.
    modals.onDialog([](Dialog& d) {
        EXPECT_TRUE(d.isChecked(UploadTimingDialog::kSendNow));
        d.clickControl(Dialog::kOk);
    });
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    controller->logon().logonName = "ann";
    controller->logon().logonPassword = "pw";
    controller->runWizard();
    review(*controller);
    // If Finish fails, the text of the first message box is printed as the likely reason.
    ASSERT_EQ(controller->completeCheckout(), 1) << (boxTexts().empty() ? "" : boxTexts()[0]);
    OrderAuthentication& a = order->document().header().authentication();
    EXPECT_EQ(a.authenticationKey().value(), "K-ann");
    EXPECT_TRUE(a.verified().value());
    // The test never sets this field; the controller fills it in from the properties for the
    // login.
    EXPECT_EQ(controller->logon().defaultAuthenticationKey, properties.defaultAuthenticationKey());
    ASSERT_FALSE(ui.waits.empty());
    EXPECT_EQ(ui.waits[0], wizardString(1123));
    // The single pause of 1000 ms is noted by CheckoutUi and not waited for.
    EXPECT_EQ(ui.pauses, std::vector<uint32_t>{1000});
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SendNow, ARefusedLoginKeepsThePagesWithItsMessage) {
    // 13 is the length of the text that follows. The user does not get to see that text: the box
    // shows the wizard's own message.
    service.command("inject RequestKey fault:LOGON 13", "Unknown logon");
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    controller->logon().logonName = "ann";
    controller->logon().logonPassword = "wrong";
    controller->runWizard();
    review(*controller);
    EXPECT_EQ(controller->completeCheckout(), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{wizardString(1099)});
    // The result of the precheck stands, the file stays and nothing is cancelled, so the user can
    // correct the password and press Finish again.
    EXPECT_EQ(controller->result(), 1);
    EXPECT_FALSE(order->transaction().isCancelRequested());
    EXPECT_TRUE(fileExists());
}

// Without a connection nothing is sent or cancelled: the user is told and the
// pages stay for Finish again.
TEST_F(SendNow, WithoutAConnectionThePagesStayWithTheOfflineMessage) {
    Offline offline;
    // Replaces the check set in SetUp. Its counter starts at 0, and since a check succeeds just
    // while the counter is above 0, even the first one fails.
    services.probe = &offline;
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    controller->logon().logonName = "ann";
    controller->logon().logonPassword = "pw";
    controller->runWizard();
    review(*controller);
    EXPECT_EQ(controller->completeCheckout(), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{wizardString(11540)});
    // Searches for the key request by name, so the test does not depend on how the service words
    // an empty list.
    EXPECT_EQ(service.command("requests").find("RequestKey"), std::string::npos)
        << "no key was asked for";
    EXPECT_FALSE(order->document().header().authentication().verified().value());
    EXPECT_EQ(controller->result(), 1);
    EXPECT_FALSE(order->transaction().isCancelRequested());
    EXPECT_TRUE(fileExists());
}

}  // namespace
}  // namespace lh
