// An express-buy order end to end in this process: the tray window finds the
// new order, the checkout builds its content from the stored addresses and
// card without a page or a dialog, the stand-in ordering service keys and
// takes it, and its photos land on a real FTP server (pyftpdlib) on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "../PricingConfigKit.h"
#include "ServiceOrderKit.h"
#include "WizardProgramKit.h"
#include "core/Base64.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PaymentCard.h"
#include "platform/qt/ModalHook.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamInt.h"
#include "testsupport/Files.h"
#include "testsupport/StandInService.h"
#include "testsupport/TextCount.h"
#include "wizard/OrderPricing.h"
#include "wizard/OrderService.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

std::string inner(const std::string& text, const std::string& name) {
    // Fields are written "<name>", elements with members "<name >".
    size_t open = text.find("<" + name + ">");
    if (open == std::string::npos) open = text.find("<" + name + " ");
    if (open == std::string::npos) return "<missing " + name + ">";
    const size_t start = text.find('>', open) + 1;
    return text.substr(start, text.find("</" + name + ">", start) - start);
}

class ExpressOrder : public ServiceOrderTest {
public:
    void SetUp() override {
        ServiceOrderTest::SetUp();
        if (HasFatalFailure()) return;
        rig.services.checkout = orderCompletionFactory();
        CustomerInfo shipping = address("WA", "United States");
        shipping.setFirstName("Bo");
        shipping.saveShipping();  // first: both records share the e-mail value
        CustomerInfo billing = address("WA", "United States");
        billing.setEmail("ann@example.com");
        billing.setPhone("360-555-0101");
        billing.saveBilling();
        settings.writeString("LastShipCode", "PRIORITY");
        settings.writeBool("ShipSameAsBill", false);
        settings.writeString("OptionsData", "");
        PaymentCard card;
        card.setTypeCode("VISA");
        card.setNumber("4111111111111111");
        card.setExpiryMonth("07");
        card.setExpiryYear("2031");
        ASSERT_TRUE(card.save(rig.services.credentialPath, rig.services.cipher));
    }

    // A new express order: photos 1 and 2 with 4x6 prints, photo 3 with a
    // 5x7 print, photo on disc when `pod`.
    RefPtr<QueuedOrder> build(bool pod) {
        auto order = makeRef<QueuedOrder>(testOrderSetup());
        OrderDefinition& document = order->document();
        document.header().setOrderType("UPLOAD");
        document.header().expressBuy().setValue(true);
        document.header().pod().setValue(pod);
        document.fileId().setValue(7);
        const std::vector<std::pair<std::string, std::string>> lines[] = {
            {{"2", "2"}}, {{"2", "1"}}, {{"3", "1"}}};
        for (int i = 1; i <= 3; ++i) {
            const std::string path = photos.file("IMG_" + std::to_string(i) + ".JPG");
            writeFile(path, std::string(4000 + 500 * i, char('a' + i)));
            OrderAsset& asset = addSkuAsset(document, lines[i - 1]);
            asset.setImageFile(path);
            asset.clientId().setValue(i);
            asset.displayIndex().setValue(i);
            asset.assetStatus().setValue(OrderAsset::kQueued);
        }
        return order;
    }
    RefPtr<QueuedOrder> write(bool pod) {
        auto order = build(pod);
        order->setPath(rig.orderPath(1));
        order->setStatus(QueuedOrder::kNew);
        EXPECT_TRUE(order->save());
        return order;
    }
    void runExpress(bool pod);
};

void ExpressOrder::runExpress(bool pod) {
    {
        write(pod);
        rig.make();
        rig.runOnce();
        // A completed order has been created on the service: its request is there to read.
        ASSERT_TRUE(runUntil([&] { return !mainFrame.completions().empty(); }));
        ASSERT_EQ(mainFrame.completions(), Lines{"2 1 7"})
            << (boxes.texts().empty() ? std::string() : boxes.texts()[0]);
        const std::string body = createOrderBody();

        EXPECT_TRUE(modals.seen().empty()) << "no page and no dialog";
        EXPECT_EQ(boxes.texts(), Lines{text(1078)});
        EXPECT_EQ(requests(),
                  "RequestKey BeginTransaction CreateOrder GetAssetInfo GetAssetInfo GetAssetInfo "
                  "CloseOrder:COMMIT EndTransaction GetApplicationConfig");
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(uploaded(std::to_string(i) + ".jpg")) << i;

        // Payment: the stored card, its number behind the scrambler and Base64.
        EXPECT_EQ(inner(body, "m:PaymentMethod"), "CRED");
        EXPECT_EQ(inner(body, "m:CreditCardTypeCode"), "VISA");
        EXPECT_EQ(inner(body, "m:NameOnCard"), "Ann Lee");
        std::string number = base64Decode(inner(body, "m:EncryptedCreditCardNumber"));
        StreamScrambler().scramble(number);
        EXPECT_EQ(number, "4111111111111111");
        // Customer from the billing values, recipient from the shipping values.
        const std::string customer = inner(body, "m:Customer");
        EXPECT_EQ(inner(customer, "m:FirstName"), "Ann");
        EXPECT_EQ(inner(customer, "m:EmailAddress"), "ann@example.com") << customer;
        const std::string recipient = inner(body, "m:Recipient");
        EXPECT_EQ(inner(recipient, "m:FirstName"), "Bo");
        EXPECT_EQ(inner(recipient, "m:IsRecipientSameAsCustomer"), "false");
        EXPECT_EQ(inner(body, "m:ShipMethodCode"), "PRIORITY") << "the last ship method";

        // The summary is the pricing table's for the same order and address.
        ApplicationConfig config;
        ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
        DiscountUsageList none;
        auto expected = build(pod);
        OrderPricing pricing(config, expected->document(), none);
        pricing.resetPricing();
        pricing.computeAmounts();
        pricing.setWantedShipCode("PRIORITY");
        const CustomerInfo home = address("WA", "United States");
        pricing.computeShippingOptions(home);
        pricing.recomputeAdjustments(home, home);
        const std::string summary = inner(body, "m:OrderSummary");
        EXPECT_EQ(inner(summary, "m:SubtotalAmount"), wizardMoneyDigits(pricing.subtotal()));
        EXPECT_EQ(inner(summary, "m:TaxTotalAmount"), wizardMoneyDigits(pricing.tax()));
        EXPECT_EQ(inner(summary, "m:GrandTotalAmount"), wizardMoneyDigits(pricing.grandTotal()));
        EXPECT_GT(pricing.tax(), 0.0) << "Washington taxes the order";
        // One item per SKU, and the photo CD's when it is ordered.
        EXPECT_EQ(test::occurrences(body, "<m:SKU>LH-P46</m:SKU>"), 1u);
        EXPECT_EQ(test::occurrences(body, "<m:SKU>LH-P57</m:SKU>"), 1u);
        EXPECT_EQ(test::occurrences(body, "<m:SKU>LH-CD1</m:SKU>"), pod ? 1u : 0u);
        EXPECT_EQ(test::occurrences(body, "<m:OrderAsset "), 3u);
    }
}

TEST_F(ExpressOrder, OfPrintsIsCheckedOutWithoutPagesAndSent) {
    runExpress(false);
}

TEST_F(ExpressOrder, WithPhotoOnDiscCarriesThePhotoCdItem) {
    runExpress(true);
}

}  // namespace
}  // namespace lh
