// Orders checked out through the pages end to end in this process: the tray
// window finds a new order, the checkout sheet is filled by typing and
// clicking, "send now" is chosen, the stand-in ordering service keys the
// customer and takes the order, and the photos land on a real FTP server
// (pyftpdlib) on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "../PricingConfigKit.h"
#include "ServiceOrderKit.h"
#include "WizardProgramKit.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Sheet.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamInt.h"
#include "testsupport/Files.h"
#include "testsupport/StandInService.h"
#include "testsupport/TextCount.h"
#include "wizard/OrderService.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/CheckoutDialogs.h"
#include "wizard/program/CheckoutPages.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// Returns the text between the first matching start tag and the next end tag of the same name. The
// plain form is tried over the whole text before the form with attributes, and requiring ">" or a
// space after the name keeps a longer name from matching. From "<a><b>x</b></a>", asking for b
// finds the tag at 3, starts at 6, meets the end tag at 7 and gives "x".
std::string inner(const std::string& text, const std::string& name) {
    size_t open = text.find("<" + name + ">");
    if (open == std::string::npos) open = text.find("<" + name + " ");
    // A marker rather than an empty string, so a failed comparison shows that the element was
    // absent, not empty.
    if (open == std::string::npos) return "<missing " + name + ">";
    const size_t start = text.find('>', open) + 1;
    return text.substr(start, text.find("</" + name + ">", start) - start);
}

int32_t comboIndex(const Dialog& d, int32_t control, const std::string& text) {
    for (int32_t i = 0; i < d.comboCount(control); ++i)
        if (d.comboText(control, i) == text) return i;
    return -1;
}

// Clears the edit first, so text already in the field does not mix with what is typed.
void type(Dialog& d, int32_t control, const std::string& text) {
    d.setControlText(control, "");
    d.typeText(control, text);
}

class CheckoutEndToEnd : public ServiceOrderTest {
public:
    void SetUp() override {
        ServiceOrderTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        rig.services.checkout = orderCompletionFactory(&CheckoutSheet::runFor);
        // These settings outlive a single checkout, so they are blanked to keep remembered choices
        // from an earlier run out of the pages.
        for (const char* name : {"OptionsData", "ShipSameAsBill", "LastShipCode", "StoreUserInfo",
                                 "StoreCCInfo", "LastCreditCardType"})
            settings.writeString(name, "");
        setUploadPref(settings, false);
        // The send-now question is answered by the test each time.
        settings.writeBool("NoUploadPrefDlg", false);
    }

    // Saves a new order with two photos, each ordered once under the given sku. The tests ignore
    // the returned order: the saved file is what the queue run works from.
    RefPtr<QueuedOrder> write(const std::string& orderType, const std::string& sku,
                              const std::string& recipients = {}) {
        auto order = makeRef<QueuedOrder>(testOrderSetup());
        OrderDefinition& document = order->document();
        document.header().setOrderType(orderType);
        document.fileId().setValue(9);
        if (!recipients.empty()) document.email().addresses().setValue(recipients);
        for (int i = 1; i <= 2; ++i) {
            const std::string path = photos.file("IMG_" + std::to_string(i) + ".JPG");
            // Filler bytes, not a real image: 3700 times "l" for the first photo and 4400 times
            // "m" for the second, so the two files differ in both size and content.
            writeFile(path, std::string(3000 + 700 * i, char('k' + i)));
            OrderAsset& asset = addSkuAsset(document, {{sku, "1"}});
            asset.setImageFile(path);
            asset.clientId().setValue(i);
            asset.displayIndex().setValue(i);
            asset.assetStatus().setValue(OrderAsset::kQueued);
        }
        // Path and status are set before the save, so the order is written to the rig's first
        // order path already marked as new.
        order->setPath(rig.orderPath(1));
        order->setStatus(QueuedOrder::kNew);
        EXPECT_TRUE(order->save());
        return order;
    }
    // Send now in dialog 870.
    void answerSendNow() {
        // Only registers the answer. It has to be called before the click that raises the dialog,
        // because a modal dialog holds up that click until it is answered.
        modals.onDialog([](Dialog& d) {
            EXPECT_EQ(d.number(), UploadTimingDialog::kDialogId);
            d.checkRadio(UploadTimingDialog::kSendNow, UploadTimingDialog::kSendLater,
                         UploadTimingDialog::kSendNow);
            d.clickControl(Dialog::kOk);
        });
    }
    // Makes one pass of the queue and waits for the main frame to record a completion. The order
    // file and the sheet handler must be in place beforehand, since the sheet opens during this
    // call. On a timeout the first message box text, if there is one, is printed as the likely
    // reason.
    void runQueue() {
        rig.make();
        rig.runOnce();
        ASSERT_TRUE(runUntil([&] { return !mainFrame.completions().empty(); }))
            << (boxes.texts().empty() ? std::string() : boxes.texts()[0]);
    }
};

TEST_F(CheckoutEndToEnd, APrintOrderTypedThroughThreePagesIsSent) {
    write("UPLOAD", "2");
    std::vector<int32_t> pages;
    // Registered now and run later, inside runQueue(), so what it captures by reference must live
    // until then.
    modals.onSheet([&](Sheet& s) {
        Dialog& address = *s.pageDialog(s.currentPage());
        pages.push_back(address.number());
        type(address, 917, "Dana");
        type(address, 919, "Reyes");
        type(address, 921, "400 Pine St");
        type(address, 923, "Seattle");
        address.chooseComboItem(946, comboIndex(address, 946, "United States"));
        address.chooseComboItem(924, comboIndex(address, 924, "WA"));
        type(address, 926, "98101");
        type(address, 928, "206-555-0199");
        address.clickControl(BillingShippingPage::kSameAsBilling);
        s.clickButton(SheetButton::Next);
        // The current page is looked up again after each Next, since the earlier reference still
        // names the page just left.
        Dialog& review = *s.pageDialog(s.currentPage());
        pages.push_back(review.number());
        // A failed ASSERT leaves only this handler, not the test, so the checks after runQueue()
        // still run. The number printed is how many message boxes have appeared, a hint that a
        // page refused the input.
        ASSERT_EQ(review.number(), OrderReviewPage::kDialogId) << boxes.texts().size();
        EXPECT_EQ(review.controlText(976), "2");
        s.clickButton(SheetButton::Next);
        Dialog& payment = *s.pageDialog(s.currentPage());
        pages.push_back(payment.number());
        ASSERT_EQ(payment.number(), PaymentPage::kDialogId);
        type(payment, 951, "dana@example.com");
        type(payment, 954, "dana@example.com");
        payment.chooseComboItem(1038, comboIndex(payment, 1038, "Visa"));
        type(payment, 1039, "4111 1111 1111 1111");
        payment.chooseComboItem(1048, comboIndex(payment, 1048, "08"));
        // Picks the last item by position, so the test does not depend on which texts the list
        // holds.
        payment.chooseComboItem(947, payment.comboCount(947) - 1);
        // Nothing was typed here: the name is expected to come from the first and last names
        // entered on the address page.
        EXPECT_EQ(payment.controlText(1046), "Dana Reyes");
        // Must come before Finish, whose click brings up the send-now question.
        answerSendNow();
        s.clickButton(SheetButton::Finish);
        EXPECT_TRUE(s.isEnded()) << (boxes.texts().empty() ? "" : boxes.texts().back());
    });
    runQueue();
    // Also catches a handler that never ran or stopped early, as the list would then be shorter.
    EXPECT_EQ(pages, (std::vector<int32_t>{823, 836, 879}));
    const std::string body = createOrderBody();
    // Narrowed to the customer element first, so a first name elsewhere in the body cannot satisfy
    // the check.
    EXPECT_EQ(inner(inner(body, "m:Customer"), "m:FirstName"), "Dana");
    // The page was given the display name "Visa", while the request has to carry the type code.
    EXPECT_EQ(inner(body, "m:CreditCardTypeCode"), "VISA");
    EXPECT_EQ(inner(body, "m:NameOnCard"), "Dana Reyes");
    EXPECT_EQ(inner(inner(body, "m:Recipient"), "m:IsRecipientSameAsCustomer"), "true");
    const std::string run = requests();
    EXPECT_NE(run.find("RequestKey"), std::string::npos) << run;
    EXPECT_NE(run.find("CreateOrder"), std::string::npos) << run;
    EXPECT_NE(run.find("CloseOrder:COMMIT"), std::string::npos) << run;
    for (int i = 1; i <= 2; ++i) EXPECT_TRUE(uploaded(std::to_string(i) + ".jpg")) << i;
    // The typed values should also have been stored in the settings, which SetUp blanked in the
    // case of ShipSameAsBill.
    EXPECT_EQ(settings.readString("BillCity"), "Seattle");
    EXPECT_EQ(settings.readString("CustEmail"), "dana@example.com");
    EXPECT_TRUE(settings.readBool("ShipSameAsBill"));
}

TEST_F(CheckoutEndToEnd, AnEmailReachesTheServiceWithItsThreeRecipients) {
    // Two addresses in one string, separated by a semicolon and a space.
    write("EMAIL", "10", "bo@example.com; cy@example.com");
    modals.onSheet([&](Sheet& s) {
        Dialog& sender = *s.pageDialog(0);
        ASSERT_EQ(sender.number(), CustomerInfoPage::kDialogId);
        type(sender, 917, "Eli");
        type(sender, 951, "eli@example.com");
        // The repeated address differs from the first only in case and must still be accepted. The
        // check on the customer's address below expects the spelling of the first field.
        type(sender, 954, "ELI@example.com");
        answerSendNow();
        // Finish is clicked on the first page without any Next, so this order completes with no
        // review or payment step.
        s.clickButton(SheetButton::Finish);
        EXPECT_TRUE(s.isEnded()) << (boxes.texts().empty() ? "" : boxes.texts().back());
    });
    runQueue();
    const std::string body = createOrderBody();
    // The search text has no closing bracket, so it counts every start tag whose name begins with
    // m:Recipient.
    EXPECT_EQ(test::occurrences(body, "<m:Recipient"), 3u) << body.substr(0, 2000);
    EXPECT_NE(body.find("bo@example.com"), std::string::npos);
    EXPECT_NE(body.find("cy@example.com"), std::string::npos);
    EXPECT_EQ(inner(inner(body, "m:Customer"), "m:EmailAddress"), "eli@example.com");
    EXPECT_NE(requests().find("CreateOrder"), std::string::npos);
}

}  // namespace
}  // namespace lh
